// A control that hands every mouse event it receives to script callbacks ("onMouseDown", "onMouseDragged" and
// the others) with the modifier keys, the mouse point in canvas coordinates and the click count, so that scripts
// can handle the mouse on any rectangle of the screen. With "lockMouse" set it holds the mouse from a press to
// its release.
#pragma once

#include "gui/core/guiControl.h"

class GuiMouseEventCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiMouseEventCtrl);
  static void initPersistFields();

  void onMouseDown(const GuiEvent& event) override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseMove(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onMouseEnter(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;
  void onRightMouseDown(const GuiEvent& event) override;
  void onRightMouseUp(const GuiEvent& event) override;
  void onRightMouseDragged(const GuiEvent& event) override;

private:
  /// Raises the callback with the event's modifiers, point and click count.
  void sendMouseEvent(const char* callback, const GuiEvent& event);

  bool mLockMouse = false;
};
