/*
 * Keeps one fraction, mProgress, which scripts set directly or onPreRender() copies from the bound
 * variable, and draws it as a filled bar with the border and then the parent's text on top. Where
 * a variable is bound, it overwrites a value set by script before the next drawing.
 */
#include "gui/game/guiProgressCtrl.h"

#include "console/console.h"
#include "dgl/dgl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT(GuiProgressCtrl);

namespace {

/// The text as a value from 0 to 1; a missing text, or one that is no number, is 0.
F32 progressOf(const char* text)
{
  if (!text)
    return 0.0f;
  const F32 value = F32(std::atof(text));
  // Written as a negation so that a NaN also becomes 0; "1.5" ends as 1 and "-2" as 0.
  if (!(value > 0.0f))
    return 0.0f;
  return value < 1.0f ? value : 1.0f;
}

} // namespace

const char* GuiProgressCtrl::getScriptValue()
{
  char* buffer = Con::getReturnBuffer(64);
  std::snprintf(buffer, 64, "%g", double(mProgress));
  return buffer;
}

void GuiProgressCtrl::setScriptValue(const char* value)
{
  mProgress = progressOf(value);
  setUpdate();
}

void GuiProgressCtrl::onPreRender()
{
  const char* variable = getVariable();
  if (!variable)
    return;
  const F32 value = progressOf(variable);
  if (value != mProgress)
  {
    mProgress = value;
    setUpdate();
  }
}

void GuiProgressCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  const S32 width = S32(mProgress * F32(mBounds.extent.x));
  GuiControlProfile* profile = mProfile;
  if (profile)
  {
    if (width > 0)
      dglDrawRectFill(RectI(offset, Point2I(width, mBounds.extent.y)), profile->mFillColor);
    if (profile->mBorder)
      dglDrawRect(RectI(offset, mBounds.extent), profile->mBorderColor);
  }
  Parent::onRender(offset, updateRect);
}
