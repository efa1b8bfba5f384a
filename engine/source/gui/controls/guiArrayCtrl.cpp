#include "gui/controls/guiArrayCtrl.h"

#include "console/console.h"
#include "dgl/dgl.h"
#include "dgl/dglScissorClip.h"
#include "gui/containers/guiScrollCtrl.h"
#include "math/mMathFn.h"
#include "platform/platformInput.h"

#include <cstdio>

IMPLEMENT_CONOBJECT(GuiArrayCtrl);

namespace {

/// The first cell along one axis that reaches the update rectangle's near edge: the smallest index whose cell
/// ends at or beyond it (cells start at origin, each size pixels long); 0 when the first cell already does.
S32 firstVisibleCell(S32 updateStart, S32 origin, S32 size)
{
  // Cell k ends at origin + (k + 1) * size; it is skipped while that end lies before updateStart.
  const S64 skipBefore = S64(updateStart) - S64(origin) - S64(size);
  if (skipBefore <= 0)
    return 0;
  const S64 first = (skipBefore + size - 1) / size; // the smallest k with k * size >= skipBefore
  return first > 0x7FFFFFFF ? 0x7FFFFFFF : S32(first);
}

} // namespace

GuiArrayCtrl::GuiArrayCtrl()
{
  mActive = true;
  mIsContainer = true;
}

// ---- selection -------------------------------------------------------------------------------------------------

void GuiArrayCtrl::onCellSelected(Point2I cell)
{
  char x[32];
  char y[32];
  std::snprintf(x, sizeof x, "%g", F64(cell.x));
  std::snprintf(y, sizeof y, "%g", F64(cell.y));
  SimObjectPtr<GuiArrayCtrl> self(this);
  Con::executef(this, 3, "onSelect", x, y);
  if (self)
    execConsoleCallback();
}

void GuiArrayCtrl::onCellHighlighted(Point2I) {}

void GuiArrayCtrl::setSize(Point2I newSize)
{
  mSize = newSize;
  // Computed in 64 bits: a huge grid gives the largest extent rather than a wrapped one.
  auto span = [](S32 count, S32 cell, S32 header) {
    const S64 value = S64(count) * S64(cell) + S64(header);
    return S32(value > 0x7fffffff ? 0x7fffffff : value < -0x7fffffff ? -0x7fffffff : value);
  };
  resize(getPosition(), Point2I(span(mSize.x, mCellSize.x, mHeaderDim.x), span(mSize.y, mCellSize.y, mHeaderDim.y)));
}

bool GuiArrayCtrl::selectCell(S32 x, S32 y)
{
  const Point2I cell(x, y);
  if (!cellInGrid(cell))
  {
    mSelectedCell.set(-1, -1);
    return false;
  }
  mSelectedCell = cell;
  scrollSelectionVisible();
  // The selection callbacks may delete the control.
  SimObjectPtr<GuiArrayCtrl> self(this);
  onCellSelected(cell);
  if (self)
    setUpdate();
  return true;
}

void GuiArrayCtrl::scrollCellVisible(Point2I cell)
{
  GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
  if (!scroll || !cellInGrid(cell))
    return;
  scroll->scrollRectVisible(RectI(cell.x * mCellSize.x + mHeaderDim.x, cell.y * mCellSize.y + mHeaderDim.y,
                                  mCellSize.x, mCellSize.y));
}

Point2I GuiArrayCtrl::cellUnderPoint(const Point2I& globalPoint)
{
  Point2I pt = globalToLocalCoord(globalPoint);
  pt.x -= mHeaderDim.x;
  pt.y -= mHeaderDim.y;
  // Cells without width or height hold no point.
  Point2I cell;
  cell.x = (pt.x < 0 || mCellSize.x <= 0) ? -1 : pt.x / mCellSize.x;
  cell.y = (pt.y < 0 || mCellSize.y <= 0) ? -1 : pt.y / mCellSize.y;
  return cell;
}

void GuiArrayCtrl::updateCell(Point2I cell)
{
  setUpdateRegion(Point2I(cell.x * mCellSize.x + mHeaderDim.x, cell.y * mCellSize.y + mHeaderDim.y), mCellSize);
}

// ---- wake and sleep --------------------------------------------------------------------------------------------

bool GuiArrayCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  if (mProfile)
    mFont = mProfile->mFont;
  return true;
}

void GuiArrayCtrl::onSleep()
{
  // The script's "onSleep", raised by the base, may delete the control.
  SimObjectPtr<GuiControl> self(this);
  Parent::onSleep();
  if (!self)
    return;
  mFont = Resource<GFont>();
}

