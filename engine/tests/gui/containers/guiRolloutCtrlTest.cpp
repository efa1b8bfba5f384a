// The rollout control: its header and expanded heights (from the profile's pieces as soon as it is registered),
// the animation tick by tick with its callbacks, header clicks through the canvas, and a rollout in a scroll
// control's stack scrolling itself into view.
#include "gui/guiTestSupport.h"

#include "frameSheet.h"
#include "gui/containers/guiRolloutCtrl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/containers/guiStackCtrl.h"
#include "platform/tickable.h"

#include <vector>

namespace {

class GuiRolloutTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Content) { extent = \"320 320\"; };");
    content = find("Content");
    canvas->setContent(content);
    Con::setVariable("$heard", "");
    script("function Roll::onCollapsed(%this) { $heard = $heard @ \"collapsed \"; }"
           "function Roll::onExpanded(%this) { $heard = $heard @ \"expanded \"; }");
  }

  /// A rollout at (10, 10) with a content child of the given height (none for 0).
  GuiRolloutCtrl* makeRollout(S32 childHeight, const std::string& fields = "")
  {
    std::string text = "new GuiRolloutCtrl(Roll) { position = \"10 10\"; extent = \"200 20\"; " + fields;
    if (childHeight > 0)
      text += " new GuiControl(Body) { extent = \"100 " + std::to_string(childHeight) + "\"; };";
    script(text + " };");
    GuiRolloutCtrl* rollout = find<GuiRolloutCtrl>("Roll");
    content->addObject(rollout);
    return rollout;
  }

  /// The rollout's height after each tick, for as many ticks as given.
  static std::vector<S32> tickHeights(GuiRolloutCtrl* rollout, U32 ticks)
  {
    std::vector<S32> heights;
    for (U32 i = 0; i < ticks; ++i)
    {
      ITickable::advanceTime(U32(ITickable::TickMs));
      heights.push_back(rollout->getExtent().y);
    }
    return heights;
  }

  GuiControl* content = nullptr;
};

} // namespace

TEST_F(GuiRolloutTest, HeightsComeFromTheHeaderTheMarginAndTheContent)
{
  struct Case
  {
    S32 child;
    const char* fields;
    S32 expanded;
    S32 height; // after wake
  } cases[] = {
    {60, "", 84, 84},                      // 20 + 60 + 2 x 2
    {60, "Margin = \"0 5\";", 90, 90},
    {0, "", 60, 20},                       // no content: DefaultHeight 40, shown collapsed
    {0, "DefaultHeight = 10;", 30, 20},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fields);
    GuiRolloutCtrl* rollout = makeRollout(c.child, c.fields);
    EXPECT_EQ(rollout->getHeaderRect(), RectI(0, 0, 200, 20));
    EXPECT_EQ(rollout->getExpandedRect().extent.y, c.expanded);
    EXPECT_EQ(rollout->getExtent().y, c.height);
    EXPECT_EQ(rollout->isExpanded(), c.child > 0);
    rollout->deleteObject();
  }

  // The content child sits inside the margin below the header, as wide as the rollout less the margins, and
  // keeps its own height however often the rollout is resized.
  GuiRolloutCtrl* rollout = makeRollout(60);
  for (S32 width : {200, 150, 180})
  {
    rollout->resize(rollout->getPosition(), Point2I(width, rollout->getExtent().y));
    EXPECT_EQ(find("Body")->getBounds(), RectI(2, 22, width - 4, 60)) << width;
  }
  EXPECT_EQ(rollout->getExpandedRect().extent.y, 84);
}

