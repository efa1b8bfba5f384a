/*
 * Mouse positions become values in valueAt, and setValue turns a value back into the thumb
 * rectangle that the drawing uses. Only setValue places the thumb, so waking, script values,
 * presses and drags all end in it. The thumb's x is relative to the track start, and the drawing
 * adds mShiftPoint to it. Script may run during focus changes and callbacks, so the handlers
 * either guard the object or make the callback their last step.
 */
#include "gui/controls/guiSliderCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "math/mPixelMath.h"
#include "dgl/gFont.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfileSound.h"
#include "math/mathTypes.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT(GuiSliderCtrl);

GuiSliderCtrl::GuiSliderCtrl()
{
  mRange.set(0.0f, 1.0f);
  mActive = true;
}

void GuiSliderCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("Slider");
  addField("range", TypePoint2F, Offset(mRange, GuiSliderCtrl));
  addField("ticks", TypeS32, Offset(mTicks, GuiSliderCtrl));
  // A field write goes straight to mValue, neither snapped nor clamped; onWake later passes it
  // through setValue, which clamps it.
  addField("value", TypeF32, Offset(mValue, GuiSliderCtrl));
  endGroup("Slider");
}

void GuiSliderCtrl::setValue(F32 value, bool snap, bool quiet)
{
  const F32 low = mRange.x, high = mRange.y;
  if (snap && mTicks > 1)
  {
    // Inner ticks split the range into one more part than there are ticks. With range 0 to 1 and
    // 10 ticks the step is 1/11, so 0.3 gives 3.3, rounds to 3 and becomes about 0.273. A reversed
    // range works too, since the step is then negative as well.
    const F32 step = (high - low) / F32(mTicks + 1);
    if (step != 0.0f)
      value = low + step * std::trunc((value - low) / step + 0.5f);
  }
  // The range may run downwards, while std::clamp needs its lower bound first. NaN passes through
  // the clamp and is caught by the next test.
  mValue = std::clamp(value, std::min(low, high), std::max(low, high));
  if (std::isnan(mValue))
    mValue = low;

  // An empty range puts the thumb at its start.
  const F32 span = high - low;
  F32 t = span != 0.0f ? (mValue - low) / span : 0.0f;
  if (!std::isfinite(t))
    t = 0.0f;
  const S32 width = mBounds.extent.x, height = mBounds.extent.y;
  // With the default sizes this is the width less 9. At width 100 and t = 1 the thumb's x is 91 -
  // 4 = 87; drawn 5 further right and 8 wide, it ends exactly at 100.
  const S32 track = width - (mShiftExtent + mThumbLength) / 2;
  if (!isVertical())
  {
    mThumb.point.x = S32(std::trunc(t * F32(track))) - mThumbLength / 2;
    // When the value is printed the thumb sits at the top (y = 0) to leave room for the text
    // below; otherwise it is centred in the height.
    mThumb.point.y = (mDisplayValue ? mThumbBreadth : height) / 2 - mThumbBreadth / 2;
    mThumb.extent.set(mThumbLength, mThumbBreadth);
  }
  else
  {
    mThumb.point.x = track / 2 - mThumbBreadth / 2;
    mThumb.point.y = S32(std::trunc(t * F32(height))) - mThumbLength / 2;
    mThumb.extent.set(mThumbBreadth, mThumbLength);
  }

  // The bound variable is written before AltCommand runs, so the command reads the new value.
  setFloatVariable(mValue);
  setUpdate();
  if (!quiet)
    execAltConsoleCallback();
}

// The result is not clamped: a point beyond the track gives a value outside the range, and callers
// limit it. At width 110 the track is 100 long, so x = 30 gives (30 - 5) / 100 = 0.25 of the
// range.
F32 GuiSliderCtrl::valueAt(const Point2I& local) const
{
  F32 f;
  if (isVertical())
    f = mBounds.extent.y != 0 ? F32(local.y) / F32(mBounds.extent.y) : 0.0f;
  else
  {
    const S32 length = mBounds.extent.x - mShiftExtent;
    f = length != 0 ? F32(local.x - mShiftPoint) / F32(length) : 0.0f;
  }
  return mRange.x + f * (mRange.y - mRange.x);
}

bool GuiSliderCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  GFont* font = mProfile->getFont();
  const S32 fontHeight = font ? S32(font->getHeight()) : 0;
  // This must be settled before setValue, which uses it to place the thumb. A font 14 high needs a
  // slider at least 30 high.
  mDisplayValue = mBounds.extent.y >= fontHeight + mThumbBreadth - 4;
  // Quiet, so waking does not evaluate AltCommand, and without snapping, so a value between ticks
  // survives.
  setValue(mValue, false, true);
  mHasBitmap = mProfile->constructBitmapArray() > 4;
  return true;
}

