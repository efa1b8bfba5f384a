// What the canvas does with input: presses through dialog layers, click counting, the control under the mouse and
// the mouse lock, keys to the first responder, tab order, accelerators, the wheel, and references to controls and
// profiles that go away while the canvas holds them.
#include "gui/guiTestSupport.h"

#include "game/game.h"
#include "platform/timeManager.h"

IMPLEMENT_CONOBJECT(RecordingCtrl);

namespace {

/// A content control over the whole canvas with two recording controls side by side.
const char* kTwoButtons = "new GuiControl(Content) { extent = \"320 320\";"
                          "  new RecordingCtrl(Left) { position = \"0 0\"; extent = \"100 100\"; };"
                          "  new RecordingCtrl(Right) { position = \"100 0\"; extent = \"100 100\"; };"
                          "};";

} // namespace

TEST_F(GuiTest, PressesGoDownTheLayersToTheFirstActiveOrModalHit)
{
  script(kTwoButtons);
  // A glass dialog on layer 1 covers everything and takes nothing; a dialog on layer 2 holds a modal spot.
  script("new GuiControl(Glass) { profile = GlassProfile; extent = \"320 320\"; };"
         "new GuiControl(Top) { profile = GlassProfile; extent = \"320 320\";"
         "  new RecordingCtrl(Spot) { position = \"150 150\"; extent = \"20 20\"; };"
         "};");
  canvas->setContent(find("Content"));
  canvas->pushDialog(find("Top"), 2);
  canvas->pushDialog(find("Glass"), 1);

  // Dialogs stay in ascending layer order: the layer-1 dialog goes between the content and layer 2.
  ASSERT_EQ(canvas->size(), 3u);
  EXPECT_EQ(canvas->at(0), find("Content"));
  EXPECT_EQ(canvas->at(1), find("Glass"));
  EXPECT_EQ(canvas->at(2), find("Top"));

  click(10, 10);
  EXPECT_EQ(takeTrace(), "Left.enter Left.move@10,10 Left.down1 Left.up ");
  click(155, 155);
  EXPECT_EQ(takeTrace(), "Left.leave Spot.enter Spot.move@155,155 Spot.down1 Spot.up ");

  // A press on a spot with nothing active or modal under it goes nowhere.
  find("Right")->setActive(false);
  find("Right")->setControlProfile(find<GuiControlProfile>("GlassProfile"));
  moveTo(110, 10);
  takeTrace();
  press(mouseButton(0, true));
  EXPECT_EQ(takeTrace(), "");
  press(mouseButton(0, false));

  // popLayer takes the top dialog of a layer; a layer without one pops nothing.
  canvas->popLayer(5);
  EXPECT_EQ(canvas->size(), 3u);
  canvas->popLayer(2);
  EXPECT_EQ(canvas->size(), 2u);
  EXPECT_EQ(find("Top")->getGroup(), Sim::getGuiGroup());
  EXPECT_FALSE(find("Spot")->isAwake());
}

TEST_F(GuiTest, SetContentKeepsTheDialogsOfOtherLayers)
{
  script(kTwoButtons);
  script("new GuiControl(Other);"
         "new GuiControl(LayerZero);"
         "new GuiControl(LayerThree);");
  EXPECT_EQ(SimTest::callMethod(canvas, "getContent"), "-1");
  canvas->setContent(find("Content"));
  canvas->pushDialog(find("LayerZero"), 0);
  canvas->pushDialog(find("LayerThree"), 3);
  canvas->setContent(find("Other"));

  ASSERT_EQ(canvas->size(), 2u);
  EXPECT_EQ(canvas->at(0), find("Other"));
  EXPECT_EQ(canvas->at(1), find("LayerThree"));
  EXPECT_EQ(find("Content")->getGroup(), Sim::getGuiGroup());
  EXPECT_EQ(find("LayerZero")->getGroup(), Sim::getGuiGroup());
  EXPECT_FALSE(find("Content")->isAwake());
  EXPECT_EQ(SimTest::callMethod(canvas, "getContent"), idText(find("Other")));
}

