/*
 * Turns mouse, key and accelerator events into one path: a press sets mDepressed, and a release
 * that still finds it set calls onAction. That method changes the on-state by button type, calls
 * the script's "onClick" and ends in Parent::onAction. mKeyHeld marks a press that belongs to the
 * keyboard, so that losing the focus cancels that kind alone. Script handlers and messages to
 * siblings can delete the button, so methods that go on afterwards hold a SimObjectPtr to
 * themselves and test it before touching a member.
 */
#include "gui/buttons/guiButtonBaseCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/core/guiProfileSound.h"
#include "platform/platformInput.h"

#include <string>

IMPLEMENT_CONOBJECT(GuiButtonBaseCtrl);

namespace {

const EnumTable::Enums sButtonTypeEnums[] = {
  {GuiButtonBaseCtrl::ButtonTypePush, "PushButton"},
  {GuiButtonBaseCtrl::ButtonTypeCheck, "ToggleButton"},
  {GuiButtonBaseCtrl::ButtonTypeRadio, "RadioButton"},
};
// The count comes from the array itself, so a new type needs just another row above.
const EnumTable sButtonTypeTable(S32(sizeof(sButtonTypeEnums) / sizeof(sButtonTypeEnums[0])), sButtonTypeEnums);

/// Return or Space without modifiers: the keys that work a focused button.
bool isPressKey(const GuiEvent& event)
{
  return (event.keyCode == KEY_RETURN || event.keyCode == KEY_SPACE) && event.modifier == 0;
}

} // namespace

GuiButtonBaseCtrl::GuiButtonBaseCtrl()
{
  mButtonText = StringTable::insert("Button");
  mButtonTextID = StringTable::insert("");
  mActive = true;
}

void GuiButtonBaseCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("GuiButtonBaseCtrl");
  addField("text", TypeCaseString, Offset(mButtonText, GuiButtonBaseCtrl));
  addField("textID", TypeString, Offset(mButtonTextID, GuiButtonBaseCtrl));
  addField("groupNum", TypeS32, Offset(mRadioGroup, GuiButtonBaseCtrl));
  addField("buttonType", TypeEnum, Offset(mButtonType, GuiButtonBaseCtrl), 1, &sButtonTypeTable);
  addField("useMouseEvents", TypeBool, Offset(mUseMouseEvents, GuiButtonBaseCtrl));
  endGroup("GuiButtonBaseCtrl");
}

//---------------------------------------------------------------------------------------------------------------
// Caption and state

void GuiButtonBaseCtrl::setText(const char* text)
{
  // A null caption is stored as an empty one, so mButtonText stays a valid string.
  mButtonText = StringTable::insert(text ? text : "", true);
}

void GuiButtonBaseCtrl::setTextID(const char* variableName)
{
  // -1 serves as the "unset" mark, so a variable that really holds -1 is ignored too. The name is
  // stored after this test: a failed call keeps both the old caption and the old mButtonTextID.
  const S32 id = Con::getIntVariable(variableName, -1);
  if (id == -1)
    return;
  mButtonTextID = StringTable::insert(variableName);
  setTextID(id);
}

void GuiButtonBaseCtrl::setTextID(S32 id)
{
  // An id without a text leaves the present caption alone.
  if (const char* text = getGUIString(id))
  {
    const std::string copy(text);
    setText(copy.c_str());
  }
}

void GuiButtonBaseCtrl::setStateOn(bool on)
{
  if (!mActive)
    return;
  if (mButtonType == ButtonTypeCheck)
    mStateOn = on;
  else if (mButtonType == ButtonTypeRadio)
  {
    // The siblings are told first and the state is set last, so the requested value wins over
    // whatever onMessage writes here while the message goes round.
    SimObjectPtr<GuiControl> self(this);
    messageSiblings(mRadioGroup);
    if (!self)
      return;
    mStateOn = on;
  }
  setUpdate();
}

void GuiButtonBaseCtrl::writeStateToVariable()
{
  // Without a variable name there is nothing to write. setStateOn does not come through here, so
  // it leaves the variable as it was.
  if (mConsoleVariable && *mConsoleVariable)
    Con::setVariable(mConsoleVariable, mStateOn ? "1" : "0");
}

const char* GuiButtonBaseCtrl::getScriptValue()
{
  return mStateOn ? "1" : "0";
}

