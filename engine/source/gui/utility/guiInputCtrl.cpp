#include "gui/utility/guiInputCtrl.h"

#include "console/console.h"
#include "platform/event.h"
#include "platform/platformInput.h"
#include "sim/actionMap.h"

#include <string>

IMPLEMENT_CONOBJECT(GuiInputCtrl);

namespace {

bool isModifierKey(U16 keyCode)
{
  return keyCode >= KEY_LCONTROL && keyCode <= KEY_RSHIFT;
}

} // namespace

bool GuiInputCtrl::onWake()
{
  if (!mProfile)
  {
    GuiControlProfile* profile = nullptr;
    if (Sim::findObject("GuiInputCtrlProfile", profile))
      setControlProfile(profile);
  }
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  mouseLock();
  setFirstResponder();
  return true;
}

void GuiInputCtrl::onSleep()
{
  // The script's "onSleep", raised by the base, may delete the control.
  SimObjectPtr<GuiControl> self(this);
  Parent::onSleep();
  if (!self)
    return;
  mouseUnlock();
  clearFirstResponder();
}

bool GuiInputCtrl::onInputEvent(const InputEvent& event)
{
  if (event.action == SI_MAKE)
  {
    const bool reported = event.objType == SI_BUTTON || event.objType == SI_POV ||
                          (event.objType == SI_KEY && !isModifierKey(event.objInst));
    if (!reported)
      return false;
    // Characters typed while text input is on arrive as key presses without a key (an input method's text): they
    // name no input that could be bound.
    if (event.objType == SI_KEY && event.objInst == 0)
      return false;
    char device[32];
    if (!ActionMap::getDeviceName(event.deviceType, event.deviceInst, device))
      return false;
    // The event string lives in the console's return buffer, which the call below reuses.
    const std::string input = ActionMap::getEventString(&event);
    Con::executef(this, 4, "onInputEvent", device, input.c_str(), "1");
    return true;
  }
  if (event.action == SI_BREAK && event.objType == SI_KEY && isModifierKey(event.objInst))
  {
    char key[64];
    if (!ActionMap::getKeyString(event.objInst, key))
      return false;
    Con::executef(this, 4, "onInputEvent", "keyboard", key, "0");
    return true;
  }
  return false;
}
