// A container that lays its children out in a fixed number of columns, each of its own width (one may take the
// rest of the width), in rows of one height; the layout runs when the container is resized.
#pragma once

#include "core/tVector.h"
#include "gui/core/guiControl.h"

class GuiControlArrayControl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiControlArrayControl();

  DECLARE_CONOBJECT(GuiControlArrayControl);
  static void initPersistFields();

  void inspectPostApply() override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;

private:
  /// Places the children in the grid over the current width.
  void layOut();

  S32 mCols = 0;
  Vector<S32> mColumnSizes;
  S32 mRowSize = 30;
  S32 mRowSpacing = 2;
  S32 mColSpacing = 0;
};
