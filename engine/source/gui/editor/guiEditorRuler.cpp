#include "gui/editor/guiEditorRuler.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/containers/guiScrollCtrl.h"

IMPLEMENT_CONOBJECT(GuiEditorRuler);

namespace {

const ColorI kTickColour(0, 0, 0, 255);
const ColorI kBackground(255, 255, 255, 255);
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

  const Point2I& extent = mBounds.extent;
  if (extent.x > extent.y)
  {
    for (S32 i = 0; i < extent.x; ++i)
    {
      const S32 start = tickStart(S64(i) - scrolled.x);
      if (start >= 0)
        dglDrawRectFill(Point2I(offset.x + i, offset.y + start), Point2I(offset.x + i + 1, offset.y + kTickEnd),
                        kTickColour);
    }
  }
  else if (extent.y > 0)
  {
    for (S32 j = 0; j < extent.y; ++j)
    {
      const S32 start = tickStart(S64(j) - scrolled.y);
      if (start >= 0)
        dglDrawRectFill(Point2I(offset.x + start, offset.y + j), Point2I(offset.x + kTickEnd, offset.y + j + 1),
                        kTickColour);
    }
  }
}
