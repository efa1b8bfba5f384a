/*
 * Shows a window onto a child that may be larger than the control, and draws and drives the bars
 * that move it. Waking, resizing and changes to the children lead to computeSizes, which measures
 * the first child, decides which bars show, places their rectangles and then the thumbs, each step
 * reading the results of the one before. Arrows, troughs, wheel and keys are turned into a Region
 * for scrollByRegion, which ends in scrollTo, as do thumb drags and the console methods. scrollTo
 * clamps the offset and shifts the children by the difference. A press stores its region, and
 * onPreRender repeats the step while it is held.
 */
#include "gui/containers/guiScrollCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mPixelMath.h"
#include "math/mathTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiDefaultControlRender.h"
#include "platform/platformInput.h"
#include "platform/timeManager.h"

#include <algorithm>
#include <climits>

IMPLEMENT_CONOBJECT(GuiScrollCtrl);

namespace {

// These labels are the text form of the two bar fields, so renaming one breaks scripts that use
// it.
const EnumTable::Enums sScrollBarEnums[] = {
  {GuiScrollCtrl::ScrollBarAlwaysOn, "alwaysOn"},
  {GuiScrollCtrl::ScrollBarAlwaysOff, "alwaysOff"},
  {GuiScrollCtrl::ScrollBarDynamic, "dynamic"},
};
const EnumTable sScrollBarTable(S32(sizeof(sScrollBarEnums) / sizeof(sScrollBarEnums[0])), sScrollBarEnums);

/// Milliseconds between two repeated steps while an arrow or a trough is held.
const S32 ArrowRepeatMs = 20;
// Repeats are checked once per onPreRender call, so both intervals are lower bounds and the frame
// rate sets the real pace.
const S32 PageRepeatMs = 200;
/// The first repeated step waits this long after the press.
const U32 RepeatDelayMs = 500;

// Saturates instead of wrapping, so an oversized scroll target ends at a limit and not at a
// negative offset.
S32 clampToS32(S64 value)
{
  return S32(std::max<S64>(INT_MIN, std::min<S64>(INT_MAX, value)));
}

/// a * b / c in 64 bits, 0 when c is not positive (a track no longer than its thumb, an empty child).
S32 scaled(S64 a, S64 b, S64 c)
{
  // A zero factor gives 0 without dividing, and the test on c also keeps the division below from
  // dividing by zero.
  if (c <= 0 || a == 0 || b == 0)
    return 0;
  // The division truncates toward zero: a free track of 95, an offset of 100 and a scroll range of
  // 318 give 9500 / 318 = 29.
  return clampToS32(a * b / c);
}

/// The larger of scaled (a, b, c) and least, without the division where the quotient is surely smaller: a thumb
/// held to its least size on a long list (the list grows a row at a time, and the thumb is sized each time).
S32 scaledAtLeast(S64 a, S64 b, S64 c, S32 least)
{
  // Compares products in place of dividing. With a track of 160, content of 200, a child of 10000
  // and a least size of 16, 32000 < 160000, so the thumb is 16 at once; the quotient would have
  // been 3.
  if (c > 0 && a >= 0 && b >= 0 && a * b < S64(least) * c)
    return least;
  // Also covers c not positive, where scaled gives 0 and the least size wins.
  return std::max(scaled(a, b, c), least);
}

} // namespace

GuiScrollCtrl::GuiScrollCtrl()
{
  mBounds.extent.set(200, 200);
  mIsContainer = true;
}

void GuiScrollCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("willFirstRespond", TypeBool, Offset(mWillFirstRespond, GuiScrollCtrl));
  // Stored as the enum value but read and written by the labels of sScrollBarTable.
  addField("hScrollBar", TypeEnum, Offset(mForceHScrollBar, GuiScrollCtrl), 1, &sScrollBarTable);
  addField("vScrollBar", TypeEnum, Offset(mForceVScrollBar, GuiScrollCtrl), 1, &sScrollBarTable);
  addField("constantThumbHeight", TypeBool, Offset(mUseConstantHeightThumb, GuiScrollCtrl));
  addField("childMargin", TypePoint2I, Offset(mChildMargin, GuiScrollCtrl));
}

//---------------------------------------------------------------------------------------------------------------
// Wake, children and size

bool GuiScrollCtrl::onWake()
{
  // Created before the base wakes so that it spans that call. When it no longer holds afterwards,
  // the members must not be touched, and the wake still reports success.
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  GuiControlProfile* profile = mProfile;
  mTextureHandle = profile->mTextureHandle;
  // Nearest filtering keeps a stretched piece from blending in colours of its neighbours in the
  // same bitmap.
  if (!mTextureHandle.isNull())
    mTextureHandle.setFilterNearest();
  // Emptied first, so pieces kept from an earlier wake do not survive a profile that now has too
  // few.
  mBitmapBounds.clear();
  if (profile->constructBitmapArray() >= BmpCount)
  {
    mBitmapBounds = profile->mBitmapArrayRects;
    const RectI* r = mBitmapBounds.address();
    // The least thumb is its two caps with no middle, so the caps drawn by the bitmap code never
    // overlap. A constant-height thumb is exactly this size.
    mBaseThumbSize = r[BmpVThumbTopCap].extent.y + r[BmpVThumbBottomCap].extent.y;
    mBarThickness = r[BmpVPage].extent.x;
    mArrowLength = r[BmpUp].extent.y;
  }
  else
  {
    // No bar pieces: plain boxes of the standard size.
    mBaseThumbSize = 16;
    mBarThickness = 16;
    mArrowLength = 16;
  }
  // Must follow the bar measures set above, since the layout subtracts the thickness from the
  // content and places the arrows by their length.
  computeSizes();
  return true;
}

