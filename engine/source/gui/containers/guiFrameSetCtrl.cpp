/*
 * Divides its area into a grid of frames, filled row by row with its children, and lets the user
 * drag the dividers between them. Two offset lists hold where each column and row starts, and
 * balanceFrames turns them into child positions; resizes, drags, added children and the script
 * methods all change the lists first and then call it. findHitRegion tells which divider is under
 * the cursor and stores its index and the grip point, which onMouseDragged uses until endDrag
 * clears the index. Per-child limits and border states live in mFrameDetails, filled by addObject
 * and emptied by removeObject.
 */
#include "gui/containers/guiFrameSetCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "math/mPixelMath.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT(GuiFrameSetCtrl);

namespace {

const EnumTable::Enums sBorderStateEnums[] = {
  {GuiFrameSetCtrl::FRAME_STATE_ON, "alwaysOn"},
  {GuiFrameSetCtrl::FRAME_STATE_OFF, "alwaysOff"},
  {GuiFrameSetCtrl::FRAME_STATE_AUTO, "dynamic"},
};
const EnumTable sBorderStateTable(3, sBorderStateEnums);

/// The platform cursor shapes over the dividers.
enum : S32
{
  CursorResizeHorizontal = 3,
  CursorResizeVertical = 4,
  CursorMove = 5,
};

} // namespace

GuiFrameSetCtrl::GuiFrameSetCtrl()
{
  mIsContainer = true;
  // One offset in each list means one column and one row, so a new control has a single frame.
  mColumnOffsets.push_back(0);
  mRowOffsets.push_back(0);
}

void GuiFrameSetCtrl::initPersistFields()
{
  Parent::initPersistFields();
  // The two lists are exposed as plain fields, so a script can write them without any check; that
  // is why the methods that use them call keepFirstOffsets first.
  addField("columns", TypeS32Vector, Offset(mColumnOffsets, GuiFrameSetCtrl));
  addField("rows", TypeS32Vector, Offset(mRowOffsets, GuiFrameSetCtrl));
  addField("borderWidth", TypeS32, Offset(mFramesetDetails.mBorderWidth, GuiFrameSetCtrl));
  addField("borderColor", TypeColorI, Offset(mFramesetDetails.mBorderColor, GuiFrameSetCtrl));
  addField("borderEnable", TypeEnum, Offset(mFramesetDetails.mBorderEnable, GuiFrameSetCtrl), 1, &sBorderStateTable);
  addField("borderMovable", TypeEnum, Offset(mFramesetDetails.mBorderMovable, GuiFrameSetCtrl), 1,
           &sBorderStateTable);
  addField("autoBalance", TypeBool, Offset(mAutoBalance, GuiFrameSetCtrl));
  addField("fudgeFactor", TypeS32, Offset(mFudgeFactor, GuiFrameSetCtrl));
}

// The match is exact and case-sensitive; a null or unknown name gives -1, which callers take as
// "leave the state alone".
S32 GuiFrameSetCtrl::frameStateOf(const char* text)
{
  for (const EnumTable::Enums& row : sBorderStateEnums)
    if (text && std::strcmp(text, row.label) == 0)
      return row.index;
  return -1;
}

void GuiFrameSetCtrl::keepFirstOffsets()
{
  // The first column and row start at the control's own edges; a file or script may have left the lists empty.
  if (mColumnOffsets.empty())
    mColumnOffsets.push_back(0);
  if (mRowOffsets.empty())
    mRowOffsets.push_back(0);
  mColumnOffsets[0] = 0;
  mRowOffsets[0] = 0;
}

Vector<GuiControl*> GuiFrameSetCtrl::frames()
{
  Vector<GuiControl*> list;
  // Members that are no controls are skipped, so a position in this list is the frame number used
  // for the grid.
  for (U32 i = 0; i < size(); ++i)
    if (GuiControl* control = dynamic_cast<GuiControl*>((*this)[i]))
      list.push_back(control);
  return list;
}

GuiFrameSetCtrl::FrameDetail* GuiFrameSetCtrl::detailOf(GuiControl* child)
{
  // Details are keyed by the child and not by its place in the grid, so they stay with the child
  // when the order changes. Null is never stored as a key and so finds nothing.
  auto found = mFrameDetails.find(child);
  return found == mFrameDetails.end() ? nullptr : &found->second;
}