// The text is never snapped, and text that does not start with a number counts as 0 before
// clamping.
void GuiSliderCtrl::setScriptValue(const char* value)
{
  setValue(F32(std::atof(value ? value : "")), false, false);
}

//---------------------------------------------------------------------------------------------------------------
// Mouse

void GuiSliderCtrl::onMouseDown(const GuiEvent& event)
{
  if (!mActive || !mAwake || !mVisible)
    return;
  // Taking focus may run script that deletes the slider, so the members below are touched only if
  // it still exists.
  SimObjectPtr<GuiControl> self(this);
  mouseLock();
  setFirstResponder();
  if (!self)
    return;
  mDepressed = true;
  const bool shift = (event.modifier & SI_SHIFT) != 0;
  setValue(valueAt(globalToLocalCoord(event.mousePoint)), !shift, false);
}

void GuiSliderCtrl::onMouseDragged(const GuiEvent& event)
{
  if (!mActive || !mAwake || !mVisible)
    return;
  const bool shift = (event.modifier & SI_SHIFT) != 0;
  const F32 low = std::min(mRange.x, mRange.y), high = std::max(mRange.x, mRange.y);
  // Clamping comes before snapping, so a drag past either end snaps from that end of the range.
  F32 value = std::clamp(valueAt(globalToLocalCoord(event.mousePoint)), low, high);
  if (mTicks > 2 && !shift)
  {
    const F32 step = (mRange.y - mRange.x) / F32(mTicks + 1);
    if (step != 0.0f)
      value = mRange.x + step * std::trunc((value - mRange.x) / step + 0.5f);
  }
  SimObjectPtr<GuiControl> self(this);
  // The new value is worked out but not yet stored, so getValue inside this callback still returns
  // the previous one.
  callScript("onMouseDragged");
  if (self)
    setValue(value, !shift, false);
}

void GuiSliderCtrl::onMouseUp(const GuiEvent&)
{
  // A lock this slider holds goes on every release, also when it was made inactive while held.
  if (isMouseLocked())
    mouseUnlock();
  mDepressed = false;
  if (!mActive || !mAwake || !mVisible)
    return;
  execConsoleCallback();
}

void GuiSliderCtrl::onMouseEnter(const GuiEvent&)
{
  setUpdate();
  // While the lock is held, leaving clears mDepressed and coming back sets it again, so it means
  // pressed with the cursor inside. The hover sound is kept for an unlocked, active slider.
  if (isMouseLocked())
    mDepressed = true;
  else if (mActive)
  {
    if (GuiControlProfile* profile = mProfile)
      playProfileSound(profile->mSoundButtonOver);
  }
  mMouseOver = true;
}

void GuiSliderCtrl::onMouseLeave(const GuiEvent&)
{
  setUpdate();
  if (isMouseLocked())
    mDepressed = false;
  mMouseOver = false;
}

//---------------------------------------------------------------------------------------------------------------
// Drawing

namespace {
const S32 kMaxDrawnTicks = 4096;
}

// The inner clamp keeps the upper limit from falling below 0, which the outer one requires. A
// track 4 pixels long draws at most 4 inner ticks; snapping still uses the full mTicks.
S32 GuiSliderCtrl::drawnTicks(S32 trackLength) const
{
  // At most one tick per pixel, and no more than a window is wide: a huge slider would otherwise take minutes.
  return std::clamp(mTicks, 0, std::clamp(trackLength, 0, kMaxDrawnTicks));
}

void GuiSliderCtrl::renderLines(Point2I offset)
{
  // The control's size and the thumb's offsets may be any field value: places are worked out in 64 bits and held
  // to the pixel range.
  const ColorI black(0, 0, 0);
  const S64 width = mBounds.extent.x, height = mBounds.extent.y;
  const S64 start = S64(offset.x) + mShiftPoint;
  const S64 track = width - mShiftExtent;
  auto line = [&](S64 x0, S64 y0, S64 x1, S64 y1) {
    dglDrawLine(mClampToS32(x0), mClampToS32(y0), mClampToS32(x1), mClampToS32(y1), black);
  };
  if (isVertical())
  {
    const S64 x = start + track / 2;
    line(x, offset.y, x, offset.y + height);
    const S32 ticks = drawnTicks(mClampToS32(height));
    for (S32 i = 0; i <= ticks + 1; ++i)
    {
      // Both ends get a mark besides the inner ticks. Multiplying before dividing puts the last
      // one on the last pixel: at height 100 with 10 ticks, i = 11 gives 99.
      const S64 y = offset.y + S64(i) * (height - 1) / (ticks + 1);
      line(x - mShiftPoint, y, x + mShiftPoint, y);
    }
    // A vertical slider prints no value; onRender tests this flag after the lines are drawn, so it
    // takes effect in the same frame.
    mDisplayValue = false;
  }
  else
  {
    const S64 cy = (mDisplayValue ? S64(mThumbBreadth) : height) / 2;
    line(start, offset.y + cy, start + track, offset.y + cy);
    const S32 ticks = drawnTicks(mClampToS32(track));
    for (S32 i = 0; i <= ticks + 1; ++i)
    {
      const S64 x = start + S64(i) * (track - 1) / (ticks + 1);
      line(x, offset.y + cy - mShiftPoint, x, offset.y + cy + mShiftPoint);
    }
  }
  renderRaisedBox(RectI(mClampToS32(start + mThumb.point.x), mAddSatS32(offset.y, mThumb.point.y), mThumb.extent.x,
                        mThumb.extent.y),
                  mProfile);
}

