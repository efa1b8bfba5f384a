/*
 * Treats a collection of scene objects as one body: a cached bounding box, built from the members'
 * world clip rectangles, supplies the centre and size that moves, scaling, turns and mirroring
 * work from. An operation flattens nested sets into a plain list, changes the listed objects one
 * by one and, where the box can change, rebuilds it afterwards. Groups add exclusive ownership, so
 * joining one means leaving the previous owner or scene graph first. A group's members follow it
 * into a scene graph, and the back pointer to the owner has to stay in step with membership.
 */
#include "VSX/object/vsxSceneObjectSet.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "math/mMathFn.h"
#include "platform/platformStrings.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_CONOBJECT(vsxSceneObjectSet);
IMPLEMENT_CONOBJECT(vsxSceneObjectGroup);

namespace {

/// A member changed place, size, rotation or flip: its boxes and link points follow.
void refresh(vsxSceneObject* object) { object->updateSpatialConfig(true); }

// Needed beside the greater-than-zero tests in setSize, because an infinite width passes those.
bool isFiniteArea(const RectF& area)
{
  return std::isfinite(area.point.x) && std::isfinite(area.point.y) && std::isfinite(area.extent.x) &&
         std::isfinite(area.extent.y);
}

} // namespace

// ---- sets ------------------------------------------------------------------------------------------------------

vsxSceneObjectSet::vsxSceneObjectSet()
    : mArea(0.0f, 0.0f, 0.0f, 0.0f), mRotation(0.0f), mFlipX(false), mFlipY(false), mGraphGroup(0), mLayer(0)
{
}

// A change of membership starts the accumulated angle again at zero, since it described the turns
// of the former members. The flip flags and the cached layer and graph group are kept, and the new
// member is not given them.
void vsxSceneObjectSet::addObject(SimObject* object)
{
  Parent::addObject(object);
  mRotation = 0.0f;
  computeArea();
}

void vsxSceneObjectSet::removeObject(SimObject* object)
{
  Parent::removeObject(object);
  mRotation = 0.0f;
  computeArea();
}

void vsxSceneObjectSet::flatten(Vector<vsxSceneObject*>& members, Vector<SimSet*>& visited)
{
  // A set that (through plain set membership) holds itself is walked once.
  if (visited.contains(this))
    return;
  // Marked before descending; if A holds B and B holds A, marking afterwards would recurse without
  // end.
  visited.push_back(this);
  for (SimObject* member : *this) {
    // Members that are neither scene objects nor sets of this kind are passed over, so they take
    // no part in the box or the transforms.
    if (vsxSceneObject* object = dynamic_cast<vsxSceneObject*>(member))
      members.push_back(object);
    else if (vsxSceneObjectSet* set = dynamic_cast<vsxSceneObjectSet*>(member))
      set->flatten(members, visited);
  }
}

// Replaces whatever the caller's vector held. For a set holding a, a nested set of b and c, and
// then d, the result is a, b, c, d.
void vsxSceneObjectSet::getFlattenedMembers(Vector<vsxSceneObject*>& members)
{
  members.clear();
  Vector<SimSet*> visited;
  flatten(members, visited);
}

void vsxSceneObjectSet::computeArea()
{
  Vector<vsxSceneObject*> members;
  getFlattenedMembers(members);
  // An empty set gets a zero box at the origin, so getCentre gives (0, 0) and setSize refuses to
  // work.
  if (members.empty()) {
    mArea = RectF(0.0f, 0.0f, 0.0f, 0.0f);
    return;
  }
  // The first member seeds the bounds; starting from zero would pull the origin into the box.
  // Corners are compared rather than extents: boxes at (1, 1) sized 2 x 2 and at (4, 2) sized 2 x
  // 4 give corners (1, 1) and (6, 6), hence an area at (1, 1) sized 5 x 5.
  const RectF first = members[0]->getWorldClipRectangle();
  Point2F minimum = first.point, maximum = first.point + first.extent;
  for (U32 i = 1; i < members.size(); i++) {
    const RectF box = members[i]->getWorldClipRectangle();
    minimum.set(std::min(minimum.x, box.point.x), std::min(minimum.y, box.point.y));
    maximum.set(std::max(maximum.x, box.point.x + box.extent.x), std::max(maximum.y, box.point.y + box.extent.y));
  }
  mArea = RectF(minimum.x, minimum.y, maximum.x - minimum.x, maximum.y - minimum.y);
}

