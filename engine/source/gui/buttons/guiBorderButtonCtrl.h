// A button that draws only outlines in the profile's highlight font colour: an inset one while the cursor is over
// it and a double one while it is held or on. An inactive one draws only its children.
#pragma once

#include "gui/buttons/guiButtonBaseCtrl.h"

class GuiBorderButtonCtrl : public GuiButtonBaseCtrl
{
  typedef GuiButtonBaseCtrl Parent;

public:
  DECLARE_CONOBJECT(GuiBorderButtonCtrl);
  void onRender(Point2I offset, const RectI& updateRect) override;
};
