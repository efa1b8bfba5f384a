// This folder: Vector shapes, text objects, paths and triggers.
// Paths: the curves, the node list, attaching and detaching objects, the per-tick walk along the nodes, debug
// drawing and the dynamic fields that carry a path through the text form of a scene.
#include "VSX/shapes/vsxPath.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/scene/vsxSceneFile.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObjectMethods.h"
#include "console/consoleTypes.h"
#include "math/mMathFn.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformStrings.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cmath>
#include <string>

IMPLEMENT_CONOBJECT(vsxPath);

namespace {

const EnumTable::Enums kPathTypes[] = {
    {vsxPath::PATH_LINEAR, "LINEAR"},
    {vsxPath::PATH_BEZIER, "BEZIER"},
    {vsxPath::PATH_CATMULL, "CATMULL"},
    {vsxPath::PATH_CUSTOM, "CUSTOM"},
};

const EnumTable::Enums kFollowModes[] = {
    {vsxPath::FOLLOW_WRAP, "WRAP"},
    {vsxPath::FOLLOW_REVERSE, "REVERSE"},
    {vsxPath::FOLLOW_RESTART, "RESTART"},
};

template <class T, U32 N> constexpr U32 countOf(const T (&)[N]) { return N; }

template <U32 N> const char* lookupName(const EnumTable::Enums (&table)[N], S32 value)
{
  for (const EnumTable::Enums& entry : table)
    if (entry.index == value)
      return entry.label;
  return "";
}

template <U32 N> S32 lookupValue(const EnumTable::Enums (&table)[N], const char* name)
{
  for (const EnumTable::Enums& entry : table)
    if (name && Platform::compareStringsNoCase(entry.label, name) == 0)
      return entry.index;
  return 0;
}

/// The dynamic fields that carry nodes and attachments through the text form of a scene.
const char* const kNodeCountField = "nodeCount";
const char* const kNodeField = "node";
const char* const kObjectCountField = "objectCount";
const char* const kObjectField = "object";
const char* const kMountIdField = "mountID";

/// The step between the points a curve's length is measured over.
constexpr F32 kLengthStep = 0.001f;
/// The step between the points debug drawing joins.
constexpr F32 kDrawStep = 0.01f;

template <class Curve> F32 sampledLength(const vsxVector& start, Curve curve)
{
  F32 length = 0.0f;
  vsxVector previous = start;
  for (F32 t = 0.0f; t < 1.0f + kLengthStep; t += kLengthStep) {
    const vsxVector point = curve(t);
    length += (point - previous).len();
    previous = point;
  }
  return length;
}

/// A rotation in degrees wrapped into 0..360.
F32 wrapDegrees(F32 degrees)
{
  F32 wrapped = mFmod(degrees, 360.0f);
  if (wrapped < 0.0f)
    wrapped += 360.0f;
  return wrapped;
}

vsxVector handleOffset(F32 weight, F32 degrees)
{
  const F32 radians = mDegToRad(degrees);
  return vsxVector(weight * std::cos(radians), weight * std::sin(radians));
}

/// An object argument: a scene object named by its name or id, or null.
vsxSceneObject* findSceneObject(const char* text)
{
  vsxSceneObject* object = nullptr;
  return Sim::findObject(text, object) ? object : nullptr;
}

} // namespace

const EnumTable gPathTypeTable(countOf(kPathTypes), kPathTypes);
const EnumTable gPathFollowModeTable(countOf(kFollowModes), kFollowModes);

// ---- curves ----------------------------------------------------------------------------------------------------