void GuiScrollCtrl::onSleep()
{
  // The script's "onSleep", raised by the base, may delete the control.
  SimObjectPtr<GuiControl> self(this);
  Parent::onSleep();
  if (!self)
    return;
  // Drops this control's hold on the texture; onWake takes it from the profile again.
  mTextureHandle = TextureHandle();
  mBitmapBounds.clear();
}

void GuiScrollCtrl::addObject(SimObject* object)
{
  // The child's "onWake" may delete this control.
  SimObjectPtr<GuiScrollCtrl> self(this);
  Parent::addObject(object);
  // The new object may be the first child, the one whose size decides the bars.
  if (self)
    computeSizes();
}

void GuiScrollCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  SimObjectPtr<GuiScrollCtrl> self(this);
  Parent::resize(newPosition, newExtent);
  // The base call may end in the deletion of this control, so the layout runs only if the guard
  // still points to it.
  if (self)
    computeSizes();
}

// A child that grows or shrinks can switch a dynamic bar on or off and change the scroll range, so
// the whole layout is redone and not just the thumbs.
void GuiScrollCtrl::childResized(GuiControl* child)
{
  Parent::childResized(child);
  computeSizes();
}

// Only the first child is measured, though moveChildren shifts all of them. With no child it
// returns false and leaves the cached position and extent as they were, so callers must test the
// result before using them.
bool GuiScrollCtrl::calcChildExtents()
{
  if (empty())
    return false;
  GuiControl* child = static_cast<GuiControl*>(first());
  mChildPos = child->getPosition();
  mChildExt = child->getExtent();
  return true;
}

// Applies one shift to all children, so their places relative to each other hold while scrolling.
// Callers must adjust mChildPos themselves, as the cached copy is not touched here.
void GuiScrollCtrl::moveChildren(const Point2I& delta)
{
  for (SimObject* object : *this)
  {
    GuiControl* child = static_cast<GuiControl*>(object);
    const Point2I& p = child->getPosition();
    child->setPositionDirect(Point2I(p.x + delta.x, p.y + delta.y));
  }
}

void GuiScrollCtrl::computeSizes()
{
  setUpdate();
  layOutContent();
}

// Works out the content area, the bars and the scroll offset from scratch. The inputs are recorded
// in mLastLayout, and the border thickness is read from that record so that both agree.
void GuiScrollCtrl::layOutContent()
{
  // The border thickness, margins and bar sizes are profile and field values of any size: sizes are taken in 64
  // bits and held to the pixel range.
  mLastLayout = layoutInputs();
  const S64 t = mLastLayout.borderThickness;
  mContentPos.set(mClampToS32(t + mChildMargin.x), mClampToS32(t + mChildMargin.y));
  mContentExt.set(mClampToS32(mBounds.extent.x - 2 * S64(mChildMargin.x) - 2 * t),
                  mClampToS32(mBounds.extent.y - 2 * S64(mChildMargin.y) - 2 * t));

  mHasVScrollBar = mForceVScrollBar == ScrollBarAlwaysOn;
  mHasHScrollBar = mForceHScrollBar == ScrollBarAlwaysOn;
  // Cleared here because the childless path does not set them: an always-on bar over nothing is
  // then drawn disabled.
  mHBarEnabled = mVBarEnabled = false;

  if (calcChildExtents())
  {
    // Forced bars take their room before the dynamic tests, so those tests compare the child with
    // the space really left.
    if (mHasVScrollBar)
      mContentExt.x = mSubSatS32(mContentExt.x, mBarThickness);
    if (mHasHScrollBar)
      mContentExt.y = mSubSatS32(mContentExt.y, mBarThickness);

    // The horizontal bar is settled first because its height shortens the content that the
    // vertical test looks at.
    if (mContentExt.x < mChildExt.x && mForceHScrollBar == ScrollBarDynamic)
    {
      mHasHScrollBar = true;
      mContentExt.y = mSubSatS32(mContentExt.y, mBarThickness);
    }
    // Example with a 200 by 200 control, border 1, no margin and bars of 16: the content starts as
    // 198 by 198. A child of 190 by 500 fits in width but not in height, so the vertical bar cuts
    // the width to 182. Now 190 no longer fits, the horizontal bar appears as well, and the
    // content ends as 182 by 182.
    if (mContentExt.y < mChildExt.y && mForceVScrollBar == ScrollBarDynamic)
    {
      mHasVScrollBar = true;
      mContentExt.x = mSubSatS32(mContentExt.x, mBarThickness);
      // The narrower content may now need the horizontal bar too.
      if (mContentExt.x < mChildExt.x && !mHasHScrollBar && mForceHScrollBar == ScrollBarDynamic)
      {
        mHasHScrollBar = true;
        mContentExt.y = mSubSatS32(mContentExt.y, mBarThickness);
      }
    }

    // Pull the child back where the content area has grown past it, so no empty band shows.
    const Point2I delta(pullBack(mContentPos.x, mContentExt.x, mChildPos.x, mChildExt.x),
                        pullBack(mContentPos.y, mContentExt.y, mChildPos.y, mChildExt.y));
    if (delta.x != 0 || delta.y != 0)
    {
      // The children and the cached position move by the same delta, because the offset below is
      // computed from the cached one.
      moveChildren(delta);
      mChildPos = mAddSat(mChildPos, delta);
    }

    // Enabled means there is something to scroll, which is separate from the bar being shown. An
    // always-on bar can be shown disabled, and with an always-off bar the wheel and keys still
    // scroll, as scrollByRegion tests only the enabled flags.
    mHBarEnabled = mContentExt.x < mChildExt.x;
    mVBarEnabled = mContentExt.y < mChildExt.y;
    // The offset is how far the child's origin lies before the content's: content at 1 and child
    // at -99 give 100. scrollTo keeps this relation when it moves the children.
    mChildRelPos = mSubSat(mContentPos, mChildPos);
    mLaidOut = true;
  }
  else
    mLaidOut = false;
  // The thumbs are sized and placed along the tracks, so the rectangles have to be computed first.
  calcScrollRects();
  calcThumbs();
}

