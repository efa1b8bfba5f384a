// A carrier for dragging: it follows the cursor with the mouse locked to it, holding the dragged item as its
// first child. The controls under the cursor that implement the drag callbacks are told when the item enters,
// moves over, leaves and is dropped on them; on release the carrier can delete itself.
#pragma once

#include "gui/core/guiControl.h"

class GuiDragAndDropControl : public GuiControl
{
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiDragAndDropControl);
  static void initPersistFields();

  /// Locks the mouse to the carrier and makes it the first responder; offset is where the cursor holds it.
  void startDragging(Point2I offset = Point2I(0, 0));

  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;

private:
  /// The control under a canvas point (the carrier itself left out) or the nearest of its parents that has the
  /// script method; null without a payload or a parent.
  GuiControl* findDragTarget(Point2I point, const char* method);
  /// Raises a drag callback with the payload's id and the carrier's centre.
  void sendDragEvent(GuiControl* target, const char* event);

  bool mDeleteOnMouseUp = false;
  Point2I mOffset{0, 0};
  SimObjectPtr<GuiControl> mLastTarget;
};
