// The scene graph's draw-order commands and its pick queries.
//
// Draw order within a layer is the order of the layer-order stamps (the highest is drawn last, in front). The
// commands permute the stamps of one layer, never renumber them, and keep the graph's member order in step.
//
// The picks ask the container for candidates, file them by layer and keep those that pass the pick's own test,
// layer 0 first and, with layer sorting on, the object drawn on top first within a layer.
#include "VSX/scene/vsxSceneGraph.h"

#include "VSX/physics/vsxCollisionStatus.h"
#include "VSX/physics/vsxPhysics.h"
#include "VSX/object/vsxSceneObject.h"
#include "platform/platformStrings.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cmath>

namespace {

/// The elapsed time the rectangle and circle picks test collisions over.
constexpr F32 PICK_ELAPSED = 1.0f / 300.0f;

// The picks call this before they build a search box, so that a NaN or infinite coordinate ends
// the pick with no results.
bool isFinite(const vsxVector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Both layer-order comparisons are strict, so objects with equal stamps compare as equivalent and
// a stable sort leaves them in the order they came in.
bool higherLayerOrder(const vsxSceneObject* a, const vsxSceneObject* b) { return a->getLayerOrder() > b->getLayerOrder(); }
bool lowerLayerOrder(const vsxSceneObject* a, const vsxSceneObject* b) { return a->getLayerOrder() < b->getLayerOrder(); }
// The fraction is kept on the object itself, one value per object, so it must still belong to the
// current line when pickLine sorts.
bool nearerLinePick(const vsxSceneObject* a, const vsxSceneObject* b)
{
  return a->getLinePickFraction() < b->getLinePickFraction();
}

/// Whether a temporary body collides with the candidate's body.
bool bodyTouches(vsxPhysics& probe, vsxSceneObject* candidate)
{
  vsxCollisionStatus status;
  // The probe belongs to no scene object, so only its physics is filled in on the source side; the
  // candidate supplies its object, body and id.
  status.sourcePhysics = &probe;
  status.destinationObject = candidate;
  status.destinationPhysics = &candidate->getParentPhysics();
  status.destinationId = candidate->getId();
  return vsxPhysics::calculateCollision(PICK_ELAPSED, status);
}

} // namespace

// ---- draw order ------------------------------------------------------------------------------------------------

vsxSceneGraph::DrawOrderCommand vsxSceneGraph::getDrawOrderCommand(const char* name)
{
  // The index found here is cast straight to the enum, so this order must match the values 0 to 3
  // of DrawOrderCommand.
  static const char* const names[] = {"FRONT", "BACK", "FORWARD", "BACKWARD"};
  for (S32 i = 0; i < 4; i++)
    if (name && Platform::compareStringsNoCase(name, names[i]) == 0)
      return DrawOrderCommand(i);
  // A null or unknown name ends here, and the default branch of both draw-order methods answers
  // this value with false.
  return DrawOrderInvalid;
}

// Ranks the objects of the object's layer by stamp, finds the object's index in that ranking and
// moves stamps between the ranked objects. Returns true only if the object changed place, which
// setSceneDrawOrder relies on to know when to go on to another layer.
bool vsxSceneGraph::setLayerDrawOrder(vsxSceneObject* object, DrawOrderCommand command)
{
  if (!object || object->getSceneGraph() != this) {
    Con::warnf("vsxSceneGraph::setLayerDrawOrder - Selected object is not in specified scene! '%s'.",
               object ? object->getIdString() : "");
    return false;
  }
  if (mObjectCount == 1)
    return false;

  Vector<vsxSceneObject*> layer;
  for (vsxSceneObject* o = getFirstObject(); o; o = getNextObject(o))
    if (o->getLayer() == object->getLayer())
      layer.push_back(o);
  // Index 0 is now drawn first and index n - 1 last. Objects with equal stamps keep their member
  // order.
  std::stable_sort(layer.begin(), layer.end(), &lowerLayerOrder);
  const S32 n = S32(layer.size());
  S32 i = 0;
  while (i < n && layer[U32(i)] != object)
    i++;
  if (i == n)
    return false;

  switch (command) {
  case DrawOrderFront: {
    if (i == n - 1)
      return false;
    // Each object above takes the stamp of the one below it, from the top down so that a stamp is
    // read before it is overwritten. With stamps 3, 5, 9 and the object at index 0, the other two
    // end with 3 and 5 and the object with 9.
    const S32 last = layer[U32(n - 1)]->getLayerOrder();
    for (S32 k = n - 1; k > i; k--)
      layer[U32(k)]->setLayerOrder(layer[U32(k - 1)]->getLayerOrder());
    object->setLayerOrder(last);
    reorderChild(object, nullptr);
    break;
  }
  case DrawOrderBack: {
    if (i == 0)
      return false;
    // The mirror of the front case, walking upwards for the same reason. With stamps 3, 5, 9 and
    // the object at index 2, the others become 5 and 9 and the object gets 3.
    const S32 first = layer[0]->getLayerOrder();
    for (S32 k = 0; k < i; k++)
      layer[U32(k)]->setLayerOrder(layer[U32(k + 1)]->getLayerOrder());
    object->setLayerOrder(first);
    // The reference is the first member of the whole graph, whatever its layer, and the test for
    // an empty set guards the dereference.
    reorderChild(object, empty() ? nullptr : *begin());
    break;
  }
  case DrawOrderForward: {
    if (i == n - 1)
      return false;
    // Only two neighbours trade stamps, so the other objects of the layer keep theirs.
    vsxSceneObject* next = layer[U32(i + 1)];
    const S32 stamp = object->getLayerOrder();
    object->setLayerOrder(next->getLayerOrder());
    next->setLayerOrder(stamp);
    // After the swap the object ranks directly below the one at i + 2, which therefore serves as
    // the reference. With n = 4 and i = 1 that is index 3; with i = 2 there is none and null is
    // passed.
    reorderChild(object, i + 2 < n ? layer[U32(i + 2)] : nullptr);
    break;
  }
  case DrawOrderBackward: {
    if (i == 0)
      return false;
    vsxSceneObject* previous = layer[U32(i - 1)];
    const S32 stamp = object->getLayerOrder();
    object->setLayerOrder(previous->getLayerOrder());
    previous->setLayerOrder(stamp);
    reorderChild(object, previous);
    break;
  }
  default:
    return false;
  }
  return true;
}

// Extends the layer commands over all layers, with layer 0 as the front and MaxLayers - 1 as the
// back. A layer change counts as a change even if the stamps then stay as they are.
bool vsxSceneGraph::setSceneDrawOrder(vsxSceneObject* object, DrawOrderCommand command)
{
  if (!object || object->getSceneGraph() != this) {
    Con::warnf("vsxSceneGraph::setSceneDrawOrder - Selected object is not in specified scene! '%s'.",
               object ? object->getIdString() : "");
    return false;
  }
  bool changed = false;
  switch (command) {
  case DrawOrderFront:
    if (object->getLayer() != 0) {
      object->setLayer(0);
      changed = true;
    }
    // The layer command must run even after a layer change, because the object brings its old
    // stamp along. It returns false if the object is alone in layer 0, and then the flag still
    // reports the move.
    return setLayerDrawOrder(object, DrawOrderFront) || changed;
  case DrawOrderBack:
    if (object->getLayer() != MaxLayers - 1) {
      object->setLayer(MaxLayers - 1);
      changed = true;
    }
    return setLayerDrawOrder(object, DrawOrderBack) || changed;
  case DrawOrderForward:
    // Going from the top of one layer to the back of the next passes no object, so the loop
    // continues until one is passed or layer 0 is reached. An object alone in layer 3, with layer
    // 2 empty and one object in layer 1, ends in layer 1 in front of that object.
    for (;;) {
      if (setLayerDrawOrder(object, DrawOrderForward))
        return true;
      if (object->getLayer() == 0)
        return changed;
      object->setLayer(object->getLayer() - 1);
      setLayerDrawOrder(object, DrawOrderBack);
      changed = true;
    }
  case DrawOrderBackward:
    // The same walk towards the higher layer numbers: the object enters each layer at its front
    // and then tries to step behind one object there.
    for (;;) {
      if (setLayerDrawOrder(object, DrawOrderBackward))
        return true;
      if (object->getLayer() == MaxLayers - 1)
        return changed;
      object->setLayer(object->getLayer() + 1);
      setLayerDrawOrder(object, DrawOrderFront);
      changed = true;
    }
  default:
    return false;
  }
}

// ---- picking ---------------------------------------------------------------------------------------------------

void vsxSceneGraph::clearPickResults()
{
  // The four picks share these lists and clear them before checking their input, so a refused pick
  // leaves an empty result, and a new pick discards the previous one.
  mPickResults.clear();
  for (U32 layer = 0; layer < MaxLayers; layer++)
    mPickLayers[layer].clear();
}

void vsxSceneGraph::pickCandidateCallback(vsxSceneObject* object, void* userData)
{
  // The mask keeps the index inside the array; it maps layers correctly only while MaxLayers is a
  // power of two.
  static_cast<vsxSceneGraph*>(userData)->mPickLayers[object->getLayer() & (MaxLayers - 1)].push_back(object);
}

void vsxSceneGraph::pickLineCallback(vsxSceneObject* object, void* userData)
{
  // Line hits skip the layer lists, since pickLine orders them by distance along the line and not
  // by layer.
  static_cast<vsxSceneGraph*>(userData)->mPickResults.push_back(object);
}

template <class Test>
U32 vsxSceneGraph::pickCandidates(const RectF& box, U32 groupMask, U32 layerMask, bool showInvisible,
                                  vsxSceneObject* excluded, Test test)
{
  // The box search is only the coarse step: it fills mPickLayers through the callback, and the
  // test passed in decides on each candidate. The lists must have been cleared beforehand.
  if (mContainer.findObjects(box, layerMask, groupMask, showInvisible, true, &pickCandidateCallback, this, excluded,
                             false) == 0)
    return 0;
  for (U32 layer = 0; layer < MaxLayers; layer++) {
    Vector<vsxSceneObject*>& list = mPickLayers[layer];
    // With layer sorting off, candidates stay in the order in which the container reported them.
    if (mUseLayerSorting && list.size() > 1)
      std::stable_sort(list.begin(), list.end(), &higherLayerOrder);
    for (U32 i = 0; i < list.size(); i++)
      if (test(list[i]))
        mPickResults.push_back(list[i]);
  }
  return mPickResults.size();
}

U32 vsxSceneGraph::pickPoint(const vsxVector& point, U32 groupMask, U32 layerMask, bool showInvisible,
                             vsxSceneObject* excluded)
{
  PROFILE_SCOPE(VSX_vsxSceneGraph_pickPoint);
  clearPickResults();
  if (!isFinite(point))
    return 0;
  // The box of one unit from the point only gathers candidates, for instance 10 to 11 in x for a
  // point at x = 10; the test itself uses the exact point.
  return pickCandidates(RectF(point.x, point.y, 1.0f, 1.0f), groupMask, layerMask, showInvisible, excluded,
                        [&](vsxSceneObject* o) { return o->getIsPointInObject(point); });
}

bool vsxSceneGraph::pickLine(const vsxVector& start, const vsxVector& end, U32 groupMask, U32 layerMask,
                             bool showInvisible, vsxSceneObject* excluded)
{
  PROFILE_SCOPE(VSX_vsxSceneGraph_pickLine);
  clearPickResults();
  if (!isFinite(start) || !isFinite(end))
    return false;
  mContainer.findObjectsAlongLine(start, end, layerMask, groupMask, showInvisible, &pickLineCallback, this, excluded);
  if (mPickResults.size() > 1)
    std::stable_sort(mPickResults.begin(), mPickResults.end(), &nearerLinePick);
  return !mPickResults.empty();
}

U32 vsxSceneGraph::pickRect(const vsxVector& cornerA, const vsxVector& cornerB, U32 groupMask, U32 layerMask,
                            bool showInvisible, vsxSceneObject* excluded)
{
  PROFILE_SCOPE(VSX_vsxSceneGraph_pickRect);
  clearPickResults();
  // A corner that is not a finite number gives no rectangle to test against.
  if (!isFinite(cornerA) || !isFinite(cornerB))
    return 0;
  // Any two opposite corners will do. Corners (5, 1) and (2, 4) give left 2, top 1 and an extent
  // of 3 by 3.
  const F32 left = std::min(cornerA.x, cornerB.x), top = std::min(cornerA.y, cornerB.y);
  const RectF box(left, top, std::max(cornerA.x, cornerB.x) - left, std::max(cornerA.y, cornerB.y) - top);
  // Two finite corners can still overflow when subtracted: from -3e38 to 3e38 is beyond the range
  // of F32 and gives infinity.
  if (!std::isfinite(box.extent.x) || !std::isfinite(box.extent.y))
    return 0;

  vsxPhysics probe;
  probe.initialise(nullptr, "");
  // The body is positioned by its centre, so half the extent is added to the corner.
  probe.setPosition(vsxVector(box.point.x + box.extent.x * 0.5f, box.point.y + box.extent.y * 0.5f));
  probe.setCollisionPolyPrimitive(4);
  probe.setSize(vsxVector(box.extent.x, box.extent.y));
  // A candidate whose collision area lies inside the rectangle is in it; the body test is left for the others
  // (it loses small objects in very large rectangles to float precision).
  const F32 right = box.point.x + box.extent.x, bottom = box.point.y + box.extent.y;
  return pickCandidates(box, groupMask, layerMask, showInvisible, excluded, [&](vsxSceneObject* o) {
    // The comparisons include the edges, so an area that exactly fills the rectangle counts as
    // inside.
    const RectF area = o->getCollisionAreaRect();
    if (area.point.x >= box.point.x && area.point.y >= box.point.y && area.point.x + area.extent.x <= right &&
        area.point.y + area.extent.y <= bottom)
      return true;
    return bodyTouches(probe, o);
  });
}

U32 vsxSceneGraph::pickRadius(const vsxVector& centre, F32 radius, U32 groupMask, U32 layerMask, bool showInvisible,
                              vsxSceneObject* excluded)
{
  PROFILE_SCOPE(VSX_vsxSceneGraph_pickRadius);
  clearPickResults();
  // Written as a negated comparison so that a NaN radius is refused as well.
  if (!(radius > 0.0f)) {
    Con::warnf("vsxSceneGraph::pickRadius() - Radius must be greater than zero! (%f)", radius);
    return 0;
  }
  // The diameter is tested, not the radius, because a finite radius such as 2e38 becomes infinite
  // when doubled.
  if (!isFinite(centre) || !std::isfinite(radius * 2.0f))
    return 0;
  // The square around the circle also yields candidates near its corners; the body test drops
  // those that the circle does not touch.
  const RectF box(centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);

  vsxPhysics probe;
  probe.initialise(nullptr, "");
  probe.setPosition(centre);
  probe.setCollisionDetection(VSX_DETECTION_CIRCLE);
  probe.setCollisionCircleSuperscribed(false);
  probe.setSize(vsxVector(radius * 2.0f, radius * 2.0f));
  return pickCandidates(box, groupMask, layerMask, showInvisible, excluded,
                        [&](vsxSceneObject* o) { return bodyTouches(probe, o); });
}