vsxVector vsxCatmullRomPoint(const vsxVector& p0, const vsxVector& p1, const vsxVector& p2, const vsxVector& p3,
                             F32 t)
{
  const F32 t2 = t * t;
  const F32 t3 = t2 * t;
  const vsxVector a = p1 * 2.0f;
  const vsxVector b = (p2 - p0) * t;
  const vsxVector c = (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2;
  const vsxVector d = (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3;
  return (a + b + c + d) * 0.5f;
}

vsxVector vsxBezierPoint(const vsxVector& p0, const vsxVector& handle1, const vsxVector& handle2,
                         const vsxVector& p3, F32 t)
{
  const F32 u = 1.0f - t;
  return p0 * (u * u * u) + handle1 * (3.0f * u * u * t) + handle2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

F32 vsxCatmullRomLength(const vsxVector& p0, const vsxVector& p1, const vsxVector& p2, const vsxVector& p3)
{
  return sampledLength(p1, [&](F32 t) { return vsxCatmullRomPoint(p0, p1, p2, p3, t); });
}

F32 vsxBezierLength(const vsxVector& p0, const vsxVector& handle1, const vsxVector& handle2, const vsxVector& p3)
{
  return sampledLength(p0, [&](F32 t) { return vsxBezierPoint(p0, handle1, handle2, p3, t); });
}

// ---- the path object -------------------------------------------------------------------------------------------

vsxPath::vsxPath() : mPathType(PATH_LINEAR), mPathModeEnum(FOLLOW_WRAP), mFinishedNotified(false), mNodeRenderSize(2.0f)
{
  // Paths move their objects in the first pass.
  mClassTickPasses = TickPassPre;
}

vsxPath::~vsxPath() { detachAll(); }

const char* vsxPath::getPathTypeName(S32 type) { return lookupName(kPathTypes, type); }
S32 vsxPath::getPathTypeValue(const char* name) { return lookupValue(kPathTypes, name); }
const char* vsxPath::getFollowModeName(S32 mode) { return lookupName(kFollowModes, mode); }
S32 vsxPath::getFollowModeValue(const char* name) { return lookupValue(kFollowModes, name); }

bool vsxPath::setFieldPathType(void* object, const char* data)
{
  static_cast<vsxPath*>(object)->setPathType(getPathTypeValue(data));
  return false;
}

void vsxPath::initPersistFields()
{
  // The path's own fields come before those of the scene object.
  addProtectedField("pathType", TypeEnum, Offset(mPathType, vsxPath), &setFieldPathType, &defaultProtectedGetFn, 1,
                    &gPathTypeTable);
  addField("pathModeEnum", TypeEnum, Offset(mPathModeEnum, vsxPath), 1, &gPathFollowModeTable);
  Parent::initPersistFields();
}

void vsxPath::onRemove()
{
  detachAll();
  Parent::onRemove();
}

void vsxPath::onDeleteNotify(SimObject* object)
{
  const S32 index = object ? findRecordIndex(S32(object->getId())) : -1;
  if (index >= 0)
    removeRecord(U32(index));
  Parent::onDeleteNotify(object);
}

// ---- nodes -----------------------------------------------------------------------------------------------------

void vsxPath::getBezierHandles(S32 a, S32 b, S32 s, S32 sEnd, vsxVector& handle1, vsxVector& handle2) const
{
  const Node& from = getNode(a);
  const Node& to = getNode(b);
  handle1 = from.position() + handleOffset(from.weight, F32(s) * 90.0f + from.rotation);
  handle2 = to.position() + handleOffset(to.weight, F32(sEnd) * 90.0f + to.rotation);
}

void vsxPath::recomputeBezierLength(S32 index)
{
  const S32 a = S32(wrapIndex(index));
  const S32 b = S32(wrapIndex(a + 1));
  const S32 s = (a & 1) ? -1 : 1;
  const S32 sEnd = (b == 0 && (mNodes.size() & 1)) ? -s : s;
  vsxVector handle1, handle2;
  getBezierHandles(a, b, s, sEnd, handle1, handle2);
  mNodes[a].bezierLength = vsxBezierLength(getNode(a).position(), handle1, handle2, getNode(b).position());
}

void vsxPath::recomputeCatmullLength(S32 index)
{
  const S32 a = S32(wrapIndex(index));
  mNodes[a].catmullLength = vsxCatmullRomLength(getNode(a - 1).position(), getNode(a).position(),
                                                getNode(a + 1).position(), getNode(a + 2).position());
}

void vsxPath::recomputeAllLengths()
{
  // A node changes more than its neighbours' segments: the Bezier handles of every later node turn with the
  // parity of its index, and the closing segment with the parity of the count. So every length is measured again.
  for (S32 i = 0; i < S32(mNodes.size()); i++) {
    recomputeBezierLength(i);
    recomputeCatmullLength(i);
  }
}

S32 vsxPath::addNode(const vsxVector& position, F32 rotation, F32 weight, S32 location)
{
  const Node node{position.x, position.y, rotation, weight, 0.0f, 0.0f};
  if (location < 0 || location >= S32(mNodes.size()))
    mNodes.push_back(node);
  else
    mNodes.insert(mNodes.begin() + location, node);
  recomputeAllLengths();
  updateSizeFromNodes();
  return S32(mNodes.size());
}

S32 vsxPath::removeNode(S32 index)
{
  if (index >= 0 && index < S32(mNodes.size()))
    mNodes.erase(mNodes.begin() + index);
  validateAttachments();
  if (mNodes.empty())
    return 0;
  recomputeAllLengths();
  updateSizeFromNodes();
  return S32(mNodes.size());
}

void vsxPath::updateSizeFromNodes()
{
  if (mNodes.empty())
    return;
  vsxVector minimum = mNodes[0].position(), maximum = minimum;
  for (const Node& node : mNodes) {
    minimum.set(std::min(minimum.x, node.x), std::min(minimum.y, node.y));
    maximum.set(std::max(maximum.x, node.x), std::max(maximum.y, node.y));
  }
  vsxVector size(10.0f, 10.0f);
  if (mNodes.size() > 1)
    size.set(std::max(maximum.x - minimum.x, 4.0f), std::max(maximum.y - minimum.y, 4.0f));
  // The scene object's own setters: the nodes stay where they are.
  DeleteGuard guard(this);
  Parent::setSize(size);
  Parent::setPosition((minimum + maximum) * 0.5f);
  if (!guard.isNull())
    updateSpatialConfig(true);
}

void vsxPath::setPosition(const vsxVector& position)
{
  const vsxVector before = getPosition();
  DeleteGuard guard(this);
  Parent::setPosition(position);
  if (guard.isNull())
    return;
  const vsxVector shift = getPosition() - before;
  for (Node& node : mNodes) {
    node.x += shift.x;
    node.y += shift.y;
  }
}

void vsxPath::setSize(const vsxVector& size)
{
  const vsxVector before = getSize();
  Parent::setSize(vsxVector(std::max(size.x, 4.0f), std::max(size.y, 4.0f)));
  const vsxVector after = getSize();
  if (mNodes.empty() || after == before)
    return;
  // An axis that had no extent cannot be scaled; its nodes keep their places on it.
  const F32 scaleX = before.x > 0.0f ? after.x / before.x : 1.0f;
  const F32 scaleY = before.y > 0.0f ? after.y / before.y : 1.0f;
  const vsxVector centre = getPosition();
  for (Node& node : mNodes) {
    node.x = centre.x + (node.x - centre.x) * scaleX;
    node.y = centre.y + (node.y - centre.y) * scaleY;
  }
  recomputeAllLengths();
}

// ---- attached objects ------------------------------------------------------------------------------------------

S32 vsxPath::findRecordIndex(S32 objectId) const
{
  for (U32 i = 0; i < mObjects.size(); i++)
    if (mObjects[i].objectId == objectId)
      return S32(i);
  return -1;
}

vsxPath::PathObject* vsxPath::findObject(const vsxSceneObject* object)
{
  const S32 index = object ? findRecordIndex(S32(object->getId())) : -1;
  return index < 0 ? nullptr : &mObjects[index];
}

bool vsxPath::attachObject(vsxSceneObject* object, F32 speed, S32 direction, bool orient, S32 startNode,
                           S32 endNode, S32 followMode, S32 loops, bool sendToStart)
{
  if (!object)
    return false;
  if (object == this) {
    Con::warnf("vsxPath::attachObject - Can't attach to self!");
    return false;
  }
  // An object follows one path at a time.
  if (object->getAttachedPath())
    return false;
  // The nodes an object starts from and ends at must exist (-1 ends at the last node, whichever it is then).
  if (!isValidNode(startNode)) {
    Con::warnf("vsxPath::attachObject() - Invalid start node (%d); the path has %u nodes.", startNode,
               getNodeCount());
    return false;
  }
  if (endNode != -1 && !isValidNode(endNode)) {
    Con::warnf("vsxPath::attachObject() - Invalid end node (%d); the path has %u nodes.", endNode, getNodeCount());
    return false;
  }
  if (!std::isfinite(speed)) {
    Con::warnf("vsxPath::attachObject() - Invalid speed.");
    return false;
  }

  SimObjectPtr<vsxSceneObject> objectGuard(object);
  DeleteGuard guard(this);
  if (sendToStart) {
    object->setPosition(getNode(startNode).position());
    if (guard.isNull() || objectGuard.isNull() || object->getAttachedPath())
      return false;
  }
  if (startNode == endNode && followMode == FOLLOW_REVERSE)
    direction = -direction;

  object->setAttachedPath(this);
  vsxPhysics& body = object->getParentPhysics();
  body.setConstantForce(vsxVector(0.0f, 0.0f), body.getConstantForceGravitic());
  body.setLinearVelocity(vsxVector(0.0f, 0.0f));
  deleteNotify(object);

  PathObject record;
  record.object = object;
  record.objectId = S32(object->getId());
  record.fromNode = record.toNode = record.startNode = startNode;
  record.endNode = endNode;
  record.speed = speed;
  record.initialDirection = record.direction = direction;
  record.orient = orient;
  record.loopCount = 0;
  record.loops = loops;
  record.distance = 0.0f;
  record.followMode = followMode;
  record.rotationOffset = 0.0f;
  mObjects.push_back(record);
  return true;
}

void vsxPath::removeRecord(U32 index)
{
  if (index + 1 < mObjects.size())
    mObjects[index] = mObjects.back();
  mObjects.pop_back();
}

void vsxPath::detachObject(vsxSceneObject* object)
{
  const S32 index = object ? findRecordIndex(S32(object->getId())) : -1;
  if (index < 0)
    return;
  object->getParentPhysics().setLinearVelocity(vsxVector(0.0f, 0.0f));
  if (object->getAttachedPath() == this)
    object->setAttachedPath(nullptr);
  clearNotify(object);
  removeRecord(U32(index));
}

void vsxPath::detachAll()
{
  for (PathObject& record : mObjects) {
    vsxSceneObject* object = record.object;
    if (!object)
      continue;
    object->getParentPhysics().setLinearVelocity(vsxVector(0.0f, 0.0f));
    if (object->getAttachedPath() == this)
      object->setAttachedPath(nullptr);
    clearNotify(object);
  }
  mObjects.clear();
  mNodes.clear();
}

void vsxPath::clear() { detachAll(); }

void vsxPath::validateAttachments()
{
  if (mNodes.empty()) {
    if (!mObjects.empty())
      Con::warnf("vsxPath has no nodes. Detaching all objects.");
    detachAll();
    return;
  }
  const S32 last = S32(mNodes.size()) - 1;
  for (PathObject& record : mObjects) {
    if (!isValidNode(record.startNode))
      record.startNode = 0;
    if (!isValidNode(record.endNode))
      record.endNode = last;
    if (!isValidNode(record.fromNode))
      record.fromNode = last;
    if (!isValidNode(record.toNode))
      record.toNode = last;
  }
}

void vsxPath::moveObjectToNode(PathObject& record, S32 node)
{
  vsxSceneObject* object = record.object;
  if (!object || mNodes.empty())
    return;
  const Node& target = getNode(node);
  const F32 rotation = target.rotation;
  SimObjectPtr<vsxSceneObject> objectGuard(object);
  object->setPosition(target.position());
  if (record.orient && !objectGuard.isNull())
    object->setRotation(rotation);
}

void vsxPath::restartObject(PathObject& record)
{
  if (mNodes.empty())
    return;
  const S32 objectId = record.objectId;
  const S32 start = S32(wrapIndex(resolveNode(record.startNode)));
  DeleteGuard guard(this);
  moveObjectToNode(record, start);
  const S32 index = guard.isNull() ? -1 : findRecordIndex(objectId);
  if (index < 0)
    return;
  PathObject& again = mObjects[index];
  again.distance = 0.0f;
  again.loopCount = 0;
  again.fromNode = again.toNode = start;
  again.direction = again.initialDirection;
}

// ---- per tick --------------------------------------------------------------------------------------------------

void vsxPath::preIntegrate(F32 sceneTime, F32 elapsed, vsxDebugStats* stats)
{
  PROFILE_SCOPE(VSX_vsxPath_preIntegrate);
  DeleteGuard guard(this);
  Parent::preIntegrate(sceneTime, elapsed, stats);
  if (guard.isNull())
    return;
  // Callbacks may attach, detach or delete anything: the walk goes by ids in attach order, and finds each
  // record again before it touches it.
  std::vector<S32> ids;
  ids.reserve(mObjects.size());
  for (const PathObject& record : mObjects)
    ids.push_back(record.objectId);
  for (S32 id : ids)
    if (!updateObject(id, elapsed))
      return;
}

bool vsxPath::updateObject(S32 objectId, F32 elapsed)
{
  S32 index = findRecordIndex(objectId);
  if (index < 0 || mNodes.empty())
    return true;
  DeleteGuard guard(this);
  char idText[16], nodeText[16];
  Platform::formatString(idText, sizeof(idText), "%d", objectId);

  {
    PathObject& r = mObjects[index];
    vsxSceneObject* object = r.object;
    if (!object)
      return true;
    // Nodes may have gone since the last tick; the walk only ever reads nodes that exist.
    r.fromNode = S32(wrapIndex(r.fromNode));
    r.toNode = S32(wrapIndex(r.toNode));

    const F32 toTarget = (getNode(r.toNode).position() - object->getPosition()).len();
    if (r.speed * elapsed > toTarget) {
      r.distance = 0.0f;
      const S32 endNode = resolveNode(r.endNode);
      bool finished = false;
      const char* callback = "onReachNode";
      const char* atEnd = "0";
      if (r.toNode == endNode) {
        r.loopCount++;
        if (r.loops > 0 && r.loopCount >= r.loops) {
          finished = true;
          callback = mFinishedNotified ? nullptr : "onPathFinished";
          Platform::formatString(nodeText, sizeof(nodeText), "%d", r.toNode);
          mFinishedNotified = true;
        } else {
          switch (r.followMode) {
          case FOLLOW_REVERSE:
            r.direction = -r.direction;
            r.fromNode = r.toNode;
            r.toNode += r.direction;
            std::swap(r.startNode, r.endNode);
            break;
          case FOLLOW_RESTART: {
            const S32 start = S32(wrapIndex(resolveNode(r.startNode)));
            moveObjectToNode(r, start);
            if (guard.isNull())
              return false;
            index = findRecordIndex(objectId);
            if (index < 0 || mNodes.empty())
              return true;
            PathObject& again = mObjects[index];
            again.fromNode = start;
            again.toNode = start + again.direction;
            break;
          }
          default:
            r.fromNode = r.toNode;
            r.toNode += r.direction;
            break;
          }
          atEnd = "1";
        }
      } else {
        r.fromNode = r.toNode;
        r.toNode += r.direction;
      }
      PathObject& now = mObjects[index];
      now.toNode = S32(wrapIndex(now.toNode));
      if (!finished) {
        mFinishedNotified = false;
        Platform::formatString(nodeText, sizeof(nodeText), "%d", now.fromNode);
      }
      if (callback) {
        if (finished)
          callScript(callback, 2, idText, nodeText);
        else
          callScript(callback, 3, idText, nodeText, atEnd);
        if (guard.isNull())
          return false;
        index = findRecordIndex(objectId);
        if (index < 0 || mNodes.empty())
          return true;
      }
      if (finished) {
        if (vsxSceneObject* still = mObjects[index].object)
          still->getParentPhysics().setLinearVelocity(vsxVector(0.0f, 0.0f));
        return true;
      }
    }
  }

  PathObject& r = mObjects[index];
  vsxSceneObject* object = r.object;
  if (!object)
    return true;
  r.fromNode = S32(wrapIndex(r.fromNode));
  r.toNode = S32(wrapIndex(r.toNode));
  vsxPhysics& body = object->getParentPhysics();
  const vsxVector position = object->getPosition();

  switch (mPathType) {
  case PATH_LINEAR: {
    // The body's velocity carries the object toward the node.
    const vsxVector target = getNode(r.toNode).position();
    vsxVector heading = target - position;
    const bool moving = heading.len() > 0.0f;
    if (moving)
      heading.normaliseUnit();
    body.setLinearVelocity(heading * r.speed);
    if (r.orient && moving)
      body.setRotation(
          wrapDegrees(-mRadToDeg(mAtan(position.x - target.x, position.y - target.y)) - r.rotationOffset));
    break;
  }
  case PATH_BEZIER:
  case PATH_CATMULL: {
    r.distance += r.speed * elapsed;
    const bool bezier = mPathType == PATH_BEZIER;
    const Node& lengthNode = getNode(r.direction == 1 ? r.fromNode : r.toNode);
    const F32 length = bezier ? lengthNode.bezierLength : lengthNode.catmullLength;
    // Two nodes in one place make a segment of no length: the object is at its end at once.
    F32 t = length > 0.0f ? r.distance / length : 1.0f;
    t = std::isfinite(t) ? std::min(std::max(t, 0.0f), 1.0f) : 1.0f;
    vsxVector next;
    if (bezier) {
      S32 s = r.direction;
      if (r.fromNode & 1)
        s = -s;
      const S32 sEnd = (r.toNode == 0 && (mNodes.size() & 1)) ? -s : s;
      vsxVector handle1, handle2;
      getBezierHandles(r.fromNode, r.toNode, s, sEnd, handle1, handle2);
      next = vsxBezierPoint(getNode(r.fromNode).position(), handle1, handle2, getNode(r.toNode).position(), t);
    } else {
      next = vsxCatmullRomPoint(getNode(r.fromNode - r.direction).position(), getNode(r.fromNode).position(),
                                getNode(r.toNode).position(), getNode(r.toNode + r.direction).position(), t);
    }
    const F32 rotationOffset = r.rotationOffset;
    const bool orient = r.orient;
    SimObjectPtr<vsxSceneObject> objectGuard(object);
    body.setPosition(next);
    // An object that did not move keeps the way it faces.
    if (orient && !guard.isNull() && !objectGuard.isNull() && next != position)
      body.setRotation(
          wrapDegrees(-mRadToDeg(mAtan(next.x - position.x, next.y - position.y)) + 180.0f - rotationOffset));
    break;
  }
  case PATH_CUSTOM: {
    char fromText[64], toText[64];
    const vsxVector from = getNode(r.fromNode).position();
    const vsxVector to = getNode(r.toNode).position();
    Platform::formatString(fromText, sizeof(fromText), "%f %f", from.x, from.y);
    Platform::formatString(toText, sizeof(toText), "%f %f", to.x, to.y);
    callScript("onUpdatePath", 3, idText, fromText, toText);
    break;
  }
  default:
    break;
  }
  return !guard.isNull();
}

// ---- drawing ---------------------------------------------------------------------------------------------------

void vsxPath::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
  vsxSceneGraph* graph = getSceneGraph();
  const U32 mask = mDebugMask | (graph ? graph->getDebugMask() : 0);
  if ((mask & (1u << 1)) && !mNodes.empty()) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // Components above 1 are clamped by the GL: this is full cyan.
    glColor3f(0, 255, 255);
    const S32 count = S32(mNodes.size());
    if (mPathType == PATH_BEZIER || mPathType == PATH_CATMULL) {
      glBegin(GL_LINES);
      for (S32 a = 0; a < count; a++) {
        const S32 b = S32(wrapIndex(a + 1));
        vsxVector handle1, handle2;
        const S32 s = (a & 1) ? -1 : 1;
        getBezierHandles(a, b, s, (b == 0 && (count & 1)) ? -s : s, handle1, handle2);
        auto point = [&](F32 t) {
          return mPathType == PATH_BEZIER
                     ? vsxBezierPoint(getNode(a).position(), handle1, handle2, getNode(b).position(), t)
                     : vsxCatmullRomPoint(getNode(a - 1).position(), getNode(a).position(), getNode(b).position(),
                                          getNode(b + 1).position(), t);
        };
        vsxVector previous = point(0.0f);
        for (F32 t = kDrawStep; t < 1.0f + kDrawStep; t += kDrawStep) {
          const vsxVector next = point(std::min(t, 1.0f));
          glVertex2f(previous.x, previous.y);
          glVertex2f(next.x, next.y);
          previous = next;
        }
      }
      glEnd();
    } else {
      glBegin(GL_LINE_LOOP);
      for (const Node& node : mNodes)
        glVertex2f(node.x, node.y);
      glEnd();
    }
    const F32 h = mNodeRenderSize;
    for (const Node& node : mNodes) {
      const vsxRotationMatrix turn(mPathType == PATH_BEZIER ? node.rotation : 0.0f);
      const vsxVector corners[4] = {vsxVector(-h, -h), vsxVector(h, -h), vsxVector(h, h), vsxVector(-h, h)};
      glBegin(GL_LINE_LOOP);
      for (const vsxVector& corner : corners) {
        const vsxVector p = vsxTransformPoint(turn, corner, node.position());
        glVertex2f(p.x, p.y);
      }
      glEnd();
    }
  }
  Parent::renderObject(viewPort, viewIntersection);
}

// ---- the text form of a scene ----------------------------------------------------------------------------------

bool vsxPath::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  // The binary stream holds the scene-object part only; say so rather than lose the nodes without a word.
  if (serialiseKey != getLastSaveKey() && (!mNodes.empty() || !mObjects.empty()))
    Con::warnf("vsxPath::saveStream() - Path '%u' keeps only its scene-object part here: its %u nodes and %u "
               "attached objects are not written.",
               getId(), getNodeCount(), getAttachedObjectCount());
  return Parent::saveStream(stream, serialiseKey, serialiseIndex);
}