// A profile with pieces sizes the rollout from the moment it is registered, before it ever wakes: the header is
// the height of piece 1 (14), the frame allowance that of pieces 3 and 9 (6 + 5). Every sizing done while asleep
// comes out as it does after the wake.
TEST_F(GuiRolloutTest, AProfilesPiecesSizeTheRolloutBeforeItWakes)
{
  std::vector<std::pair<Point2I, ColorI>> pieces;
  const S32 heights[12] = {14, 14, 14, 6, 6, 6, 8, 8, 8, 5, 5, 5};
  for (S32 i = 0; i < 12; ++i)
    pieces.emplace_back(Point2I(8, heights[i]), FrameSheet::frameColour(i));
  writeBytes("rollout.png", FrameSheet::png(pieces));
  ResManager::get()->addPath(mDir.path().c_str());
  script("new GuiControlProfile(RollProfile) { bitmap = \"rollout\"; };"
         "new GuiRolloutCtrl(Asleep) { profile = RollProfile; extent = \"200 20\"; };");
  GuiRolloutCtrl* rollout = find<GuiRolloutCtrl>("Asleep");
  ASSERT_NE(rollout, nullptr);
  ASSERT_FALSE(rollout->isAwake());
  EXPECT_EQ(rollout->getHeaderRect(), RectI(0, 0, 200, 14));
  EXPECT_EQ(rollout->getExpandedRect().extent.y, 11 + 40); // DefaultHeight without content

  const S32 expanded = 11 + 30 + 2 * 2;
  struct Step
  {
    const char* script;
    S32 height;
    bool expanded;
  } steps[] = {
      {"Asleep.add(new GuiControl(Body) { extent = \"100 30\"; });", expanded, true},
      {"Asleep.instantCollapse();", 14, false},
      {"Asleep.instantExpand();", expanded, true},
      {"Asleep.Collapsed = 1;", 14, false},
      {"Asleep.Collapsed = 0;", expanded, true},
      {"Asleep.instantCollapse(); Asleep.sizeToContents();", expanded, true},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.script);
    script(step.script);
    EXPECT_EQ(rollout->getExtent().y, step.height);
    EXPECT_EQ(rollout->isExpanded(), step.expanded);
  }
  EXPECT_EQ(find("Body")->getBounds(), RectI(2, 14 + 2, 196, 30));

  // Waking changes nothing more.
  content->addObject(rollout);
  ASSERT_TRUE(rollout->isAwake());
  EXPECT_EQ(rollout->getExtent().y, expanded);
  EXPECT_EQ(rollout->getHeaderRect(), RectI(0, 0, 200, 14));
}

// 84 to 20 with a step of 32: 52, 20, and the third tick ends it with the callback; then back the same way.
TEST_F(GuiRolloutTest, AnimationsMoveHalfWayPerTickAndEndWithTheirCallback)
{
  GuiRolloutCtrl* rollout = makeRollout(60);
  script("Roll.collapse();");
  EXPECT_TRUE(rollout->isAnimating());
  EXPECT_EQ(rollout->getAnimateStep(), 32);
  EXPECT_EQ(tickHeights(rollout, 2), (std::vector<S32>{52, 20}));
  EXPECT_STREQ(Con::getVariable("$heard"), "");
  EXPECT_TRUE(rollout->isExpanded()); // still, until the end tick
  EXPECT_EQ(tickHeights(rollout, 1), (std::vector<S32>{20}));
  EXPECT_STREQ(Con::getVariable("$heard"), "collapsed ");
  EXPECT_FALSE(rollout->isExpanded());
  EXPECT_FALSE(rollout->isAnimating());
  script("$c = Roll.Collapsed; $e = Roll.isExpanded();");
  EXPECT_STREQ(Con::getVariable("$c"), "1");
  EXPECT_STREQ(Con::getVariable("$e"), "0");

  script("Roll.expand();");
  // While it runs, another request is dropped.
  script("Roll.collapse();");
  EXPECT_EQ(tickHeights(rollout, 4), (std::vector<S32>{52, 84, 84, 84}));
  EXPECT_STREQ(Con::getVariable("$heard"), "collapsed expanded ");
  EXPECT_TRUE(rollout->isExpanded());

  // Collapsing a collapsed rollout (or expanding an expanded one) changes nothing: it stays as it is and a
  // header click still toggles it.
  script("Roll.instantCollapse(); Roll.collapse();");
  EXPECT_FALSE(rollout->isAnimating());
  EXPECT_FALSE(rollout->isExpanded());
  EXPECT_EQ(rollout->getExtent().y, 20);
  script("Roll.expand();");
  EXPECT_TRUE(rollout->isAnimating());
  tickHeights(rollout, 3);
  EXPECT_EQ(rollout->getExtent().y, 84);
  EXPECT_TRUE(rollout->isExpanded());

  // One pixel to go: a step of 1.
  rollout->deleteObject();
  rollout = makeRollout(0, "DefaultHeight = 1;");
  EXPECT_EQ(rollout->getExtent().y, 20);
  rollout->expand();
  EXPECT_EQ(rollout->getAnimateStep(), 0);
  EXPECT_EQ(tickHeights(rollout, 2), (std::vector<S32>{21, 21}));
  EXPECT_TRUE(rollout->isExpanded());
}

