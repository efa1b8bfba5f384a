// Buttons worked through the canvas's own event path: mouse sequences and what they leave (held, highlighted,
// actions performed), the mouse lock a deactivated button gives back, keys and accelerators, the right click,
// and radio groups. Actions are counted by the button's Command.
#include "gui/guiTestSupport.h"

#include "gui/buttons/guiButtonCtrl.h"

namespace {

class GuiButtonInputTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Content) { extent = \"320 320\";"
           "  new GuiButtonCtrl(Btn) { position = \"10 10\"; extent = \"100 30\"; command = \"$actions++;\"; };"
           "  new RecordingCtrl(Other) { position = \"200 10\"; extent = \"100 30\"; };"
           "};");
    canvas->setContent(find("Content"));
    button = find<GuiButtonCtrl>("Btn");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isAwake());
    Con::setIntVariable("$actions", 0);
    moveTo(150, 150);
    takeTrace();
  }

  static S32 actions() { return Con::getIntVariable("$actions"); }

  /// Plays a sequence: 'i' moves inside the button, 'o' outside, 'd' presses, 'u' releases the left button.
  void play(const std::string& steps)
  {
    for (char step : steps)
      switch (step)
      {
      case 'i': moveTo(50, 20); break;
      case 'o': moveTo(150, 150); break;
      case 'd': press(mouseButton(0, true)); break;
      case 'u': press(mouseButton(0, false)); break;
      default: break;
      }
  }

  GuiButtonCtrl* button = nullptr;
};

} // namespace

TEST_F(GuiButtonInputTest, MouseSequencesEndInTheirStatesAndActions)
{
  struct Case
  {
    const char* steps;
    bool depressed, highlighted, locked;
    S32 actions;
  } cases[] = {
    {"i", false, true, false, 0},       // hover
    {"io", false, false, false, 0},     // enter and leave
    {"id", true, true, true, 0},        // pressed inside
    {"idu", false, true, false, 1},     // a click
    {"ido", false, false, true, 0},     // pressed, dragged out: still locked
    {"idou", false, false, false, 0},   // released outside: no action
    {"idoi", true, true, true, 0},      // dragged back in: pressed again
    {"idoiu", false, true, false, 1},   // released after coming back: one action
    {"idoioiu", false, true, false, 1}, // out and in twice: still one action
    {"iduidu", false, true, false, 2},  // two clicks
    {"od", false, false, false, 0},     // a press elsewhere
    {"odiu", false, true, false, 0},    // pressed elsewhere, released over the button
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.steps);
    play(c.steps);
    EXPECT_EQ(button->isDepressed(), c.depressed);
    EXPECT_EQ(button->isHighlighted(), c.highlighted);
    EXPECT_EQ(canvas->getMouseLockedControl() == button, c.locked);
    EXPECT_EQ(actions(), c.actions);
    // Back to the start: released, the cursor away, no actions counted.
    press(mouseButton(0, false));
    moveTo(150, 150);
    canvas->mouseUnlock(button);
    Con::setIntVariable("$actions", 0);
  }
}

TEST_F(GuiButtonInputTest, AButtonDeactivatedWhileHeldLetsTheMouseGo)
{
  play("id");
  ASSERT_EQ(canvas->getMouseLockedControl(), button);
  button->setActive(false);
  play("u");
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  EXPECT_FALSE(button->isDepressed());
  EXPECT_EQ(actions(), 0);

  // The next click reaches another control.
  click(250, 20);
  EXPECT_NE(takeTrace().find("Other.down1 Other.up"), std::string::npos);

  // An inactive button takes no press at all.
  play("idu");
  EXPECT_EQ(actions(), 0);
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiButtonInputTest, TheRightClickIsReportedAlsoWhenInactive)
{
  script("function Btn::onRightClick(%this) { $right = $right @ %this.getName(); }");
  Con::setVariable("$right", "");
  moveTo(50, 20);
  press(mouseButton(1, true));
  press(mouseButton(1, false));
  EXPECT_EQ(Con::getVariable("$right"), std::string("Btn"));
  button->setActive(false);
  press(mouseButton(1, true));
  press(mouseButton(1, false));
  EXPECT_EQ(Con::getVariable("$right"), std::string("BtnBtn"));
  EXPECT_EQ(actions(), 0);
}

