// Mounting scene objects on each other's link points.
//
// A link point is a numbered offset in an object's local -1..+1 space, held by a count of references: whoever
// made it, and each object mounted to it. A mounted object keeps its parent, the link point's id and its mount
// settings; the parent keeps a list of (child, number of mounts) pairs. A pair goes as soon as its count drops to
// zero, so the list never holds an object that has been deleted. A link point that goes (its references run out,
// or removeAllLinkPoints) takes the mounts on it with it: the objects mounted there are dismounted.
#include "VSX/common/vsxGeometry.h"
#include "VSX/scene/vsxSceneFile.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "platform/platformStrings.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
const char* const kMountToIdField = "mountToID";
const char* const kMountIdField = "mountID";
} // namespace

// ---- link points -----------------------------------------------------------------------------------------------

S32 vsxSceneObject::addMountNode(const vsxVector& offset)
{
  for (LinkPoint& point : mLinkPoints) {
    if (mIsEqual(point.localOffset.x, offset.x) && mIsEqual(point.localOffset.y, offset.y)) {
      point.count++;
      return point.id;
    }
  }
  // The smallest id not in use lies between 1 and the number of link points + 1: one pass marks the ids in that
  // range, so adding many link points stays linear in their number each.
  const U32 count = mLinkPoints.size();
  std::vector<U8> used(size_t(count) + 2, 0); // bytes, not bits: this runs once per new link point
  for (const LinkPoint& point : mLinkPoints)
    if (point.id > 0 && U32(point.id) <= count + 1)
      used[size_t(point.id)] = 1;
  S32 id = 1;
  while (used[size_t(id)])
    id++;
  LinkPoint point;
  point.id = id;
  point.count = 1;
  point.localOffset = offset;
  placeLinkPoint(point, getPosition());
  mLinkPoints.push_back(point);
  return id;
}

void vsxSceneObject::removeMountNode(S32 id)
{
  for (U32 i = 0; i < mLinkPoints.size(); i++) {
    if (mLinkPoints[i].id != id)
      continue;
    if (mLinkPoints[i].count > 1) {
      mLinkPoints[i].count--;
      return;
    }
    mLinkPoints.erase_fast(i);
    // Objects still mounted to the link point lose their mount with it.
    std::vector<vsxSceneObject*> mounted;
    for (const MountedChild& entry : mMountedChildren)
      if (entry.child->mMountedTo == this && entry.child->mMountNodeId == id)
        mounted.push_back(entry.child);
    for (vsxSceneObject* child : mounted)
      child->releaseMount();
    return;
  }
  Con::warnf("vsxSceneObject::removeMountNode() - Couldn't find mount-ID (%d)", id);
}

void vsxSceneObject::removeAllLinkPoints()
{
  std::vector<vsxSceneObject*> mounted;
  for (const MountedChild& entry : mMountedChildren)
    if (entry.child->mMountedTo == this)
      mounted.push_back(entry.child);
  for (vsxSceneObject* child : mounted)
    child->releaseMount();
  mLinkPoints.clear();
}

bool vsxSceneObject::setMountNode(S32 id, const vsxVector& offset)
{
  LinkPoint* point = findLinkPoint(id);
  if (!point)
    return false;
  point->localOffset = offset;
  calculateMountNodes(getPosition());
  return true;
}

// ---- mounting --------------------------------------------------------------------------------------------------

void vsxSceneObject::moveAfterInSceneList(vsxSceneObject* previous)
{
  vsxSceneGraph* graph = getSceneGraph();
  if (!graph || previous == this || previous->mNext == this || mNext == this || previous->mNext == previous)
    return;
  // Unlinking moves any pass that was about to visit this object on to the next one.
  graph->unlinkObject(this);
  mPrevious = previous;
  mNext = previous->mNext;
  previous->mNext->mPrevious = this;
  previous->mNext = this;
  graph->mObjectCount++;
}

