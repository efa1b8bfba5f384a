/*
 * Nests outlines by their inset, 0 and 1 for held or on and 2 for highlighted, so both states can
 * show at once.
 */
#include "gui/buttons/guiBorderButtonCtrl.h"

#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBorderButtonCtrl);

void GuiBorderButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  if (mActive && profile)
  {
    const ColorI& color = profile->mFontColors[1];
    const RectI bounds(offset, mBounds.extent);
    // A 140 by 30 button gets a 136 by 26 outline.
    if (mHighlighted)
      dglDrawRect(RectI(offset.x + 2, offset.y + 2, mBounds.extent.x - 4, mBounds.extent.y - 4), color);
    if (mStateOn || mDepressed)
    {
      dglDrawRect(bounds, color);
      dglDrawRect(RectI(offset.x + 1, offset.y + 1, mBounds.extent.x - 2, mBounds.extent.y - 2), color);
    }
  }
  renderChildControls(offset, updateRect);
}