void vsxPath::writeFields(Stream& stream, U32 tabStop)
{
  const StringTableEntry nodeCountField = StringTable::insert(kNodeCountField);
  const StringTableEntry nodeField = StringTable::insert(kNodeField);
  const StringTableEntry objectCountField = StringTable::insert(kObjectCountField);
  const StringTableEntry objectField = StringTable::insert(kObjectField);
  const StringTableEntry mountIdField = StringTable::insert(kMountIdField);
  char index[16], value[256];

  Platform::formatString(value, sizeof(value), "%d", S32(mNodes.size()));
  setDataField(nodeCountField, nullptr, value);
  for (U32 i = 0; i < mNodes.size(); i++) {
    const Node& node = mNodes[i];
    Platform::formatString(index, sizeof(index), "%u", i);
    Platform::formatString(value, sizeof(value), "%f %f %f %f", node.x, node.y, node.rotation, node.weight);
    setDataField(nodeField, index, value);
  }
  // Only objects written with this scene (those it gave a "mountID") can be found again when it is read.
  U32 written = 0;
  for (const PathObject& record : mObjects) {
    vsxSceneObject* object = record.object;
    if (!object || object->getSceneGraph() != getSceneGraph())
      continue;
    const std::string mountId = object->getDataField(mountIdField, nullptr);
    if (mountId.empty() || vsxGetStringElementCount(mountId.c_str()) != 1)
      continue;
    Platform::formatString(index, sizeof(index), "%u", written++);
    Platform::formatString(value, sizeof(value), "%s %d %d %f %d %d %f %d %s", mountId.c_str(), record.startNode,
                           record.endNode, record.speed, record.direction, S32(record.orient),
                           record.rotationOffset, record.loops, getFollowModeName(record.followMode));
    setDataField(objectField, index, value);
  }
  Platform::formatString(value, sizeof(value), "%u", written);
  setDataField(objectCountField, nullptr, value);

  Parent::writeFields(stream, tabStop);

  setDataField(nodeCountField, nullptr, "");
  for (U32 i = 0; i < mNodes.size(); i++) {
    Platform::formatString(index, sizeof(index), "%u", i);
    setDataField(nodeField, index, "");
  }
  setDataField(objectCountField, nullptr, "");
  for (U32 i = 0; i < written; i++) {
    Platform::formatString(index, sizeof(index), "%u", i);
    setDataField(objectField, index, "");
  }
}

