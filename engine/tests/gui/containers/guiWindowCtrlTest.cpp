// The window control worked through the canvas: moving and resizing by the title bar and the edges, the close,
// maximize and minimize buttons and the strips minimized windows take, Ctrl+Tab between windows, Tab wrapping
// inside a window, the resize cursors, the buttons' places by justification, and a window whose profile has too
// few frame pieces, which fails to wake and is deleted.
#include "gui/guiTestSupport.h"

#include "frameSheet.h"
#include "gui/containers/guiWindowCtrl.h"

namespace {

class GuiWindowTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    // The windows' own profile: the 23 frame pieces, each 16 x 16, so the title bar is 20 high.
    writeBytes("frame.png", FrameSheet::windowFrame());
    ResManager::get()->addPath(mDir.path().c_str());
    script("new GuiControlProfile(GuiWindowProfile) { modal = true; bitmap = \"frame\"; };");
    script("new GuiControl(Content) { extent = \"800 600\"; };");
    canvas->setContent(find("Content"));
    Con::setIntVariable("$closed", 0);
  }
  /// A window of the windows' profile (a 20-pixel title bar, the buttons at the right end).
  GuiWindowCtrl* addWindow(const char* name, S32 x, S32 y, S32 w = 100, S32 h = 100, const std::string& extra = "")
  {
    script(std::string("Content.addGuiControl(new GuiWindowCtrl(") + name + ") { position = \"" +
           std::to_string(x) + " " + std::to_string(y) + "\"; extent = \"" + std::to_string(w) + " " +
           std::to_string(h) + "\"; " + extra + " });");
    return find<GuiWindowCtrl>(name);
  }
  void drag(Point2I from, Point2I to)
  {
    moveTo(from.x, from.y);
    press(mouseButton(0, true));
    moveTo(to.x, to.y);
    press(mouseButton(0, false));
  }
  /// A click on the middle of one of the window's buttons.
  void clickButton(GuiWindowCtrl* window, const RectI& button)
  {
    const Point2I at = window->localToGlobalCoord(button.point + Point2I(button.extent.x / 2, button.extent.y / 2));
    click(at.x, at.y);
  }
};

} // namespace

TEST_F(GuiWindowTest, TheTitleBarMovesTheWindowInsideItsParent)
{
  GuiWindowCtrl* window = addWindow("Win", 50, 50);
  ASSERT_TRUE(window->isAwake());
  struct Case
  {
    Point2I to;
    Point2I position;
  } cases[] = {
    {Point2I(80, 75), Point2I(70, 70)},    {Point2I(2000, 75), Point2I(700, 70)}, // flush with the right edge
    {Point2I(-900, 75), Point2I(0, 70)},   {Point2I(80, -900), Point2I(70, 0)},
    {Point2I(80, 5000), Point2I(70, 500)},
  };
  for (const Case& c : cases)
  {
    window->resize(Point2I(50, 50), Point2I(100, 100));
    drag(Point2I(60, 55), c.to);
    EXPECT_EQ(window->getPosition(), c.position) << c.to.x << "," << c.to.y;
    EXPECT_EQ(window->getExtent(), Point2I(100, 100));
  }
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);

  script("Win.canMove = false;");
  window->resize(Point2I(50, 50), Point2I(100, 100));
  drag(Point2I(60, 55), Point2I(300, 300));
  EXPECT_EQ(window->getPosition(), Point2I(50, 50));
}

TEST_F(GuiWindowTest, TheEdgesResizeDownToMinSizeAndUpToTheParent)
{
  GuiWindowCtrl* window = addWindow("Win", 50, 50, 200, 200, "minSize = \"80 60\";");
  struct Case
  {
    Point2I from, to;
    Point2I extent;
  } cases[] = {
    {Point2I(245, 245), Point2I(265, 275), Point2I(220, 230)}, // the corner: both ways
    {Point2I(245, 150), Point2I(265, 275), Point2I(220, 200)}, // the right strip: the width only
    {Point2I(150, 245), Point2I(265, 275), Point2I(200, 230)}, // the bottom strip: the height only
    {Point2I(245, 245), Point2I(-500, -500), Point2I(80, 60)}, // stops at minSize
    {Point2I(245, 245), Point2I(5000, 5000), Point2I(800, 600)}, // at most the parent
    {Point2I(150, 150), Point2I(400, 400), Point2I(200, 200)}, // the client area: nothing
  };
  for (const Case& c : cases)
  {
    window->resize(Point2I(50, 50), Point2I(200, 200));
    drag(c.from, c.to);
    EXPECT_EQ(window->getExtent(), c.extent) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    EXPECT_EQ(window->getPosition(), Point2I(50, 50));
  }

  // minSize wins over a parent smaller than it.
  script("new GuiControl(Small) { position = \"0 0\"; extent = \"60 50\"; };"
         "Content.addGuiControl(Small);"
         "Small.addGuiControl(new GuiWindowCtrl(Inner) { extent = \"55 45\"; minSize = \"80 60\"; });");
  drag(Point2I(52, 42), Point2I(200, 200));
  EXPECT_EQ(find("Inner")->getExtent(), Point2I(80, 60));
}

