// The pane control: its sizes collapsed and expanded, the content laid out under the caption bar, clicks on the
// bar through the canvas (a release without a press on the bar does nothing), and the caption from the language
// table.
#include "gui/guiTestSupport.h"

#include "gui/containers/guiPaneControl.h"

namespace {

class GuiPaneTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Content) { extent = \"400 400\";"
           "  new GuiPaneControl(Pane) { position = \"10 10\"; extent = \"200 150\";"
           "    new GuiControl(Inside) { profile = GlassProfile; position = \"0 20\"; extent = \"200 130\"; };"
           "  };"
           "};");
    canvas->setContent(find("Content"));
    pane = find<GuiPaneControl>("Pane");
    inside = find("Inside");
    ASSERT_TRUE(pane->isAwake());
    ASSERT_EQ(pane->getThumbSize(), Point2I(20, 20));
  }
  GuiPaneControl* pane = nullptr;
  GuiControl* inside = nullptr;
};

} // namespace

TEST_F(GuiPaneTest, CollapsingAndResizingSetTheSizes)
{
  struct Step
  {
    const char* what;
    Point2I paneExtent;
    bool contentVisible;
    RectI content;
  };
  auto check = [&](const Step& s) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(pane->getExtent(), s.paneExtent);
    EXPECT_EQ(inside->isVisible(), s.contentVisible);
    EXPECT_EQ(inside->getBounds(), s.content);
  };

  pane->setCollapsed(true);
  check({"collapsed", Point2I(200, 20), false, RectI(0, 20, 200, 130)});
  pane->setCollapsed(true);
  check({"collapsed again: nothing", Point2I(200, 20), false, RectI(0, 20, 200, 130)});
  pane->setCollapsed(false);
  check({"expanded", Point2I(200, 150), true, RectI(0, 20, 200, 130)});
  pane->resize(Point2I(10, 10), Point2I(300, 100));
  check({"resized while expanded", Point2I(300, 100), true, RectI(0, 20, 300, 80)});
  pane->setCollapsed(true);
  pane->resize(Point2I(10, 10), Point2I(250, 60));
  check({"resized while collapsed", Point2I(250, 60), false, RectI(0, 20, 300, 80)});
  pane->setCollapsed(false);
  check({"expanding keeps the new width, the old height", Point2I(250, 100), true, RectI(0, 20, 250, 80)});
  pane->resize(Point2I(10, 10), Point2I(2, 2));
  EXPECT_EQ(pane->getExtent(), Point2I(10, 10));

  // Not collapsable, or without a child: nothing.
  script("Pane.collapsable = false;");
  pane->setCollapsed(true);
  EXPECT_FALSE(pane->isCollapsed());
  script("new GuiPaneControl(Empty) { extent = \"100 100\"; }; Content.addGuiControl(Empty); Empty.setCollapsed(1);");
  EXPECT_EQ(find("Empty")->getExtent(), Point2I(100, 100));
}

TEST_F(GuiPaneTest, ClicksOnTheCaptionBarToggleThePane)
{
  click(50, 15); // on the bar
  EXPECT_TRUE(pane->isCollapsed());
  EXPECT_FALSE(pane->isDepressed());
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  click(50, 15);
  EXPECT_FALSE(pane->isCollapsed());

  // Pressed on the bar, released off it: nothing; the press is over.
  moveTo(50, 15);
  press(mouseButton(0, true));
  moveTo(50, 300);
  press(mouseButton(0, false));
  EXPECT_FALSE(pane->isCollapsed());
  EXPECT_FALSE(pane->isDepressed());

  // Pressed somewhere else, released on the bar: the pane hears only the release and does nothing.
  moveTo(350, 350);
  press(mouseButton(0, true));
  moveTo(50, 15);
  press(mouseButton(0, false));
  EXPECT_FALSE(pane->isCollapsed());

  // Not collapsable: a click on the bar does nothing.
  script("Pane.collapsable = false;");
  click(50, 15);
  EXPECT_FALSE(pane->isCollapsed());
}

TEST_F(GuiPaneTest, ScriptsCollapseAndCaptionThePane)
{
  EXPECT_EQ(std::string(pane->getCaption()), "A Pane");
  script("Pane.setCollapsed(true);");
  EXPECT_TRUE(pane->isCollapsed());
  Con::setIntVariable("$unsetCaption", -1);
  pane->setCaptionID("unsetCaption");
  EXPECT_EQ(std::string(pane->getCaption()), "A Pane");
  script("$captionID = Pane.captionID;");
  EXPECT_EQ(Con::getVariable("$captionID"), std::string(""));
}