// Needs a profile with at least five pieces, as onRender checks: left cap, middle, right cap,
// thumb, and thumb under the cursor.
void GuiSliderCtrl::renderBitmaps(Point2I offset)
{
  GuiControlProfile* profile = mProfile;
  const S64 width = mBounds.extent.x, height = mBounds.extent.y;
  const S64 start = S64(offset.x) + mShiftPoint;
  const S64 track = width - mShiftExtent;
  auto pt = [](S64 x, S64 y) { return Point2I(mClampToS32(x), mClampToS32(y)); };
  if (mTicks > 0)
  {
    const ColorI black(0, 0, 0), light(230, 230, 230);
    const S32 ticks = drawnTicks(mClampToS32(track));
    for (S32 i = 0; i <= ticks + 1; ++i)
    {
      const S64 x = start + 1 + S64(i) * (track + 1) / (ticks + 1);
      const S64 top = offset.y + height / 2 + mShiftPoint;
      dglDrawLine(pt(x, top), pt(x, offset.y + height / 2 + 2 + 2 * S64(mShiftPoint)), black);
      dglDrawLine(pt(x + 1, top + 1), pt(x + 1, offset.y + height / 2 + 4 + 2 * S64(mShiftPoint)), light);
    }
  }
  // Bitmaps are multiplied by the current modulation colour, so a colour left by earlier drawing
  // would tint them.
  dglClearBitmapModulation();
  const TextureHandle& texture = profile->mTextureHandle;
  const Vector<RectI>& rects = profile->mBitmapArrayRects;
  const S64 y = offset.y + height / 4;
  const RectI& leftCap = rects[0];
  const RectI& middle = rects[1];
  const RectI& rightCap = rects[2];
  dglDrawBitmapSR(texture, pt(offset.x, y), leftCap);
  dglDrawBitmapSR(texture, pt(offset.x + width - rightCap.extent.x, y), rightCap);
  // One column is left off each side of the middle piece before stretching: a piece 10 wide at x
  // 20 is sampled from 21 to 28.
  dglDrawBitmapStretchSR(texture,
                         RectI(pt(S64(offset.x) + leftCap.extent.x, y),
                               pt(width - leftCap.extent.x - rightCap.extent.x, middle.extent.y)),
                         RectI(middle.point.x + 1, middle.point.y, middle.extent.x - 2, middle.extent.y));
  dglDrawBitmapSR(texture, pt(start + mThumb.point.x, S64(offset.y) + mThumb.point.y), rects[mMouseOver ? 4 : 3]);
}

void GuiSliderCtrl::renderValueText(Point2I offset)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = profile->getFont();
  if (!font)
    return;
  char text[32];
  // Three significant digits: 0.54545 prints as 0.545 and 1234.5 as 1.23e+03.
  std::snprintf(text, sizeof(text), "%0.3g", F64(mValue));
  const S32 textWidth = S32(font->getStrWidth(text));
  const S64 thumbCentre = S64(offset.x) + mShiftPoint + mThumb.point.x + mThumb.extent.x / 2;
  S64 x = thumbCentre - textWidth / 2;
  // The right limit is applied first and the left one wins, so text wider than the slider starts
  // at its left edge. At width 100, text 30 wide centred on 96 moves from 81 to 70.
  x = std::max(std::min(x, S64(offset.x) + mBounds.extent.x - textWidth), S64(offset.x));
  const S64 y = S64(offset.y) + mThumb.point.y + mThumb.extent.y - 2;
  const ColorI& color = profile->mFontColors[0];
  dglSetBitmapModulation(ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
  dglDrawText(font, Point2I(mClampToS32(x), mClampToS32(y)), text, profile->mFontColors, 9);
}

void GuiSliderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (profile)
  {
    // mHasBitmap dates from waking, so the piece count is checked again before the pieces are
    // indexed.
    if (mHasBitmap && profile->mBitmapArrayRects.size() > 4)
      renderBitmaps(offset);
    else
      renderLines(offset);
    if (mDisplayValue)
      renderValueText(offset);
  }
  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiSliderCtrl, getValue, F32, 2, 2,
              "() Use the getValue method to get the current value of the slider.\n"
              "@return Returns current value of control (position of slider)")
{
  return object->getValue();
}
