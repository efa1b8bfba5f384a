// The scroll container: the content area and bars it works out for each bar mode, how far it lets the content
// move, what a press hits, and the mouse, wheel and keys as they come through the canvas (held arrows and troughs
// repeating in virtual time, thumb drags, nested containers). Its drawing is checked in guiScrollCtrlDrawTest.
#include "gui/guiTestSupport.h"

#include "core/fileStream.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiArrayCtrl.h"
#include "platform/timeManager.h"

#include <vector>

namespace {

class GuiScrollTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Content) { extent = \"320 320\"; };");
    content = find("Content");
    canvas->setContent(content);
  }

  /// A 200 x 200 scroll control at (10, 20) holding one plain child of the given extent, placed at the content
  /// origin inside the 1-pixel border (a child at (0, 0) would start scrolled by a pixel).
  GuiScrollCtrl* makeScroll(Point2I child, const char* fields = "")
  {
    script(std::string("new GuiScrollCtrl(Scroll) { position = \"10 20\"; extent = \"200 200\"; ") + fields +
           " new GuiControl(Child) { position = \"1 1\"; extent = \"" + std::to_string(child.x) + " " + std::to_string(child.y) +
           "\"; }; };");
    GuiScrollCtrl* scroll = find<GuiScrollCtrl>("Scroll");
    content->addObject(scroll);
    return scroll;
  }

  /// Moves the cursor with the left button held: the canvas turns it into a drag.
  void dragTo(S32 x, S32 y) { moveTo(x, y); }
  void wheel(F32 value, U8 modifier = 0)
  {
    InputEvent e = axis(SI_ZAXIS, value);
    e.modifier = modifier;
    press(e);
  }

  GuiControl* content = nullptr;
};

} // namespace

// A 200 x 200 control with the 1-pixel border of the default profile: 198 x 198 inside; a bar takes 16.
TEST_F(GuiScrollTest, ContentAreaAndBarsFollowTheModesAndTheChild)
{
  struct Case
  {
    const char* modes;
    Point2I child;
    bool hasV, hasH, vEnabled, hEnabled;
    Point2I contentExt;
  } cases[] = {
    {"", {100, 100}, true, true, false, false, {182, 182}},
    {"", {400, 400}, true, true, true, true, {182, 182}},
    {"hScrollBar = alwaysOff; vScrollBar = alwaysOff;", {300, 300}, false, false, true, true, {198, 198}},
    {"hScrollBar = dynamic; vScrollBar = dynamic;", {100, 100}, false, false, false, false, {198, 198}},
    {"hScrollBar = dynamic; vScrollBar = dynamic;", {198, 198}, false, false, false, false, {198, 198}},
    // Taller only: the vertical bar, and the child still fits across.
    {"hScrollBar = dynamic; vScrollBar = dynamic;", {100, 300}, true, false, true, false, {182, 198}},
    // Taller, and the vertical bar makes the content narrower than the child: both bars.
    {"hScrollBar = dynamic; vScrollBar = dynamic;", {190, 300}, true, true, true, true, {182, 182}},
    // Wider, and the horizontal bar makes the content lower than the child: both bars.
    {"hScrollBar = dynamic; vScrollBar = dynamic;", {300, 190}, true, true, true, true, {182, 182}},
    {"hScrollBar = alwaysOff; vScrollBar = dynamic;", {300, 300}, true, false, true, true, {182, 198}},
    {"hScrollBar = alwaysOn; vScrollBar = alwaysOff;", {100, 300}, false, true, true, false, {198, 182}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.modes) + " child " + std::to_string(c.child.x) + "x" + std::to_string(c.child.y));
    GuiScrollCtrl* scroll = makeScroll(c.child, c.modes);
    EXPECT_EQ(scroll->hasVScrollBar(), c.hasV);
    EXPECT_EQ(scroll->hasHScrollBar(), c.hasH);
    EXPECT_EQ(scroll->isVBarEnabled(), c.vEnabled);
    EXPECT_EQ(scroll->isHBarEnabled(), c.hEnabled);
    EXPECT_EQ(scroll->getContentPos(), Point2I(1, 1));
    EXPECT_EQ(scroll->getContentExt(), c.contentExt);
    scroll->deleteObject();
  }

  // The child margin moves the content area in on every side.
  GuiScrollCtrl* scroll = makeScroll({50, 50}, "childMargin = \"5 3\"; hScrollBar = alwaysOff; vScrollBar = alwaysOff;");
  EXPECT_EQ(scroll->getContentPos(), Point2I(6, 4));
  EXPECT_EQ(scroll->getContentExt(), Point2I(188, 192));
  EXPECT_EQ(find("Child")->getPosition(), Point2I(6, 4)); // pulled to the content origin
}