TEST_F(GuiTest, ClicksAreCountedWithinTheDoubleClickTimeAndRectangle)
{
  script(kTwoButtons);
  canvas->setContent(find("Content"));
  canvas->setDoubleClickTime(500);
  canvas->setDoubleClickSize(4, 4);
  moveTo(10, 10);
  takeTrace();

  auto pressLeft = [&](U32 button = 0) {
    press(mouseButton(button, true));
    press(mouseButton(button, false));
  };
  pressLeft();
  pressLeft();
  pressLeft();
  EXPECT_EQ(takeTrace(), "Left.down1 Left.up Left.down2 Left.up Left.down3 Left.up ");

  // Moving beyond the rectangle starts afresh; moving within it does not.
  moveTo(13, 13);
  pressLeft();
  moveTo(30, 10);
  pressLeft();
  EXPECT_EQ(takeTrace(), "Left.move@13,13 Left.down4 Left.up Left.move@30,10 Left.down1 Left.up ");

  // Too slow: the count starts again.
  Platform::advanceTime(501);
  pressLeft();
  EXPECT_EQ(takeTrace(), "Left.down1 Left.up ");

  // The counter and the time are shared by the buttons: left, right, left counts the second left as 2.
  moveTo(60, 60);
  moveTo(10, 10);
  takeTrace();
  pressLeft();
  pressLeft(1);
  pressLeft();
  EXPECT_EQ(takeTrace(), "Left.down1 Left.up Left.rdown1 Left.rup Left.down2 Left.up ");
}

TEST_F(GuiTest, TheMouseLockKeepsEventsWithTheLockedControl)
{
  script(kTwoButtons);
  canvas->setContent(find("Content"));
  moveTo(10, 10);
  takeTrace();

  find("Left")->mouseLock();
  EXPECT_EQ(canvas->getMouseLockedControl(), find("Left"));
  press(mouseButton(0, true));
  moveTo(150, 10);
  moveTo(20, 10);
  press(mouseButton(0, false));
  // Only the locked control hears enter and leave while the lock lasts; the drag goes to it.
  EXPECT_EQ(takeTrace(), "Left.down1 Left.leave Left.drag Left.enter Left.drag Left.up ");

  find("Left")->mouseUnlock();
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  moveTo(150, 10);
  EXPECT_EQ(takeTrace(), "Left.leave Right.enter Right.move@150,10 ");

  // Putting the locked control to sleep ends the lock.
  find("Right")->mouseLock();
  canvas->setContent(find<GuiControl>("Glass") ? find("Glass") : nullptr);
  script("new GuiControl(Elsewhere);");
  canvas->setContent(find("Elsewhere"));
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiTest, RelativeMotionMovesTheCursorWithinTheCanvas)
{
  script(kTwoButtons);
  canvas->setContent(find("Content"));
  takeTrace();

  EXPECT_TRUE(press(axis(SI_XAXIS, 0.4f)));
  EXPECT_EQ(takeTrace(), "") << "the integer position did not change: consumed, nothing dispatched";
  EXPECT_TRUE(press(axis(SI_XAXIS, 150.0f)));
  EXPECT_TRUE(press(axis(SI_YAXIS, 20.0f)));
  EXPECT_EQ(canvas->getCursorPos(), Point2I(150, 20));
  EXPECT_TRUE(press(axis(SI_XAXIS, 1000.0f)));
  EXPECT_EQ(canvas->getCursorPos(), Point2I(319, 20)) << "clamped to the canvas";
  EXPECT_TRUE(press(axis(SI_XAXIS, -5000.0f)));
  EXPECT_EQ(canvas->getCursorPos(), Point2I(0, 20));

  // The wheel reaches the control under the cursor and still goes on to the action maps.
  takeTrace();
  EXPECT_FALSE(press(axis(SI_ZAXIS, -120.0f)));
  EXPECT_FALSE(press(axis(SI_ZAXIS, 120.0f)));
  EXPECT_EQ(takeTrace(), "Left.wheeldown Left.wheelup ");

  // Off, the canvas takes no mouse event at all.
  canvas->setCursorON(false);
  EXPECT_FALSE(press(mouseButton(0, true)));
  EXPECT_EQ(canvas->getMouseControl(), nullptr);
}

TEST_F(GuiTest, AbsoluteMovesAreClampedOnlyWhenThePreferenceSaysSo)
{
  script(kTwoButtons);
  canvas->setContent(find("Content"));
  moveTo(500, -20);
  EXPECT_EQ(canvas->getCursorPos(), Point2I(500, -20));
  Con::setBoolVariable("$pref::Gui::noClampVorantCursorToWindow", false);
  moveTo(500, -20);
  EXPECT_EQ(canvas->getCursorPos(), Point2I(319, 0));
  Con::setVariable("$pref::Gui::noClampVorantCursorToWindow", "");
}

