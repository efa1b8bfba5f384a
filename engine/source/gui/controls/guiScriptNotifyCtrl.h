// A control that passes its layout and focus notifications on to script. Each callback is switched on by the bool
// field of the same name and is raised only when the control's namespace defines it.
#pragma once

#include "gui/core/guiControl.h"

class GuiScriptNotifyCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiScriptNotifyCtrl);
  static void initPersistFields();

  void onChildAdded(GuiControl* child) override;
  void onChildRemoved(GuiControl* child) override;
  void childResized(GuiControl* child) override;
  void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void onLoseFirstResponder() override;
  void setFirstResponder() override;
  void setFirstResponder(GuiControl* firstResponder) override;

  bool mOnChildAdded = false;
  bool mOnChildRemoved = false;
  bool mOnChildResized = false;
  bool mOnParentResized = false;
  bool mOnResize = false;
  bool mOnLoseFirstResponder = false;
  bool mOnGainFirstResponder = false;

private:
  /// Raises the callback when switched on and defined; with a control, its id is the one argument.
  void notify(bool enabled, const char* callback, GuiControl* control = nullptr);
};