void vsxSceneObjectSet::setPosition(const vsxVector& position)
{
  // One shift for the whole body keeps the members' distances to each other: with the centre at
  // (2, 3) and a target of (10, 3), the members move by (8, 0).
  const vsxVector shift = position - getCentre();
  Vector<vsxSceneObject*> members;
  getFlattenedMembers(members);
  for (vsxSceneObject* object : members) {
    object->setPosition(object->getPosition() + shift);
    refresh(object);
  }
  computeArea();
}

bool vsxSceneObjectSet::setSize(const vsxVector& size)
{
  // The negated comparisons below also turn away NaN, which a plain test for zero or less would
  // let through to the divisions.
  const F32 w = mArea.extent.x, h = mArea.extent.y;
  // Members that were never placed (or are disabled) can leave the set without width or height: there is then
  // nothing to scale by.
  if (!(w > 0.0f) || !(h > 0.0f) || !isFiniteArea(mArea)) {
    Con::warnf("vsxSceneObjectSet::setSize() - The set has no area to size!");
    return false;
  }
  const vsxVector centre = getCentre();
  Vector<vsxSceneObject*> members;
  getFlattenedMembers(members);
  Vector<vsxVector> offsets;
  for (vsxSceneObject* object : members) {
    const vsxVector memberSize = object->getSize();
    const F32 r = object->getRotation();
    // A member keeps its share of the area: a width of 2 in a set 10 wide becomes 4 when the set
    // is sized to 20.
    vsxVector newSize(memberSize.x / w * size.x, memberSize.y / h * size.y);
    // After a quarter turn the member's own width lies along the set's height, so the axes are
    // exchanged. Width 4 in a set 8 high becomes 8 when the height goes to 16.
    if (mIsEqual(r, 90.0f) || mIsEqual(r, 270.0f))
      newSize.set(memberSize.x / h * size.y, memberSize.y / w * size.x);
    const vsxVector p = object->getPosition();
    // Offsets are stored as fractions of the old area, before the member is moved to the centre
    // and its place is lost. An object 3 right of the centre in a width of 10 stores 0.3 and ends
    // 6 right of it at width 20.
    offsets.push_back(vsxVector((p.x - centre.x) / w, (p.y - centre.y) / h));
    object->setPosition(centre);
    object->setSize(newSize);
    refresh(object);
  }
  // Measures the resized members while they are gathered at one point, to get the centre they are
  // spread out from again. Offsets and members share their index, so the list must not be fetched
  // anew in between.
  computeArea();
  const vsxVector newCentre = getCentre();
  for (U32 i = 0; i < members.size(); i++) {
    members[i]->setPosition(newCentre + vsxVector(offsets[i].x * size.x, offsets[i].y * size.y));
    refresh(members[i]);
  }
  computeArea();
  return true;
}

