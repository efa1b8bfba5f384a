// The input capture and mouse event controls under the canvas, fed through its own event path: what a key-binding
// dialog hears of presses and releases from each device, what it must not hear, the mouse lock and focus it holds
// while awake; and the mouse event control's callbacks with their modifiers, points and click counts, with and
// without its lock.
#include "gui/guiTestSupport.h"

#include "gui/utility/guiInputCtrl.h"
#include "gui/utility/guiMouseEventCtrl.h"
#include "platform/timeManager.h"

#include <string>

namespace {

class GuiInputCaptureTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(CaptureScreen) { extent = \"640 480\"; };"
           "new RecordingCtrl(Below) { position = \"0 0\"; extent = \"640 480\"; };");
    screen = find("CaptureScreen");
    canvas->setContent(screen);
    screen->addObject(find("Below"));
    Con::setVariable("$heard", "");
  }
  static std::string heard()
  {
    std::string text = Con::getVariable("$heard");
    Con::setVariable("$heard", "");
    return text;
  }

  GuiControl* screen = nullptr;
};

InputEvent deviceButton(U16 deviceType, U32 instance, U16 objType, U16 objInst, U8 action)
{
  InputEvent e;
  e.deviceType = deviceType;
  e.deviceInst = instance;
  e.objType = objType;
  e.objInst = objInst;
  e.action = action;
  e.fValue = action == SI_BREAK ? 0.0f : 1.0f;
  return e;
}

} // namespace

TEST_F(GuiInputCaptureTest, AwakeTheCaptureControlReportsPressesAndModifierReleases)
{
  script("new GuiControlProfile(GuiInputCtrlProfile) { canKeyFocus = true; };"
         "new GuiInputCtrl(Capture) { extent = \"640 480\"; };"
         "function Capture::onInputEvent(%this, %device, %input, %state)"
         "{ $heard = $heard @ \"[\" @ %device @ \"|\" @ %input @ \"|\" @ %state @ \"]\"; }");
  GuiInputCtrl* capture = find<GuiInputCtrl>("Capture");
  screen->addObject(capture);
  ASSERT_TRUE(capture->isAwake());
  EXPECT_STREQ(capture->getControlProfile()->getName(), "GuiInputCtrlProfile");
  EXPECT_EQ(canvas->getMouseLockedControl(), capture);
  EXPECT_TRUE(capture->isFirstResponder());

  InputEvent ime = key(0, SI_MAKE);
  ime.ascii = 'x';
  struct Case
  {
    const char* what;
    InputEvent event;
    bool handled;
    const char* reported;
  } cases[] = {
    {"Shift press", key(KEY_LSHIFT, SI_MAKE, SI_LSHIFT), false, ""},
    {"Shift release", key(KEY_LSHIFT, SI_BREAK), true, "[keyboard|lshift|0]"},
    {"right Ctrl release", key(KEY_RCONTROL, SI_BREAK), true, "[keyboard|rcontrol|0]"},
    {"Ctrl+A press", key(KEY_A, SI_MAKE, SI_LCTRL), true, "[keyboard|ctrl a|1]"},
    {"A release", key(KEY_A, SI_BREAK, SI_LCTRL), false, ""},
    {"A repeat", key(KEY_A, SI_REPEAT), false, ""},
    {"F5 press", key(U16(KEY_F1 + 4), SI_MAKE), true, "[keyboard|f5|1]"},
    {"typed text without a key", ime, false, ""},
    {"mouse button", mouseButton(1, true), true, "[mouse0|button1|1]"},
    {"mouse button release", mouseButton(1, false), false, ""},
    {"joystick button", deviceButton(JoystickDeviceType, 1, SI_BUTTON, KEY_BUTTON0 + 3, SI_MAKE), true,
     "[joystick1|button3|1]"},
    {"hat", deviceButton(JoystickDeviceType, 0, SI_POV, SI_UPOV, SI_MAKE), true, "[joystick0|upov|1]"},
    {"axis", axis(SI_XAXIS, 4.0f), false, ""},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(capture->onInputEvent(c.event), c.handled) << c.what;
    EXPECT_EQ(heard(), c.reported) << c.what;
  }

  // Through the canvas: the capture hears the click, the control below it nothing.
  click(100, 100);
  EXPECT_EQ(heard(), "[mouse0|button0|1]");
  EXPECT_EQ(takeTrace(), "");

  // Asleep it lets go of the mouse and the focus.
  screen->removeObject(capture);
  EXPECT_FALSE(capture->isAwake());
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  EXPECT_FALSE(capture->isFirstResponder());
  click(100, 100);
  EXPECT_EQ(heard(), "");
  EXPECT_EQ(takeTrace(), "Below.enter Below.move@100,100 Below.down1 Below.up ");
}