// ---- drawing ---------------------------------------------------------------------------------------------------

void GuiArrayCtrl::renderColumnHeaders(Point2I offset, Point2I parentOffset, Point2I headerDim)
{
  if (!mProfile || mProfile->mBorder == 0)
    return;
  const RectI rect(offset.x + headerDim.x, parentOffset.y, getExtent().x - headerDim.x, headerDim.y);
  dglDrawRectFill(rect, mProfile->mBorderColor);
}

void GuiArrayCtrl::renderRowHeader(Point2I offset, Point2I parentOffset, Point2I headerDim, Point2I cell)
{
  const ColorI colour = (cell.x % 2) ? ColorI(255, 0, 0, 255) : ColorI(0, 255, 0, 255);
  dglDrawRectFill(RectI(parentOffset.x, offset.y, headerDim.x, mCellSize.y), colour);
}

void GuiArrayCtrl::renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
  ColorI colour(U8(255 * (cell.x & 1)), U8(255 * (cell.y & 1)), U8(255 * ((cell.x + cell.y) & 1)), 255);
  if (selected)
    colour.set(255, 0, 0, 255);
  else if (mouseOver)
    colour.set(0, 0, 255, 255);
  dglDrawRectFill(RectI(offset, mCellSize), colour);
}

void GuiArrayCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControl* parent = getParent();
  if (!parent)
    return;
  const Point2I parentOffset = parent->localToGlobalCoord(Point2I(0, 0));
  RectI clip = updateRect;

  if (mHeaderDim.y > 0)
  {
    RectI header(parentOffset.x + mHeaderDim.x, parentOffset.y, updateRect.extent.x, mHeaderDim.y);
    if (header.intersect(clip))
    {
      dglSetClipRect(header);
      renderColumnHeaders(offset, parentOffset, mHeaderDim);
      // The cells start at the headers' bottom row; the clip keeps its bottom edge.
      const S32 bottom = clip.point.y + clip.extent.y;
      clip.point.y = header.point.y + header.extent.y - 1;
      clip.extent.y = bottom - clip.point.y;
    }
    offset.y += mHeaderDim.y;
  }
  // Row headers stay at the parent's left edge, outside the cells' clip rectangle: they are clipped by what the
  // column headers left of the update rectangle.
  const RectI rowHeaderClip = clip;
  if (mHeaderDim.x > 0)
  {
    const S32 left = parentOffset.x + mHeaderDim.x;
    if (clip.point.x < left)
    {
      clip.extent.x -= left - clip.point.x;
      clip.point.x = left;
    }
    offset.x += mHeaderDim.x;
  }

  // Cells without area draw nothing (and a walk over them would never leave the update rectangle).
  if (mCellSize.x <= 0 || mCellSize.y <= 0)
    return;
  bool cellArea = false;

  const S32 updateBottom = updateRect.point.y + updateRect.extent.y;
  const S32 updateRight = updateRect.point.x + updateRect.extent.x;
  // Only the rows and columns that reach into the update rectangle are walked: the first one is found by
  // division rather than by stepping over the rows above it, so a frame costs the same for ten rows or a million.
  const S32 firstRow = firstVisibleCell(updateRect.point.y, offset.y, mCellSize.y);
  const S32 firstColumn = firstVisibleCell(updateRect.point.x, offset.x, mCellSize.x);
  for (S32 j = firstRow; j < mSize.y; j++)
  {
    const S64 rowTop64 = S64(offset.y) + S64(j) * mCellSize.y;
    if (rowTop64 >= updateBottom)
      break;
    const S32 rowTop = S32(rowTop64);

    if (mHeaderDim.x > 0)
    {
      RectI rowHeader(parentOffset.x, rowTop, mHeaderDim.x, mCellSize.y);
      if (rowHeader.intersect(rowHeaderClip))
      {
        dglSetClipRect(rowHeader);
        renderRowHeader(Point2I(0, rowTop), Point2I(parentOffset.x, rowTop), mHeaderDim, Point2I(0, j));
      }
    }

    for (S32 i = firstColumn; i < mSize.x; i++)
    {
      const S64 cellLeft64 = S64(offset.x) + S64(i) * mCellSize.x;
      if (cellLeft64 >= updateRight)
        break;
      const Point2I cellOffset(S32(cellLeft64), rowTop);
      RectI cellRect(cellOffset, mCellSize);
      if (!cellRect.intersect(clip))
        continue;
      // Each cell is clipped to itself by the scissor test inside a viewport of the whole cell area: the same
      // pixels as a viewport of the cell's own, without a viewport change per cell.
      if (!cellArea)
      {
        dglSetClipRect(clip);
        cellArea = true;
      }
      dglSetScissorClip(cellRect);
      const Point2I cell(i, j);
      renderCell(cellOffset, cell, cell == mSelectedCell, cell == mMouseOverCell);
    }
    // A row header's clip rectangle replaced the cells' viewport.
    if (mHeaderDim.x > 0)
      cellArea = false;
  }
  dglEndScissorClip();
}