// Places arrows and tracks in the control's own coordinates, each track filling the gap between
// its two arrows. Rectangles of a bar that is not shown keep their old values, so readers check
// the mHas flags first.
void GuiScrollCtrl::calcScrollRects()
{
  const S64 t = borderThickness();
  const S64 b = mBarThickness, a = mArrowLength;
  const S64 w = mBounds.extent.x, h = mBounds.extent.y;
  const auto c = [](S64 v) { return mClampToS32(v); };
  if (mHasHScrollBar)
  {
    // The horizontal bar sits one pixel higher than border and thickness alone would put it; the
    // vertical bar allows for that pixel below.
    const S32 y = c(h - b - t - 1);
    mLeftArrowRect.set(c(t), y, c(a), c(b));
    mRightArrowRect.set(c(w - a - t - (mHasVScrollBar ? b : 0)), y, c(a), c(b));
    mHTrackRect.set(c(t + a), y, c(mRightArrowRect.point.x - t - a), c(b));
  }
  if (mHasVScrollBar)
  {
    const S32 x = c(w - b - t);
    mUpArrowRect.set(x, c(t), c(b), c(a));
    // With height 200, border 1 and arrows and bars of 16, the horizontal bar starts at 182. The
    // down arrow then starts at 200 - 16 - 1 - 17 = 166 and ends exactly there; without a
    // horizontal bar it starts at 183.
    mDownArrowRect.set(x, c(h - a - t - (mHasHScrollBar ? b + 1 : 0)), c(b), c(a));
    mVTrackRect.set(x, c(t + a), c(b), c(mDownArrowRect.point.y - t - a));
  }
}

// Derives size and position of the thumbs from the current offset. It must run after each change
// of offset or layout, and a disabled bar keeps stale thumb values.
void GuiScrollCtrl::calcThumbs()
{
  if (mHBarEnabled)
  {
    const S32 trough = mHTrackRect.extent.x;
    if (mUseConstantHeightThumb)
      mHThumbSize = mBaseThumbSize;
    else
      mHThumbSize = scaledAtLeast(trough, mContentExt.x, mChildExt.x, mBaseThumbSize);
    mHThumbPos = mAddSatS32(scaled(S64(trough) - mHThumbSize, mChildRelPos.x, S64(mChildExt.x) - mContentExt.x),
                             mHTrackRect.point.x);
  }
  if (mVBarEnabled)
  {
    // With a track of 149 starting at 17, content of 182 and a child of 500, the thumb is 149 *
    // 182 / 500 = 54 long. At offset 100 it lies at 95 * 100 / 318 = 29 into the track, so at 46.
    const S32 trough = mVTrackRect.extent.y;
    if (mUseConstantHeightThumb)
      mVThumbSize = mBaseThumbSize;
    else
      mVThumbSize = scaledAtLeast(trough, mContentExt.y, mChildExt.y, mBaseThumbSize);
    mVThumbPos = mAddSatS32(scaled(S64(trough) - mVThumbSize, mChildRelPos.y, S64(mChildExt.y) - mContentExt.y),
                             mVTrackRect.point.y);
  }
}

//---------------------------------------------------------------------------------------------------------------
// Scrolling