GuiFrameSetCtrl::FrameDetail* GuiFrameSetCtrl::frameDetail(U32 index)
{
  // A negative number from a script arrives here as a very large unsigned one and is refused by
  // the same test.
  if (index >= size())
    return nullptr;
  return detailOf(dynamic_cast<GuiControl*>((*this)[index]));
}

void GuiFrameSetCtrl::addObject(SimObject* object)
{
  GuiControl* control = dynamic_cast<GuiControl*>(object);
  // Asked before the base adds the object, because afterwards every accepted child is a member. A
  // child added again keeps the details a script has set for it.
  const bool wasMember = control && control->getGroup() == this;
  // The child's "onWake" may delete it, or this control.
  SimObjectPtr<GuiControl> self(this);
  SimObjectPtr<GuiControl> child(control);
  Parent::addObject(object);
  if (!self)
    return;
  // Details are made only if the child still exists and really ended up in this control; they
  // start from the child's own minimum extent.
  if (child && !wasMember && control->getGroup() == this)
  {
    FrameDetail detail;
    detail.mMinExtent = control->getMinExtent();
    mFrameDetails[control] = detail;
  }
  // While asleep nothing is laid out here; onWake does it for all the children at once.
  if (mAwake)
    balanceFrames(false);
}

void GuiFrameSetCtrl::removeObject(SimObject* object)
{
  // Erased while the pointer still names this child, so that a later control at the same address
  // cannot inherit its details.
  if (GuiControl* control = dynamic_cast<GuiControl*>(object))
    mFrameDetails.erase(control);
  Parent::removeObject(object);
}

bool GuiFrameSetCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  balanceFrames(false);
  return true;
}

void GuiFrameSetCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  keepFirstOffsets();
  if (mAutoBalance)
  {
    // Offsets keep their proportions; a side that was 0 long gives no proportion to keep.
    const Point2I oldExtent = mBounds.extent;
    if (oldExtent.x != 0)
    {
      // This must run before Parent::resize, which replaces the old extent. Growing from 400 to
      // 600 gives the ratio 1.5, so an offset of 200 becomes 300. The loop starts at 1 because the
      // first offset stays 0.
      const F32 ratio = F32(newExtent.x) / F32(oldExtent.x);
      for (U32 i = 1; i < mColumnOffsets.size(); ++i)
        mColumnOffsets[i] = mSaturateS32(F64(mColumnOffsets[i]) * ratio);
    }
    if (oldExtent.y != 0)
    {
      const F32 ratio = F32(newExtent.y) / F32(oldExtent.y);
      for (U32 i = 1; i < mRowOffsets.size(); ++i)
        mRowOffsets[i] = mSaturateS32(F64(mRowOffsets[i]) * ratio);
    }
  }
  Parent::resize(newPosition, newExtent);
  // With auto-balancing the offsets are already scaled and only the minimum extents are applied;
  // without it the columns and rows are spread evenly again.
  balanceFrames(!mAutoBalance);
}