TEST_F(GuiWindowTest, CloseRunsOnlyWhenReleasedOnTheButton)
{
  GuiWindowCtrl* window = addWindow("Win", 50, 50, 100, 100, "closeCommand = \"$closed++;\";");
  const RectI close = window->getCloseButton();
  const Point2I on = window->localToGlobalCoord(close.point + Point2I(4, 4));
  drag(on, Point2I(400, 400));
  EXPECT_EQ(Con::getIntVariable("$closed"), 0);
  drag(on, on + Point2I(1, 1));
  EXPECT_EQ(Con::getIntVariable("$closed"), 1);

  // A close command that deletes the window.
  script("Win.closeCommand = \"Win.delete(); $closed++;\";");
  SimObjectPtr<GuiWindowCtrl> held(window);
  clickButton(window, close);
  EXPECT_FALSE(held);
  EXPECT_EQ(Con::getIntVariable("$closed"), 2);
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiWindowTest, MaximizeFillsTheParentAndRestores)
{
  GuiWindowCtrl* window = addWindow("Win", 50, 60, 120, 140);
  clickButton(window, window->getMaximizeButton());
  EXPECT_TRUE(window->isMaximized());
  EXPECT_EQ(window->getBounds(), RectI(0, 0, 800, 600));
  clickButton(window, window->getMaximizeButton());
  EXPECT_FALSE(window->isMaximized());
  EXPECT_EQ(window->getBounds(), RectI(50, 60, 120, 140));

  // Minimized from maximized, then restored: the bounds saved before maximizing.
  clickButton(window, window->getMaximizeButton());
  clickButton(window, window->getMinimizeButton());
  S32 slot = -1;
  EXPECT_TRUE(window->isMinimized(slot));
  EXPECT_FALSE(window->isMaximized());
  clickButton(window, window->getMinimizeButton());
  EXPECT_EQ(window->getBounds(), RectI(50, 60, 120, 140));
}

TEST_F(GuiWindowTest, MinimizedWindowsTakeStripsInsideTheParent)
{
  std::vector<GuiWindowCtrl*> windows;
  for (S32 i = 0; i < 10; ++i)
    windows.push_back(addWindow(("W" + std::to_string(i)).c_str(), (i % 5) * 150, (i / 5) * 150));
  auto minimize = [&](S32 i) { clickButton(windows[size_t(i)], windows[size_t(i)]->getMinimizeButton()); };
  for (S32 i = 0; i < 3; ++i)
    minimize(i);
  // 98 x 20 strips at x 2, 102, 202 on the row at 600 - 22 - 2.
  EXPECT_EQ(windows[0]->getBounds(), RectI(2, 576, 98, 20));
  EXPECT_EQ(windows[1]->getBounds(), RectI(102, 576, 98, 20));
  EXPECT_EQ(windows[2]->getBounds(), RectI(202, 576, 98, 20));

  // Restoring the middle one frees its strip for the next.
  minimize(1);
  S32 slot = -1;
  EXPECT_FALSE(windows[1]->isMinimized(slot));
  EXPECT_EQ(windows[1]->getBounds(), RectI(150, 0, 100, 100));
  minimize(3);
  EXPECT_EQ(windows[3]->getBounds(), RectI(102, 576, 98, 20));
  ASSERT_TRUE(windows[3]->isMinimized(slot));
  EXPECT_EQ(slot, 1);

  // Every strip stays inside the parent: seven to a row of 800.
  for (S32 i : {1, 4, 5, 6, 7, 8, 9})
    minimize(i);
  for (GuiWindowCtrl* window : windows)
  {
    const RectI& b = window->getBounds();
    EXPECT_GE(b.point.x, 0) << window->getName();
    EXPECT_LE(b.point.x + b.extent.x, 800) << window->getName();
    EXPECT_GE(b.point.y, 0) << window->getName();
  }
  EXPECT_EQ(windows[9]->getBounds(), RectI(202, 554, 98, 20)); // slot 9: row 1, column 2

  // A parent too narrow for a strip: nothing happens.
  script("new GuiControl(Narrow) { position = \"0 300\"; extent = \"99 200\"; };"
         "Content.addGuiControl(Narrow);"
         "Narrow.addGuiControl(new GuiWindowCtrl(Tight) { extent = \"90 100\"; });");
  GuiWindowCtrl* tight = find<GuiWindowCtrl>("Tight");
  clickButton(tight, tight->getMinimizeButton());
  EXPECT_FALSE(tight->isMinimized(slot));
}

