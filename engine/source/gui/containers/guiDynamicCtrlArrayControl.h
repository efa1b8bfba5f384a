// A container that flows its visible children into as many fixed-size cells per row as its width allows, lays
// them out again whenever a child is added or resized, and fits its own height to the rows used.
#pragma once

#include "gui/core/guiControl.h"

class GuiDynamicCtrlArrayControl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiDynamicCtrlArrayControl();

  DECLARE_CONOBJECT(GuiDynamicCtrlArrayControl);
  static void initPersistFields();

  void inspectPostApply() override;
  void addObject(SimObject* object) override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void childResized(GuiControl* child) override;

  /// Lays the visible children out; returns the control's new height.
  S32 updateChildControls();

private:
  S32 mCols = 0;
  S32 mColSize = 64;
  S32 mRowSize = 64;
  S32 mRowSpacing = 0;
  S32 mColSpacing = 0;
  bool mResizing = false;
};
