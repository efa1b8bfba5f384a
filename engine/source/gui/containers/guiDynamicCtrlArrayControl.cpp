/*
 * Flows the visible children through a grid whose column count follows from the control's width,
 * then sets the control's height to match. updateChildControls does the layout, and adding a
 * child, a child's size change, a resize of the control and the script's refresh lead to it.
 * mResizing keeps the layout from starting again while it runs.
 */
#include "gui/containers/guiDynamicCtrlArrayControl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mPixelMath.h"

#include <algorithm>
#include <vector>

IMPLEMENT_CONOBJECT(GuiDynamicCtrlArrayControl);

GuiDynamicCtrlArrayControl::GuiDynamicCtrlArrayControl()
{
  mIsContainer = true;
}

void GuiDynamicCtrlArrayControl::initPersistFields()
{
  Parent::initPersistFields();
  addField("colCount", TypeS32, Offset(mCols, GuiDynamicCtrlArrayControl));
  addField("colSize", TypeS32, Offset(mColSize, GuiDynamicCtrlArrayControl));
  addField("rowSize", TypeS32, Offset(mRowSize, GuiDynamicCtrlArrayControl));
  addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiDynamicCtrlArrayControl));
  addField("colSpacing", TypeS32, Offset(mColSpacing, GuiDynamicCtrlArrayControl));
}

S32 GuiDynamicCtrlArrayControl::updateChildControls()
{
  // Cells of no width cannot be counted across the control.
  if (mResizing || mColSize <= 0)
    return mBounds.extent.y;
  // Sizing a child can report back through childResized; with the flag set, that nested call
  // returns the current height and changes nothing.
  mResizing = true;
  // A width of 200 with cells of 64 gives 3 columns; a control narrower than one cell still gets
  // 1, which keeps the division below valid.
  mCols = std::max(mBounds.extent.x / mColSize, 1);

  std::vector<SimObjectPtr<GuiControl>> children;
  for (U32 k = 0; k < size(); ++k)
    if (GuiControl* child = dynamic_cast<GuiControl*>((*this)[k]); child && child->isVisible())
      children.emplace_back(child);
  // Seven children in 3 columns end in row 2, so 64-pixel rows without gaps give a height of 192.
  // With no visible child it stays 0 and one row's height remains.
  S32 lastRow = 0;
  for (U32 n = 0; n < children.size(); ++n)
  {
    const S32 column = S32(n) % mCols;
    const S32 row = S32(n) / mCols;
    lastRow = row;
    if (GuiControl* child = children[n])
      child->resize(Point2I(mClampToS32(column * (S64(mColSize) + mColSpacing)),
                            mClampToS32(row * (S64(mRowSize) + mRowSpacing))),
                    Point2I(mColSize, mRowSize));
  }
  // Sizes and gaps are field values of any size: the places are held to the pixel range.
  mBounds.extent.y = mClampToS32((S64(mRowSize) + mRowSpacing) * (lastRow + 1));
  mResizing = false;
  return mBounds.extent.y;
}

void GuiDynamicCtrlArrayControl::inspectPostApply()
{
  resize(mBounds.point, mBounds.extent);
  Parent::inspectPostApply();
}

void GuiDynamicCtrlArrayControl::addObject(SimObject* object)
{
  // The child's "onWake" may delete this control.
  SimObjectPtr<GuiControl> self(this);
  Parent::addObject(object);
  if (self)
    updateChildControls();
}

void GuiDynamicCtrlArrayControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  if (empty())
  {
    Parent::resize(newPosition, newExtent);
    return;
  }
  SimObjectPtr<GuiControl> self(this);
  // Called before and after the bounds change, so that both the old and the new area are redrawn.
  setUpdate();
  mBounds.point = newPosition;
  mBounds.extent.set(std::max(newExtent.x, mMinExtent.x), std::max(newExtent.y, mMinExtent.y));
  if (GuiControl* parent = getParent())
    parent->childResized(this);
  if (!self)
    return;
  setUpdate();
  updateChildControls();
}

void GuiDynamicCtrlArrayControl::childResized(GuiControl*)
{
  updateChildControls();
}

ConsoleMethod(GuiDynamicCtrlArrayControl, refresh, void, 2, 2, "() Forces the child controls to recalculate")
{
  object->updateChildControls();
}
