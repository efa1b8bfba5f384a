#include "gui/containers/guiControlArrayControl.h"

#include "console/consoleTypes.h"

#include <vector>

IMPLEMENT_CONOBJECT(GuiControlArrayControl);

GuiControlArrayControl::GuiControlArrayControl()
{
  mIsContainer = true;
}

void GuiControlArrayControl::initPersistFields()
{
  Parent::initPersistFields();
  addField("colCount", TypeS32, Offset(mCols, GuiControlArrayControl));
  addField("colSizes", TypeS32Vector, Offset(mColumnSizes, GuiControlArrayControl));
  addField("rowSize", TypeS32, Offset(mRowSize, GuiControlArrayControl));
  addField("rowSpacing", TypeS32, Offset(mRowSpacing, GuiControlArrayControl));
  addField("colSpacing", TypeS32, Offset(mColSpacing, GuiControlArrayControl));
}

void GuiControlArrayControl::inspectPostApply()
{
  layOut();
}

void GuiControlArrayControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  Parent::resize(newPosition, newExtent);
  layOut();
}

void GuiControlArrayControl::layOut()
{
  if (mCols <= 0 || empty())
    return;
  // Column widths and starts; a width of -1 takes the rest of the width and ends the list. Columns the list does
  // not reach (a short list, or after a -1) are 0 wide at the running start.
  const U32 columns = U32(mCols);
  std::vector<S32> starts(columns, 0), widths(columns, 0);
  S32 running = 0;
  bool ended = false;
  for (U32 i = 0; i < columns; ++i)
  {
    starts[i] = running;
    if (ended || i >= mColumnSizes.size())
      continue;
    const S32 width = mColumnSizes[i];
    if (width == -1)
    {
      widths[i] = mBounds.extent.x - running;
      ended = true;
      continue;
    }
    widths[i] = width;
    running += width + mColSpacing;
  }

  std::vector<SimObjectPtr<GuiControl>> children;
  for (U32 k = 0; k < size(); ++k)
    children.emplace_back(dynamic_cast<GuiControl*>((*this)[k]));
  for (U32 k = 0; k < children.size(); ++k)
  {
    GuiControl* child = children[k];
    if (!child)
      continue;
    const U32 column = k % columns;
    const S32 row = S32(k / columns);
    child->resize(Point2I(starts[column], row * (mRowSize + mRowSpacing)), Point2I(widths[column], mRowSize));
  }
}
