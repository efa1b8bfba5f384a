// The GUI editor with the mouse: selecting by click and rubber band, moving and re-parenting by dragging, sizing
// by the eight knobs around a single selected control, the right click that changes the set being edited, and the
// cursors shown over the knobs.
#include "gui/editor/guiEditCtrl.h"

#include "console/console.h"
#include "gui/core/guiCursor.h"
#include "gui/editor/guiEditGeometry.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

using namespace GuiEditGeometry;

S32 clampToRange(S64 v)
{
  return S32(std::clamp<S64>(v, std::numeric_limits<S32>::min(), std::numeric_limits<S32>::max()));
}

bool shiftHeld(const GuiEvent& event)
{
  return (event.modifier & SI_SHIFT) != 0;
}

/// How far (in pixels) a Shift-drag may stray from its start on one axis and still be held to the other.
const S32 kAxisLockReach = 9;

} // namespace

//---------------------------------------------------------------------------------------------------------------
// Helpers

RectI GuiEditCtrl::localBoxOf(GuiControl* control)
{
  return RectI(globalToLocalCoord(control->localToGlobalCoord(Point2I(0, 0))), control->getExtent());
}

GuiControl* GuiEditCtrl::hitControl(const Point2I& localPoint, S32 layer)
{
  GuiControl* root = mContentControl;
  if (!root)
    return nullptr;
  // The root searches in its own coordinates; where it lies at the editor's origin (the usual layout) they are
  // the editor's local ones.
  const Point2I inRoot = root->globalToLocalCoord(localToGlobalCoord(localPoint));
  return root->findHitControl(inRoot, layer);
}

//---------------------------------------------------------------------------------------------------------------
// Left button

void GuiEditCtrl::onMouseDown(const GuiEvent& event)
{
  if (!mActive)
  {
    Parent::onMouseDown(event);
    return;
  }
  if (mContentControl.isNull())
    return;
  SimObjectPtr<GuiEditCtrl> self(this);
  setFirstResponder();
  if (!self)
    return;
  mouseLock();
  mLastMousePos = globalToLocalCoord(event.mousePoint);

  // Drags and the release need a set being edited (without one they would leave the mouse locked): the root
  // serves when none is set.
  if (mCurrentAddSet.isNull())
    mCurrentAddSet = mContentControl;

  // A single selected control is sized by its knobs.
  std::vector<GuiControl*> selection = getSelection();
  if (selection.size() == 1)
  {
    const S32 edges = hitKnob(localBoxOf(selection[0]), mLastMousePos);
    if (edges != SizingNone)
    {
      mMouseDownMode = SizingSelection;
      mSizingMode = edges;
      raiseWithSelectionSet("onPreEdit");
      return;
    }
  }

  GuiControl* addSet = mCurrentAddSet;
  SimObjectPtr<GuiControl> hit(hitControl(mLastMousePos, addSet->getLayer()));
  if (!hit)
    return;
  if (hit->onMouseDownEditor(event, localToGlobalCoord(Point2I(0, 0))) || !self || !hit)
    return;

  const bool shift = shiftHeld(event);
  if (isSelected(hit))
  {
    if (shift)
    {
      mMouseDownMode = Selecting;
      if (raise("onRemoveSelected", hit))
        removeSelection(hit);
      return;
    }
    // A move starts: where the mouse and every selected control were.
    mDragBeginPoint = event.mousePoint;
    mDragBeginPoints.clear();
    for (GuiControl* control : getSelection())
      mDragBeginPoints.emplace_back(control, control->getPosition());
    mMouseDownMode = MovingSelection;
    raiseWithSelectionSet("onPreEdit");
    return;
  }

  mMouseDownMode = Selecting;
  if (hit == mCurrentAddSet)
  {
    // A press on the edited set itself starts a rubber band; Shift keeps the selection to add to.
    if (!shift && !clearSelectionNotified())
      return;
    mSelectionAnchor = mLastMousePos;
    mMouseDownMode = DragSelecting;
    return;
  }
  // Shift adds a sibling to the selection; a plain click replaces it and edits the clicked control's parent.
  if (!(shift && hit->getParent() == mCurrentAddSet.getObject()))
  {
    if (hit == mContentControl)
      return;
    mCurrentAddSet = hit->getParent();
    if (!clearSelectionNotified() || !hit)
      return;
  }
  if (addSelection(hit))
    raise("onAddSelected", hit);
}

