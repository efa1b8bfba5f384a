/*
 * Carries its first child under the cursor and reports to scripts what it passes over.
 * startDragging takes the mouse lock and records the grip point; each drag event then moves the
 * carrier, looks for a target beneath it and sends the exit, enter and dragged callbacks in that
 * order. The release unlocks the mouse, sends the drop and may delete the carrier.
 */
#include "gui/containers/guiDragAndDropControl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"

#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT(GuiDragAndDropControl);

void GuiDragAndDropControl::initPersistFields()
{
  Parent::initPersistFields();
  addField("deleteOnMouseUp", TypeBool, Offset(mDeleteOnMouseUp, GuiDragAndDropControl));
}

void GuiDragAndDropControl::startDragging(Point2I offset)
{
  GuiCanvas* canvas = getRoot();
  if (!canvas)
  {
    Con::errorf("GuiDragAndDropControl::startDragging - the control is on no canvas.");
    return;
  }
  if (GuiControl* locked = canvas->getMouseLockedControl())
  {
    GuiEvent event;
    locked->onMouseLeave(event);
    canvas->mouseUnlock(locked);
  }
  canvas->mouseLock(this);
  canvas->setFirstResponder(this);
  // Cleared so that the first move sends an enter callback even to the control entered last in an
  // earlier drag.
  mLastTarget = nullptr;
  mOffset = offset;
}

void GuiDragAndDropControl::onMouseDown(const GuiEvent& event)
{
  // A press at 130,90 on a carrier whose corner is at 100,80 gives the grip offset 30,10.
  const Point2I at = localToGlobalCoord(Point2I(0, 0));
  startDragging(Point2I(event.mousePoint.x - at.x, event.mousePoint.y - at.y));
}

GuiControl* GuiDragAndDropControl::findDragTarget(Point2I point, const char* method)
{
  GuiControl* parent = getParent();
  if (empty() || !parent)
    return nullptr;
  // The carrier is under the cursor itself: it is hidden while the control beneath it is looked for.
  const bool wasVisible = mVisible;
  mVisible = false;
  GuiControl* hit = parent->findHitControl(parent->globalToLocalCoord(point));
  mVisible = wasVisible;
  // The search runs once per callback name, so the enter and the dropped callback can reach
  // different controls on the same parent chain.
  for (GuiControl* control = hit; control; control = control->getParent())
    if (control->isMethod(method))
      return control;
  return nullptr;
}

void GuiDragAndDropControl::sendDragEvent(GuiControl* target, const char* event)
{
  if (!target || empty() || !target->isMethod(event))
    return;
  char payload[32];
  std::snprintf(payload, sizeof(payload), "%u", unsigned(first()->getId()));
  char centre[64];
  // The centre is in the carrier's parent's coordinates: a carrier at 40,20 sized 64 by 32 sends
  // "72 36".
  std::snprintf(centre, sizeof(centre), "%d %d", mBounds.point.x + mBounds.extent.x / 2,
                mBounds.point.y + mBounds.extent.y / 2);
  Con::executef(target, 3, event, payload, centre);
}

void GuiDragAndDropControl::onMouseDragged(const GuiEvent& event)
{
  SimObjectPtr<GuiDragAndDropControl> self(this);
  // The carrier is placed in its parent's coordinates, where the cursor holds it.
  const Point2I topLeft(event.mousePoint.x - mOffset.x, event.mousePoint.y - mOffset.y);
  if (GuiControl* parent = getParent())
    mBounds.point = parent->globalToLocalCoord(topLeft);
  else
    mBounds.point = topLeft;

  SimObjectPtr<GuiControl> target = findDragTarget(event.mousePoint, "onControlDragEnter");
  if (target != mLastTarget)
  {
    // mLastTarget is updated before any script runs, and the locals are references, because the
    // exit handler may delete the carrier or the new target.
    SimObjectPtr<GuiControl> last = mLastTarget;
    mLastTarget = target;
    if (last)
      sendDragEvent(last, "onControlDragExit");
    if (self && target)
      sendDragEvent(target, "onControlDragEnter");
  }
  if (!self)
    return;
  sendDragEvent(findDragTarget(event.mousePoint, "onControlDragged"), "onControlDragged");
}

void GuiDragAndDropControl::onMouseUp(const GuiEvent& event)
{
  SimObjectPtr<GuiDragAndDropControl> self(this);
  // The lock is given up before the drop handler runs, while the carrier still exists.
  mouseUnlock();
  sendDragEvent(findDragTarget(event.mousePoint, "onControlDropped"), "onControlDropped");
  // The drop handler may have deleted the carrier already.
  if (self && mDeleteOnMouseUp)
    deleteObject();
}

ConsoleMethod(GuiDragAndDropControl, startDragging, void, 2, 4,
              "( int x, int y ) @param x X coordinate relative to the point on the object on which you are "
              "clicking\n@param y Y coordinate relative to the point on the object on which you are clicking\n"
              "@note If no point is passed, or only one coordinate is passed, the method defaults to (0,0)")
{
  Point2I offset(0, 0);
  if (argc == 4)
    offset.set(std::atoi(argv[2]), std::atoi(argv[3]));
  object->startDragging(offset);
}