void vsxPath::postInit()
{
  DeleteGuard guard(this);
  Parent::postInit();
  vsxSceneGraph* graph = guard.isNull() ? nullptr : getSceneGraph();
  if (!graph)
    return;

  const StringTableEntry nodeCountField = StringTable::insert(kNodeCountField);
  const StringTableEntry nodeField = StringTable::insert(kNodeField);
  const StringTableEntry objectCountField = StringTable::insert(kObjectCountField);
  const StringTableEntry objectField = StringTable::insert(kObjectField);
  const StringTableEntry mountIdField = StringTable::insert(kMountIdField);
  char index[16];

  // Counts come from a file: each entry is read only when it is there, so a large count costs no more than
  // the entries that exist.
  const S32 nodeCount = Platform::parseInt(getDataField(nodeCountField, nullptr));
  const S32 objectCount = Platform::parseInt(getDataField(objectCountField, nullptr));
  setDataField(nodeCountField, nullptr, "");
  setDataField(objectCountField, nullptr, "");

  for (S32 i = 0; i < nodeCount; i++) {
    Platform::formatString(index, sizeof(index), "%d", i);
    const std::string text = getDataField(nodeField, index);
    if (text.empty())
      break;
    setDataField(nodeField, index, "");
    if (vsxGetStringElementCount(text.c_str()) < 4)
      continue;
    F32 v[4];
    for (U32 e = 0; e < 4; e++)
      v[e] = Platform::parseFloat(vsxGetStringElement(text.c_str(), e));
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]) || !std::isfinite(v[3]))
      continue;
    const bool known = std::any_of(mNodes.begin(), mNodes.end(), [&](const Node& n) {
      return n.x == v[0] && n.y == v[1] && n.rotation == v[2] && n.weight == v[3];
    });
    if (!known)
      addNode(vsxVector(v[0], v[1]), v[2], v[3]);
  }

  for (S32 i = 0; i < objectCount; i++) {
    Platform::formatString(index, sizeof(index), "%d", i);
    const std::string text = getDataField(objectField, index);
    if (text.empty())
      break;
    setDataField(objectField, index, "");
    // Eight elements: mountID, start, end, speed, direction, orient, loops, follow mode; nine with the rotation
    // offset before loops.
    const U32 elements = vsxGetStringElementCount(text.c_str());
    if (elements != 8 && elements != 9)
      continue;
    auto element = [&](U32 e) { return std::string(vsxGetStringElement(text.c_str(), e)); };
    const S32 mountId = Platform::parseInt(element(0).c_str());
    const S32 start = Platform::parseInt(element(1).c_str());
    const S32 end = Platform::parseInt(element(2).c_str());
    const F32 speed = Platform::parseFloat(element(3).c_str());
    const S32 direction = Platform::parseInt(element(4).c_str()) > 0 ? 1 : -1;
    const bool orient = Platform::parseInt(element(5).c_str()) != 0;
    const F32 rotationOffset = elements == 9 ? Platform::parseFloat(element(6).c_str()) : 0.0f;
    const S32 loops = Platform::parseInt(element(elements == 9 ? 7 : 6).c_str());
    const S32 followMode = getFollowModeValue(element(elements == 9 ? 8 : 7).c_str());

    // The object of this scene that was written with that "mountID"; a record of any other object is skipped.
    vsxSceneObject* target = nullptr;
    if (const std::vector<SimObjectPtr<vsxSceneObject>>* known = vsxFindPostInitMountTargets(graph, mountId)) {
      for (const SimObjectPtr<vsxSceneObject>& candidate : *known)
        if (!candidate.isNull()) {
          target = candidate;
          break;
        }
    } else if (mountId != 0) {
      for (vsxSceneObject* object = graph->getFirstObject(); object; object = graph->getNextObject(object))
        if (object->getFieldDictionary() && Platform::parseInt(object->getDataField(mountIdField, nullptr)) == mountId) {
          target = object;
          break;
        }
    }
    if (!target || target == this)
      continue;
    if (attachObject(target, speed, direction, orient, start, end, followMode, loops, true)) {
      if (guard.isNull())
        return;
      if (PathObject* record = findObject(target)) {
        record->rotationOffset = rotationOffset;
        restartObject(*record);
      }
    }
    if (guard.isNull())
      return;
    graph = getSceneGraph();
    if (!graph)
      return;
  }
}