void GuiEditCtrl::onMouseDragged(const GuiEvent& event)
{
  if (!mActive || mContentControl.isNull() || mCurrentAddSet.isNull())
  {
    Parent::onMouseDragged(event);
    return;
  }
  SimObjectPtr<GuiEditCtrl> self(this);
  const Point2I local = globalToLocalCoord(event.mousePoint);
  if (GuiControl* hit = hitControl(local, mCurrentAddSet->getLayer()))
    if (hit->onMouseDraggedEditor(event, localToGlobalCoord(Point2I(0, 0))) || !self)
      return;

  switch (mMouseDownMode)
  {
  case SizingSelection:
    dragSizing(event, local);
    break;
  case MovingSelection:
    dragMoving(event, local);
    break;
  default:
    mLastMousePos = local;
    break;
  }
}

void GuiEditCtrl::dragSizing(const GuiEvent& event, const Point2I&)
{
  std::vector<GuiControl*> selection = getSelection();
  if (selection.empty() || selection[0]->isLocked())
    return;
  SimObjectPtr<GuiControl> control(selection[0]);
  // The knob's new place in the coordinates the control is positioned in, on the grid.
  GuiControl* frame = control->getParent() ? control->getParent() : mCurrentAddSet.getObject();
  Point2I q = frame ? frame->globalToLocalCoord(event.mousePoint) : event.mousePoint;
  q.set(snapDown(q.x, mGridSnap.x), snapDown(q.y, mGridSnap.y));

  const RectI sized = sizeBox(control->getBounds(), control->getMinExtent(), mSizingMode, q, mGridSnap);
  control->resize(sized.point, sized.extent);
  if (!control)
    return;
  if (GuiControl* parent = control->getParent())
  {
    parent->childResized(control);
    if (!control)
      return;
  }
  raise("onSelect", control);
}

void GuiEditCtrl::dragMoving(const GuiEvent& event, const Point2I& local)
{
  std::vector<GuiControl*> selection = getSelection();
  if (selection.empty())
    return;
  std::vector<SimObjectPtr<GuiControl>> held(selection.begin(), selection.end());

  // The top-left corner of the controls that may move; a selection that is all locked does not move at all.
  S64 cornerX = std::numeric_limits<S64>::max(), cornerY = std::numeric_limits<S64>::max();
  bool anyMovable = false;
  for (GuiControl* control : selection)
    if (!control->isLocked())
    {
      anyMovable = true;
      cornerX = std::min<S64>(cornerX, control->getPosition().x);
      cornerY = std::min<S64>(cornerY, control->getPosition().y);
    }
  if (!anyMovable)
    return;

  const S32 newX = snapDown(clampToRange(cornerX + local.x - mLastMousePos.x), mGridSnap.x);
  const S32 newY = snapDown(clampToRange(cornerY + local.y - mLastMousePos.y), mGridSnap.y);
  Point2I delta(clampToRange(S64(newX) - cornerX), clampToRange(S64(newY) - cornerY));

  // Shift holds the move to one axis: near the start vertically, the controls stay at their starting y (and
  // likewise for x).
  if (shiftHeld(event))
  {
    const bool holdY = std::abs(S64(event.mousePoint.y) - mDragBeginPoint.y) <= kAxisLockReach;
    const bool holdX = std::abs(S64(event.mousePoint.x) - mDragBeginPoint.x) <= kAxisLockReach;
    for (auto& [control, start] : mDragBeginPoints)
    {
      if (!control || control->isLocked())
        continue;
      Point2I at = control->getPosition();
      if (holdY)
        at.y = start.y;
      if (holdX)
        at.x = start.x;
      if (at != control->getPosition())
        control->resize(at, control->getExtent());
    }
    if (holdY)
      delta.y = 0;
    if (holdX)
      delta.x = 0;
  }

  for (SimObjectPtr<GuiControl>& control : held)
    if (control && !control->isLocked())
    {
      const Point2I at = control->getPosition();
      control->resize(Point2I(clampToRange(S64(at.x) + delta.x), clampToRange(S64(at.y) + delta.y)),
                      control->getExtent());
    }
  SimObjectPtr<GuiEditCtrl> self(this);
  selection = getSelection();
  if (selection.size() == 1 && !raise("onSelectionMoved", selection[0]))
    return;

  dropIntoContainer(local);
  if (!self)
    return;
  mLastMousePos.set(clampToRange(S64(mLastMousePos.x) + delta.x), clampToRange(S64(mLastMousePos.y) + delta.y));
}