S32 vsxSceneObject::mount(vsxSceneObject* parent, S32 nodeId, F32 force, bool trackRotation, bool sendToMount,
                          bool owned, bool inheritAttributes, bool moveInList)
{
  if (!parent) {
    Con::warnf("vsxSceneObject::mount() - invalid object pointer provided!");
    return -1;
  }
  if (!parent->findLinkPoint(nodeId)) {
    Con::warnf("vsxSceneObject::mount() - '%d' is not in a valid mount node!", nodeId);
    return -1;
  }
  if (!getSceneGraph()) {
    Con::warnf("vsxSceneObject::mount() - Object '%s' is not in a SceneGraph!", getIdString());
    return -1;
  }
  if (parent == this) {
    Con::warnf("vsxSceneObject::mount() - Cannot mount to myself! ('%s')", getIdString());
    return -1;
  }
  if (!parent->getSceneGraph()) {
    Con::warnf("vsxSceneObject::mount() - Object '%s' is not in a SceneGraph!", parent->getIdString());
    return -1;
  }
  if (parent->getSceneGraph() != getSceneGraph()) {
    Con::warnf("vsxSceneObject::mount() - Object '%s' is not in the same SceneGraph!", parent->getIdString());
    return -1;
  }
  if (mMountedTo)
    dismount();
  for (vsxSceneObject* up = parent; up; up = up->mMountedTo) {
    if (up == this) {
      Con::warnf("vsxSceneObject::mount() - Cannot mount to object that's mounted to me! ('%s')", getIdString());
      return -1;
    }
  }
  // Letting go of the old mount may have taken the link point with it.
  LinkPoint* point = parent->findLinkPoint(nodeId);
  if (!point) {
    Con::warnf("vsxSceneObject::mount() - '%d' is not in a valid mount node!", nodeId);
    return -1;
  }

  if (moveInList)
    moveAfterInSceneList(parent);

  mMountedTo = parent;
  if (vsxSceneGraph* graph = getSceneGraph())
    graph->noteAroundTickPasses(TickPassPre);
  mMountOffset = point->localOffset;
  mMountForce = force;
  mMountPreRotation = getRotation();
  mMountTrackRotation = trackRotation;
  mMountOwned = owned;
  mMountInheritAttributes = inheritAttributes;
  mMountNodeId = nodeId;

  bool listed = false;
  for (MountedChild& entry : parent->mMountedChildren) {
    if (entry.child == this) {
      entry.count++;
      listed = true;
      break;
    }
  }
  if (!listed)
    parent->mMountedChildren.push_back(MountedChild{this, 1});
  point->count++;

  if (sendToMount)
    setPosition(point->worldPosition);
  return nodeId;
}

S32 vsxSceneObject::mount(vsxSceneObject* parent, const vsxVector& offset, F32 force, bool trackRotation,
                          bool sendToMount, bool owned, bool inheritAttributes, bool moveInList)
{
  if (!parent) {
    Con::warnf("vsxSceneObject::mount() - invalid object pointer provided!");
    return -1;
  }
  bool existed = false;
  for (const LinkPoint& point : parent->mLinkPoints)
    if (mIsEqual(point.localOffset.x, offset.x) && mIsEqual(point.localOffset.y, offset.y))
      existed = true;
  SimObjectPtr<vsxSceneObject> parentGuard(parent);
  const S32 id = parent->addMountNode(offset);
  const S32 result = mount(parent, id, force, trackRotation, sendToMount, owned, inheritAttributes, moveInList);
  // The mount holds its own reference; the one addMountNode added stays only for a link point made here.
  if ((result == -1 || existed) && !parentGuard.isNull() && parent->findLinkPoint(id))
    parent->removeMountNode(id);
  return result;
}