TEST_F(GuiRolloutTest, InstantChangesAndTheCollapsedField)
{
  GuiRolloutCtrl* rollout = makeRollout(60);
  script("$c = Roll.Collapsed;");
  EXPECT_STREQ(Con::getVariable("$c"), "0");
  script("Roll.Collapsed = true;");
  EXPECT_EQ(rollout->getExtent().y, 20);
  EXPECT_FALSE(rollout->isExpanded());
  script("Roll.Collapsed = 0;");
  EXPECT_EQ(rollout->getExtent().y, 84);
  // An instant change stops a running animation and says nothing.
  script("Roll.collapse(); Roll.instantExpand();");
  EXPECT_FALSE(rollout->isAnimating());
  tickHeights(rollout, 3);
  EXPECT_EQ(rollout->getExtent().y, 84);
  EXPECT_STREQ(Con::getVariable("$heard"), "");

  // Adding the content to a collapsed rollout expands it at once.
  rollout->deleteObject();
  rollout = makeRollout(0);
  EXPECT_FALSE(rollout->isExpanded());
  script("Roll.add(new GuiControl(Body) { extent = \"50 30\"; });");
  EXPECT_TRUE(rollout->isExpanded());
  EXPECT_EQ(rollout->getExtent().y, 20 + 30 + 4);
}

// Presses come through the canvas: the rollout at (10, 10), its header 20 high.
TEST_F(GuiRolloutTest, HeaderClicksToggle)
{
  GuiRolloutCtrl* rollout = makeRollout(60);
  click(50, 15);
  EXPECT_TRUE(rollout->isAnimating());
  // A click while it animates does nothing.
  click(50, 15);
  tickHeights(rollout, 3);
  EXPECT_FALSE(rollout->isExpanded());
  click(50, 15);
  tickHeights(rollout, 3);
  EXPECT_TRUE(rollout->isExpanded());

  // Below the header (in the margin beside the content): nothing. A press there and a release on the header:
  // the press locked the mouse to this rollout, so it toggles.
  moveTo(11, 60);
  press(mouseButton(0, true));
  press(mouseButton(0, false));
  EXPECT_FALSE(rollout->isAnimating());
  moveTo(11, 60);
  press(mouseButton(0, true));
  moveTo(50, 15);
  press(mouseButton(0, false));
  EXPECT_TRUE(rollout->isAnimating());
  tickHeights(rollout, 3);

  // A release that arrives without the rollout's own press does not toggle, and clicks do nothing without
  // ClickCollapse.
  GuiEvent e;
  e.mousePoint.set(50, 15);
  rollout->onMouseUp(e);
  EXPECT_FALSE(rollout->isAnimating());
  script("Roll.ClickCollapse = false;");
  click(50, 15);
  EXPECT_FALSE(rollout->isAnimating());
}