void GuiEditCtrl::dropIntoContainer(const Point2I& local)
{
  std::vector<GuiControl*> selection = getSelection();
  if (selection.empty())
    return;
  std::vector<SimObjectPtr<GuiControl>> held(selection.begin(), selection.end());

  // The control under the mouse, looking through the selection itself.
  std::vector<bool> wasVisible;
  for (SimObjectPtr<GuiControl>& control : held)
  {
    wasVisible.push_back(control && control->isVisible());
    if (control)
      control->setVisible(false);
  }
  SimObjectPtr<GuiControl> hit(hitControl(local, -1));
  for (size_t i = 0; i < held.size(); ++i)
    if (held[i] && wasVisible[i])
      held[i]->setVisible(true);

  // The nearest container at or above it, inside the edited tree.
  GuiControl* container = hit;
  while (container && !container->isContainer() && container != mContentControl.getObject())
    container = container->getParent();
  if (!container || !container->isContainer() || !held[0] || container == held[0]->getParent())
    return;

  SimObjectPtr<GuiControl> target(container);
  for (SimObjectPtr<GuiControl>& control : held)
  {
    if (!control || !target || control->getParent() == target.getObject() || control->isLocked() ||
        control->controlIsChild(target))
      continue;
    const Point2I global = control->localToGlobalCoord(Point2I(0, 0));
    const Point2I before = control->getPosition();
    target->addObject(control);
    if (!control || !target || control->getParent() != target.getObject())
      continue;
    // It stays where it was on the screen.
    const Point2I after = target->globalToLocalCoord(global);
    control->resize(after, control->getExtent());
    // A Shift-drag that goes on holds the axis in the new parent's coordinates.
    for (auto& [moved, start] : mDragBeginPoints)
      if (moved == control.getObject())
        start.set(clampToRange(S64(start.x) + after.x - before.x), clampToRange(S64(start.y) + after.y - before.y));
  }
  if (!raise("onSelectionParentChange"))
    return;
  if (target)
    mCurrentAddSet = target;
}

void GuiEditCtrl::onMouseUp(const GuiEvent& event)
{
  if (!mActive || mContentControl.isNull() || mCurrentAddSet.isNull())
  {
    Parent::onMouseUp(event);
    return;
  }
  SimObjectPtr<GuiEditCtrl> self(this);
  if (GuiControl* hit = hitControl(mLastMousePos, mCurrentAddSet->getLayer()))
    if (hit->onMouseUpEditor(event, localToGlobalCoord(Point2I(0, 0))) || !self)
      return;

  mouseUnlock();
  mDragBeginPoint.set(-1, -1);
  mDragBeginPoints.clear();
  mLastMousePos = globalToLocalCoord(event.mousePoint);
  const S32 mode = mMouseDownMode;
  mMouseDownMode = Selecting;

  if (mode == DragSelecting)
  {
    // Every child of the edited set that lies wholly inside the band joins the selection.
    const S32 left = std::min(mSelectionAnchor.x, mLastMousePos.x);
    const S32 top = std::min(mSelectionAnchor.y, mLastMousePos.y);
    const RectI band(left, top, clampToRange(S64(std::max(mSelectionAnchor.x, mLastMousePos.x)) - left + 1),
                     clampToRange(S64(std::max(mSelectionAnchor.y, mLastMousePos.y)) - top + 1));
    if (GuiControl* addSet = mCurrentAddSet)
      for (SimObjectPtr<GuiControl>& child : addSet->getChildSnapshot())
      {
        if (!child || isSelected(child))
          continue;
        const RectI box = localBoxOf(child);
        const Point2I lastPixel(clampToRange(S64(box.point.x) + box.extent.x - 1),
                                clampToRange(S64(box.point.y) + box.extent.y - 1));
        if (band.pointInRect(box.point) && band.pointInRect(lastPixel) && addSelection(child) &&
            !raise("onAddSelected", child))
          return;
      }
  }

  std::vector<GuiControl*> selection = getSelection();
  if (selection.size() == 1 && !raise("onSelect", selection[0]))
    return;
  if ((mode == MovingSelection || mode == SizingSelection) && !raiseWithSelectionSet("onPostEdit"))
    return;
  setFirstResponder();
}

