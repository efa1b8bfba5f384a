// Controls that tick and controls that pass their notifications on to script.
#include "gui/guiTestSupport.h"

#include "gui/controls/guiScriptNotifyCtrl.h"
#include "gui/controls/guiTickCtrl.h"

TEST_F(GuiTest, NotifyCallbacksAreRaisedOnlyWhenSwitchedOnAndOncePerEvent)
{
  script("new GuiControl(Content) { extent = \"320 320\";"
         "  new GuiScriptNotifyCtrl(Notify) { extent = \"100 100\"; profile = FocusProfile; };"
         "};"
         "new GuiControl(Child) { extent = \"10 10\"; };"
         "new GuiControl(Child2) { extent = \"10 10\"; };");
  const char* callbacks[] = {"onChildAdded", "onChildRemoved", "onChildResized", "onParentResized",
                             "onResize", "onLoseFirstResponder", "onGainFirstResponder"};
  for (const char* name : callbacks)
    script(std::string("function Notify::") + name + "(%this, %arg) { $heard = $heard @ \"" + name +
           "(\" @ %arg @ \") \"; }");
  canvas->setContent(find("Content"));
  GuiControl* notify = find("Notify");
  // The child is deleted in the second round: a removed child is told when it goes away.
  auto exercise = [&](GuiControl* child) {
    Con::setVariable("$heard", "");
    notify->addObject(child);
    child->resize(Point2I(0, 0), Point2I(20, 20));
    find("Content")->resize(Point2I(0, 0), Point2I(300, 300));
    notify->resize(Point2I(5, 5), notify->getExtent()); // a pure move
    notify->setFirstResponder();
    canvas->setFirstResponder(nullptr);
    child->deleteObject();
    return std::string(Con::getVariable("$heard"));
  };

  // All fields start off: nothing is heard.
  GuiControl* child = find("Child");
  EXPECT_EQ(exercise(child), "");

  for (const char* name : callbacks)
    script(std::string("Notify.") + name + " = true;");
  find("Content")->resize(Point2I(0, 0), Point2I(320, 320));
  child = find("Child2");
  const std::string childId = idText(child);
  // A parent's resize reaches the control as its own resize first.
  EXPECT_EQ(exercise(child), "onChildAdded(" + childId + ") onChildResized(" + childId +
                            ") onResize() onParentResized() onResize() onGainFirstResponder() "
                            "onLoseFirstResponder() onChildRemoved(" +
                            childId + ") ");

  // A refused focus request (the profile cannot take the keyboard) raises nothing.
  script("Notify.profile = GlassProfile;");
  Con::setVariable("$heard", "");
  notify->setFirstResponder();
  EXPECT_STREQ(Con::getVariable("$heard"), "");
}

TEST_F(GuiTest, NotifyCallbacksThatAreNotDefinedAreSkipped)
{
  script("new GuiScriptNotifyCtrl(Quiet) { onResize = true; onChildAdded = true; };"
         "new GuiControl(QuietChild);");
  GuiControl* quiet = find("Quiet");
  quiet->resize(Point2I(1, 1), Point2I(50, 50));
  quiet->addObject(find("QuietChild"));
  EXPECT_EQ(quiet->getExtent(), Point2I(50, 50));
}

TEST_F(GuiTest, ATickControlTicksUntilSwitchedOff)
{
  script("new GuiTickCtrl(Ticker);");
  GuiTickCtrl* ticker = find<GuiTickCtrl>("Ticker");
  ASSERT_TRUE(ticker);
  EXPECT_TRUE(ticker->isProcessingTicks());
  script("Ticker.setProcessTicks(false);");
  EXPECT_FALSE(ticker->isProcessingTicks());
  script("Ticker.setProcessTicks();");
  EXPECT_TRUE(ticker->isProcessingTicks());
  script("Ticker.setProcessTicks(0);");
  EXPECT_FALSE(ticker->isProcessingTicks());
  // Its own tick operations do nothing, and a deleted one leaves the tick walk.
  ITickable::advanceTime(U32(64));
  script("Ticker.delete();");
  ITickable::advanceTime(U32(64));
}