// ---- script methods --------------------------------------------------------------------------------------------

namespace {

/// The record of the object named by argument argv[2], or null (setters and getters then do nothing).
vsxPath::PathObject* recordOf(vsxPath* path, const char* name)
{
  return path->findObject(findSceneObject(name));
}

bool argumentBool(const char* text) { return Platform::parseBool(text); }

} // namespace

ConsoleMethod(vsxPath, setPathType, void, 3, 3, "(type) - LINEAR, BEZIER, CATMULL or CUSTOM.")
{
  object->setPathType(vsxPath::getPathTypeValue(argv[2]));
}

ConsoleMethod(vsxPath, getPathType, const char*, 2, 2, "() - The way the path leads between nodes.")
{
  return vsxPath::getPathTypeName(object->getPathType());
}

ConsoleMethod(vsxPath, attachObject, void, 4, 10,
              "(object, speed, [direction], [startNode], [endNode], [pathMode], [loops], [sendToStart]) - Makes "
              "an object follow the path.")
{
  vsxSceneObject* target = findSceneObject(argv[2]);
  if (!target) {
    Con::warnf("Invalid vsxSceneObject passed to Path::attachObject.");
    return;
  }
  const F32 speed = Platform::parseFloat(argv[3]);
  S32 direction = 1;
  if (argc > 4 && Platform::compareStringsNoCase(argv[4], "true") != 0 && !(Platform::parseFloat(argv[4]) > 0.0f))
    direction = -1;
  const S32 start = argc > 5 ? Platform::parseInt(argv[5]) : 0;
  const S32 end = argc > 6 ? Platform::parseInt(argv[6]) : 0;
  const S32 followMode = argc > 7 ? vsxPath::getFollowModeValue(argv[7]) : S32(vsxPath::FOLLOW_WRAP);
  const S32 loops = argc > 8 ? Platform::parseInt(argv[8]) : 0;
  const bool sendToStart = argc > 9 && argumentBool(argv[9]);
  object->attachObject(target, speed, direction, true, start, end, followMode, loops, sendToStart);
}