//---------------------------------------------------------------------------------------------------------------
// Right button

void GuiEditCtrl::onRightMouseDown(const GuiEvent& event)
{
  if (!mActive || mContentControl.isNull())
  {
    Parent::onRightMouseDown(event);
    return;
  }
  SimObjectPtr<GuiEditCtrl> self(this);
  setFirstResponder();
  if (!self)
    return;
  SimObjectPtr<GuiControl> hit(hitControl(globalToLocalCoord(event.mousePoint), mLayer - 1));
  if (!hit)
    return;
  if (hit != mCurrentAddSet)
  {
    // Right-clicking a control opens it for editing.
    if (!clearSelectionNotified() || !hit)
      return;
    mCurrentAddSet = hit;
  }
  else if (hit != mContentControl)
  {
    // Right-clicking the edited set again selects it and goes up to its parent.
    mCurrentAddSet = hit->getParent();
    if (!clearSelectionNotified() || !hit)
      return;
    if (addSelection(hit) && !raise("onAddSelected", hit))
      return;
  }
  if (!hit)
    return;
  GuiEvent copy = event;
  copy.mousePoint = mLastMousePos;
  hit->onRightMouseDownEditor(copy, localToGlobalCoord(Point2I(0, 0)));
}

//---------------------------------------------------------------------------------------------------------------
// Cursors

bool GuiEditCtrl::findCursors()
{
  static const char* const names[CursorCount] = {"DefaultCursor", "LeftRightCursor", "UpDownCursor",
                                                 "NWSECursor",    "NESWCursor",      "MoveCursor"};
  bool all = true;
  for (S32 i = 0; i < CursorCount; ++i)
    if (mCursors[i].isNull())
    {
      GuiCursor* cursor = nullptr;
      if (Sim::findObject(names[i], cursor))
        mCursors[i] = cursor;
      else
        all = false;
    }
  return all;
}

void GuiEditCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastGuiEvent)
{
  showCursor = true;
  const bool allFound = findCursors();
  std::vector<GuiControl*> selection = getSelection();
  bool chosen = false;
  if (selection.size() == 1 && allFound)
  {
    const S32 edges = mMouseDownMode == SizingSelection
                        ? mSizingMode
                        : hitKnob(localBoxOf(selection[0]), globalToLocalCoord(lastGuiEvent.mousePoint));
    S32 index = -1;
    switch (edges)
    {
    case SizingLeft:
    case SizingRight:
      index = LeftRightCursorIndex;
      break;
    case SizingTop:
    case SizingBottom:
      index = UpDownCursorIndex;
      break;
    case SizingLeft | SizingTop:
    case SizingRight | SizingBottom:
      index = NWSECursorIndex;
      break;
    case SizingRight | SizingTop:
    case SizingLeft | SizingBottom:
      index = NESWCursorIndex;
      break;
    default:
      break;
    }
    if (index >= 0)
    {
      cursor = mCursors[index];
      chosen = true;
    }
  }
  if (!chosen && mMouseDownMode == MovingSelection && mCursors[MoveCursorIndex])
    cursor = mCursors[MoveCursorIndex];
}