void vsxSceneObject::releaseMount()
{
  vsxSceneObject* parent = mMountedTo;
  if (!parent)
    return;
  for (U32 i = 0; i < parent->mMountedChildren.size(); i++) {
    MountedChild& entry = parent->mMountedChildren[i];
    if (entry.child != this)
      continue;
    if (entry.count > 1)
      entry.count--;
    else
      parent->mMountedChildren.erase(i);
    break;
  }
  mMountedTo = nullptr;
}

bool vsxSceneObject::dismount()
{
  if (!getSceneGraph()) {
    Con::warnf("vsxSceneObject::dismount - Object '%s' is not in a SceneGraph!.", getIdString());
    return false;
  }
  vsxSceneObject* parent = mMountedTo;
  if (!parent)
    return false;
  releaseMount();
  if (parent->findLinkPoint(mMountNodeId))
    parent->removeMountNode(mMountNodeId);
  return true;
}

void vsxSceneObject::onMountParentDeleted(vsxSceneObject* parent)
{
  if (mMountedTo != parent)
    return;
  DeleteGuard guard(this);
  if (mMountOwned)
    safeDelete();
  if (!guard.isNull() && mMountedTo == parent)
    dismount();
}

void vsxSceneObject::postInit()
{
  vsxSceneGraph* graph = getSceneGraph();
  if (!graph || !getFieldDictionary())
    return;
  const S32 target = Platform::parseInt(getDataField(StringTable::insert(kMountToIdField), nullptr));
  if (target == 0)
    return;

  std::vector<SimObjectPtr<vsxSceneObject>> parents;
  if (const std::vector<SimObjectPtr<vsxSceneObject>>* known = vsxFindPostInitMountTargets(graph, target)) {
    parents = *known;
  } else {
    const StringTableEntry mountId = StringTable::insert(kMountIdField);
    for (vsxSceneObject* walk = graph->getFirstObject(); walk; walk = graph->getNextObject(walk))
      if (walk->getFieldDictionary() && Platform::parseInt(walk->getDataField(mountId, nullptr)) == target)
        parents.emplace_back(walk);
  }
  // Each mount replaces the one before it: with several matches the last one wins.
  DeleteGuard guard(this);
  for (SimObjectPtr<vsxSceneObject>& parent : parents) {
    if (parent.isNull())
      continue;
    mount(parent, mMountOffset, mMountForce, mMountTrackRotation, true, mMountOwned, mMountInheritAttributes);
    if (guard.isNull())
      return;
  }
}

// ---- fields ----------------------------------------------------------------------------------------------------

bool vsxSceneObject::setFieldLinkPoints(void* object, const char* data)
{
  // The list replaces the link points: x y pairs, an odd last element ignored.
  vsxSceneObject* obj = static_cast<vsxSceneObject*>(object);
  obj->removeAllLinkPoints();
  const vsxStringElements elements(data);
  const U32 pairs = elements.count() / 2;
  for (U32 i = 0; i < pairs; i++)
    obj->addMountNode(elements.getPoint2F(i * 2));
  return false;
}

const char* vsxSceneObject::getFieldLinkPoints(void* object, const char*)
{
  vsxSceneObject* obj = static_cast<vsxSceneObject*>(object);
  std::string text;
  char pair[160];
  for (const LinkPoint& point : obj->mLinkPoints) {
    Platform::formatString(pair, sizeof(pair), "%.3f %.3f ", point.localOffset.x, point.localOffset.y);
    text += pair;
  }
  if (!text.empty())
    text.pop_back();
  char* result = Con::getReturnBuffer(U32(text.size() + 1));
  std::memcpy(result, text.c_str(), text.size() + 1);
  return result;
}

bool vsxSceneObject::setFieldMountOffset(void* object, const char* data)
{
  vsxSceneObject* obj = static_cast<vsxSceneObject*>(object);
  const vsxVector offset = vsxParsePoint2F(data);
  obj->mMountOffset = offset;
  if (vsxSceneObject* parent = obj->mMountedTo)
    parent->setMountNode(obj->mMountNodeId, offset);
  return false;
}