void vsxSceneObjectSet::rotate(F32 radians)
{
  const F32 degrees = radians * 180.0f / F32(M_PI);
  Vector<vsxSceneObject*> members;
  getFlattenedMembers(members);
  for (vsxSceneObject* object : members) {
    // The area is rebuilt after the loop, not inside it, so that the members turn about one common
    // centre.
    const vsxVector centre = getCentre();
    const vsxVector offset = object->getPosition() - centre;
    const F32 length = offset.len();
    // The angle is taken from the y axis, matching the sine for x and cosine for y below. An
    // offset of (2, 0) is at 90 degrees; a quarter turn brings it to 0 and the offset to (0, 2). A
    // member on the centre has length 0 and stays there.
    const F32 angle = mAtan(offset.x, offset.y);
    object->setPosition(centre + vsxVector(length * std::sin(angle - radians), length * std::cos(angle - radians)));
    object->setRotation(object->getRotation() + degrees);
    refresh(object);
  }
  // The sum is not wrapped: 350 followed by a turn of 20 gives 370.
  mRotation += degrees;
  computeArea();
}

void vsxSceneObjectSet::toggleFlipX()
{
  const vsxVector centre = getCentre();
  Vector<vsxSceneObject*> members;
  getFlattenedMembers(members);
  for (vsxSceneObject* object : members) {
    object->setFlip(!object->getFlipX(), object->getFlipY());
    const vsxVector p = object->getPosition();
    // Reflects the position about the centre line: with the centre at 5, x = 3 goes to 7. The area
    // is not rebuilt, as a box mirrored about its own centre is the same box.
    object->setPosition(vsxVector(2.0f * centre.x - p.x, p.y));
    refresh(object);
  }
  mFlipX = !mFlipX;
}

void vsxSceneObjectSet::toggleFlipY()
{
  const vsxVector centre = getCentre();
  Vector<vsxSceneObject*> members;
  getFlattenedMembers(members);
  for (vsxSceneObject* object : members) {
    object->setFlip(object->getFlipX(), !object->getFlipY());
    const vsxVector p = object->getPosition();
    object->setPosition(vsxVector(p.x, 2.0f * centre.y - p.y));
    refresh(object);
  }
  mFlipY = !mFlipY;
}

void vsxSceneObjectSet::setGraphGroup(S32 group)
{
  if (group == mGraphGroup)
    return;
  // Remembered even without members, so an empty set reports it from getGraphGroup.
  mGraphGroup = group;
  Vector<vsxSceneObject*> members;
  getFlattenedMembers(members);
  for (vsxSceneObject* object : members)
    object->setGraphGroup(U32(group));
}

void vsxSceneObjectSet::setLayer(S32 layer)
{
  if (layer == mLayer)
    return;
  mLayer = layer;
  Vector<vsxSceneObject*> members;
  getFlattenedMembers(members);
  for (vsxSceneObject* object : members)
    object->setLayer(U32(layer));
}

// Updates the cache that setGraphGroup compares against. Members in 3 and 3 give 3, members in 3
// and 4 give 0; a 0 can therefore also mean that they share group 0.
S32 vsxSceneObjectSet::getGraphGroup()
{
  Vector<vsxSceneObject*> members;
  getFlattenedMembers(members);
  if (members.empty())
    return mGraphGroup;
  const U32 first = members[0]->getGraphGroup();
  for (vsxSceneObject* object : members)
    if (object->getGraphGroup() != first)
      return mGraphGroup = 0;
  return mGraphGroup = S32(first);
}

S32 vsxSceneObjectSet::getLayer()
{
  Vector<vsxSceneObject*> members;
  getFlattenedMembers(members);
  if (members.empty())
    return mLayer;
  const U32 first = members[0]->getLayer();
  for (vsxSceneObject* object : members)
    if (object->getLayer() != first)
      return mLayer = 0;
  return mLayer = S32(first);
}

// ---- groups ------------------------------------------------------------------------------------------------------

vsxSceneObjectGroup::vsxSceneObjectGroup() { mNSLinkMask = LinkClass | LinkSuperClass; }

// Plain sets and other objects carry no owner pointer, so the answer for them is null even when a
// group holds them.
vsxSceneObjectGroup* vsxSceneObjectGroup::getOwningGroup(SimObject* object)
{
  if (vsxSceneObject* sceneObject = dynamic_cast<vsxSceneObject*>(object))
    return dynamic_cast<vsxSceneObjectGroup*>(sceneObject->getSceneObjectGroup());
  if (vsxSceneObjectGroup* group = dynamic_cast<vsxSceneObjectGroup*>(object))
    return group->mParentGroup;
  return nullptr;
}