TEST_F(GuiTest, KeysGoToTheFirstResponderAndTabMovesTheFocus)
{
  script("new GuiControl(Content) { extent = \"320 320\";"
         "  new RecordingCtrl(One) { profile = FocusProfile; position = \"0 0\"; };"
         "  new RecordingCtrl(Off) { profile = FocusProfile; position = \"0 70\"; visible = false; };"
         "  new RecordingCtrl(Two) { profile = FocusProfile; position = \"70 0\"; };"
         "  new RecordingCtrl(Plain) { position = \"140 0\"; };"
         "  new RecordingCtrl(Three) { profile = FocusProfile; position = \"210 0\"; };"
         "};");
  canvas->setContent(find("Content"));
  canvas->tabNext();
  EXPECT_EQ(canvas->getFirstResponder(), find("One"));
  takeTrace();

  // The first responder sees a key first.
  press(key(KEY_A, SI_MAKE));
  EXPECT_EQ(takeTrace(), "One.key" + std::to_string(KEY_A) + " ");

  // Tab goes forward over the hidden and untabable controls and wraps; shift-tab goes back.
  std::string order;
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_TRUE(press(key(KEY_TAB, SI_MAKE)));
    order += canvas->getFirstResponder()->getName() + std::string(" ");
  }
  EXPECT_EQ(order, "Two Three One Two ");
  takeTrace();
  EXPECT_TRUE(press(key(KEY_TAB, SI_MAKE, SI_LSHIFT)));
  EXPECT_EQ(canvas->getFirstResponder(), find("One"));
  // The control that had the focus sees the key, then hears once that it lost the focus.
  EXPECT_EQ(takeTrace(), "Two.key" + std::to_string(KEY_TAB) + " Two.lost ");

  // Ctrl-tab is no tab: it goes on to the accelerators, and with none it is not consumed.
  EXPECT_FALSE(press(key(KEY_TAB, SI_MAKE, SI_LCTRL)));
  EXPECT_EQ(canvas->getFirstResponder(), find("One"));

  // A repeat is always consumed, also with nobody to take it.
  EXPECT_TRUE(press(key(KeyCode(KEY_A + 1), SI_REPEAT)));
  find("One")->makeFirstResponder(false);
  canvas->setFirstResponder(nullptr);
  EXPECT_EQ(canvas->getFirstResponder(), nullptr);
  EXPECT_TRUE(press(key(KeyCode(KEY_A + 1), SI_REPEAT)));
  EXPECT_FALSE(press(key(KeyCode(KEY_A + 1), SI_MAKE)));

  // A hidden, inactive or sleeping control takes no focus.
  find("Off")->setFirstResponder();
  EXPECT_EQ(canvas->getFirstResponder(), nullptr);
  find("Two")->setFirstResponder();
  EXPECT_EQ(canvas->getFirstResponder(), find("Two"));
  find("Two")->setActive(false);
  EXPECT_NE(canvas->getFirstResponder(), find("Two"));
}

TEST_F(GuiTest, AcceleratorsMatchKeyAndModifiersOfEitherSide)
{
  script("new GuiControl(Content) { extent = \"320 320\";"
         "  new RecordingCtrl(SaveKey) { accelerator = \"ctrl s\"; };"
         "  new RecordingCtrl(EscapeKey) { accelerator = \"escape\"; };"
         "  new RecordingCtrl(NoKey) { accelerator = \"ctrl nosuchkey\"; };"
         "};");
  canvas->setContent(find("Content"));
  EXPECT_EQ(canvas->getAcceleratorCount(), 2u);
  takeTrace();

  EXPECT_TRUE(press(key(KeyCode(KEY_A + 18), SI_MAKE, SI_RCTRL)));
  EXPECT_TRUE(press(key(KeyCode(KEY_A + 18), SI_BREAK, SI_RCTRL)));
  EXPECT_TRUE(press(key(KeyCode(KEY_A + 18), SI_REPEAT, SI_LCTRL)));
  EXPECT_FALSE(press(key(KeyCode(KEY_A + 18), SI_MAKE))) << "without ctrl it is another key";
  EXPECT_FALSE(press(key(KeyCode(KEY_A + 18), SI_MAKE, SI_LCTRL | SI_LSHIFT)));
  EXPECT_TRUE(press(key(KEY_ESCAPE, SI_MAKE)));
  EXPECT_EQ(takeTrace(), "SaveKey.accel SaveKey.accelup SaveKey.accel EscapeKey.accel ");

  // A key the first responder consumes never reaches the accelerators.
  script("new RecordingCtrl(Typing) { profile = FocusProfile; };");
  RecordingCtrl* typing = find<RecordingCtrl>("Typing");
  typing->consumeKeys = true;
  find("Content")->addObject(typing);
  typing->setFirstResponder();
  takeTrace();
  EXPECT_TRUE(press(key(KEY_ESCAPE, SI_MAKE)));
  EXPECT_EQ(takeTrace(), "Typing.key" + std::to_string(KEY_ESCAPE) + " ");

  // A modal dialog on top shuts the accelerators of the layers below out.
  script("new GuiControlProfile(ModalDialogProfile) { modal = true; };"
         "new GuiControl(Box) { profile = ModalDialogProfile; new RecordingCtrl(Ok) { accelerator = \"enter\"; }; };");
  canvas->pushDialog(find("Box"), 1);
  EXPECT_EQ(canvas->getAcceleratorCount(), 1u);
  typing->consumeKeys = false;
  takeTrace();
  EXPECT_FALSE(press(key(KeyCode(KEY_A + 18), SI_MAKE, SI_LCTRL)));

  // A deleted control leaves no entry behind that could be reached.
  find("Ok")->deleteObject();
  EXPECT_FALSE(press(key(KEY_RETURN, SI_MAKE)));
}

