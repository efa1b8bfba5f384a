/*
 * Chooses at each draw between the base control's full rendering and rendering only the children.
 */
#include "gui/controls/guiBackgroundCtrl.h"

IMPLEMENT_CONOBJECT(GuiBackgroundCtrl);

GuiBackgroundCtrl::GuiBackgroundCtrl()
{
  mIsContainer = true;
}

void GuiBackgroundCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  if (mDraw)
    Parent::onRender(offset, updateRect);
  else
    renderChildControls(offset, updateRect);
}