TEST_F(GuiWindowTest, AMinimizedWindowHidesItsChildrenFromClicks)
{
  GuiWindowCtrl* window = addWindow("Win", 300, 100);
  script("Win.addGuiControl(new RecordingCtrl(Child) { position = \"0 20\"; extent = \"100 80\"; });");
  click(350, 150);
  EXPECT_NE(takeTrace().find("Child.down1"), std::string::npos);
  clickButton(window, window->getMinimizeButton());
  takeTrace();
  const Point2I strip = window->localToGlobalCoord(Point2I(10, 10));
  EXPECT_EQ(window->findHitControl(Point2I(10, 10)), window);
  click(strip.x, strip.y);
  EXPECT_EQ(takeTrace().find("Child.down"), std::string::npos);
}

TEST_F(GuiWindowTest, CtrlTabCyclesThroughTheWindows)
{
  for (S32 i = 0; i < 3; ++i)
  {
    const std::string name = "W" + std::to_string(i);
    script("new GuiWindowCtrl(" + name + ") { position = \"" + std::to_string(i * 200) +
           " 0\"; extent = \"150 150\";"
           "  new GuiControl(" + name + "Field) { profile = FocusProfile; position = \"10 30\"; extent = \"50 20\"; };"
           "};"
           "Content.addGuiControl(" + name + ");");
  }
  for (S32 i = 0; i < 3; ++i)
    EXPECT_EQ(find<GuiWindowCtrl>(("W" + std::to_string(i)).c_str())->getTabIndex(), i);

  find("W0Field")->setFirstResponder();
  ASSERT_EQ(canvas->getFirstResponder(), find("W0Field"));
  for (const char* expected : {"W1", "W2", "W0", "W1"})
  {
    press(key(KEY_TAB, SI_MAKE, SI_LCTRL));
    press(key(KEY_TAB, SI_BREAK, SI_LCTRL));
    EXPECT_EQ(canvas->getFirstResponder(), find((std::string(expected) + "Field").c_str())) << expected;
    EXPECT_EQ(find("Content")->last(), find(expected)) << expected; // brought to the front
  }
}

TEST_F(GuiWindowTest, TabWrapsInsideTheWindow)
{
  script("new GuiWindowCtrl(Win) { extent = \"300 300\";"
         "  new RecordingCtrl(First) { profile = FocusProfile; position = \"10 30\"; extent = \"50 20\"; };"
         "  new RecordingCtrl(Second) { profile = FocusProfile; position = \"10 60\"; extent = \"50 20\"; };"
         "};"
         "new RecordingCtrl(Outside) { profile = FocusProfile; position = \"500 500\"; extent = \"50 20\"; };"
         "Content.addGuiControl(Win); Content.addGuiControl(Outside);");
  find("First")->setFirstResponder();
  for (const char* expected : {"Second", "First", "Second"})
  {
    press(key(KEY_TAB, SI_MAKE));
    press(key(KEY_TAB, SI_BREAK));
    EXPECT_EQ(canvas->getFirstResponder(), find(expected)) << expected;
  }
  for (const char* expected : {"First", "Second"})
  {
    press(key(KEY_TAB, SI_MAKE, SI_LSHIFT));
    press(key(KEY_TAB, SI_BREAK, SI_LSHIFT));
    EXPECT_EQ(canvas->getFirstResponder(), find(expected)) << expected;
  }
}

TEST_F(GuiWindowTest, TheResizeStripsPushCursorShapes)
{
  Input::init();
  Input::pushCursor(0);
  GuiWindowCtrl* window = addWindow("Win", 100, 100, 200, 200);
  struct Case
  {
    Point2I at;
    S32 shape;
  } cases[] = {
    {Point2I(295, 295), 8}, {Point2I(200, 295), 4}, {Point2I(295, 200), 3}, {Point2I(200, 200), 0},
    {Point2I(295, 295), 8}, {Point2I(500, 500), 0},
  };
  for (const Case& c : cases)
  {
    moveTo(c.at.x, c.at.y);
    GuiCursor* cursor = nullptr;
    bool show = true;
    window->getCursor(cursor, show, canvas->getLastEvent());
    EXPECT_EQ(Input::getCursorShape(), c.shape) << c.at.x << "," << c.at.y;
  }
  script("Win.resizeHeight = false;");
  moveTo(295, 295);
  GuiCursor* cursor = nullptr;
  bool show = true;
  window->getCursor(cursor, show, canvas->getLastEvent());
  EXPECT_EQ(Input::getCursorShape(), 3);
  moveTo(500, 500);
  window->getCursor(cursor, show, canvas->getLastEvent());
  EXPECT_EQ(Input::getCursorShape(), 0);
  Input::destroy();
}