void GuiScrollCtrl::scrollTo(S32 x, S32 y)
{
  if (empty())
    return;
  setUpdate();
  const S64 maxX = S64(mChildExt.x) - mContentExt.x;
  const S64 maxY = S64(mChildExt.y) - mContentExt.y;
  // The upper limit is applied before the lower one, so a child smaller than the content, whose
  // maximum is negative, ends at 0.
  const S32 newX = clampToS32(std::max<S64>(std::min<S64>(x, maxX), 0));
  const S32 newY = clampToS32(std::max<S64>(std::min<S64>(y, maxY), 0));
  // Children move against the scroll direction: going from offset 100 to 130 shifts them by -30.
  const Point2I delta(mChildRelPos.x - newX, mChildRelPos.y - newY);
  if (delta.x != 0 || delta.y != 0)
  {
    moveChildren(delta);
    mChildPos.x += delta.x;
    mChildPos.y += delta.y;
  }
  mChildRelPos.set(newX, newY);
  calcThumbs();
}

void GuiScrollCtrl::scrollDelta(S32 dx, S32 dy)
{
  // Added in 64 bits, so a large step saturates and scrollTo then clamps it to the range.
  scrollTo(clampToS32(S64(mChildRelPos.x) + dx), clampToS32(S64(mChildRelPos.y) + dy));
}

// Scrolls by the least amount that shows the rectangle, which is given in the same coordinates as
// the scroll offset, not relative to the visible part.
void GuiScrollCtrl::scrollRectVisible(RectI rect)
{
  // Trimmed to the content so that a rectangle too large to fit shows its start. One of 300 at
  // position 200 in a content of 182 counts as 182, giving an overshoot of 200 from offset 0,
  // which puts its top at the top edge.
  rect.extent.x = std::min(rect.extent.x, mContentExt.x);
  rect.extent.y = std::min(rect.extent.y, mContentExt.y);
  auto along = [](S32 pos, S32 ext, S32 scroll, S32 content) -> S32 {
    if (pos < scroll)
      return pos - scroll;
    // How far the end lies past the visible end: position 200 and extent 20 against offset 0 and
    // content 182 give 38.
    const S64 overshoot = (S64(pos) + ext) - (S64(scroll) + content);
    return overshoot > 0 ? clampToS32(overshoot) : 0;
  };
  const S32 dx = along(rect.point.x, rect.extent.x, mChildRelPos.x, mContentExt.x);
  const S32 dy = along(rect.point.y, rect.extent.y, mChildRelPos.y, mContentExt.y);
  if (dx == 0 && dy == 0)
    return;
  scrollDelta(dx, dy);
}

// Performs one step for a region. Thumbs and None match no case and do nothing, which lets
// onMouseDown call this for whatever was hit.
void GuiScrollCtrl::scrollByRegion(Region region)
{
  setUpdate();
  if (empty())
    return;
  GuiControl* child = static_cast<GuiControl*>(first());
  // These values stand if the child does not overwrite them.
  U32 rowHeight = 30, columnWidth = 30;
  child->getScrollLineSizes(&rowHeight, &columnWidth);
  const S32 row = clampToS32(rowHeight), column = clampToS32(columnWidth);
  // A page leaves one row of the old view visible: content of 182 and rows of 30 give 152. When a
  // row is as tall as the content or taller, the step falls back to 1 so that paging still moves.
  const S32 pageHeight = row < mContentExt.y ? mContentExt.y - row : 1;
  const S32 pageWidth = column < mContentExt.x ? mContentExt.x - column : 1;

  if (mVBarEnabled)
  {
    switch (region)
    {
    case UpArrow: scrollDelta(0, -row); return;
    case DownArrow: scrollDelta(0, row); return;
    case UpPage: scrollDelta(0, -pageHeight); return;
    case DownPage: scrollDelta(0, pageHeight); return;
    default: break;
    }
  }
  if (mHBarEnabled)
  {
    switch (region)
    {
    case LeftArrow: scrollDelta(-column, 0); return;
    case RightArrow: scrollDelta(column, 0); return;
    case LeftPage: scrollDelta(-pageWidth, 0); return;
    case RightPage: scrollDelta(pageWidth, 0); return;
    default: break;
    }
  }
}

// Takes a point in local coordinates. A bar must be both shown and enabled to be hit, so a click
// on a greyed bar gives None.
GuiScrollCtrl::Region GuiScrollCtrl::findHitRegion(const Point2I& pt)
{
  if (mHasVScrollBar && mVBarEnabled)
  {
    if (mUpArrowRect.pointInRect(pt))
      return UpArrow;
    if (mDownArrowRect.pointInRect(pt))
      return DownArrow;
    if (mVTrackRect.pointInRect(pt))
    {
      // Thumb bounds are half-open: a thumb at 46 with size 54 owns 46 to 99, and 100 already
      // pages down.
      if (pt.y < mVThumbPos)
        return UpPage;
      if (pt.y < mVThumbPos + mVThumbSize)
        return VertThumb;
      return DownPage;
    }
  }
  if (mHasHScrollBar && mHBarEnabled)
  {
    if (mLeftArrowRect.pointInRect(pt))
      return LeftArrow;
    if (mRightArrowRect.pointInRect(pt))
      return RightArrow;
    if (mHTrackRect.pointInRect(pt))
    {
      if (pt.x < mHThumbPos)
        return LeftPage;
      if (pt.x < mHThumbPos + mHThumbSize)
        return HorizThumb;
      return RightPage;
    }
  }
  return None;
}