TEST_F(GuiButtonInputTest, MouseEnterAndLeaveReachScriptsOnlyWhenAskedFor)
{
  script("function Btn::onMouseEnter(%this) { $hover = $hover @ \"in \"; }"
         "function Btn::onMouseLeave(%this) { $hover = $hover @ \"out \"; }");
  Con::setVariable("$hover", "");
  play("io");
  EXPECT_EQ(Con::getVariable("$hover"), std::string(""));
  script("Btn.useMouseEvents = true;");
  play("io");
  EXPECT_EQ(Con::getVariable("$hover"), std::string("in out "));
}

TEST_F(GuiButtonInputTest, AcceleratorPressHoldsAndReleaseActs)
{
  // The accelerator map is built when the content is set.
  script("new GuiControl(KeyContent) { extent = \"320 320\";"
         "  new GuiButtonCtrl(KeyBtn) { extent = \"100 30\"; accelerator = \"b\"; command = \"$actions++;\"; };"
         "};");
  canvas->setContent(find("KeyContent"));
  button = find<GuiButtonCtrl>("KeyBtn");
  EXPECT_TRUE(press(key(U16(KEY_A + 1), SI_MAKE)));
  EXPECT_TRUE(button->isDepressed());
  EXPECT_EQ(actions(), 0);
  press(key(U16(KEY_A + 1), SI_BREAK));
  EXPECT_FALSE(button->isDepressed());
  EXPECT_EQ(actions(), 1);

  // Inactive: neither press nor release does anything.
  button->setActive(false);
  press(key(U16(KEY_A + 1), SI_MAKE));
  EXPECT_FALSE(button->isDepressed());
  press(key(U16(KEY_A + 1), SI_BREAK));
  EXPECT_EQ(actions(), 1);
}

TEST_F(GuiButtonInputTest, ReturnAndSpacePressTheFocusedButton)
{
  script("new GuiControlProfile(FocusButtonProfile) { canKeyFocus = true; tab = true; modal = true; };"
         "Btn.setProfile(FocusButtonProfile);");
  // A press gives the focus to a button whose profile takes it.
  play("idu");
  ASSERT_EQ(canvas->getFirstResponder(), button);
  play("o");
  Con::setIntVariable("$actions", 0);

  // Through the canvas: Return or Space alone holds the focused button down and its release acts; with a
  // modifier, or another key, nothing is pressed and the canvas does not take the key.
  struct KeyCase
  {
    U16 code;
    U8 modifier;
    bool pressed;
  } keys[] = {{KEY_RETURN, 0, true}, {KEY_SPACE, 0, true}, {KEY_RETURN, SI_LSHIFT, false}, {KEY_A, 0, false}};
  for (const KeyCase& k : keys)
  {
    const S32 before = actions();
    EXPECT_EQ(press(key(k.code, SI_MAKE, k.modifier)), k.pressed) << k.code;
    EXPECT_EQ(button->isDepressed(), k.pressed) << k.code;
    EXPECT_EQ(actions(), before) << k.code; // the press alone does nothing yet
    press(key(k.code, SI_BREAK, k.modifier));
    EXPECT_FALSE(button->isDepressed()) << k.code;
    EXPECT_EQ(actions(), before + (k.pressed ? 1 : 0)) << k.code;
  }

  // The focus moving away while the key holds the button lets it up without acting.
  press(key(KEY_RETURN, SI_MAKE));
  ASSERT_TRUE(button->isDepressed());
  canvas->setFirstResponder(nullptr);
  EXPECT_FALSE(button->isDepressed());
  press(key(KEY_RETURN, SI_BREAK));
  EXPECT_EQ(actions(), 2);
  button->setFirstResponder();
  Con::setIntVariable("$actions", 0);

  // Held by the mouse, the release of Return performs the action.
  play("id");
  GuiEvent returnKey;
  returnKey.keyCode = KEY_RETURN;
  EXPECT_TRUE(button->onKeyUp(returnKey));
  EXPECT_EQ(actions(), 1);
  play("u");
  EXPECT_EQ(actions(), 2); // the mouse release still held it

  // An inactive button swallows every key.
  button->setActive(false);
  GuiEvent other;
  other.keyCode = KEY_A;
  EXPECT_TRUE(button->onKeyDown(other));
  EXPECT_TRUE(button->onKeyUp(other));
}

