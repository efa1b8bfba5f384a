#include "gui/containers/guiControlArrayControl.h"

#include "console/consoleTypes.h"
#include "math/mPixelMath.h"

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
  // not reach (a short list, or after a -1) are 0 wide at the running start. Only the columns some child sits in
  // are computed: a column count far beyond the number of children costs no more than one column per child.
  // Starts and row offsets are summed in 64 bits and held to the pixel range, so no field value overflows.
  const U32 columns = U32(mCols);
  const U32 used = columns < size() ? columns : size();
  std::vector<S32> starts(used, 0), widths(used, 0);
  S64 running = 0;
  bool ended = false;
  for (U32 i = 0; i < used; ++i)
  {
    starts[i] = mClampToS32(running);
    if (ended || i >= mColumnSizes.size())
      continue;
    const S32 width = mColumnSizes[i];
    if (width == -1)
    {
      widths[i] = mClampToS32(S64(mBounds.extent.x) - starts[i]);
      ended = true;
      continue;
    }
    widths[i] = width;
    running = S64(starts[i]) + width + mColSpacing;
  }

  std::vector<SimObjectPtr<GuiControl>> children;
  for (U32 k = 0; k < size(); ++k)
    children.emplace_back(dynamic_cast<GuiControl*>((*this)[k]));
  const S64 rowStep = S64(mRowSize) + mRowSpacing;
  for (U32 k = 0; k < children.size(); ++k)
  {
    GuiControl* child = children[k];
    if (!child)
      continue;
    const U32 column = k % columns;
    const S64 row = S64(k / columns);
    child->resize(Point2I(starts[column], mClampToS32(row * rowStep)), Point2I(widths[column], mRowSize));
  }
}