// Keeps the border and the bars for this control, so that a child reaching under them does not
// take their clicks. The child margin is not excluded and goes to the normal search.
GuiControl* GuiScrollCtrl::findHitControl(const Point2I& pt, S32 initialLayer)
{
  const S32 t = borderThickness();
  if (pt.x < t || pt.y < t)
    return this;
  if (pt.x < mBounds.extent.x - t - (mHasVScrollBar ? mBarThickness : 0) &&
      pt.y < mBounds.extent.y - t - (mHasHScrollBar ? mBarThickness : 0))
    return Parent::findHitControl(pt, initialLayer);
  return this;
}

//---------------------------------------------------------------------------------------------------------------
// Mouse and keys

void GuiScrollCtrl::onMouseDown(const GuiEvent& event)
{
  mouseLock();
  setUpdate();
  const Point2I pt = globalToLocalCoord(event.mousePoint);
  mCurHitRegion = findHitRegion(pt);
  mStateDepressed = true;
  // Set into the future so that the first repeat waits. After an arrow press at 1000 this holds
  // 1500, and the first repeat needs a time above 1520; a trough needs one above 1700.
  mLastUpdated = Platform::getVirtualMilliseconds() + RepeatDelayMs;
  // The first step happens on the press itself; onPreRender adds only the repeats.
  scrollByRegion(mCurHitRegion);
  if (mCurHitRegion == VertThumb)
  {
    // The anchor is the offset to return to when the drag leaves its zone, and it also fixes the
    // other axis during the drag.
    mChildRelPosAnchor = mChildRelPos;
    // Where in the thumb it was grabbed: a click at 60 on a thumb at 46 gives 14. Without it the
    // thumb's top would jump to the pointer.
    mThumbMouseDelta = pt.y - mVThumbPos;
  }
  else if (mCurHitRegion == HorizThumb)
  {
    mChildRelPosAnchor = mChildRelPos;
    mThumbMouseDelta = pt.x - mHThumbPos;
  }
}

void GuiScrollCtrl::onMouseDragged(const GuiEvent& event)
{
  setUpdate();
  const Point2I pt = globalToLocalCoord(event.mousePoint);
  if (mCurHitRegion != VertThumb && mCurHitRegion != HorizThumb)
  {
    // Sliding off the pressed arrow or trough pauses the repeats, and sliding back resumes them,
    // because the region itself is kept.
    mStateDepressed = findHitRegion(pt) == mCurHitRegion;
    return;
  }

  const bool vertical = mCurHitRegion == VertThumb;
  const RectI& track = vertical ? mVTrackRect : mHTrackRect;
  // The zone in which the drag holds: the track grown by the tolerance on every side.
  const S64 left = S64(track.point.x) - mDragTolerance, top = S64(track.point.y) - mDragTolerance;
  const S64 right = S64(track.point.x) + track.extent.x + mDragTolerance;
  const S64 bottom = S64(track.point.y) + track.extent.y + mDragTolerance;
  if (pt.x < left || pt.x >= right || pt.y < top || pt.y >= bottom)
  {
    // Outside the zone the view returns to where the drag began, but the drag goes on and takes
    // hold again when the pointer comes back.
    scrollTo(mChildRelPosAnchor.x, mChildRelPosAnchor.y);
    return;
  }

  const S32 newPos = clampToS32(S64(vertical ? pt.y : pt.x) - mThumbMouseDelta);
  // Needed because pixels are coarser than offsets. At offset 100 the thumb is at 46, but mapping
  // 46 back gives 318 * 29 / 95 = 97, so without this test a drag that has not moved would shift
  // the view.
  if (newPos == (vertical ? mVThumbPos : mHThumbPos))
    return;
  if (vertical)
  {
    // A track no longer than its thumb has no room to drag in.
    const S64 room = S64(mVTrackRect.extent.y) - mVThumbSize;
    if (room <= 0)
      return;
    // The inverse of calcThumbs: the thumb dragged to 60 on a track at 17 with 95 free gives 318 *
    // 43 / 95 = 143. Positions before or past the track need no check, as scrollTo clamps the
    // result.
    scrollTo(mChildRelPosAnchor.x,
             scaled(S64(mChildExt.y) - mContentExt.y, S64(newPos) - mVTrackRect.point.y, room));
  }
  else
  {
    const S64 room = S64(mHTrackRect.extent.x) - mHThumbSize;
    if (room <= 0)
      return;
    scrollTo(scaled(S64(mChildExt.x) - mContentExt.x, S64(newPos) - mHTrackRect.point.x, room),
             mChildRelPosAnchor.y);
  }
}

void GuiScrollCtrl::onMouseUp(const GuiEvent&)
{
  mouseUnlock();
  setUpdate();
  mCurHitRegion = None;
  mStateDepressed = false;
}

