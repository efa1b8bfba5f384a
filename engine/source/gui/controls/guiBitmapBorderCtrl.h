// A control framed with eight pieces of its profile's bitmap array: four corners and four stretched edges.
#pragma once

#include "core/tVector.h"
#include "dgl/gTexManager.h"
#include "gui/core/guiControl.h"

class GuiBitmapBorderCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  enum
  {
    BorderTopLeft = 0,
    BorderTopRight,
    BorderTop,
    BorderLeft,
    BorderRight,
    BorderBottomLeft,
    BorderBottom,
    BorderBottomRight,
    NumBitmaps
  };

  GuiBitmapBorderCtrl() = default;
  ~GuiBitmapBorderCtrl() override;

  DECLARE_CONOBJECT(GuiBitmapBorderCtrl);

  /// Fails (and the control is let go) when the profile's bitmap array has fewer than eight pieces.
  bool onWake() override;
  void onSleep() override;
  void onRender(Point2I offset, const RectI& updateRect) override;

private:
  Vector<RectI> mBitmapBounds;
  TextureHandle mTextureHandle;
};
