// A container that draws only its children.
#pragma once

#include "gui/core/guiControl.h"

class GuiBackgroundCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiBackgroundCtrl();

  DECLARE_CONOBJECT(GuiBackgroundCtrl);

  void onRender(Point2I offset, const RectI& updateRect) override;

protected:
  /// Whether the profile's fill and border are drawn too; nothing sets it.
  bool mDraw = false;
};