// Rollouts in a stack in a scroll control: each animation tick restacks, and the scroll control scrolls just
// enough to show the whole rollout.
TEST_F(GuiRolloutTest, ARolloutInAScrollControlsStackScrollsIntoView)
{
  script("new GuiScrollCtrl(Scroll) { extent = \"200 120\"; hScrollBar = alwaysOff;"
         "  new GuiStackControl(Stack) { position = \"1 1\"; extent = \"180 50\";"
         "    new GuiRolloutCtrl(R1) { new GuiControl() { extent = \"100 60\"; }; };"
         "    new GuiRolloutCtrl(Roll) { Collapsed = 1; new GuiControl() { extent = \"100 60\"; }; }; }; };");
  GuiScrollCtrl* scroll = find<GuiScrollCtrl>("Scroll");
  content->addObject(scroll);
  GuiRolloutCtrl* roll = find<GuiRolloutCtrl>("Roll");
  // Adding the content expanded both; collapse the second and put it at the bottom of the view.
  roll->instantCollapse();
  EXPECT_EQ(roll->getBounds(), RectI(0, 84, 180, 20));
  EXPECT_EQ(find("Stack")->getExtent().y, 104);
  EXPECT_EQ(scroll->getChildRelPos().y, 0); // content 118 high: all in view

  // A click on its header (at 1 + 84 in the scroll control) expands it: 20 -> 52 -> 84.
  click(50, 1 + 84 + 10);
  ASSERT_TRUE(roll->isAnimating());
  struct Tick
  {
    S32 height, stack, scrolled;
  } ticks[] = {
    {52, 136, 84 + 52 - 118},
    {84, 168, 84 + 84 - 118},
    {84, 168, 84 + 84 - 118},
  };
  for (const Tick& t : ticks)
  {
    ITickable::advanceTime(U32(ITickable::TickMs));
    EXPECT_EQ(roll->getExtent().y, t.height);
    EXPECT_EQ(find("Stack")->getExtent().y, t.stack);
    EXPECT_EQ(scroll->getChildRelPos().y, t.scrolled);
  }
  EXPECT_STREQ(Con::getVariable("$heard"), "expanded ");
}

// A callback that deletes the rollout ends the tick without touching it again.
TEST_F(GuiRolloutTest, ACallbackMayDeleteTheRollout)
{
  script("new GuiStackControl(Stack) { new GuiRolloutCtrl(Roll) { new GuiControl() { extent = \"10 40\"; }; }; };");
  content->addObject(find("Stack"));
  script("function Roll::onCollapsed(%this) { %this.delete(); }");
  script("Roll.collapse();");
  for (int i = 0; i < 4; ++i)
    ITickable::advanceTime(U32(ITickable::TickMs));
  EXPECT_EQ(find("Roll"), nullptr);
  EXPECT_EQ(find("Stack")->getExtent().y, 24);
}

TEST_F(GuiRolloutTest, ItSavesAndLoadsAsAScreenFileWhenAllowed)
{
  GuiRolloutCtrl* rollout =
      makeRollout(60, "Caption = \"Group\"; Margin = \"3 4\"; DefaultHeight = 12; ClickCollapse = 0;");
  // Rollouts are written only when a script allows it.
  script("Roll.canSave = true; Roll.instantCollapse(); Roll.save(\"roll.gui\");");
  rollout->deleteObject();
  script("exec(\"roll.gui\");");
  rollout = find<GuiRolloutCtrl>("Roll");
  ASSERT_NE(rollout, nullptr);
  script("$fields = Roll.Caption TAB Roll.Margin TAB Roll.DefaultHeight TAB Roll.ClickCollapse TAB Roll.Collapsed;");
  // Written collapsed, it comes back expanded: the content child read after the field expands it.
  EXPECT_STREQ(Con::getVariable("$fields"), "Group\t3 4\t12\t0\t0");
  content->addObject(rollout);
  EXPECT_TRUE(rollout->isExpanded());
  EXPECT_EQ(rollout->getExtent().y, 20 + 60 + 8);
}
