/*
 * Draws a button from its profile in layers: frame, caption, then child controls. onWake counts
 * the pieces of the profile's bitmap once and keeps the result in mHasBitmapArray, which onRender
 * uses to choose between bitmap frames and a plain border.
 */
#include "gui/buttons/guiButtonCtrl.h"

#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"

IMPLEMENT_CONOBJECT(GuiButtonCtrl);

namespace {

/// Four nine-piece frames: normal, held, hover, inactive.
const S32 kFramePieces = 36;

} // namespace

GuiButtonCtrl::GuiButtonCtrl()
{
  mBounds.extent.set(140, 30);
  mButtonText = StringTable::insert("");
}

bool GuiButtonCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  // Nine pieces make a frame, so 36 are needed; with 35 the plain border is drawn instead.
  mHasBitmapArray = mProfile->constructBitmapArray() >= kFramePieces;
  return true;
}

const ColorI& GuiButtonCtrl::stateFontColor() const
{
  // The profile is not tested here, so callers must have done it, as onRender does.
  GuiControlProfile* profile = mProfile;
  if (!mActive)
    return profile->mFontColors[2];
  if (mHighlighted)
    return profile->mFontColors[1];
  return profile->mFontColors[0];
}

void GuiButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
  {
    renderChildControls(offset, updateRect);
    return;
  }
  const bool held = mDepressed || mStateOn;
  const RectI bounds(offset, mBounds.extent);
  if (mHasBitmapArray)
  {
    // Frames count from 1. Inactive wins over held and held over hover, so a button that is on and
    // hovered uses frame 2.
    const S32 index = !mActive ? 4 : held ? 2 : mHighlighted ? 3 : 1;
    renderSizableBitmapBordersFilled(bounds, index, profile);
  }
  else if (profile->mBorder != 0)
  {
    if (held)
      renderFilledBorder(bounds, profile->mBorderColorHL, profile->mFillColorHL);
    else
      renderFilledBorder(bounds, profile->mBorderColor, profile->mFillColor);
  }

  const ColorI& fontColor = stateFontColor();
  dglSetBitmapModulation(ColorF(fontColor.red / 255.0f, fontColor.green / 255.0f, fontColor.blue / 255.0f,
                                fontColor.alpha / 255.0f));
  Point2I textOffset = offset;
  if (mDepressed)
    textOffset += Point2I(1, 1);
  renderJustifiedText(textOffset, mBounds.extent, mButtonText);

  renderChildControls(offset, updateRect);
}
