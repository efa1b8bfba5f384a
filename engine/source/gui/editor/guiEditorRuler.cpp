/*
 * Paints a ruler by walking the pixels of its longer side that fall in the update rectangle and
 * asking tickStart what each one shows. The ruler value is the pixel less the child position of
 * the scroll control named in refCtrl. That control is looked up by name at every render, so no
 * pointer to it is kept, and a scroll shows at the ruler's next render.
 */
#include "gui/editor/guiEditorRuler.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "math/mPixelMath.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(GuiEditorRuler);

namespace {

const ColorI kTickColour(0, 0, 0, 255);
const ColorI kBackground(255, 255, 255, 255);
// All ticks end here and differ only in where they start, so a smaller start means a longer tick.
const S32 kTickEnd = 10;

} // namespace

GuiEditorRuler::GuiEditorRuler()
{
  mRefCtrl = StringTable::insert("");
}

void GuiEditorRuler::initPersistFields()
{
  Parent::initPersistFields();
  addField("refCtrl", TypeString, Offset(mRefCtrl, GuiEditorRuler));
}

S32 GuiEditorRuler::tickStart(S64 v)
{
  if (v % 10 != 0)
    return -1;
  // 100 must be tested before 20, since its multiples pass both tests. Negative values work too:
  // -40 gives 4.
  if (v % 100 == 0)
    return 1;
  if (v % 20 == 0)
    return 4;
  return 6;
}

void GuiEditorRuler::onRender(Point2I offset, const RectI& updateRect)
{
  dglDrawRectFill(updateRect, kBackground);
  Point2I scrolled(0, 0);
  GuiScrollCtrl* scroll = nullptr;
  if (mRefCtrl && *mRefCtrl && Sim::findObject(mRefCtrl, scroll))
    scrolled = scroll->getChildPos();

  // Only the ticks inside the update rectangle are drawn: a ruler may be any length, and a tick per pixel of a
  // huge one would take minutes.
  const Point2I& extent = mBounds.extent;
  // Cuts the range to pixels of the ruler, last excluded; first >= last means there is nothing to
  // draw.
  auto visible = [](S64 from, S64 to, S64 length, S64& first, S64& last) {
    first = std::max<S64>(0, from);
    last = std::min<S64>(length, to);
  };
  S64 first = 0, last = 0;
  // A square ruler takes the branch that runs down.
  if (extent.x > extent.y)
  {
    visible(S64(updateRect.point.x) - offset.x, S64(updateRect.point.x) + updateRect.extent.x - offset.x, extent.x,
            first, last);
    for (S64 i = first; i < last; ++i)
    {
      // With a child position of -30, pixel 70 has the value 100 and gets the longest tick.
      const S32 start = tickStart(i - scrolled.x);
      const S32 x = mClampToS32(offset.x + i);
      if (start >= 0)
        dglDrawRectFill(Point2I(x, mAddSatS32(offset.y, start)),
                        Point2I(mAddSatS32(x, 1), mAddSatS32(offset.y, kTickEnd)), kTickColour);
    }
  }
  else if (extent.y > 0)
  {
    visible(S64(updateRect.point.y) - offset.y, S64(updateRect.point.y) + updateRect.extent.y - offset.y, extent.y,
            first, last);
    for (S64 j = first; j < last; ++j)
    {
      const S32 start = tickStart(j - scrolled.y);
      const S32 y = mClampToS32(offset.y + j);
      if (start >= 0)
        dglDrawRectFill(Point2I(mAddSatS32(offset.x, start), y),
                        Point2I(mAddSatS32(offset.x, kTickEnd), mAddSatS32(y, 1)), kTickColour);
    }
  }
}
