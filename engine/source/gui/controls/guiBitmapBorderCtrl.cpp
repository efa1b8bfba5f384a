/*
 * Takes the texture and piece rectangles from the profile on waking, draws a frame from them
 * around the control, and lets both go on sleeping. The control stays awake only if the profile's
 * bitmap yields at least eight pieces, since drawing indexes the rectangles by the border
 * constants. The order of the pieces in the bitmap must therefore match those constants.
 */
#include "gui/controls/guiBitmapBorderCtrl.h"

#include "console/console.h"
#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapBorderCtrl);

GuiBitmapBorderCtrl::~GuiBitmapBorderCtrl() = default;

bool GuiBitmapBorderCtrl::onWake()
{
  // Created before the base wakes, so that held() can be asked afterwards. When it no longer
  // holds, the method leaves before touching the profile or its own members.
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  mTextureHandle = mProfile->mTextureHandle;
  if (mProfile->constructBitmapArray() < NumBitmaps)
  {
    Con::errorf("GuiBitmapBorderCtrl::onWake - the bitmap of profile %s has fewer than %d pieces.",
                mProfile->getName() ? mProfile->getName() : "", S32(NumBitmaps));
    // Asleep again, so that the tree lets the control go.
    onSleep();
    return false;
  }
  mBitmapBounds = mProfile->mBitmapArrayRects;
  return true;
}

void GuiBitmapBorderCtrl::onSleep()
{
  mTextureHandle = TextureHandle();
  mBitmapBounds.clear();
  // The base comes last because its sleep callback may run script that deletes the control; no
  // member is touched after it.
  Parent::onSleep();
}

void GuiBitmapBorderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  renderChildControls(offset, updateRect);
  // Children may leave a clip rectangle of their own behind, so the update rectangle is set again
  // before the frame is drawn.
  dglSetClipRect(updateRect);
  if (mBitmapBounds.size() < NumBitmaps)
    return;

  const RectI* r = mBitmapBounds.address();
  const S32 ox = offset.x, oy = offset.y, w = mBounds.extent.x, h = mBounds.extent.y;

  GuiControlProfile* profile = mProfile;
  if (profile && profile->mOpaque)
    dglDrawRectFill(RectI(ox + r[BorderLeft].extent.x, oy + r[BorderTop].extent.y,
                          w - r[BorderRight].extent.x - r[BorderLeft].extent.x,
                          h - r[BorderBottom].extent.y - r[BorderTop].extent.y),
                    profile->mFillColor);

  // Stretched edges give up one pixel at both ends along the stretch, so their neighbours do not bleed in.
  auto horizontal = [](const RectI& s) { return RectI(s.point.x + 1, s.point.y, s.extent.x - 2, s.extent.y); };
  // A left edge 20 pixels high at y 40 is sampled from y 41 for 18 rows, then stretched to the
  // full gap between the corners.
  auto vertical = [](const RectI& s) { return RectI(s.point.x, s.point.y + 1, s.extent.x, s.extent.y - 2); };

  dglClearBitmapModulation();
  dglDrawBitmapSR(mTextureHandle, Point2I(ox, oy), r[BorderTopLeft]);
  dglDrawBitmapSR(mTextureHandle, Point2I(ox + w - r[BorderTopRight].extent.x, oy), r[BorderTopRight]);
  // Each edge fills what its two corners leave: a control 200 wide with corners 12 wide gets a top
  // edge 176 wide, starting 12 pixels in.
  dglDrawBitmapStretchSR(mTextureHandle,
                         RectI(ox + r[BorderTopLeft].extent.x, oy,
                               w - r[BorderTopRight].extent.x - r[BorderTopLeft].extent.x, r[BorderTop].extent.y),
                         horizontal(r[BorderTop]));
  dglDrawBitmapStretchSR(mTextureHandle,
                         RectI(ox, oy + r[BorderTopLeft].extent.y, r[BorderLeft].extent.x,
                               h - r[BorderBottomLeft].extent.y - r[BorderTopLeft].extent.y),
                         vertical(r[BorderLeft]));
  dglDrawBitmapStretchSR(mTextureHandle,
                         RectI(ox + w - r[BorderRight].extent.x, oy + r[BorderTopRight].extent.y,
                               r[BorderRight].extent.x,
                               h - r[BorderBottomRight].extent.y - r[BorderTopRight].extent.y),
                         vertical(r[BorderRight]));
  dglDrawBitmapSR(mTextureHandle, Point2I(ox, oy + h - r[BorderBottomLeft].extent.y), r[BorderBottomLeft]);
  dglDrawBitmapSR(mTextureHandle,
                  Point2I(ox + w - r[BorderBottomRight].extent.x, oy + h - r[BorderBottomRight].extent.y),
                  r[BorderBottomRight]);
  dglDrawBitmapStretchSR(mTextureHandle,
                         RectI(ox + r[BorderBottomLeft].extent.x, oy + h - r[BorderBottom].extent.y,
                               w - r[BorderBottomRight].extent.x - r[BorderBottomLeft].extent.x,
                               r[BorderBottom].extent.y),
                         horizontal(r[BorderBottom]));
}