TEST_F(GuiWindowTest, ButtonsArePlacedByTheProfilesJustification)
{
  struct Case
  {
    const char* justify;
    S32 close, maximize, minimize;
  } cases[] = {
    {"left", 200 - 3 - 16, 200 - 3 - 16 - 18, 200 - 3 - 16 - 36},
    {"center", 3, 3 + 36, 3 + 18},
    {"right", 3, 3 + 36, 3 + 18},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.justify);
    script(std::string("new GuiControlProfile(FrameProfile) { bitmap = \"frame\"; textOffset = \"3 2\"; justify = \"") +
           c.justify + "\"; };");
    GuiWindowCtrl* window = addWindow("Framed", 0, 0, 200, 150, "profile = FrameProfile;");
    ASSERT_TRUE(window->isAwake());
    EXPECT_EQ(window->getTitleHeight(), 20);
    EXPECT_EQ(window->getCloseButton(), RectI(c.close, 2, 16, 16));
    EXPECT_EQ(window->getMaximizeButton(), RectI(c.maximize, 2, 16, 16));
    EXPECT_EQ(window->getMinimizeButton(), RectI(c.minimize, 2, 16, 16));
    if (std::string(c.justify) == "left")
    {
      window->resize(Point2I(0, 0), Point2I(300, 150));
      EXPECT_EQ(window->getCloseButton().point.x, 300 - 3 - 16);
    }
    window->deleteObject();
    script("FrameProfile.delete();");
  }
}

// With fewer than 23 pieces a window cannot draw its frame: its wake fails and the GUI deletes it with its
// children, whether it is shown on its own or inside a screen; the windows beside it stay.
TEST_F(GuiWindowTest, AWindowWithTooFewFramePiecesFailsToWake)
{
  std::vector<std::pair<Point2I, ColorI>> pieces;
  for (S32 i = 0; i < 22; ++i)
    pieces.emplace_back(Point2I(16, 16), FrameSheet::frameColour(i));
  writeBytes("short.png", FrameSheet::png(pieces));
  script("new GuiControlProfile(ShortProfile) { modal = true; bitmap = \"short\"; };"
         "new GuiControlProfile(PlainProfile) { modal = true; };");
  GuiWindowCtrl* framed = addWindow("Framed", 300, 10);
  ASSERT_TRUE(framed->isAwake());
  for (const char* profile : {"ShortProfile", "PlainProfile"})
  {
    SCOPED_TRACE(profile);
    addWindow("Bare", 10, 10, 100, 100,
              std::string("profile = ") + profile + "; new GuiControl(Inside) { position = \"0 40\"; };");
    EXPECT_EQ(find("Bare"), nullptr);
    EXPECT_EQ(find("Inside"), nullptr);
    // Where it was, the screen behind is hit.
    EXPECT_EQ(find("Content")->findHitControl(Point2I(20, 15)), find("Content"));
  }
  script("new GuiControl(Screen) { extent = \"400 300\";"
         "  new GuiWindowCtrl(Inner) { profile = ShortProfile; extent = \"100 100\"; };"
         "  new GuiWindowCtrl(Kept) { position = \"150 0\"; extent = \"100 100\"; }; };"
         "Content.addGuiControl(Screen);");
  EXPECT_EQ(find("Inner"), nullptr);
  ASSERT_NE(find("Kept"), nullptr);
  EXPECT_TRUE(find("Kept")->isAwake());
  EXPECT_TRUE(framed->isAwake());
}

// A profile swapped while the window is awake (the only way an awake window can lack its pieces) leaves a window
// that still moves and resizes; it draws as a text control until its next wake.
TEST_F(GuiWindowTest, AProfileWithoutPiecesSwappedInWhileAwake)
{
  script("new GuiControlProfile(PlainProfile) { modal = true; };");
  GuiWindowCtrl* window = addWindow("Win", 10, 10, 100, 100, "new GuiControl(Kept) { position = \"0 40\"; };");
  ASSERT_TRUE(window->isAwake());
  script("Win.setProfile(PlainProfile);");
  ASSERT_TRUE(window->isAwake());
  window->resize(Point2I(10, 10), Point2I(120, 120));
  drag(Point2I(20, 15), Point2I(120, 115));
  EXPECT_EQ(window->getPosition(), Point2I(110, 110));
  EXPECT_TRUE(find("Kept")->isAwake());
}