void GuiScrollCtrl::onPreRender()
{
  Parent::onPreRender();
  // Depends on the order of Region: arrows first, then pages, with the thumbs and None after
  // RightPage. Adding an enumerator in between changes what repeats.
  if (!mStateDepressed || mCurHitRegion > RightPage)
    return;
  const U32 now = Platform::getVirtualMilliseconds();
  // Wrap-safe difference: negative until the first repeat is due.
  const S32 since = S32(now - mLastUpdated);
  const S32 interval = mCurHitRegion <= RightArrow ? ArrowRepeatMs : PageRepeatMs;
  if (since > 0 && since > interval)
  {
    // Restarted from the current time, so a slow frame gives one step and not a burst of missed
    // ones.
    mLastUpdated = now;
    scrollByRegion(mCurHitRegion);
  }
}

bool GuiScrollCtrl::onMouseWheelUp(const GuiEvent& event)
{
  if (!mAwake || !mVisible)
    return false;
  // Compared after the step to find out whether anything moved.
  const Point2I before = mChildPos;
  scrollByRegion((event.modifier & SI_CTRL) ? UpPage : UpArrow);
  // Hover states follow the moved content.
  for (SimObjectPtr<GuiControl>& child : getChildSnapshot())
    if (child)
      child->onMouseMove(event);
  // At the end of the range, or with nothing to scroll, the event goes to the parent, so that an
  // outer scroll control can take over from an inner one.
  if (before == mChildPos)
  {
    GuiControl* parent = getParent();
    return parent ? parent->onMouseWheelUp(event) : false;
  }
  return true;
}

bool GuiScrollCtrl::onMouseWheelDown(const GuiEvent& event)
{
  if (!mAwake || !mVisible)
    return false;
  const Point2I before = mChildPos;
  scrollByRegion((event.modifier & SI_CTRL) ? DownPage : DownArrow);
  for (SimObjectPtr<GuiControl>& child : getChildSnapshot())
    if (child)
      child->onMouseMove(event);
  if (before == mChildPos)
  {
    GuiControl* parent = getParent();
    return parent ? parent->onMouseWheelDown(event) : false;
  }
  return true;
}

bool GuiScrollCtrl::onKeyDown(const GuiEvent& event)
{
  // Keys are taken only when the field asks for it. They then count as handled even if the view is
  // at its end and does not move, unlike the wheel.
  if (mWillFirstRespond)
  {
    switch (event.keyCode)
    {
    case KEY_PAGE_DOWN: scrollByRegion(DownPage); return true;
    case KEY_PAGE_UP: scrollByRegion(UpPage); return true;
    case KEY_LEFT: scrollByRegion(LeftArrow); return true;
    case KEY_UP: scrollByRegion(UpArrow); return true;
    case KEY_RIGHT: scrollByRegion(RightArrow); return true;
    case KEY_DOWN: scrollByRegion(DownArrow); return true;
    default: break;
    }
  }
  return Parent::onKeyDown(event);
}

//---------------------------------------------------------------------------------------------------------------
// Drawing

void GuiScrollCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  const RectI bounds(offset, mBounds.extent);
  if (profile)
  {
    if (profile->mOpaque)
      dglDrawRectFill(bounds, profile->mFillColor);
    if (profile->mBorder)
      renderFilledBorder(bounds, profile->mBorderColor, profile->mFillColor);
  }
  drawBorder(offset, isFirstResponder());

  if (mHasVScrollBar)
    drawVScrollBar(offset);
  if (mHasHScrollBar)
    drawHScrollBar(offset);
  if (mHasVScrollBar && mHasHScrollBar)
    drawScrollCorner(offset);

  // The child is drawn last and clipped to the content area, so a scrolled child cannot paint over
  // the bars or the border.
  RectI content(mAddSat(offset, mContentPos), mContentExt);
  if (content.intersect(updateRect))
  {
    dglSetClipRect(content);
    // The offset passed is the control's own, because the children's positions already include the
    // content position and the scrolling.
    renderChildControls(offset, content);
  }
}

// Draws nothing here; onRender calls it after the background and before the bars.
void GuiScrollCtrl::drawBorder(const Point2I&, bool) {}