// Works in two steps: first the offsets are settled, then each child is sized from them. With
// spread they are all recomputed to equal shares; without it they are kept and only moved back
// where minimum extents need room.
void GuiFrameSetCtrl::balanceFrames(bool spread)
{
  keepFirstOffsets();
  const S32 columns = S32(mColumnOffsets.size());
  const S32 rows = S32(mRowOffsets.size());
  // Offsets, the border width and minimum extents are field values of any size: the sums below are taken in 64
  // bits and held to the pixel range.
  const S64 border = mFramesetDetails.mBorderWidth;
  const Point2I extent = mBounds.extent;
  Vector<GuiControl*> children = frames();
  const S32 frameCount = S32(children.size());

  // A place without a child, or a child without details, counts as having no minimum.
  auto minExtentOf = [&](S32 frame) {
    FrameDetail* detail = frame < frameCount ? detailOf(children[U32(frame)]) : nullptr;
    return detail ? detail->mMinExtent : Point2I(0, 0);
  };

  // The minimum extents are applied only when the children fill the grid exactly; with any other
  // number the offsets are used as they stand.
  if (!spread && frameCount == columns * rows)
  {
    // The last frames keep their minimum extent inside the control; the offsets before them give way in turn.
    S32 i = columns - 1;
    // With an extent of 300, offsets 0, 150, 250 and minimum widths of 100, the last column
    // overflows by 50 and moves to 200. The one before then overflows by 50 and moves to 100, and
    // the first fits exactly. The result is 0, 100, 200.
    S64 overflow = S64(minExtentOf(i).x) + mColumnOffsets[U32(i)] - extent.x;
    // Stops before index 0, so the first column never leaves the control's edge even if the
    // minimum widths do not fit together.
    while (i > 0 && overflow > 0)
    {
      mColumnOffsets[U32(i)] = mClampToS32(mColumnOffsets[U32(i)] - overflow);
      --i;
      overflow = S64(minExtentOf(i).x) + mColumnOffsets[U32(i)] - mColumnOffsets[U32(i + 1)];
    }
    i = rows - 1;
    // The same walk for the rows, upward from the last; columns * i is the first frame of row i,
    // whose minimum height counts for the row.
    overflow = S64(minExtentOf(columns * i).y) + mRowOffsets[U32(i)] - extent.y;
    while (i > 0 && overflow > 0)
    {
      mRowOffsets[U32(i)] = mClampToS32(mRowOffsets[U32(i)] - overflow);
      --i;
      overflow = S64(minExtentOf(columns * i).y) + mRowOffsets[U32(i)] - mRowOffsets[U32(i + 1)];
    }
  }
  else if (spread)
  {
    // A width of 320 with 3 columns and a border of 10 leaves (320 - 20) / 3 = 100 for each
    // column, and the offsets become 0, 110 and 220. An offset marks where a frame starts; the
    // border lies in the pixels just before it.
    const F32 columnWidth = F32(extent.x - border * (columns - 1)) / F32(columns);
    const F32 rowHeight = F32(extent.y - border * (rows - 1)) / F32(rows);
    for (S32 k = 0; k < columns; ++k)
      mColumnOffsets[U32(k)] = mSaturateS32(F32(k) * (columnWidth + F32(border)));
    for (S32 k = 0; k < rows; ++k)
      mRowOffsets[U32(k)] = mSaturateS32(F32(k) * (rowHeight + F32(border)));
  }

  // Placement goes over references: a resize may run scripts that delete children.
  std::vector<SimObjectPtr<GuiControl>> held(children.begin(), children.end());
  for (S32 k = 0; k < S32(held.size()); ++k)
  {
    GuiControl* child = held[size_t(k)];
    if (!child)
      continue;
    const S32 column = k % columns;
    const S32 row = k / columns;
    // Children beyond the grid are put at the lower right corner, just outside the control's area,
    // until a column or row is added for them.
    if (row >= rows)
    {
      child->resize(extent, Point2I(64, 64));
      continue;
    }
    const Point2I position(mColumnOffsets[U32(column)], mRowOffsets[U32(row)]);
    // Each frame ends one border before the next offset, and the last one at the control's edge:
    // with 0, 110, 220 and a border of 10, the first ends at 100 and the third at 320. The
    // difference may be negative before it is clamped, as when two offsets are equal.
    const S64 right = column + 1 < columns ? mColumnOffsets[U32(column + 1)] - border : extent.x;
    const S64 bottom = row + 1 < rows ? mRowOffsets[U32(row + 1)] - border : extent.y;
    child->resize(position, Point2I(mClampToS32(right - position.x), mClampToS32(bottom - position.y)));
  }
}