TEST_F(GuiInputCaptureTest, TheMouseEventControlReportsEveryMouseEvent)
{
  script("new GuiMouseEventCtrl(Mouse) { position = \"100 100\"; extent = \"100 100\"; };"
         "function report(%what, %mod, %pt, %clicks) { $heard = $heard @ %what @ \"(\" @ %mod @ \"|\" @ %pt @ \"|\""
         "  @ %clicks @ \")\"; }"
         "function Mouse::onMouseDown(%this, %m, %p, %c) { report(\"down\", %m, %p, %c); }"
         "function Mouse::onMouseUp(%this, %m, %p, %c) { report(\"up\", %m, %p, %c); }"
         "function Mouse::onMouseMove(%this, %m, %p, %c) { report(\"move\", %m, %p, %c); }"
         "function Mouse::onMouseDragged(%this, %m, %p, %c) { report(\"drag\", %m, %p, %c); }"
         "function Mouse::onMouseEnter(%this, %m, %p, %c) { report(\"enter\", %m, %p, %c); }"
         "function Mouse::onMouseLeave(%this, %m, %p, %c) { report(\"leave\", %m, %p, %c); }"
         "function Mouse::onRightMouseDown(%this, %m, %p, %c) { report(\"rdown\", %m, %p, %c); }"
         "function Mouse::onRightMouseUp(%this, %m, %p, %c) { report(\"rup\", %m, %p, %c); }"
         "function Mouse::onRightMouseDragged(%this, %m, %p, %c) { report(\"rdrag\", %m, %p, %c); }");
  GuiMouseEventCtrl* mouse = find<GuiMouseEventCtrl>("Mouse");
  screen->addObject(mouse);
  moveTo(10, 10);
  heard();
  takeTrace();

  // Entering (the canvas also reports the move that entered), moving, and a double click: the second press
  // counts 2. Points are the canvas's, not the control's.
  moveTo(150, 150);
  moveTo(151, 150);
  press(mouseButton(0, true));
  press(mouseButton(0, false));
  press(mouseButton(0, true));
  press(mouseButton(0, false));
  EXPECT_EQ(heard(), "enter(0|150 150|0)move(0|150 150|0)move(0|151 150|0)down(0|151 150|1)up(0|151 150|1)"
                     "down(0|151 150|2)up(0|151 150|2)");

  // Both shift keys make the modifier 3, which scripts know as $EventModifier::SHIFT.
  Platform::advanceTime(1000);
  press(mouseButton(0, true, SI_LSHIFT | SI_RSHIFT));
  press(mouseButton(0, false, SI_LSHIFT | SI_RSHIFT));
  EXPECT_EQ(heard(), "down(3|151 150|1)up(3|151 150|1)");
  EXPECT_EQ(Con::getIntVariable("$EventModifier::SHIFT"), 3);
  const char* names[] = {"LSHIFT", "RSHIFT", "LCTRL", "RCTRL", "CTRL", "LALT", "RALT", "ALT"};
  const S32 values[] = {1, 2, 4, 8, 12, 16, 32, 48};
  for (size_t i = 0; i < 8; ++i)
    EXPECT_EQ(Con::getIntVariable((std::string("$EventModifier::") + names[i]).c_str()), values[i]) << names[i];

  // With lockMouse the control keeps the mouse while the button is held: dragging far beyond it still reports to
  // it, and the control below hears no button.
  script("Mouse.lockMouse = true;");
  Platform::advanceTime(1000);
  press(mouseButton(0, true));
  EXPECT_EQ(canvas->getMouseLockedControl(), mouse);
  moveTo(400, 300);
  moveTo(500, 20);
  press(mouseButton(0, false));
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  EXPECT_EQ(heard(), "down(0|151 150|1)leave(0|400 300|1)drag(0|400 300|1)drag(0|500 20|1)up(0|500 20|1)");
  const std::string below = takeTrace();
  EXPECT_EQ(below.find("Below.down"), std::string::npos) << below;
  EXPECT_EQ(below.find("Below.up"), std::string::npos) << below;

  // The right button too.
  moveTo(150, 150);
  heard();
  Platform::advanceTime(1000);
  press(mouseButton(1, true));
  EXPECT_EQ(canvas->getMouseLockedControl(), mouse);
  moveTo(300, 300);
  press(mouseButton(1, false));
  EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
  EXPECT_EQ(heard(), "rdown(0|150 150|1)leave(0|300 300|1)rdrag(0|300 300|1)rup(0|300 300|1)");
}