// ---- mouse -----------------------------------------------------------------------------------------------------

void GuiArrayCtrl::onMouseDown(const GuiEvent& event)
{
  if (!mActive || !mAwake || !mVisible)
    return;
  const Point2I cell = cellUnderPoint(event.mousePoint);
  if (!cellInGrid(cell))
    return;
  const Point2I previous = mSelectedCell;
  SimObjectPtr<GuiArrayCtrl> self(this);
  selectCell(cell.x, cell.y);
  if (!self)
    return;
  // A double click on the selected cell runs the alternate command.
  if (event.mouseClickCount > 1 && previous == mSelectedCell && mAltConsoleCommand && *mAltConsoleCommand)
    Con::evaluate(mAltConsoleCommand, false);
}

void GuiArrayCtrl::onRightMouseDown(const GuiEvent& event)
{
  if (!mActive || !mAwake || !mVisible)
    return;
  const Point2I cell = cellUnderPoint(event.mousePoint);
  if (!cellInGrid(cell))
    return;
  char x[32];
  char y[32];
  char point[64];
  std::snprintf(x, sizeof x, "%d", cell.x);
  std::snprintf(y, sizeof y, "%d", cell.y);
  std::snprintf(point, sizeof point, "%d %d", event.mousePoint.x, event.mousePoint.y);
  Con::executef(this, 4, "onRightMouseDown", x, y, point);
}

void GuiArrayCtrl::onMouseMove(const GuiEvent& event)
{
  const Point2I cell = cellUnderPoint(event.mousePoint);
  if (cell != mMouseOverCell)
  {
    if (mMouseOverCell.x != -1)
      updateCell(mMouseOverCell);
    if (!cellInGrid(cell))
      mMouseOverCell.set(-1, -1);
    else
    {
      updateCell(cell);
      mMouseOverCell = cell;
    }
  }
  onCellHighlighted(mMouseOverCell);
}

void GuiArrayCtrl::onMouseDragged(const GuiEvent& event)
{
  GuiArrayCtrl::onMouseMove(event);
}

void GuiArrayCtrl::onMouseEnter(const GuiEvent& event)
{
  const Point2I cell = cellUnderPoint(event.mousePoint);
  if (!cellInGrid(cell))
    return;
  mMouseOverCell = cell;
  updateCell(cell);
  onCellHighlighted(cell);
}

void GuiArrayCtrl::onMouseLeave(const GuiEvent&)
{
  updateCell(mMouseOverCell);
  mMouseOverCell.set(-1, -1);
  onCellHighlighted(mMouseOverCell);
}

// ---- keys ------------------------------------------------------------------------------------------------------

bool GuiArrayCtrl::onKeyDown(const GuiEvent& event)
{
  if (!mVisible || !mActive || !mAwake)
    return true;

  S32 page = 1;
  GuiControl* parent = getParent();
  if (parent && mCellSize.y >= 1)
  {
    page = parent->getExtent().y / mCellSize.y - 1;
    if (page < 1)
      page = 1;
  }

  Point2I move(0, 0);
  bool absolute = false;
  Point2I target(0, 0);
  switch (event.keyCode)
  {
  case KEY_PAGE_DOWN: move.set(0, page); break;
  case KEY_PAGE_UP: move.set(0, -page); break;
  case KEY_END: absolute = true; target.set(0, mSize.y - 1); break;
  case KEY_HOME: absolute = true; target.set(0, 0); break;
  case KEY_LEFT: move.set(-1, 0); break;
  case KEY_UP: move.set(0, -1); break;
  case KEY_RIGHT: move.set(1, 0); break;
  case KEY_DOWN: move.set(0, 1); break;
  default: return Parent::onKeyDown(event);
  }

  if (mSize.x < 1 || mSize.y < 1)
    return true;
  if (absolute)
  {
    selectCell(target.x, target.y);
    return true;
  }
  Point2I cell(0, 0);
  if (mSelectedCell.x != -1 && mSelectedCell.y != -1)
  {
    cell.x = mClamp(mSelectedCell.x + move.x, 0, mSize.x - 1);
    cell.y = mClamp(mSelectedCell.y + move.y, 0, mSize.y - 1);
  }
  selectCell(cell.x, cell.y);
  return true;
}