// Looks for a column divider and a row divider separately, so that finding both means the cursor
// is on a crossing. A divider has the index of the column or row that starts after it, which is
// why the searches begin at 1 and -1 means none.
GuiFrameSetCtrl::Region GuiFrameSetCtrl::findHitRegion(const Point2I& point)
{
  keepFirstOffsets();
  const S64 border = mFramesetDetails.mBorderWidth;
  mCurVerticalHit = -1;
  mCurHorizontalHit = -1;
  for (U32 k = 1; k < mColumnOffsets.size(); ++k)
    if (point.x >= mColumnOffsets[k] - border && point.x < mColumnOffsets[k])
    {
      mCurVerticalHit = S32(k);
      // For an offset of 110 and a border of 10 the divider covers 100 to 109. A press at 104
      // stores -6, and a drag to 124 then gives 124 + 6 = 130, so the divider does not jump to the
      // cursor.
      mLocOnBorder.x = mSubSatS32(point.x, mColumnOffsets[k]);
      break;
    }
  for (U32 k = 1; k < mRowOffsets.size(); ++k)
    if (point.y >= mRowOffsets[k] - border && point.y < mRowOffsets[k])
    {
      mCurHorizontalHit = S32(k);
      mLocOnBorder.y = mSubSatS32(point.y, mRowOffsets[k]);
      break;
    }
  if (mCurVerticalHit >= 0 && mCurHorizontalHit >= 0)
    return DIVIDER_INTERSECTION;
  if (mCurVerticalHit >= 0)
    return VERTICAL_DIVIDER;
  if (mCurHorizontalHit >= 0)
    return HORIZONTAL_DIVIDER;
  return NONE;
}

void GuiFrameSetCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent)
{
  const Region region = findHitRegion(globalToLocalCoord(lastGuiEvent.mousePoint));
  S32 shape = -1;
  if (region == VERTICAL_DIVIDER)
    shape = CursorResizeHorizontal;
  else if (region == HORIZONTAL_DIVIDER)
    shape = CursorResizeVertical;
  else if (region == DIVIDER_INTERSECTION)
    shape = CursorMove;
  if (shape < 0)
  {
    Parent::getCursor(cursor, showCursor, lastGuiEvent);
    return;
  }
  // The platform cursor is changed only when the shape differs. A shape pushed earlier is popped
  // first, so the cursor stack does not grow as the mouse moves from one divider to another; -1
  // means none is pushed.
  if (smCursorChanged != shape)
  {
    if (smCursorChanged != -1)
      Input::popCursor();
    Input::pushCursor(shape);
    smCursorChanged = shape;
  }
}

void GuiFrameSetCtrl::onMouseDown(const GuiEvent& event)
{
  // A drag needs visible borders as well as movable ones; either state set to off refuses it for
  // the whole control. Single frames are checked later, in onMouseDragged.
  if (mFramesetDetails.mBorderEnable == FRAME_STATE_OFF || mFramesetDetails.mBorderMovable == FRAME_STATE_OFF)
    return;
  mCurHitRegion = findHitRegion(globalToLocalCoord(event.mousePoint));
  if (mCurHitRegion == NONE)
    return;
  mouseLock();
  setFirstResponder();
  setUpdate();
}

void GuiFrameSetCtrl::endDrag()
{
  // The region is the sign of a running drag: once it is NONE, onMouseDragged and onMouseUp do
  // nothing, even if more events arrive.
  mCurHitRegion = NONE;
  mCurVerticalHit = -1;
  mCurHorizontalHit = -1;
  mouseUnlock();
  setUpdate();
}

void GuiFrameSetCtrl::onMouseUp(const GuiEvent&)
{
  if (mCurHitRegion != NONE)
    endDrag();
}

