// Mouse events of the scene window: callbacks on the window and on the scene objects under the cursor, with enter
// and leave tracking, and the hit test that lets a window that only serves objects pass the mouse through where no
// such object lies.
//
// Every callback may delete objects, unlock them, pick again (which replaces the graph's pick results) or delete
// the window or the graph. So the hit lists and the mouse-locked set are copied into self-clearing references
// before any callback runs, and the window and the graph are checked after each one.
#include "VSX/scene/vsxSceneWindow.h"

#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "platform/platformStrings.h"

#include <algorithm>
#include <vector>

namespace {

// Each reference turns null when its object is deleted, so it has to be tested again right before
// use, even inside a loop that has already started.
typedef std::vector<SimObjectPtr<vsxSceneObject>> ObjectRefs;

// The results are cleared as well as copied, so the graph holds no leftover hits while callbacks
// run. The order of the hits is kept.
ObjectRefs copyPickResults(vsxSceneGraph* graph)
{
  ObjectRefs refs;
  for (vsxSceneObject* object : graph->getPickResults())
    refs.emplace_back(object);
  graph->clearPickResults();
  return refs;
}

// Members that are not scene objects are left out. Working on the copy lets callbacks add to or
// remove from the set during the loop.
ObjectRefs copySet(SimSet& set)
{
  ObjectRefs refs;
  for (SimObject* object : set)
    if (vsxSceneObject* sceneObject = dynamic_cast<vsxSceneObject*>(object))
      refs.emplace_back(sceneObject);
  return refs;
}

bool contains(const ObjectRefs& refs, const vsxSceneObject* object)
{
  return std::any_of(refs.begin(), refs.end(), [&](const SimObjectPtr<vsxSceneObject>& r) { return r == object; });
}

// A reference clears only on deletion, so an object already removed from the simulation can still
// be reached through one. The leave callbacks use this test to pass over such objects.
bool isRegistered(const vsxSceneObject* object) { return object->isProperlyAdded() && !object->isRemoved(); }

} // namespace

// The view is recomputed before the conversion, so the result matches the camera as it is now and
// not as last drawn.
vsxVector vsxSceneWindow::getMouseWorldPoint(const Point2I& canvasPoint)
{
  const Point2I local = globalToLocalCoord(canvasPoint);
  const vsxVector windowPoint(F32(local.x), F32(local.y));
  if (!getSceneGraph())
    return windowPoint;
  calculateCameraView(mCurrentView);
  return windowToWorldPoint(windowPoint);
}

// The 4 counts the callback name and the three strings after it, so it must grow with any added
// argument.
void vsxSceneWindow::callWindowMouse(const char* name, const GuiEvent& event)
{
  const vsxVector world = getMouseWorldPoint(event.mousePoint);
  char modifier[16], point[128], clicks[16];
  Platform::formatString(modifier, sizeof(modifier), "%d", S32(event.modifier));
  Platform::formatString(point, sizeof(point), "%f %f", world.x, world.y);
  Platform::formatString(clicks, sizeof(clicks), "%d", S32(event.mouseClickCount));
  Con::executef(this, 4, name, modifier, point, clicks);
}

void vsxSceneWindow::routeObjectMouse(const char* name, const GuiEvent& event)
{
  SimObjectPtr<vsxSceneGraph> graph(getSceneGraph());
  if (!graph)
    return;
  SimObjectPtr<vsxSceneWindow> self(this);
  // The world point is taken once. Every callback of this event gets the same point, even if one
  // of them moves the camera.
  const vsxVector world = getMouseWorldPoint(event.mousePoint);
  // False means that the window or the graph is gone. The caller must then return at once, since
  // the loops go on to use members of both.
  auto send = [&](vsxSceneObject* object, const char* callback) {
    object->onMouseEvent(callback, event.modifier, world, event.mouseClickCount);
    return bool(self) && bool(graph);
  };

  // Mouse-locked objects hear every event, wherever the cursor is.
  for (SimObjectPtr<vsxSceneObject>& locked : copySet(graph->getMouseLockedObjects()))
    if (locked && !send(locked, name))
      return;

  graph->pickPoint(world, mMouseGroupMask, mMouseLayerMask, mMouseUseInvisible);
  const ObjectRefs hits = copyPickResults(graph);
  const ObjectRefs under = copySet(mObjectsUnderMouse);
  // Leave, enter and the event itself are sent in that order. With A and B under the cursor before
  // and B and C hit now, A gets onMouseLeave, C gets onMouseEnter, then B and C get the event.
  if (!hits.empty()) {
    for (const SimObjectPtr<vsxSceneObject>& object : under)
      if (object && !contains(hits, object) && isRegistered(object) && object->getUseMouseEvents())
        if (!send(object, "onMouseLeave"))
          return;
    for (const SimObjectPtr<vsxSceneObject>& object : hits)
      if (object && !contains(under, object) && object->getUseMouseEvents())
        if (!send(object, "onMouseEnter"))
          return;
    // Objects that are mouse-locked were already served by the first loop; skipping them here
    // keeps them from getting the event twice.
    for (const SimObjectPtr<vsxSceneObject>& object : hits)
      if (object && object->getUseMouseEvents() && !object->getMouseLocked())
        if (!send(object, name))
          return;
    // The callbacks may have changed the scene: the set is what lies under the cursor now.
    graph->pickPoint(world, mMouseGroupMask, mMouseLayerMask, mMouseUseInvisible);
    const ObjectRefs now = copyPickResults(graph);
    mObjectsUnderMouse.clear();
    for (const SimObjectPtr<vsxSceneObject>& object : now)
      if (object && object->getUseMouseEvents())
        mObjectsUnderMouse.addObject(object);
    return;
  }
  if (under.empty())
    return;
  // The set is emptied before the callbacks, so nothing has to be written to the window after a
  // callback that may have deleted it. The loop runs on the copy.
  mObjectsUnderMouse.clear();
  for (const SimObjectPtr<vsxSceneObject>& object : under)
    if (object && isRegistered(object) && object->getUseMouseEvents())
      if (!send(object, "onMouseLeave"))
        return;
}

