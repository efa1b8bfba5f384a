// The push button drawn from its profile: a filled outline (highlighted while held or on), or nine-piece frames
// from the profile's bitmap (normal, held, hover, inactive) when it holds at least four of them, and the caption
// in the profile's font, moved by a pixel while the button is held. Bitmap, icon and toolbox buttons build on it.
#pragma once

#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiButtonCtrl : public GuiButtonBaseCtrl
{
  typedef GuiButtonBaseCtrl Parent;

public:
  GuiButtonCtrl();

  DECLARE_CONOBJECT(GuiButtonCtrl);

  bool onWake() override;
  void onRender(Point2I offset, const RectI& updateRect) override;

  bool hasBitmapArray() const { return mHasBitmapArray; }

protected:
  /// The font colour of the current state: inactive, highlighted or normal.
  const ColorI& stateFontColor() const;

  bool mHasBitmapArray = false;
};