void GuiFrameSetCtrl::onMouseDragged(const GuiEvent& event)
{
  if (mCurHitRegion == NONE)
    return;
  keepFirstOffsets();
  const S32 columns = S32(mColumnOffsets.size());
  const S32 rows = S32(mRowOffsets.size());
  Vector<GuiControl*> children = frames();
  // Children beyond the grid touch no divider, so their states and limits must not count.
  const S32 frameCount = std::min(S32(children.size()), columns * rows);

  // Frames next to the held divider that may not move stop the drag, or keep only the other direction of a
  // crossing.
  for (S32 f = 0; f < frameCount && mCurHitRegion != NONE; ++f)
  {
    FrameDetail* detail = detailOf(children[U32(f)]);
    if (!detail || detail->mBorderMovable != FRAME_STATE_OFF)
      continue;
    const S32 column = f % columns, row = f / columns;
    // Divider k lies between columns k - 1 and k, so divider 1 concerns the frames in columns 0
    // and 1, in every row.
    const bool nextToColumn = mCurVerticalHit >= 1 && (column == mCurVerticalHit - 1 || column == mCurVerticalHit);
    const bool nextToRow = mCurHorizontalHit >= 1 && (row == mCurHorizontalHit - 1 || row == mCurHorizontalHit);
    if (mCurHitRegion == DIVIDER_INTERSECTION)
    {
      // On a crossing, a fixed frame that touches both dividers ends the drag. One that touches
      // only one of them, possible with more than two columns or rows, releases that divider and
      // leaves the other moving.
      if (nextToColumn && nextToRow)
        endDrag();
      else if (nextToColumn)
      {
        mCurHitRegion = HORIZONTAL_DIVIDER;
        mCurVerticalHit = -1;
      }
      else if (nextToRow)
      {
        mCurHitRegion = VERTICAL_DIVIDER;
        mCurHorizontalHit = -1;
      }
    }
    else if ((mCurHitRegion == VERTICAL_DIVIDER && nextToColumn) ||
             (mCurHitRegion == HORIZONTAL_DIVIDER && nextToRow))
      endDrag();
  }
  if (mCurHitRegion == NONE)
    return;

  const S64 border = mFramesetDetails.mBorderWidth;
  const Point2I extent = mBounds.extent;
  const Point2I cursor = globalToLocalCoord(event.mousePoint);
  auto minExtentOf = [&](S32 frame) {
    FrameDetail* detail = frame < frameCount ? detailOf(children[U32(frame)]) : nullptr;
    return detail ? detail->mMinExtent : Point2I(0, 0);
  };

  // The index was found at the press, and a script may have shortened the lists since; it is
  // checked again before it is used.
  if (mCurVerticalHit >= 1 && mCurVerticalHit < columns &&
      (mCurHitRegion == VERTICAL_DIVIDER || mCurHitRegion == DIVIDER_INTERSECTION))
  {
    const S32 k = mCurVerticalHit;
    const S64 leftEdge = mColumnOffsets[U32(k - 1)];
    // With offsets 0, 110, 220 and a border of 10, divider 1 has the edges 0 and 210. Minimum
    // widths of 50 on both sides narrow its range to 50 to 160, so a drag that asks for 210 stops
    // at 160.
    const S64 rightEdge = k + 1 < columns ? mColumnOffsets[U32(k + 1)] - border : extent.x;
    S64 lower = k == 1 ? border : leftEdge + border;
    S64 upper = rightEdge;
    // A divider runs through all the rows, so the largest minimum width found on each side decides
    // how far it may go.
    for (S32 row = 0; row < rows; ++row)
    {
      lower = std::max(lower, leftEdge + minExtentOf(row * columns + k - 1).x);
      upper = std::min(upper, rightEdge - minExtentOf(row * columns + k).x);
    }
    S64 offset = S64(cursor.x) - mLocOnBorder.x;
    offset = std::max(offset, lower);
    // Applied last, so if the minimum extents leave no room and the limits cross, the upper one
    // wins: 180 and 150 give 150.
    offset = std::min(offset, upper);
    mColumnOffsets[U32(k)] = mClampToS32(offset);
  }
  if (mCurHorizontalHit >= 1 && mCurHorizontalHit < rows &&
      (mCurHitRegion == HORIZONTAL_DIVIDER || mCurHitRegion == DIVIDER_INTERSECTION))
  {
    const S32 k = mCurHorizontalHit;
    const S64 topEdge = mRowOffsets[U32(k - 1)];
    const S64 bottomEdge = k + 1 < rows ? mRowOffsets[U32(k + 1)] - border : extent.y;
    S64 lower = k == 1 ? border : topEdge + border;
    S64 upper = bottomEdge;
    for (S32 column = 0; column < columns; ++column)
    {
      // The frames above the divider are those of row k - 1, the ones below those of row k; in a
      // grid 3 wide, divider 1 compares frames 0 to 2 with frames 3 to 5.
      lower = std::max(lower, topEdge + minExtentOf((k - 1) * columns + column).y);
      upper = std::min(upper, bottomEdge - minExtentOf(k * columns + column).y);
    }
    S64 offset = S64(cursor.y) - mLocOnBorder.y;
    offset = std::max(offset, lower);
    offset = std::min(offset, upper);
    mRowOffsets[U32(k)] = mClampToS32(offset);
  }
  // The drag has changed only the offsets; this call sizes the children to match.
  balanceFrames(false);
}

void GuiFrameSetCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  keepFirstOffsets();
  const RectI rect(offset, mBounds.extent);
  GuiControlProfile* profile = mProfile;
  if (profile && profile->mOpaque)
    dglDrawRectFill(rect, profile->mFillColor);

  if (mFramesetDetails.mBorderEnable != FRAME_STATE_OFF)
  {
    const S64 w = mFramesetDetails.mBorderWidth;
    const S64 fudge = mFudgeFactor;
    const ColorI& color = mFramesetDetails.mBorderColor;
    // Each strip ends where its column starts: in a control at x 50, the offset 110 and a width of
    // 10 are drawn from 150 to 159. The fudge factor takes pixels off both ends, so 2 turns a
    // height of 200 into 196.
    for (U32 k = 1; k < mColumnOffsets.size(); ++k)
      dglDrawRectFill(RectI(mClampToS32(S64(offset.x) + mColumnOffsets[k] - w), mClampToS32(offset.y + fudge),
                            mClampToS32(w), mClampToS32(mBounds.extent.y - 2 * fudge)),
                      color);
    for (U32 k = 1; k < mRowOffsets.size(); ++k)
      dglDrawRectFill(RectI(mClampToS32(offset.x + fudge), mClampToS32(S64(offset.y) + mRowOffsets[k] - w),
                            mClampToS32(mBounds.extent.x - 2 * fudge), mClampToS32(w)),
                      color);
  }

  if (profile && profile->mBorder)
    dglDrawRect(rect, profile->mBorderColor);
  // The children are drawn last and so cover the fill, the dividers and the outline wherever they
  // overlap them.
  renderChildControls(offset, updateRect);
}

void GuiFrameSetCtrl::addColumn()
{
  // The 0 only makes the list longer; spreading recomputes every offset, so positions set by hand
  // or by dragging are lost.
  mColumnOffsets.push_back(0);
  balanceFrames(true);
}

void GuiFrameSetCtrl::addRow()
{
  mRowOffsets.push_back(0);
  balanceFrames(true);
}

bool GuiFrameSetCtrl::removeColumn()
{
  keepFirstOffsets();
  // The last column has to stay, since the layout divides by the number of columns. Removing a
  // column deletes no child: the others flow into the smaller grid, and any surplus goes outside
  // it.
  if (mColumnOffsets.size() <= 1)
    return false;
  mColumnOffsets.pop_back();
  balanceFrames(true);
  return true;
}

bool GuiFrameSetCtrl::removeRow()
{
  keepFirstOffsets();
  if (mRowOffsets.size() <= 1)
    return false;
  mRowOffsets.pop_back();
  balanceFrames(true);
  return true;
}

// ---- console methods ------------------------------------------------------------------------------------------

namespace {

/// frameBorder and frameMovable: with no state the frame's border goes back to automatic; an unknown state name
/// leaves it as it is.
void setFrameState(GuiFrameSetCtrl* object, S32 argc, const char** argv, S32 GuiFrameSetCtrl::FrameDetail::*state)
{
  // Text that is no number reads as 0 and so means the first child.
  GuiFrameSetCtrl::FrameDetail* detail = object->frameDetail(U32(std::atoi(argv[2])));
  if (!detail)
    return;
  // The count includes the method name and the object, so 3 means that only the index was given.
  if (argc == 3)
    detail->*state = GuiFrameSetCtrl::FRAME_STATE_AUTO;
  else if (const S32 named = GuiFrameSetCtrl::frameStateOf(argv[3]); named >= 0)
    detail->*state = named;
}

} // namespace

ConsoleMethod(GuiFrameSetCtrl, frameBorder, void, 3, 4,
              "( index [ , enable = true ] ) Use the frameBorder method to change the frame's enable state.\n"
              "This function is not working as of this writing\n"
              "@param index Frame index to enable/disable/enable \x96 Currently a boolean, but should actually be a "
              "string: alwaysOn, alwaysOff, dynamic.\n@return No return value.")
{
  setFrameState(object, argc, argv, &GuiFrameSetCtrl::FrameDetail::mBorderEnable);
}