TEST_F(GuiButtonInputTest, TabAndReturnWorkAMenuOfButtonsWithoutTheMouse)
{
  // A menu as a game's start screen builds it: the first button takes the focus from the script.
  script("new GuiControlProfile(MenuButtonProfile) { canKeyFocus = true; tab = true; modal = true; };"
         "new GuiControl(Menu) { extent = \"320 320\";"
         "  new GuiButtonCtrl(MenuFirst) { profile = MenuButtonProfile; position = \"10 10\"; extent = \"100 30\";"
         "    command = \"$chosen = $chosen @ \\\"first \\\";\"; };"
         "  new GuiButtonCtrl(MenuSecond) { profile = MenuButtonProfile; position = \"10 50\"; extent = \"100 30\";"
         "    command = \"$chosen = $chosen @ \\\"second \\\";\"; };"
         "};");
  canvas->setContent(find("Menu"));
  script("MenuFirst.makeFirstResponder(true); $chosen = \"\";");
  ASSERT_EQ(canvas->getFirstResponder(), find("MenuFirst"));
  auto tap = [&](U16 code, U8 modifier = 0) {
    press(key(code, SI_MAKE, modifier));
    press(key(code, SI_BREAK, modifier));
  };
  tap(KEY_RETURN);
  tap(KEY_TAB);
  EXPECT_EQ(canvas->getFirstResponder(), find("MenuSecond"));
  tap(KEY_SPACE);
  tap(KEY_TAB, SI_LSHIFT);
  EXPECT_EQ(canvas->getFirstResponder(), find("MenuFirst"));
  tap(KEY_SPACE);
  EXPECT_EQ(Con::getVariable("$chosen"), std::string("first second first "));
}

TEST_F(GuiButtonInputTest, ACommandThatDeletesTheButtonEndsTheRelease)
{
  script("Btn.command = \"Btn.delete(); $actions++;\";");
  SimObjectPtr<GuiButtonCtrl> held(button);
  play("idu");
  EXPECT_FALSE(held);
  EXPECT_EQ(actions(), 1);
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  click(250, 20);
  EXPECT_NE(takeTrace().find("Other.down1"), std::string::npos);
}

TEST_F(GuiButtonInputTest, RadioButtonsClickedThroughTheCanvasTurnTheirGroupOff)
{
  script("new GuiControl(Group) { position = \"0 100\"; extent = \"320 100\";"
         "  new GuiButtonCtrl(R1) { position = \"0 0\"; extent = \"50 20\"; buttonType = \"RadioButton\"; };"
         "  new GuiButtonCtrl(R2) { position = \"60 0\"; extent = \"50 20\"; buttonType = \"RadioButton\"; };"
         "  new GuiButtonCtrl(R3) { position = \"120 0\"; extent = \"50 20\"; buttonType = \"RadioButton\";"
         "                          groupNum = 4; };"
         "};"
         "Content.addGuiControl(Group);");
  auto states = [&] {
    std::string s;
    for (const char* name : {"R1", "R2", "R3"})
      s += find<GuiButtonBaseCtrl>(name)->getStateOn() ? '1' : '0';
    return s;
  };
  click(10, 110);
  EXPECT_EQ(states(), "100");
  click(130, 110);
  EXPECT_EQ(states(), "101");
  click(70, 110);
  EXPECT_EQ(states(), "011");
  click(70, 110);
  EXPECT_EQ(states(), "011"); // clicking the one on keeps it on
}
