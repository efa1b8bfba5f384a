/*
 * Adds a third, inactive state to the two-state toggle and draws the box with its caption. Without
 * mUseInactiveState the input and state methods hand over to the base class. With it they skip the
 * base's active tests, because a click must reach an inactive box to wake it, and onAction runs
 * the cycle itself.
 */
#include "gui/buttons/guiCheckBoxCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

#include <cstdlib>
#include <strings.h>

IMPLEMENT_CONOBJECT(GuiCheckBoxCtrl);
IMPLEMENT_CONOBJECT(GuiRadioCtrl);

GuiCheckBoxCtrl::GuiCheckBoxCtrl()
{
  mBounds.extent.set(140, 30);
  mButtonType = ButtonTypeCheck;
}

GuiRadioCtrl::GuiRadioCtrl()
{
  // The check box constructor has already run and set the toggle type, so this replaces it.
  mButtonType = ButtonTypeRadio;
}

void GuiCheckBoxCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("useInactiveState", TypeBool, Offset(mUseInactiveState, GuiCheckBoxCtrl));
}

bool GuiCheckBoxCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  mProfile->constructBitmapArray();
  return true;
}

// Hides the base's bool version and is not virtual, so a call through a base pointer gets the
// plain two-state one.
void GuiCheckBoxCtrl::setStateOn(S32 state)
{
  if (!mUseInactiveState)
  {
    Parent::setStateOn(state != 0);
    return;
  }
  SimObjectPtr<GuiControl> self(this);
  // Must come before Parent::setStateOn, which ignores inactive buttons. With -1 the box goes
  // inactive and the second call changes nothing; with 1 it becomes active and then on.
  setActive(state >= 0);
  if (self)
    Parent::setStateOn(state > 0);
}

const char* GuiCheckBoxCtrl::getScriptValue()
{
  if (mUseInactiveState && !mActive)
    return "-1";
  return Parent::getScriptValue();
}

void GuiCheckBoxCtrl::onMouseDown(const GuiEvent& event)
{
  if (!mUseInactiveState)
  {
    Parent::onMouseDown(event);
    return;
  }
  // Skips the active test of the base's onMouseDown.
  pressWithMouse();
}

void GuiCheckBoxCtrl::onMouseUp(const GuiEvent& event)
{
  if (!mUseInactiveState)
  {
    Parent::onMouseUp(event);
    return;
  }
  releaseMouse();
}

void GuiCheckBoxCtrl::onAction()
{
  if (!mUseInactiveState)
  {
    Parent::onAction();
    return;
  }
  SimObjectPtr<GuiControl> self(this);
  // The cycle turns the box inactive only from off, so the variable written below is then "0",
  // while getScriptValue answers "-1".
  if (mButtonType == ButtonTypeCheck)
  {
    // Inactive, then on, then off, then inactive again.
    if (!mActive)
    {
      setActive(true);
      mStateOn = true;
    }
    else if (mStateOn)
      mStateOn = false;
    else
      setActive(false);
    if (!self)
      return;
  }
  writeStateToVariable();
  // The command runs before "onClick" here, and also when the click has just made the box
  // inactive.
  if (mConsoleCommand && *mConsoleCommand)
  {
    Con::evaluate(mConsoleCommand, false);
    if (!self)
      return;
  }
  setUpdate();
  callScript("onClick");
}

void GuiCheckBoxCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
  {
    renderChildControls(offset, updateRect);
    return;
  }
  const ColorI& fontColor = mHighlighted ? profile->mFontColors[1] : profile->mFontColors[0];
  dglClearBitmapModulation();

  S32 captionStart = 0;
  if (profile->mBitmapArrayRects.size() >= 4)
  {
    // Held adds 2 and on adds 1: an on box that is held uses picture 3. An inactive box shares
    // picture 2 with off and held.
    const S32 index = !mActive ? 2 : S32(mStateOn) + 2 * S32(mDepressed);
    const RectI& box = profile->mBitmapArrayRects[U32(index)];
    const RectI& first = profile->mBitmapArrayRects[0];
    // Centred by the height of the first picture: in a box 30 high, a picture of 14 starts 8 down.
    dglDrawBitmapSR(profile->mTextureHandle,
                    Point2I(offset.x, offset.y + (mBounds.extent.y - first.extent.y) / 2), box);
    captionStart = first.extent.x + 2;
  }
  if (mButtonText && *mButtonText)
  {
    dglSetBitmapModulation(ColorF(fontColor.red / 255.0f, fontColor.green / 255.0f, fontColor.blue / 255.0f,
                                  fontColor.alpha / 255.0f));
    // The caption's width is the control's width less its height, so 140 by 30 leaves 110.
    renderJustifiedText(Point2I(offset.x + captionStart, offset.y),
                        Point2I(mBounds.extent.x - mBounds.extent.y, mBounds.extent.y), mButtonText);
  }
  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiCheckBoxCtrl, setStateOn, void, 3, 3,
              "(state) Sets the control as active and updates siblings of the same group.@param state This argument "
              "may be a boolean value or an integer.state < 0: Parent::setStateOn(false), obj::setActive(false)\n"
              "state == 0 (or false): Parent::setStateOn(false), obj::setActive(true)\n"
              "state > 0 (or true): Parent::setStateOn(true), obj::setActive(true)")
{
  S32 state;
  // The words are tested first because strtol would read "true" as 0. Other text without a leading
  // number also gives 0, which is off.
  if (strcasecmp(argv[2], "true") == 0)
    state = 1;
  else if (strcasecmp(argv[2], "false") == 0)
    state = 0;
  else
    state = S32(std::strtol(argv[2], nullptr, 10));
  object->setStateOn(state);
}