ConsoleMethod(GuiFrameSetCtrl, frameMovable, void, 3, 4,
              "( index [ , enable = true ] ) Use the frameMovable method to change the frame's draggable state.\n"
              "This function is not working as of this writing\n"
              "@param index Frame index to enable/disable/enable \x96 Currently a boolean, but should actually be a "
              "string: alwaysOn, alwaysOff, dynamic.\n@return No return value.")
{
  setFrameState(object, argc, argv, &GuiFrameSetCtrl::FrameDetail::mBorderMovable);
}

ConsoleMethod(GuiFrameSetCtrl, frameMinExtent, void, 5, 5,
              "(index, w, h ) Use the frameMinExtent method to set the minimum extent allowed for a frame.\n"
              "These minimum extents do not prevent a parent control from collapsing the frame control and its "
              "frames. These limits apply to dragging and resizing as is done with the frames' draggable borders\n"
              "@param index The frame number.\n@param w Minimum width in pixels.\n@param h Minimum height in "
              "pixels.\n@return No return value.")
{
  GuiFrameSetCtrl::FrameDetail* detail = object->frameDetail(U32(std::atoi(argv[2])));
  if (!detail)
    return;
  // Negative sizes become 0. The new limit takes effect at the next layout or drag, because
  // nothing is laid out here.
  detail->mMinExtent.set(std::max(0, std::atoi(argv[3])), std::max(0, std::atoi(argv[4])));
}

ConsoleMethod(GuiFrameSetCtrl, addColumn, void, 2, 2,
              "() Use the addColumn method to add another column to the control.\n"
              "The current contents of the GUIFrameCtrl may shift to fill the new column. New columns are added on "
              "the right of the control.\n@return No return value.\n@sa addRow, removeColumn, removeRow")
{
  object->addColumn();
}

ConsoleMethod(GuiFrameSetCtrl, addRow, void, 2, 2,
              "() Use the addRow method to add another row to the control.\n"
              "The current contents of the GUIFrameCtrl may shift to fill the new row. New rows are added on the "
              "bottom of the control.\n@return No return value.\n@sa addColumn, removeColumn, removeRow")
{
  object->addRow();
}

ConsoleMethod(GuiFrameSetCtrl, removeColumn, void, 2, 2,
              "() Use the removeColumn method to remove a column from the right side of the control.\n"
              "Columns are removed right to left.\n@return No return value.\n@sa addColumn, addRow, removeRow")
{
  // Fails only when a single column is left.
  if (!object->removeColumn())
    Con::errorf(ConsoleLogEntry::General, "No columns exist to remove");
}

ConsoleMethod(GuiFrameSetCtrl, removeRow, void, 2, 2,
              "() Use the removeRow method to remove the bottom row from the control.\n"
              "Rows are removed bottom to top.\n@return No return value.\n@sa addColumn, addRow, removeColumn")
{
  if (!object->removeRow())
    Con::errorf(ConsoleLogEntry::General, "No rows exist to remove");
}

ConsoleMethod(GuiFrameSetCtrl, getColumnCount, S32, 2, 2,
              "() Use the getColumnCount method to determine the number of columns in this control.\n"
              "@return Returns an integer value equal to the number of columns in this frame.\n@sa getRowCount")
{
  return S32(object->columnOffsets().size());
}

ConsoleMethod(GuiFrameSetCtrl, getRowCount, S32, 2, 2,
              "() Use the getRowCount method to determine the number of rows in this control.\n"
              "@return Returns an integer value equal to the number of rows in this frame.\n@sa getColumnCount")
{
  return S32(object->rowOffsets().size());
}

ConsoleMethod(GuiFrameSetCtrl, getColumnOffset, S32, 3, 3,
              "( column ) Use the getColumnOffset method to determine the current pixel location of the specified "
              "column.\nColumn 0 is the first column on the left side of frame 0. Column 1 is on the right side of "
              "frame 0 and the left side of frame 1, etc.\n@param column An integer value specifying the column to "
              "examine.\n@return Returns the pixel offset for the specified column.\n@sa getRowOffset, "
              "setColumnOffset, setRowOffset")
{
  const S32 index = std::atoi(argv[2]);
  Vector<S32>& offsets = object->columnOffsets();
  if (index < 0 || index >= S32(offsets.size()))
  {
    // The returned 0 is also the valid offset of column 0, so only the logged message tells a
    // script that the index was wrong.
    Con::errorf(ConsoleLogEntry::General, "Column index out of range");
    return 0;
  }
  return offsets[U32(index)];
}