ConsoleMethod(vsxPath, getAttachedObjectCount, S32, 2, 2, "() - The number of objects following the path.")
{
  return S32(object->getAttachedObjectCount());
}

ConsoleMethod(vsxPath, getAttachedObject, S32, 3, 3, "(index) - The id of an attached object (0 when none).")
{
  const S32 index = Platform::parseInt(argv[2]);
  const vsxPath::PathObject* record = index >= 0 ? object->getAttachedObject(U32(index)) : nullptr;
  return record ? record->objectId : 0;
}

ConsoleMethod(vsxPath, detachObject, void, 3, 3, "(object) - The object stops following the path.")
{
  vsxSceneObject* target = findSceneObject(argv[2]);
  if (!target) {
    Con::warnf("Invalid object passed to vsxPath::detachObject.");
    return;
  }
  object->detachObject(target);
}

ConsoleMethod(vsxPath, addNode, S32, 3, 6,
              "(position, [location], [weight], [rotation]) - Adds a node; returns the node count.")
{
  vsxVector position;
  const U32 used = vsxParseVectorArgument(argc, argv, 0, position);
  if (used == 0 || !std::isfinite(position.x) || !std::isfinite(position.y)) {
    Con::warnf("vsxPath::addNode() - Invalid position!");
    return S32(object->getNodeCount());
  }
  const S32 next = 2 + S32(used);
  const S32 location = argc > next ? Platform::parseInt(argv[next]) : -1;
  const F32 weight = argc > next + 1 ? Platform::parseFloat(argv[next + 1]) : 10.0f;
  const F32 rotation = argc > next + 2 ? Platform::parseFloat(argv[next + 2]) : 0.0f;
  if (!std::isfinite(weight) || !std::isfinite(rotation)) {
    Con::warnf("vsxPath::addNode() - Invalid weight or rotation!");
    return S32(object->getNodeCount());
  }
  return object->addNode(position, rotation, weight, location);
}

