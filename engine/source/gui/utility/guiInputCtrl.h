// A control that captures raw input while it is awake, as a key-binding dialog needs: it holds the mouse lock and
// the keyboard focus, and reports every key, mouse button and hat press, and every release of a modifier key, to
// its script callback "onInputEvent"(device, input, state).
#pragma once

#include "gui/core/guiControl.h"

class GuiInputCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiInputCtrl);

  bool onWake() override;
  void onSleep() override;
  bool onInputEvent(const InputEvent& event) override;
};