TEST_F(GuiScrollTest, BarPartsAndThumbsArePlacedInsideTheBorder)
{
  GuiScrollCtrl* scroll = makeScroll({400, 400});
  // Bars 16 thick, arrows 16 long (no bar pieces in the profile).
  EXPECT_EQ(scroll->getUpArrowRect(), RectI(183, 1, 16, 16));
  EXPECT_EQ(scroll->getDownArrowRect(), RectI(183, 166, 16, 16));
  EXPECT_EQ(scroll->getVTrackRect(), RectI(183, 17, 16, 149));
  EXPECT_EQ(scroll->getLeftArrowRect(), RectI(1, 182, 16, 16));
  EXPECT_EQ(scroll->getRightArrowRect(), RectI(167, 182, 16, 16));
  EXPECT_EQ(scroll->getHTrackRect(), RectI(17, 182, 150, 16));
  // Thumbs in proportion: 149 x 182 / 400 = 67, at the track's start.
  EXPECT_EQ(scroll->getVThumbSize(), 67);
  EXPECT_EQ(scroll->getVThumbPos(), 17);
  EXPECT_EQ(scroll->getHThumbSize(), 68);
  // At the end of the range the thumb ends at the track's end.
  scroll->scrollTo(0, 1000);
  EXPECT_EQ(scroll->getVThumbPos(), 17 + 149 - 67);
  // A constant thumb keeps the base size.
  script("Scroll.constantThumbHeight = true;");
  scroll->computeSizes();
  EXPECT_EQ(scroll->getVThumbSize(), 16);
  EXPECT_EQ(scroll->getVThumbPos(), 17 + 149 - 16);

  // A child that is nearly all content: the thumb never shrinks below the base size, and a scroll control too
  // small for its arrows has tracks of no or negative length without dividing by them.
  scroll->resize(Point2I(10, 20), Point2I(20, 20));
  EXPECT_EQ(scroll->getVThumbSize(), 16);
  scroll->scrollTo(0, 50);
  EXPECT_EQ(scroll->getChildRelPos().y, 50);
}

// The content is moved back into view when the control grows: no empty band at the right or bottom.
TEST_F(GuiScrollTest, GrowingPullsTheChildBackIntoView)
{
  GuiScrollCtrl* scroll = makeScroll({400, 400});
  GuiControl* child = find("Child");
  scroll->scrollTo(1000, 1000);
  EXPECT_EQ(scroll->getChildRelPos(), Point2I(218, 218));
  EXPECT_EQ(child->getPosition(), Point2I(1 - 218, 1 - 218));

  struct Step
  {
    Point2I extent;
    Point2I relPos;
  } steps[] = {
    {{300, 300}, {118, 118}}, // content 282: the child's far edges now meet the content's
    {{250, 250}, {118, 118}}, // shrinking leaves the position alone
    {{500, 500}, {0, 0}},     // larger than the child: back at the origin, not beyond
  };
  for (const Step& s : steps)
  {
    scroll->resize(scroll->getPosition(), s.extent);
    EXPECT_EQ(scroll->getChildRelPos(), s.relPos) << s.extent.x;
    EXPECT_EQ(child->getPosition(), Point2I(1 - s.relPos.x, 1 - s.relPos.y)) << s.extent.x;
  }

  // A child placed right of or below the content origin is pulled to it.
  child->resize(Point2I(50, 60), Point2I(100, 100));
  EXPECT_EQ(child->getPosition(), Point2I(1, 1));
}