// Draws from top to bottom with pos as a moving pen: arrow, trough, thumb, trough, arrow. The
// order matters, as each piece starts where the last one ended.
void GuiScrollCtrl::drawVScrollBar(const Point2I& offset)
{
  if (!hasBarBitmaps())
  {
    drawPlainVScrollBar(offset);
    return;
  }
  const RectI* r = mBitmapBounds.address();
  dglClearBitmapModulation();
  Point2I pos(offset.x + mUpArrowRect.point.x, offset.y + mUpArrowRect.point.y);

  // BmpDisabled and BmpHilite are added to a piece's base index to pick its variant. Disabled is
  // tested first and wins over pressed.
  S32 piece = !mVBarEnabled ? BmpUp + BmpDisabled : isPressed(UpArrow) ? BmpUp + BmpHilite : BmpUp;
  dglDrawBitmapSR(mTextureHandle, pos, r[piece]);
  pos.y += mArrowLength;

  // A stretched piece down to `end`, at its bitmap width; nothing when it has no length.
  auto stretchDown = [&](S32 index, S32 end) {
    if (end - pos.y > 0)
      dglDrawBitmapStretchSR(mTextureHandle, RectI(pos.x, pos.y, r[index].extent.x, end - pos.y), r[index]);
    // The pen never moves back, so an end that lies above it leaves no gap and no negative height.
    pos.y = std::max(pos.y, end);
  };

  // A disabled bar has no thumb, so its trough runs in one piece down to the arrow.
  S32 end = mVBarEnabled ? offset.y + mVThumbPos : offset.y + mDownArrowRect.point.y;
  piece = !mVBarEnabled ? BmpVPage + BmpDisabled : isPressed(UpPage) ? BmpVPage + BmpHilite : BmpVPage;
  stretchDown(piece, end);

  if (mVBarEnabled)
  {
    const bool thumbPressed = isPressed(VertThumb);
    piece = thumbPressed ? BmpVThumbTopCap + BmpHilite : BmpVThumbTopCap;
    dglDrawBitmapSR(mTextureHandle, pos, r[piece]);
    pos.y += r[piece].extent.y;

    const S32 bottomCap = thumbPressed ? BmpVThumbBottomCap + BmpHilite : BmpVThumbBottomCap;
    // The middle stops where the bottom cap must begin: a thumb at 46 with size 54 and a cap of 8
    // gives 92. At the least size there is no length left and only the caps are drawn.
    end = offset.y + mVThumbPos + mVThumbSize - r[bottomCap].extent.y;
    stretchDown(thumbPressed ? BmpVThumb + BmpHilite : BmpVThumb, end);

    dglDrawBitmapSR(mTextureHandle, pos, r[bottomCap]);
    pos.y += r[bottomCap].extent.y;

    end = offset.y + mVTrackRect.point.y + mVTrackRect.extent.y - 1;
    stretchDown(isPressed(DownPage) ? BmpVPage + BmpHilite : BmpVPage, end);
  }

  piece = !mVBarEnabled ? BmpDown + BmpDisabled : isPressed(DownArrow) ? BmpDown + BmpHilite : BmpDown;
  dglDrawBitmapSR(mTextureHandle, pos, r[piece]);
}

// The same walk as drawVScrollBar, turned to run from left to right; a change to one usually
// belongs in the other.
void GuiScrollCtrl::drawHScrollBar(const Point2I& offset)
{
  if (!hasBarBitmaps())
  {
    drawPlainHScrollBar(offset);
    return;
  }
  const RectI* r = mBitmapBounds.address();
  dglClearBitmapModulation();
  Point2I pos(offset.x + mLeftArrowRect.point.x, offset.y + mLeftArrowRect.point.y);

  S32 piece = !mHBarEnabled ? BmpLeft + BmpDisabled : isPressed(LeftArrow) ? BmpLeft + BmpHilite : BmpLeft;
  dglDrawBitmapSR(mTextureHandle, pos, r[piece]);
  pos.x += mArrowLength;

  auto stretchRight = [&](S32 index, S32 end) {
    if (end - pos.x > 0)
      dglDrawBitmapStretchSR(mTextureHandle, RectI(pos.x, pos.y, end - pos.x, r[index].extent.y), r[index]);
    pos.x = std::max(pos.x, end);
  };

  S32 end = mHBarEnabled ? offset.x + mHThumbPos : offset.x + mRightArrowRect.point.x;
  piece = !mHBarEnabled ? BmpHPage + BmpDisabled : isPressed(LeftPage) ? BmpHPage + BmpHilite : BmpHPage;
  stretchRight(piece, end);

  if (mHBarEnabled)
  {
    const bool thumbPressed = isPressed(HorizThumb);
    piece = thumbPressed ? BmpHThumbLeftCap + BmpHilite : BmpHThumbLeftCap;
    dglDrawBitmapSR(mTextureHandle, pos, r[piece]);
    pos.x += r[piece].extent.x;

    const S32 rightCap = thumbPressed ? BmpHThumbRightCap + BmpHilite : BmpHThumbRightCap;
    end = offset.x + mHThumbPos + mHThumbSize - r[rightCap].extent.x;
    stretchRight(thumbPressed ? BmpHThumb + BmpHilite : BmpHThumb, end);

    dglDrawBitmapSR(mTextureHandle, pos, r[rightCap]);
    pos.x += r[rightCap].extent.x;

    end = offset.x + mHTrackRect.point.x + mHTrackRect.extent.x - 1;
    stretchRight(isPressed(RightPage) ? BmpHPage + BmpHilite : BmpHPage, end);
  }

  piece = !mHBarEnabled ? BmpRight + BmpDisabled : isPressed(RightArrow) ? BmpRight + BmpHilite : BmpRight;
  dglDrawBitmapSR(mTextureHandle, pos, r[piece]);
}

void GuiScrollCtrl::drawScrollCorner(const Point2I& offset)
{
  // The right arrow leaves room for the vertical bar, so its right edge is the left edge of the
  // square where the bars meet. This holds only while both bars are shown, which onRender checks.
  const Point2I at(offset.x + mRightArrowRect.point.x + mRightArrowRect.extent.x,
                   offset.y + mRightArrowRect.point.y);
  if (hasBarBitmaps())
  {
    dglClearBitmapModulation();
    dglDrawBitmapSR(mTextureHandle, at, mBitmapBounds[BmpResize]);
  }
  else if (GuiControlProfile* profile = mProfile)
    dglDrawRectFill(RectI(at, Point2I(mBarThickness, mBarThickness)), profile->mFillColorNA);
}