// The window hears the event before the objects do. self is tested first because the window's
// callback may have deleted it, and then reading mUseObjectMouseEvents would touch freed memory.
void vsxSceneWindow::dispatchMouseEvent(const char* name, const GuiEvent& event)
{
  SimObjectPtr<vsxSceneWindow> self(this);
  if (mUseWindowMouseEvents)
    callWindowMouse(name, event);
  if (self && mUseObjectMouseEvents)
    routeObjectMouse(name, event);
}

// The lock is taken before the dispatch, because the window may no longer exist once the callbacks
// have run. The other three button handlers keep the same order.
void vsxSceneWindow::onMouseDown(const GuiEvent& event)
{
  if (mLockMouse)
    mouseLock();
  dispatchMouseEvent("onMouseDown", event);
}

void vsxSceneWindow::onMouseUp(const GuiEvent& event)
{
  if (mLockMouse)
    mouseUnlock();
  dispatchMouseEvent("onMouseUp", event);
}

void vsxSceneWindow::onRightMouseDown(const GuiEvent& event)
{
  if (mLockMouse)
    mouseLock();
  dispatchMouseEvent("onRightMouseDown", event);
}

void vsxSceneWindow::onRightMouseUp(const GuiEvent& event)
{
  if (mLockMouse)
    mouseUnlock();
  dispatchMouseEvent("onRightMouseUp", event);
}

void vsxSceneWindow::onMouseMove(const GuiEvent& event) { dispatchMouseEvent("onMouseMove", event); }
void vsxSceneWindow::onMouseDragged(const GuiEvent& event) { dispatchMouseEvent("onMouseDragged", event); }
void vsxSceneWindow::onRightMouseDragged(const GuiEvent& event) { dispatchMouseEvent("onRightMouseDragged", event); }

// The parent's handler runs first and may lead to the window's deletion, hence the reference. The
// result is true either way, so the wheel event counts as handled.
bool vsxSceneWindow::onMouseWheelUp(const GuiEvent& event)
{
  SimObjectPtr<vsxSceneWindow> self(this);
  Parent::onMouseWheelUp(event);
  if (self)
    dispatchMouseEvent("onMouseWheelUp", event);
  return true;
}

bool vsxSceneWindow::onMouseWheelDown(const GuiEvent& event)
{
  SimObjectPtr<vsxSceneWindow> self(this);
  Parent::onMouseWheelDown(event);
  if (self)
    dispatchMouseEvent("onMouseWheelDown", event);
  return true;
}

// Enter and leave of the window itself do not go through dispatchMouseEvent, so
// mUseWindowMouseEvents is not consulted. Scene objects get callbacks of the same names from
// routeObjectMouse.
void vsxSceneWindow::onMouseEnter(const GuiEvent& event) { callWindowMouse("onMouseEnter", event); }
void vsxSceneWindow::onMouseLeave(const GuiEvent& event) { callWindowMouse("onMouseLeave", event); }

GuiControl* vsxSceneWindow::findHitControl(const Point2I& pt, S32 initialLayer)
{
  GuiControl* hit = Parent::findHitControl(pt, initialLayer);
  if (hit != this)
    return hit;
  if (mUseWindowMouseEvents)
    return this;
  vsxSceneGraph* graph = getSceneGraph();
  if (!mUseObjectMouseEvents || !graph)
    return nullptr;
  // Locked objects must hear events wherever the cursor is, and objects still in the set are owed
  // an onMouseLeave. If the mouse passed through here, routeObjectMouse would not run and neither
  // would happen.
  if (graph->getMouseLockedObjects().size() > 0 || mObjectsUnderMouse.size() > 0)
    return this;
  calculateCameraView(mCurrentView);
  const vsxVector world = windowToWorldPoint(vsxVector(F32(pt.x), F32(pt.y)));
  graph->pickPoint(world, mMouseGroupMask, mMouseLayerMask, mMouseUseInvisible);
  bool any = false;
  // Picked objects that do not use mouse events do not count, so the mouse passes through them to
  // whatever lies behind the window.
  for (vsxSceneObject* object : graph->getPickResults())
    any = any || object->getUseMouseEvents();
  graph->clearPickResults();
  return any ? this : nullptr;
}