// Changes the back pointer alone; callers have to change the membership to match.
void vsxSceneObjectGroup::setOwningGroup(SimObject* object, vsxSceneObjectGroup* group)
{
  if (vsxSceneObject* sceneObject = dynamic_cast<vsxSceneObject*>(object))
    sceneObject->setSceneObjectGroup(group);
  else if (vsxSceneObjectGroup* nested = dynamic_cast<vsxSceneObjectGroup*>(object))
    nested->mParentGroup = group;
}

bool vsxSceneObjectGroup::containsDeep(const SimObject* object) const
{
  // Over the nested groups without recursion, each entered once.
  Vector<const vsxSceneObjectGroup*> pending, entered;
  pending.push_back(this);
  entered.push_back(this);
  while (!pending.empty()) {
    const vsxSceneObjectGroup* group = pending.last();
    pending.pop_back();
    // Plain sets met here are compared but not entered, as the walk descends through groups only.
    for (SimObject* member : *const_cast<vsxSceneObjectGroup*>(group)) {
      if (member == object)
        return true;
      const vsxSceneObjectGroup* nested = dynamic_cast<const vsxSceneObjectGroup*>(member);
      if (nested && !entered.contains(nested)) {
        entered.push_back(nested);
        pending.push_back(nested);
      }
    }
  }
  return false;
}

bool vsxSceneObjectGroup::onAdd()
{
  if (!Parent::onAdd())
    return false;
  Con::executef(this, 1, "onAdd");
  return true;
}

void vsxSceneObjectGroup::onRemove()
{
  // The script callback may delete this group; the tracked pointer then turns null and the members
  // are not touched.
  SimObjectPtr<vsxSceneObjectGroup> self(this);
  Con::executef(this, 1, "onRemove");
  if (!self)
    return;
  // Members stay alive; none of them may name this group as its owner once it is gone.
  for (SimObject* member : *this)
    if (getOwningGroup(member) == this)
      setOwningGroup(member, nullptr);
  // Comes last because the loop above still needs the member list.
  Parent::onRemove();
}

void vsxSceneObjectGroup::write(Stream& stream, U32 tabStop, U32 flags)
{
  // Mounted objects refer to their mount parents by these ids when written, and loading remounts by them.
  Vector<vsxSceneObject*> members;
  getFlattenedMembers(members);
  StringTableEntry mountId = StringTable::insert("mountID");
  // Existing ids are kept and the others get their one-based place in the flattened list: with "7"
  // already on the second of three, the result is 1, 7, 3. This has to precede the parent's write
  // for the ids to be in the output.
  for (U32 i = 0; i < members.size(); i++) {
    const char* value = members[i]->getDataField(mountId, nullptr);
    if (value && value[0])
      continue;
    char text[16];
    Platform::formatString(text, sizeof(text), "%d", S32(i + 1));
    members[i]->setDataField(mountId, nullptr, text);
  }
  Parent::write(stream, tabStop, flags);
}