// Empty rectangles are skipped, which happens when the control is too small to leave the piece any
// room.
void GuiScrollCtrl::drawPlainPiece(const RectI& rect, bool pressed)
{
  GuiControlProfile* profile = mProfile;
  if (!profile || !rect.isValidRect())
    return;
  if (pressed)
    renderLoweredBox(rect, profile);
  else
    renderRaisedBox(rect, profile);
}

// Without bar pieces: arrows and thumbs are bevelled boxes (sunken while held), troughs are filled with the
// profile's "fillColorNA", or "fillColorHL" while a page region is held.
void GuiScrollCtrl::drawPlainVScrollBar(const Point2I& offset)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  auto at = [&](const RectI& r) { return RectI(offset.x + r.point.x, offset.y + r.point.y, r.extent.x, r.extent.y); };
  const RectI track = at(mVTrackRect);
  if (track.isValidRect())
  {
    dglDrawRectFill(track, profile->mFillColorNA);
    if (mVBarEnabled && (isPressed(UpPage) || isPressed(DownPage)))
    {
      const S32 thumbTop = offset.y + mVThumbPos, thumbEnd = thumbTop + mVThumbSize;
      // The highlight covers only the side being paged. With a track from 17 to 166 and a thumb
      // from 46 to 100 that is 29 pixels above or 66 below.
      const RectI held = isPressed(UpPage) ? RectI(track.point.x, track.point.y, track.extent.x, thumbTop - track.point.y)
                                           : RectI(track.point.x, thumbEnd, track.extent.x,
                                                   track.point.y + track.extent.y - thumbEnd);
      if (held.isValidRect())
        dglDrawRectFill(held, profile->mFillColorHL);
    }
  }
  // Arrows are drawn even when the bar is disabled, but the thumb only when there is something to
  // scroll.
  drawPlainPiece(at(mUpArrowRect), isPressed(UpArrow));
  drawPlainPiece(at(mDownArrowRect), isPressed(DownArrow));
  if (mVBarEnabled)
    drawPlainPiece(RectI(offset.x + mVTrackRect.point.x, offset.y + mVThumbPos, mVTrackRect.extent.x, mVThumbSize),
                   isPressed(VertThumb));
}

void GuiScrollCtrl::drawPlainHScrollBar(const Point2I& offset)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  auto at = [&](const RectI& r) { return RectI(offset.x + r.point.x, offset.y + r.point.y, r.extent.x, r.extent.y); };
  const RectI track = at(mHTrackRect);
  if (track.isValidRect())
  {
    dglDrawRectFill(track, profile->mFillColorNA);
    if (mHBarEnabled && (isPressed(LeftPage) || isPressed(RightPage)))
    {
      const S32 thumbLeft = offset.x + mHThumbPos, thumbEnd = thumbLeft + mHThumbSize;
      // The held part runs from the track's left end to the thumb, or from the thumb's end to the
      // track's right end.
      const RectI held = isPressed(LeftPage)
                             ? RectI(track.point.x, track.point.y, thumbLeft - track.point.x, track.extent.y)
                             : RectI(thumbEnd, track.point.y, track.point.x + track.extent.x - thumbEnd, track.extent.y);
      if (held.isValidRect())
        dglDrawRectFill(held, profile->mFillColorHL);
    }
  }
  drawPlainPiece(at(mLeftArrowRect), isPressed(LeftArrow));
  drawPlainPiece(at(mRightArrowRect), isPressed(RightArrow));
  if (mHBarEnabled)
    drawPlainPiece(RectI(offset.x + mHThumbPos, offset.y + mHTrackRect.point.y, mHThumbSize, mHTrackRect.extent.y),
                   isPressed(HorizThumb));
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(GuiScrollCtrl, scrollToTop, void, 2, 2,
              "() Use the scrollToTop method to scroll the scroll control to the top of the child content "
              "area.\n@return No return value.\n@sa scrollToBottom")
{
  // Returns the horizontal offset to 0 too, not only the vertical one.
  object->scrollTo(0, 0);
}

ConsoleMethod(GuiScrollCtrl, scrollToBottom, void, 2, 2,
              "() Use the scrollToBottom method to scroll the scroll control to the bottom of the child content "
              "area.\n@return No return value.\n@sa scrollToTop")
{
  // The largest S32 stands for the end, since scrollTo clamps it to the last valid offset. The
  // horizontal offset goes to 0.
  object->scrollTo(0, 0x7FFFFFFF);
}

ConsoleMethod(GuiScrollCtrl, setScrollPosition, void, 4, 4,
              "(x, y) - scrolls the scroll control to the specified position.")
{
  // Out-of-range values are clamped by scrollTo, so a position read back may differ from the one
  // set.
  object->scrollTo(Con::parseInt(argv[2]), Con::parseInt(argv[3]));
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionX, S32, 2, 2,
              "() - get the current x scroll position of the scroll control.")
{
  return object->getChildRelPos().x;
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionY, S32, 2, 2,
              "() - get the current y scroll position of the scroll control.")
{
  return object->getChildRelPos().y;
}