ConsoleMethod(vsxPath, removeNode, S32, 3, 3, "(index) - Removes a node; returns the node count.")
{
  return object->removeNode(Platform::parseInt(argv[2]));
}

ConsoleMethod(vsxPath, clear, void, 2, 2, "() - Detaches every object and removes every node.")
{
  object->clear();
}

ConsoleMethod(vsxPath, setStartNode, void, 4, 4, "(object, node) - The node the object starts from.")
{
  vsxPath::PathObject* record = recordOf(object, argv[2]);
  const S32 node = Platform::parseInt(argv[3]);
  if (record && node >= 0 && node < S32(object->getNodeCount())) {
    record->startNode = node;
    object->restartObject(*record);
  }
}

ConsoleMethod(vsxPath, setEndNode, void, 4, 4, "(object, node) - The node the object ends at.")
{
  vsxPath::PathObject* record = recordOf(object, argv[2]);
  const S32 node = Platform::parseInt(argv[3]);
  if (record && node >= 0 && node < S32(object->getNodeCount())) {
    record->endNode = node;
    object->restartObject(*record);
  }
}

ConsoleMethod(vsxPath, setSpeed, void, 4, 4, "(object, speed) - The object's speed in world units a second.")
{
  vsxPath::PathObject* record = recordOf(object, argv[2]);
  const F32 speed = Platform::parseFloat(argv[3]);
  if (record && std::isfinite(speed)) {
    record->speed = speed;
    object->restartObject(*record);
  }
}