ConsoleMethod(GuiFrameSetCtrl, getRowOffset, S32, 3, 3,
              "( row ) Use the getRowOffset method to determine the current pixel location of the specified row.\n"
              "Row 0 is the first row on the top of the first row of frames. Row 1 is below the first row of frames "
              "and above the second row of frames, etc. 1, etc.\n@param row An integer value specifying the row to "
              "examine.\n@return Returns the pixel offset for the specified row.\n@sa getColumnOffset, "
              "setColumnOffset, setRowOffset")
{
  const S32 index = std::atoi(argv[2]);
  Vector<S32>& offsets = object->rowOffsets();
  if (index < 0 || index >= S32(offsets.size()))
  {
    Con::errorf(ConsoleLogEntry::General, "Row index out of range");
    return 0;
  }
  return offsets[U32(index)];
}

namespace {

/// Stores an offset between its neighbours; the message names what went wrong.
const char* setOffset(Vector<S32>& offsets, S32 index, S32 offset, const char* rangeError, const char* offsetError)
{
  if (index < 0 || index >= S32(offsets.size()))
    return rangeError;
  // Being equal to a neighbour is allowed, which leaves a frame without width or height. With
  // offsets 0, 110, 220, index 1 accepts 0 to 220 and refuses 230; the last offset has no upper
  // limit here.
  if ((index > 0 && offset < offsets[U32(index - 1)]) ||
      (index + 1 < S32(offsets.size()) && offset > offsets[U32(index + 1)]))
    return offsetError;
  // The first offset is the control's own edge.
  if (index == 0 && offset != 0)
    return offsetError;
  offsets[U32(index)] = offset;
  return nullptr;
}

} // namespace

ConsoleMethod(GuiFrameSetCtrl, setColumnOffset, void, 4, 4,
              "( column , offset ) Use the setColumnOffset method to determine the current pixel location of the "
              "specified column.\nColumn 0 is the first column on the left side of frame 0. Column 1 is on the right "
              "side of frame 0 and the left side of frame 1, etc. The left-most and right-most columns cannot be "
              "moved.\n@param column An integer value specifying the column to examine.\n@param offset An integer "
              "value specifying the new column offset in pixels.\n@return No return value.\n@sa getColumnOffset, "
              "getRowOffset, setRowOffset")
{
  if (const char* error = setOffset(object->columnOffsets(), std::atoi(argv[2]), std::atoi(argv[3]),
                                    "Column index out of range", "Invalid column offset"))
  {
    Con::errorf(ConsoleLogEntry::General, "%s", error);
    return;
  }
  // Lays the frames out with the accepted offset, which may still be lowered here if the last
  // frame's minimum width would not fit.
  object->balanceFrames(false);
}

ConsoleMethod(GuiFrameSetCtrl, setRowOffset, void, 4, 4,
              "( row , offset ) Use the setRowOffset method to set the current pixel location of the specified row.\n"
              "Row 0 is the first row on the top of the first row of frames. Row 1 is below the first row of frames "
              "and above the second row of frames, etc. 1, etc. The bottom-most and top-most rows cannot be moved.\n"
              "@param row An integer value specifying the row to modify.\n@param offset An integer value specifying "
              "the new row offset in pixels.\n@return No return value.\n@sa getColumnOffset, getRowOffset, "
              "setColumnOffset")
{
  if (const char* error = setOffset(object->rowOffsets(), std::atoi(argv[2]), std::atoi(argv[3]),
                                    "Row index out of range", "Invalid row offset"))
  {
    Con::errorf(ConsoleLogEntry::General, "%s", error);
    return;
  }
  // As with the columns, minimum heights may move the accepted offset up again, so getRowOffset
  // can return less than was set.
  object->balanceFrames(false);
}