TEST_F(GuiTest, DeletedControlsAndProfilesLeaveNothingBehind)
{
  script(kTwoButtons);
  script("new GuiControlProfile(TipProfile) { fontType = \"Arial\"; fontSize = 10; };");
  canvas->setContent(find("Content"));
  moveTo(10, 10);
  find("Left")->mouseLock();
  find("Right")->setControlProfile(find<GuiControlProfile>("FocusProfile"));
  find("Right")->setFirstResponder();
  ASSERT_EQ(canvas->getFirstResponder(), find("Right"));

  find("Left")->deleteObject();
  find("Right")->deleteObject();
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  EXPECT_EQ(canvas->getMouseControl(), nullptr);
  EXPECT_EQ(canvas->getFirstResponder(), nullptr);
  click(10, 10);
  press(key(KEY_A, SI_MAKE));

  // A profile deleted while controls use it: they go on without it.
  script("new RecordingCtrl(Still) { extent = \"50 50\"; tooltipprofile = TipProfile; };");
  find("Content")->addObject(find("Still"));
  find<GuiControlProfile>("TipProfile")->deleteObject();
  find<GuiControlProfile>("GuiDefaultProfile")->deleteObject();
  EXPECT_EQ(find("Still")->getControlProfile(), nullptr);
  click(10, 10);
  find("Content")->removeObject(find("Still"));
  EXPECT_FALSE(find("Still")->isAwake());
}

TEST_F(GuiTest, PopDialogGivesBackOnlyTheCursorItPushed)
{
  Input::init();
  Input::pushCursor(5); // a shape of the game's own under whatever the dialogs push
  script("new GuiControlProfile(ModalDialogProfile) { modal = true; };"
         "new GuiControl(ModalBox) { profile = ModalDialogProfile; };"
         "new GuiControl(PlainBox) { profile = GlassProfile; };");

  // Popping a modal dialog that is not on the canvas gives nothing back.
  canvas->popDialog(find("ModalBox"));
  EXPECT_EQ(Input::getCursorShape(), 5);
  // Pushing it twice pushes one arrow.
  canvas->pushDialog(find("ModalBox"), 1);
  canvas->pushDialog(find("ModalBox"), 1);
  canvas->pushDialog(find("PlainBox"), 2);
  EXPECT_EQ(canvas->size(), 2u);
  EXPECT_EQ(Input::getCursorShape(), 0);
  // Popped without naming it (the top first), it gives its arrow back.
  canvas->popDialog(nullptr);
  EXPECT_EQ(Input::getCursorShape(), 0);
  canvas->popDialog(nullptr);
  EXPECT_EQ(Input::getCursorShape(), 5);
  canvas->popDialog(find("ModalBox"));
  EXPECT_EQ(Input::getCursorShape(), 5);

  // A modal dialog deleted while it is on the canvas gives its arrow back as well.
  canvas->pushDialog(find("ModalBox"), 1);
  EXPECT_EQ(Input::getCursorShape(), 0);
  find("ModalBox")->deleteObject();
  EXPECT_EQ(Input::getCursorShape(), 5);
  EXPECT_EQ(canvas->size(), 0u);
  Input::destroy();
}