ConsoleMethod(vsxPath, setMoveForward, void, 4, 4, "(object, forward) - The direction the object starts in.")
{
  if (vsxPath::PathObject* record = recordOf(object, argv[2])) {
    record->initialDirection = argumentBool(argv[3]) ? 1 : -1;
    object->restartObject(*record);
  }
}

ConsoleMethod(vsxPath, setOrient, void, 4, 4, "(object, orient) - Whether the object turns toward its travel.")
{
  if (vsxPath::PathObject* record = recordOf(object, argv[2])) {
    record->orient = argumentBool(argv[3]);
    object->restartObject(*record);
  }
}

ConsoleMethod(vsxPath, setRotationOffset, void, 4, 4, "(object, offset) - Degrees taken off its orientation.")
{
  vsxPath::PathObject* record = recordOf(object, argv[2]);
  const F32 offset = Platform::parseFloat(argv[3]);
  if (record && std::isfinite(offset)) {
    record->rotationOffset = offset;
    object->restartObject(*record);
  }
}

ConsoleMethod(vsxPath, setLoops, void, 4, 4, "(object, loops) - Passes of the end node before it stops; 0 never.")
{
  if (vsxPath::PathObject* record = recordOf(object, argv[2])) {
    record->loops = Platform::parseInt(argv[3]);
    object->restartObject(*record);
  }
}

ConsoleMethod(vsxPath, setFollowMode, void, 4, 4, "(object, pathMode) - WRAP, REVERSE or RESTART.")
{
  if (vsxPath::PathObject* record = recordOf(object, argv[2])) {
    record->followMode = vsxPath::getFollowModeValue(argv[3]);
    object->restartObject(*record);
  }
}

ConsoleMethod(vsxPath, getStartNode, S32, 3, 3, "(object) - The start node (-1 when not attached).")
{
  const vsxPath::PathObject* record = recordOf(object, argv[2]);
  return record ? record->startNode : -1;
}

ConsoleMethod(vsxPath, getEndNode, S32, 3, 3, "(object) - The end node (-1 when not attached).")
{
  const vsxPath::PathObject* record = recordOf(object, argv[2]);
  return record ? record->endNode : -1;
}

ConsoleMethod(vsxPath, getSpeed, F32, 3, 3, "(object) - The object's speed (0 when not attached).")
{
  const vsxPath::PathObject* record = recordOf(object, argv[2]);
  return record ? record->speed : 0.0f;
}

ConsoleMethod(vsxPath, getMoveForward, bool, 3, 3, "(object) - Whether the object moves forward now.")
{
  const vsxPath::PathObject* record = recordOf(object, argv[2]);
  return record && record->direction == 1;
}

ConsoleMethod(vsxPath, getOrient, bool, 3, 3, "(object) - Whether the object turns toward its travel.")
{
  const vsxPath::PathObject* record = recordOf(object, argv[2]);
  return record && record->orient;
}

ConsoleMethod(vsxPath, getRotationOffset, F32, 3, 3, "(object) - Degrees taken off its orientation.")
{
  const vsxPath::PathObject* record = recordOf(object, argv[2]);
  return record ? record->rotationOffset : 0.0f;
}

ConsoleMethod(vsxPath, getLoops, S32, 3, 3, "(object) - Passes before it stops (-1 when not attached).")
{
  const vsxPath::PathObject* record = recordOf(object, argv[2]);
  return record ? record->loops : -1;
}

ConsoleMethod(vsxPath, getFollowMode, const char*, 3, 3, "(object) - WRAP, REVERSE or RESTART.")
{
  const vsxPath::PathObject* record = recordOf(object, argv[2]);
  return vsxPath::getFollowModeName(record ? record->followMode : S32(vsxPath::FOLLOW_WRAP));
}

ConsoleMethod(vsxPath, getNodeCount, S32, 2, 2, "() - The number of nodes.")
{
  return S32(object->getNodeCount());
}

ConsoleMethod(vsxPath, getNode, const char*, 3, 3, "(index) - x, y, rotation and weight of a node.")
{
  // An index that names no node gives node 0; a path without nodes gives "".
  if (object->getNodeCount() == 0)
    return "";
  S32 index = Platform::parseInt(argv[2]);
  if (index < 0 || index >= S32(object->getNodeCount()))
    index = 0;
  const vsxPath::Node& node = object->getNode(index);
  char* buffer = Con::getReturnBuffer(128);
  Platform::formatString(buffer, 128, "%f %f %f %f", node.x, node.y, node.rotation, node.weight);
  return buffer;
}