void vsxSceneObjectGroup::addObject(SimObject* object)
{
  if (!object)
    return;
  if (object == this) {
    Con::errorf("vsxSceneObjectGroup::addObject - (%d) can't add self!", S32(getId()));
    return;
  }
  // Whatever holds this group, through nested groups or any other sets, would close a cycle.
  if (isHeldBy(object)) {
    Con::errorf("vsxSceneObjectGroup::addObject - (%d) can't add parent!", S32(object->getId()));
    return;
  }
  // Adding a member again ends here, so it does not reset the rotation.
  vsxSceneObjectGroup* owner = getOwningGroup(object);
  if (owner == this)
    return;

  // Noted before the object leaves its holder, for the comparison that decides whether it must
  // enter this group's graph.
  vsxSceneGraph* previousGraph = nullptr;
  vsxSceneObject* sceneObject = dynamic_cast<vsxSceneObject*>(object);
  vsxSceneObjectGroup* nested = dynamic_cast<vsxSceneObjectGroup*>(object);
  if (sceneObject)
    previousGraph = sceneObject->getSceneGraph();
  else if (nested)
    previousGraph = nested->getSceneGraph();
  if (owner)
    owner->removeObject(object);
  else if (previousGraph)
    previousGraph->removeObject(object);

  // The owner must be set before addToScene runs: a nested group finds its parent already in the
  // graph and so does not join the graph's own set.
  setOwningGroup(object, this);
  Parent::addObject(object);

  vsxSceneGraph* graph = mSceneGraph;
  if (graph && graph != previousGraph) {
    if (sceneObject)
      graph->addToScene(sceneObject, true);
    else if (nested)
      addToScene(graph, nested);
  }
}

void vsxSceneObjectGroup::removeObject(SimObject* object)
{
  // The owner bookkeeping is only for scene objects and nested groups. Any member leaves, also one without an
  // owner (the group takes any object, and walks skip what is no scene object), so its delete notification
  // leaves nothing behind.
  if (getOwningGroup(object) == this)
    setOwningGroup(object, nullptr);
  else if (!isMember(object))
    return;
  // Also resets the rotation and rebuilds the area. Nothing here takes the object out of the scene
  // graph.
  Parent::removeObject(object);
}

void vsxSceneObjectGroup::addToScene(vsxSceneGraph* graph, vsxSceneObjectGroup* group)
{
  if (!graph || !group)
    return;
  if (vsxSceneGraph* previous = group->getSceneGraph(); previous && previous != graph)
    removeFromScene(previous, group);
  // Set before the members are walked, since nested groups look at their parent's graph to decide
  // whether to join the graph's set themselves.
  group->mSceneGraph = graph;
  // The group joins the graph's set unless a group above it already is there.
  if (!group->mParentGroup || group->mParentGroup->getSceneGraph() != graph)
    graph->SimSet::addObject(group);
  // Members are walked over a copy: scripts called on the way may change the group.
  std::vector<SimObjectPtr<SimObject>> members;
  for (SimObject* member : *group)
    members.emplace_back(member);
  // A pointer is null here when its object was deleted during the walk.
  for (SimObjectPtr<SimObject>& member : members) {
    if (!member)
      continue;
    if (vsxSceneObject* object = dynamic_cast<vsxSceneObject*>(member.getObject()))
      graph->addToScene(object, true);
    else if (vsxSceneObjectGroup* nested = dynamic_cast<vsxSceneObjectGroup*>(member.getObject()))
      addToScene(graph, nested);
  }
}

void vsxSceneObjectGroup::removeFromScene(vsxSceneGraph* graph, vsxSceneObjectGroup* group)
{
  if (!graph || !group)
    return;
  group->mSceneGraph = nullptr;
  std::vector<SimObjectPtr<SimObject>> members;
  for (SimObject* member : *group)
    members.emplace_back(member);
  for (SimObjectPtr<SimObject>& member : members) {
    if (!member)
      continue;
    if (vsxSceneObject* object = dynamic_cast<vsxSceneObject*>(member.getObject())) {
      // A member that has meanwhile gone to another graph is left there.
      if (object->getSceneGraph() == graph)
        graph->removeFromScene(object);
    } else if (vsxSceneObjectGroup* nested = dynamic_cast<vsxSceneObjectGroup*>(member.getObject())) {
      removeFromScene(graph, nested);
    }
  }
  // Nested groups usually reach the graph through their parent and are not in its set, hence the
  // test.
  if (graph->isMember(group))
    graph->SimSet::removeObject(group);
}
