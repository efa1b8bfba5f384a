/*
 * Evaluates the expression in the pre-render pass, keeps the value as text in mResult, and draws
 * that stored text in the render pass without evaluating again. The value travels through the
 * script global $temp, which instances share, so it is copied out right after the assignment. Both
 * passes need the font, taken from the profile on wake and in setText and dropped on sleep;
 * without it the box is drawn but no text is measured or shown.
 */
#include "gui/controls/guiConsoleTextCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiConsoleTextCtrl);

GuiConsoleTextCtrl::GuiConsoleTextCtrl() = default;

void GuiConsoleTextCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("GuiConsoleTextCtrl");
  addField("expression", TypeCaseString, Offset(mConsoleExpression, GuiConsoleTextCtrl));
  endGroup("GuiConsoleTextCtrl");
}

bool GuiConsoleTextCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  // The profile is read only if the check still holds after the base's wake; otherwise the method
  // returns success without touching a member.
  if (!wake.held())
    return true;
  if (mProfile)
    mFont = mProfile->mFont;
  return true;
}

void GuiConsoleTextCtrl::onSleep()
{
  // The script's "onSleep", raised by the base, may delete the control.
  SimObjectPtr<GuiControl> self(this);
  Parent::onSleep();
  if (!self)
    return;
  mFont = Resource<GFont>();
}

void GuiConsoleTextCtrl::setText(const char* text)
{
  mConsoleExpression = text ? StringTable::insert(text, true) : nullptr;
  if (mProfile)
    mFont = mProfile->mFont;
  setUpdate();
}

const char* GuiConsoleTextCtrl::getScriptValue()
{
  return mConsoleExpression ? mConsoleExpression : "";
}

void GuiConsoleTextCtrl::setScriptValue(const char* value)
{
  setText(value);
}

void GuiConsoleTextCtrl::onPreRender()
{
  if (mConsoleExpression && mConsoleExpression[0])
  {
    // The value is read back from the variable it was assigned to: the text an evaluation returns is not
    // always its last expression's value (a number assigned leaves no string behind).
    // The expression may delete this control (or anything else).
    SimObjectPtr<GuiControl> self(this);
    Con::evaluatef("$temp = %s;", mConsoleExpression);
    if (!self)
      return;
    const char* result = Con::getVariable("$temp");
    mResult = result ? result : "";
    mHaveResult = true;
  }

  GFont* font = mFont;
  GuiControlProfile* profile = mProfile;
  if (!mHaveResult || !font || !profile)
    return;
  const S32 textHeight = S32(font->getHeight()) + 4;
  if (profile->mAutoSizeWidth)
  {
    // The 4 extra pixels leave 2 on either side, matching the left inset in onRender: text 50 wide
    // gives a box 54 wide.
    const S32 width = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(mResult.c_str()))) + 4;
    resize(getPosition(), Point2I(width, profile->mAutoSizeHeight ? textHeight : getExtent().y));
  }
  else if (profile->mAutoSizeHeight)
    resize(getPosition(), Point2I(getExtent().x, textHeight));
}

void GuiConsoleTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  const RectI box(offset, getExtent());
  dglDrawRectFill(box, ColorI(255, 255, 255, 255));
  dglDrawRect(box, ColorI(0, 0, 0, 0));

  GFont* font = mFont;
  GuiControlProfile* profile = mProfile;
  if (mHaveResult && font && profile)
  {
    const S32 textWidth = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(mResult.c_str())));
    S32 x = 2;
    // In a box 100 wide, text 40 wide starts at 58 when right justified, 30 when centred and 2
    // otherwise. Centred text wider than the box gets a negative start: 140 wide begins at -20.
    if (profile->mAlignment == GuiControlProfile::RightJustify)
      x = getExtent().x - textWidth - 2;
    else if (profile->mAlignment == GuiControlProfile::CenterJustify)
      x = (getExtent().x - textWidth) / 2;
    const ColorI& colour = profile->mFontColors[0];
    // Modulation takes components from 0 to 1, so the profile's bytes are divided by 255.
    dglSetBitmapModulation(
      ColorF(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, colour.alpha / 255.0f));
    dglDrawText(font, Point2I(offset.x + x, offset.y), reinterpret_cast<const UTF8*>(mResult.c_str()),
                profile->mFontColors, 9);
  }
  renderChildControls(offset, updateRect);
}