void GuiButtonBaseCtrl::setScriptValue(const char* value)
{
  // Unlike setStateOn, this works on an inactive button and sends no message to the radio group.
  mStateOn = Con::parseBool(value ? value : "");
  writeStateToVariable();
  setUpdate();
}

bool GuiButtonBaseCtrl::onWake()
{
  // Set up before Parent::onWake so that held() can be asked after it; if the answer is no, the
  // members are left untouched.
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  // The variable overrides the stored on-state at each wake, and an unset one turns the button
  // off.
  if (mConsoleVariable && *mConsoleVariable)
    mStateOn = Con::getBoolVariable(mConsoleVariable, false);
  // Looks the caption up again, so a changed language table shows at the next wake. While the
  // variable is unset, the "text" caption stays.
  if (mButtonTextID && *mButtonTextID)
    setTextID(mButtonTextID);
  return true;
}

//---------------------------------------------------------------------------------------------------------------
// Mouse

void GuiButtonBaseCtrl::playDownSound()
{
  if (GuiControlProfile* profile = mProfile)
    playProfileSound(profile->mSoundButtonDown);
}

void GuiButtonBaseCtrl::pressWithMouse()
{
  // Taking the focus comes first and may cost the button its life, hence the test before the sound
  // and the lock.
  SimObjectPtr<GuiControl> self(this);
  GuiControlProfile* profile = mProfile;
  if (profile && profile->mCanKeyFocus)
    setFirstResponder();
  if (!self)
    return;
  playDownSound();
  // The lock keeps mouse events coming here when the pointer leaves the button, so the release is
  // not missed.
  mouseLock();
  mDepressed = true;
  mKeyHeld = false; // the mouse holds it now
  setUpdate();
}

void GuiButtonBaseCtrl::onMouseDown(const GuiEvent&)
{
  if (!mActive)
    return;
  pressWithMouse();
}

void GuiButtonBaseCtrl::releaseMouse()
{
  mouseUnlock();
  setUpdate();
  // onMouseLeave clears mDepressed under the lock and onMouseEnter sets it again. Press, drag out,
  // release therefore does nothing, while press, drag out, drag back, release performs the action.
  if (mDepressed)
  {
    // The action may delete the button: nothing of it is touched afterwards unless it is still there.
    SimObjectPtr<GuiControl> self(this);
    onAction();
    if (!self)
      return;
  }
  mDepressed = false;
}

void GuiButtonBaseCtrl::onMouseUp(const GuiEvent&)
{
  if (!mActive)
  {
    // A button made inactive while held lets the mouse go, or the canvas would keep sending every click to it.
    if (isMouseLocked())
      mouseUnlock();
    mDepressed = false;
    return;
  }
  releaseMouse();
}

void GuiButtonBaseCtrl::onMouseEnter(const GuiEvent&)
{
  SimObjectPtr<GuiControl> self(this);
  setUpdate();
  if (mUseMouseEvents)
  {
    callScript("onMouseEnter");
    if (!self)
      return;
  }
  // A locked mouse means the press began here, so coming back pushes the button down again instead
  // of playing the hover sound.
  if (isMouseLocked())
    mDepressed = true;
  else if (mActive)
  {
    if (GuiControlProfile* profile = mProfile)
      playProfileSound(profile->mSoundButtonOver);
  }
  mHighlighted = true;
}

void GuiButtonBaseCtrl::onMouseLeave(const GuiEvent&)
{
  SimObjectPtr<GuiControl> self(this);
  setUpdate();
  if (mUseMouseEvents)
  {
    callScript("onMouseLeave");
    if (!self)
      return;
  }
  if (isMouseLocked())
    mDepressed = false;
  mHighlighted = false;
}

void GuiButtonBaseCtrl::onRightMouseUp(const GuiEvent& event)
{
  SimObjectPtr<GuiControl> self(this);
  Con::executef(this, 1, "onRightClick");
  if (self)
    Parent::onRightMouseUp(event);
}

//---------------------------------------------------------------------------------------------------------------
// Keys and accelerators

void GuiButtonBaseCtrl::acceleratorKeyPress(U32)
{
  if (!mActive)
    return;
  mDepressed = true;
  // Not a key hold in the sense of onLoseFirstResponder, so moving the focus does not cancel an
  // accelerator press.
  mKeyHeld = false;
  GuiControlProfile* profile = mProfile;
  // Taking the focus is the last step, so no member is touched after it and no guard is needed.
  if (profile && profile->mTabable)
    setFirstResponder();
}