TEST_F(GuiScrollTest, ScrollPositionsAreClampedToTheRange)
{
  GuiScrollCtrl* scroll = makeScroll({400, 300}); // range 218 across, 118 down
  struct Case
  {
    Point2I to, expected;
  } cases[] = {
    {{-5, -5}, {0, 0}},       {{100, 50}, {100, 50}}, {{1000, 1000}, {218, 118}},
    {{217, 117}, {217, 117}}, {{-1, 118}, {0, 118}},
  };
  for (const Case& c : cases)
  {
    scroll->scrollTo(c.to.x, c.to.y);
    EXPECT_EQ(scroll->getChildRelPos(), c.expected) << c.to.x << "," << c.to.y;
    // Every child moved with the content.
    EXPECT_EQ(find("Child")->getPosition(), Point2I(1 - c.expected.x, 1 - c.expected.y));
  }

  // The script methods, and scrollToBottom also scrolling fully left.
  script("Scroll.setScrollPosition(30, 40);"
         "$x = Scroll.getScrollPositionX(); $y = Scroll.getScrollPositionY();");
  EXPECT_EQ(Con::getIntVariable("$x"), 30);
  EXPECT_EQ(Con::getIntVariable("$y"), 40);
  script("Scroll.scrollToBottom();");
  EXPECT_EQ(scroll->getChildRelPos(), Point2I(0, 118));
  script("Scroll.scrollToTop();");
  EXPECT_EQ(scroll->getChildRelPos(), Point2I(0, 0));

  // A child that fits cannot be scrolled; nor can an empty scroll control.
  scroll->deleteObject();
  scroll = makeScroll({100, 100});
  scroll->scrollTo(20, 20);
  EXPECT_EQ(scroll->getChildRelPos(), Point2I(0, 0));
  find("Child")->deleteObject();
  scroll->scrollTo(20, 20);
  scroll->scrollByRegion(GuiScrollCtrl::DownArrow);
  EXPECT_EQ(scroll->getChildRelPos(), Point2I(0, 0));
}

TEST_F(GuiScrollTest, ScrollRectVisibleMovesJustEnough)
{
  GuiScrollCtrl* scroll = makeScroll({400, 1000}); // content 182 x 182
  struct Case
  {
    Point2I start;
    RectI rect;
    Point2I expected;
  } cases[] = {
    {{0, 0}, {10, 10, 20, 20}, {0, 0}},          // already in view
    {{0, 0}, {0, 190, 10, 20}, {0, 28}},         // below: its bottom edge comes into view
    {{0, 100}, {0, 50, 10, 20}, {0, 50}},        // above: its top edge at the top
    {{0, 0}, {300, 0, 50, 10}, {168, 0}},        // to the right
    {{100, 0}, {20, 0, 10, 10}, {20, 0}},        // to the left
    {{0, 0}, {0, 300, 10, 500}, {0, 300}},       // taller than the content: cut to 182, its top aligned
    {{0, 0}, {0, 990, 10, 50}, {0, 818}},        // past the end: clamped
  };
  for (const Case& c : cases)
  {
    scroll->scrollTo(c.start.x, c.start.y);
    scroll->scrollRectVisible(c.rect);
    EXPECT_EQ(scroll->getChildRelPos(), c.expected) << c.rect.point.x << "," << c.rect.point.y;
  }
}

// An array control's selection scrolls itself into view through the scroll control around it.
TEST_F(GuiScrollTest, ArraySelectionsScrollIntoView)
{
  GuiScrollCtrl* scroll = makeScroll({10, 10});
  find("Child")->deleteObject();
  GuiArrayCtrl* grid = new GuiArrayCtrl;
  ASSERT_TRUE(grid->registerObject("Grid"));
  scroll->addObject(grid);
  grid->setSize(Point2I(1, 30)); // 80 x 900
  EXPECT_TRUE(scroll->isVBarEnabled());
  grid->selectCell(0, 10); // rows 300..329: the bottom row of the view is 182
  EXPECT_EQ(scroll->getChildRelPos(), Point2I(0, 330 - 182));
  grid->selectCell(0, 2);
  EXPECT_EQ(scroll->getChildRelPos(), Point2I(0, 60));
}

