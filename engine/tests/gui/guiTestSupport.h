// Shared set-up of the GUI tests: a console and object system, the texture and resource managers over a private
// directory, and a canvas made without a window (awake from the start, so the controls under it wake). Controls
// of the class RecordingCtrl write what they receive into one trace.
#pragma once

#include "dgl/textureTestSupport.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <string>

/// A control that takes input and records every handler call as "<name>.<what>" in a shared trace.
class RecordingCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  RecordingCtrl() { mActive = true; }
  DECLARE_CONOBJECT(RecordingCtrl);

  static std::string& trace()
  {
    static std::string text;
    return text;
  }
  void note(const std::string& what)
  {
    trace() += std::string(getName() ? getName() : "?") + "." + what + " ";
  }

  void onMouseDown(const GuiEvent& e) override { note("down" + std::to_string(e.mouseClickCount)); }
  void onMouseUp(const GuiEvent&) override { note("up"); }
  void onMouseMove(const GuiEvent& e) override
  {
    note("move@" + std::to_string(e.mousePoint.x) + "," + std::to_string(e.mousePoint.y));
  }
  void onMouseDragged(const GuiEvent&) override { note("drag"); }
  void onMouseEnter(const GuiEvent&) override { note("enter"); }
  void onMouseLeave(const GuiEvent&) override { note("leave"); }
  void onRightMouseDown(const GuiEvent& e) override { note("rdown" + std::to_string(e.mouseClickCount)); }
  void onRightMouseUp(const GuiEvent&) override { note("rup"); }
  bool onMouseWheelUp(const GuiEvent&) override
  {
    note("wheelup");
    return true;
  }
  bool onMouseWheelDown(const GuiEvent&) override
  {
    note("wheeldown");
    return true;
  }
  bool onKeyDown(const GuiEvent& e) override
  {
    note("key" + std::to_string(e.keyCode));
    return consumeKeys;
  }
  bool onKeyUp(const GuiEvent&) override { return consumeKeys; }
  bool onKeyRepeat(const GuiEvent&) override
  {
    note("repeat");
    return true;
  }
  void onLoseFirstResponder() override
  {
    note("lost");
    Parent::onLoseFirstResponder();
  }
  void acceleratorKeyPress(U32) override { note("accel"); }
  void acceleratorKeyRelease(U32) override { note("accelup"); }

  bool consumeKeys = false;
};

class GuiTest : public TextureTestBase
{
protected:
  void SetUp() override
  {
    TextureTestBase::SetUp();
    startResources();
    RecordingCtrl::trace().clear();
    // Every control finds a profile: the default one is modal, so controls take the mouse.
    Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = \"Arial\"; fontSize = 12; };"
                  "new GuiControlProfile(FocusProfile) { tab = true; canKeyFocus = true; };"
                  "new GuiControlProfile(GlassProfile) { modal = false; };");
    canvas = new GuiCanvas;
    ASSERT_TRUE(canvas->registerObject("TestCanvas"));
  }
  void TearDown() override
  {
    Sim::shutdown();
    Sim::init();
    TextureTestBase::TearDown();
  }

  /// Runs script text (object declarations and the like).
  static void script(const std::string& text) { Con::evaluate(text.c_str(), false); }

  template <class T = GuiControl>
  static T* find(const char* name)
  {
    T* object = nullptr;
    Sim::findObject(name, object);
    return object;
  }

  static InputEvent mouseButton(U32 button, bool make, U8 modifier = 0)
  {
    InputEvent e;
    e.deviceType = MouseDeviceType;
    e.objType = SI_BUTTON;
    e.objInst = U16(KEY_BUTTON0 + button);
    e.action = U8(make ? SI_MAKE : SI_BREAK);
    e.fValue = make ? 1.0f : 0.0f;
    e.modifier = modifier;
    return e;
  }
  static InputEvent key(U16 code, U32 action, U8 modifier = 0)
  {
    InputEvent e;
    e.deviceType = KeyboardDeviceType;
    e.objType = SI_KEY;
    e.objInst = code;
    e.action = U8(action);
    e.fValue = action == SI_BREAK ? 0.0f : 1.0f;
    e.modifier = modifier;
    return e;
  }
  static InputEvent axis(U16 objType, F32 value)
  {
    InputEvent e;
    e.deviceType = MouseDeviceType;
    e.objType = objType;
    e.objInst = objType;
    e.action = U8(SI_MOVE);
    e.fValue = value;
    return e;
  }
  bool press(const InputEvent& e) { return canvas->processInputEvent(&e); }
  void moveTo(S32 x, S32 y)
  {
    MouseMoveEvent e;
    e.xPos = x;
    e.yPos = y;
    canvas->processMouseMoveEvent(&e);
  }
  void click(S32 x, S32 y, U32 button = 0)
  {
    moveTo(x, y);
    press(mouseButton(button, true));
    press(mouseButton(button, false));
  }
  static std::string takeTrace()
  {
    std::string text = RecordingCtrl::trace();
    RecordingCtrl::trace().clear();
    return text;
  }

  GuiCanvas* canvas = nullptr;
};