void GuiButtonBaseCtrl::acceleratorKeyRelease(U32)
{
  if (!mActive)
    return;
  SimObjectPtr<GuiControl> self(this);
  if (mDepressed)
  {
    // Cleared before the action, so a second release without a new press does nothing.
    mDepressed = false;
    onAction();
    if (!self)
      return;
  }
  setUpdate();
}

bool GuiButtonBaseCtrl::onKeyDown(const GuiEvent& event)
{
  if (!mActive)
    return true;
  // Return or Space alone holds the focused button down, as a mouse press does; the key's release performs the
  // action. A button the mouse already holds stays the mouse's.
  if (isPressKey(event))
  {
    playDownSound();
    // If the button is already down, mKeyHeld stays as it is, and onKeyUp can tell whose press it
    // was.
    if (!mDepressed)
    {
      mDepressed = true;
      mKeyHeld = true;
      setUpdate();
    }
    return true;
  }
  return Parent::onKeyDown(event);
}

bool GuiButtonBaseCtrl::onKeyUp(const GuiEvent& event)
{
  if (!mActive)
  {
    mKeyHeld = false;
    return true;
  }
  if (mDepressed && isPressKey(event))
  {
    // Both flags are cleared before onAction, so nothing needs touching after it. When the mouse
    // holds the button, the action still runs but mDepressed is left for the mouse release.
    if (mKeyHeld)
    {
      mKeyHeld = false;
      mDepressed = false;
      setUpdate();
    }
    onAction();
    return true;
  }
  return Parent::onKeyUp(event);
}

void GuiButtonBaseCtrl::onLoseFirstResponder()
{
  // The focus moved away while a key held the button: it comes back up without acting.
  if (mKeyHeld)
  {
    mKeyHeld = false;
    mDepressed = false;
  }
  Parent::onLoseFirstResponder();
}

//---------------------------------------------------------------------------------------------------------------
// The action and radio groups

void GuiButtonBaseCtrl::onAction()
{
  // The state changes before any script runs: a toggle that was off is on, and its variable reads
  // "1", by the time "onClick" is called.
  if (!mActive)
    return;
  SimObjectPtr<GuiControl> self(this);
  if (mButtonType == ButtonTypeCheck)
  {
    mStateOn = !mStateOn;
    writeStateToVariable();
  }
  else if (mButtonType == ButtonTypeRadio)
  {
    // Set before the message goes out, so handlers that run during it already find this button on.
    mStateOn = true;
    messageSiblings(mRadioGroup);
    if (!self)
      return;
  }
  setUpdate();
  callScript("onClick");
  // "onClick" may have deleted or deactivated the button: the Command runs only for a live, active one.
  if (self)
    Parent::onAction();
}

void GuiButtonBaseCtrl::onMessage(GuiControl* sender, S32 message)
{
  Parent::onMessage(sender, message);
  // The message number is the group number. With group 3, message 3 turns off each radio button
  // that is not the sender; other groups and other button types ignore it.
  if (message == mRadioGroup && mButtonType == ButtonTypeRadio)
  {
    setUpdate();
    mStateOn = (sender == this);
  }
}

//---------------------------------------------------------------------------------------------------------------
// Script methods

ConsoleMethod(GuiButtonBaseCtrl, performClick, void, 2, 2, "() - simulates a button click from script.")
{
  // Goes straight to the action, without sound or pressed look; an inactive plain button ignores
  // it.
  object->onAction();
}

ConsoleMethod(GuiButtonBaseCtrl, setText, void, 3, 3, "(string text) - Sets the text of the button to the string.")
{
  object->setText(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, setTextID, void, 3, 3,
              "(string id) - Sets the text of the button to the localized string.")
{
  // The argument is a string, so this picks the overload that takes a variable name, not a numeric
  // id.
  object->setTextID(argv[2]);
}

ConsoleMethod(GuiButtonBaseCtrl, getText, const char*, 2, 2,
              "() - returns the text of the button.\n@return The text member of the button as a char string")
{
  return object->getText();
}

ConsoleMethod(GuiButtonBaseCtrl, setStateOn, void, 3, 3,
              "(bool isStateOn) - sets the state on member and updates siblings of the same group.")
{
  object->setStateOn(Con::parseBool(argv[2]));
}