TEST_F(GuiScrollTest, PressesHitTheBarPartsAndTheContent)
{
  GuiScrollCtrl* scroll = makeScroll({400, 400});
  using R = GuiScrollCtrl;
  struct Case
  {
    Point2I at;
    GuiScrollCtrl::Region region;
  } cases[] = {
    {{190, 5}, R::UpArrow},    {{190, 170}, R::DownArrow}, {{190, 20}, R::VertThumb}, {{190, 83}, R::VertThumb},
    {{190, 84}, R::DownPage},  {{5, 190}, R::LeftArrow},   {{170, 190}, R::RightArrow}, {{20, 190}, R::HorizThumb},
    {{100, 190}, R::RightPage}, {{190, 190}, R::None},    {{50, 50}, R::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scroll->findHitRegion(c.at), c.region) << c.at.x << "," << c.at.y;
  scroll->scrollTo(1000, 1000);
  EXPECT_EQ(scroll->findHitRegion(Point2I(190, 20)), R::UpPage);
  EXPECT_EQ(scroll->findHitRegion(Point2I(20, 190)), R::LeftPage);

  // The content takes the points inside the content area; the border and the bars belong to the control.
  GuiControl* child = find("Child");
  EXPECT_EQ(scroll->findHitControl(Point2I(50, 50)), child);
  EXPECT_EQ(scroll->findHitControl(Point2I(0, 50)), scroll);
  EXPECT_EQ(scroll->findHitControl(Point2I(190, 50)), scroll);
  EXPECT_EQ(scroll->findHitControl(Point2I(50, 185)), scroll);

  // Disabled bars answer nothing.
  child->resize(child->getPosition(), Point2I(50, 50));
  EXPECT_EQ(scroll->findHitRegion(Point2I(190, 5)), R::None);
  EXPECT_EQ(scroll->findHitRegion(Point2I(5, 190)), R::None);
}

// Held arrows and troughs step at the press and then repeat in virtual time: the first repeat a little over 500
// ms after the press, then one more than every 20 ms (arrows) or 200 ms (troughs) of frames.
TEST_F(GuiScrollTest, HeldBarPartsRepeatInVirtualTime)
{
  struct Case
  {
    const char* what;
    Point2I at; // in the scroll control
    S32 step;
    U32 watch;                // ms of frames watched after the press
    std::vector<U32> repeats; // ms after the press
  } cases[] = {
    {"down arrow", {190, 170}, 30, 600, {521, 542, 563, 584}},
    {"lower trough", {190, 150}, 152, 950, {701, 902}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    GuiScrollCtrl* scroll = makeScroll({400, 4000});
    const Point2I global(10 + c.at.x, 20 + c.at.y);
    moveTo(global.x, global.y);
    const U32 start = Platform::getVirtualMilliseconds();
    press(mouseButton(0, true));
    EXPECT_EQ(scroll->getChildRelPos().y, c.step);
    EXPECT_TRUE(scroll->isDepressed());

    std::vector<U32> seen;
    S32 last = scroll->getChildRelPos().y;
    for (U32 ms = 1; ms <= c.watch; ++ms)
    {
      Platform::advanceTime(1);
      canvas->preRender();
      if (scroll->getChildRelPos().y != last)
      {
        EXPECT_EQ(scroll->getChildRelPos().y - last, c.step);
        last = scroll->getChildRelPos().y;
        seen.push_back(Platform::getVirtualMilliseconds() - start);
      }
    }
    EXPECT_EQ(seen, c.repeats);

    // Dragged off the part: no repeats and no pressed look until the cursor returns.
    dragTo(global.x - 100, global.y);
    EXPECT_FALSE(scroll->isDepressed());
    for (U32 ms = 0; ms < 400; ++ms)
    {
      Platform::advanceTime(1);
      canvas->preRender();
    }
    EXPECT_EQ(scroll->getChildRelPos().y, last);
    dragTo(global.x, global.y);
    EXPECT_TRUE(scroll->isDepressed());
    Platform::advanceTime(1);
    canvas->preRender();
    EXPECT_EQ(scroll->getChildRelPos().y, last + c.step);

    // The release ends it.
    press(mouseButton(0, false));
    EXPECT_FALSE(scroll->isDepressed());
    EXPECT_EQ(scroll->getCurHitRegion(), GuiScrollCtrl::None);
    Platform::advanceTime(1000);
    canvas->preRender();
    EXPECT_EQ(scroll->getChildRelPos().y, last + c.step);
    scroll->deleteObject();
  }
}

// The vertical thumb (67 of a 149-pixel track; 82 pixels of travel for 218 of content) follows the cursor; more
// than 130 pixels away from the track the content returns to where the drag began, and coming back resumes.
TEST_F(GuiScrollTest, ThumbDragsFollowTheCursorAndSnapBackFarAway)
{
  GuiScrollCtrl* scroll = makeScroll({400, 400});
  scroll->scrollTo(0, 20);
  const S32 grabY = scroll->getVThumbPos() + 13;
  moveTo(10 + 190, 20 + grabY);
  press(mouseButton(0, true));
  EXPECT_EQ(scroll->getCurHitRegion(), GuiScrollCtrl::VertThumb);
  EXPECT_EQ(scroll->getChildRelPos().y, 20); // a press on the thumb does not scroll

  struct Step
  {
    Point2I at; // in the scroll control
    S32 expected;
  } steps[] = {
    {{190, 17 + 41 + 13}, 218 * 41 / 82},  // thumb at 41 of 82
    {{190 - 130, 17 + 41 + 13}, 109},      // 130 left of the track: still dragging
    {{183 - 131, 17 + 41 + 13}, 20},       // beyond the tolerance: back where the drag began
    {{190, 17 + 82 + 13}, 218},            // back on the track: the drag resumes
    {{190, 17 + 250}, 218},                // past the end: clamped
    {{190, 0}, 0},
  };
  for (const Step& s : steps)
  {
    dragTo(10 + s.at.x, 20 + s.at.y);
    EXPECT_EQ(scroll->getChildRelPos().y, s.expected) << s.at.x << "," << s.at.y;
    EXPECT_EQ(scroll->getChildRelPos().x, 0);
  }
  press(mouseButton(0, false));

  // The horizontal thumb the same way across.
  moveTo(10 + 20, 20 + 190);
  press(mouseButton(0, true));
  EXPECT_EQ(scroll->getCurHitRegion(), GuiScrollCtrl::HorizThumb);
  dragTo(10 + 20 + 41, 20 + 190);
  EXPECT_EQ(scroll->getChildRelPos().x, 218 * 41 / 82);
  press(mouseButton(0, false));

  // A track no longer than its thumb gives no drag.
  script("Scroll.constantThumbHeight = true;");
  scroll->resize(Point2I(10, 20), Point2I(200, 67)); // a vertical track of 67 - 51 = 16: as long as the thumb
  ASSERT_EQ(scroll->getVTrackRect().extent.y, scroll->getVThumbSize());
  const S32 before = scroll->getChildRelPos().y;
  moveTo(10 + 190, 20 + scroll->getVThumbPos() + 2);
  press(mouseButton(0, true));
  EXPECT_EQ(scroll->getCurHitRegion(), GuiScrollCtrl::VertThumb);
  dragTo(10 + 190, 20 + scroll->getVThumbPos() + 10);
  EXPECT_EQ(scroll->getChildRelPos().y, before);
  press(mouseButton(0, false));
}

TEST_F(GuiScrollTest, TheWheelScrollsAndPassesOnAtTheEnd)
{
  // An inner scroll control inside the content of an outer one.
  script("new GuiScrollCtrl(Outer) { position = \"0 0\"; extent = \"300 300\";"
         "  new GuiControl(Tall) { position = \"1 1\"; extent = \"280 1000\";"
         "    new GuiScrollCtrl(Inner) { position = \"10 10\"; extent = \"200 200\";"
         "      new GuiControl(InnerChild) { position = \"1 1\"; extent = \"180 240\"; }; }; }; };");
  GuiScrollCtrl* outer = find<GuiScrollCtrl>("Outer");
  GuiScrollCtrl* inner = find<GuiScrollCtrl>("Inner");
  content->addObject(outer);
  moveTo(50, 50); // over the inner one's content

  wheel(-1.0f);
  EXPECT_EQ(inner->getChildRelPos().y, 30);
  EXPECT_EQ(outer->getChildRelPos().y, 0);
  wheel(-1.0f); // 240 - 182 = 58 at most
  EXPECT_EQ(inner->getChildRelPos().y, 58);
  wheel(-1.0f); // the inner one cannot move: the outer one does
  EXPECT_EQ(inner->getChildRelPos().y, 58);
  EXPECT_EQ(outer->getChildRelPos().y, 30);
  wheel(1.0f);
  EXPECT_EQ(inner->getChildRelPos().y, 28);
  EXPECT_EQ(outer->getChildRelPos().y, 30);

  // Ctrl pages: the content height less a row.
  moveTo(250, 250); // over the outer one's content only
  wheel(-1.0f, SI_LCTRL);
  EXPECT_EQ(outer->getChildRelPos().y, 30 + 282 - 30);

  // Asleep or hidden, the wheel is not taken.
  GuiEvent e;
  outer->setVisible(false);
  EXPECT_FALSE(outer->onMouseWheelDown(e));
}

TEST_F(GuiScrollTest, ArrowAndPageKeysScrollWhenItTakesThem)
{
  GuiScrollCtrl* scroll = makeScroll({400, 400}, "profile = FocusProfile;");
  scroll->setFirstResponder();
  ASSERT_TRUE(scroll->isFirstResponder());
  struct Case
  {
    U16 key;
    Point2I expected;
  } cases[] = {
    {KEY_DOWN, {0, 30}},  {KEY_RIGHT, {30, 30}}, {KEY_PAGE_DOWN, {30, 30 + 152}},
    {KEY_UP, {30, 152}},  {KEY_LEFT, {0, 152}},  {KEY_PAGE_UP, {0, 0}},
  };
  for (const Case& c : cases)
  {
    EXPECT_TRUE(press(key(c.key, SI_MAKE)));
    press(key(c.key, SI_BREAK));
    EXPECT_EQ(scroll->getChildRelPos(), c.expected) << c.key;
  }
  // Other keys and, without willFirstRespond, the arrows too go on to the parent.
  GuiEvent e;
  e.keyCode = KEY_A;
  EXPECT_FALSE(scroll->onKeyDown(e));
  script("Scroll.willFirstRespond = false;");
  e.keyCode = KEY_DOWN;
  EXPECT_FALSE(scroll->onKeyDown(e));
  EXPECT_EQ(scroll->getChildRelPos(), Point2I(0, 0));
}

// Written out and read back as a stored screen file: the fields survive and the scroll control works again.
TEST_F(GuiScrollTest, ItSavesAndLoadsAsAScreenFile)
{
  GuiScrollCtrl* scroll = makeScroll({400, 400}, "willFirstRespond = false; hScrollBar = dynamic; "
                                                 "vScrollBar = alwaysOff; constantThumbHeight = true; "
                                                 "childMargin = \"3 4\";");
  script("Scroll.save(\"scroll.gui\");");
  scroll->deleteObject();
  script("exec(\"scroll.gui\");");
  scroll = find<GuiScrollCtrl>("Scroll");
  ASSERT_NE(scroll, nullptr);
  script("$fields = Scroll.willFirstRespond SPC Scroll.hScrollBar SPC Scroll.vScrollBar SPC "
         "Scroll.constantThumbHeight SPC Scroll.childMargin;");
  EXPECT_STREQ(Con::getVariable("$fields"), "0 dynamic alwaysOff 1 3 4");
  content->addObject(scroll);
  EXPECT_TRUE(scroll->hasHScrollBar());
  EXPECT_FALSE(scroll->hasVScrollBar());
  EXPECT_EQ(scroll->getContentPos(), Point2I(4, 5));
}
