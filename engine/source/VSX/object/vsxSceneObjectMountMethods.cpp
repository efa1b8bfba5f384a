// Script methods of scene objects for mounting and link points.
#include "VSX/object/vsxSceneObjectMethods.h"

#include "VSX/common/vsxGeometry.h"
#include "platform/platformStrings.h"

#include <cstring>

namespace {

/// Builds a "%d " list in a 4096-byte result; the first id that does not fit ends it with the warning.
class IdList
{
public:
  // The text is built directly in the buffer from Con::getReturnBuffer, so result() can be handed
  // to the script without another copy. Terminating it here makes a list with no ids come back as
  // an empty string.
  explicit IdList(const char* overflowWarning) : mWarning(overflowWarning), mResult(Con::getReturnBuffer(kSize))
  {
    mResult[0] = 0;
  }
  // Returns false once an id has been refused, and keeps returning false after that, even for a
  // shorter id that would still fit. The warning is therefore printed once per list, and the list
  // is a prefix of the ids offered.
  bool add(S32 id)
  {
    if (mFull)
      return false;
    // The longest item is "-2147483648 ", 12 characters plus the terminator, so 16 bytes hold any
    // S32.
    char item[16];
    Platform::formatString(item, sizeof(item), "%d ", id);
    const U32 length = U32(std::strlen(item));
    // The >= keeps one byte for the terminator. With mLength at 4090, "1234 " brings it to 4095
    // and fits, its terminator taking the last byte; "12345 " would reach 4096 and is refused.
    if (mLength + length >= kSize) {
      Con::warnf("%s", mWarning);
      mFull = true;
      return false;
    }
    // Copying length + 1 bytes brings the terminator along, so the buffer is a complete string
    // after each add. mLength leaves it out, and the next item overwrites it.
    std::memcpy(mResult + mLength, item, length + 1);
    mLength += length;
    return true;
  }
  // The space after the last id stays in the text.
  const char* result() const { return mResult; }

private:
  static constexpr U32 kSize = 4096;
  const char* mWarning;
  char* mResult;
  U32 mLength = 0;
  bool mFull = false;
};

/// The objects mounted to parent (at one link point, or at any when linkPoint is null).
const char* listMountedChildren(vsxSceneObject* parent, const S32* linkPoint, const char* warning)
{
  IdList list(warning);
  for (const vsxSceneObject::MountedChild& entry : parent->getMountedChildren()) {
    vsxSceneObject* child = entry.child;
    // A pair in the parent's list carries no link point id, so the filter asks the child for its
    // current one.
    if (child->getMountedParent() != parent || (linkPoint && child->getMountNodeId() != *linkPoint))
      continue;
    if (!list.add(S32(child->getId())))
      break;
  }
  return list.result();
}

/// Both objects of a new mount refresh their link points and spatial state.
void refreshMount(vsxSceneObject* child, vsxSceneObject* parent)
{
  // The child's update runs first, and the guard catches the parent being deleted during it.
  SimObjectPtr<vsxSceneObject> parentGuard(parent);
  child->updateSpatialConfig(true);
  if (!parentGuard.isNull())
    parent->updateSpatialConfig(true);
}

/// The optional mount settings from argv[first] on: force (0), then four flags (true).
struct MountOptions
{
  F32 force = 0.0f;
  bool trackRotation = true, sendToMount = true, owned = true, inheritAttributes = true;

  // Arguments that were not passed leave the defaults above in place. With first = 4 and argc = 7,
  // argv[4] is the force, argv[5] trackRotation and argv[6] sendToMount, while owned and
  // inheritAttributes stay true.
  MountOptions(S32 argc, const char** argv, S32 first)
  {
    if (argc > first)
      force = Platform::parseFloat(argv[first]);
    // The order here is the order of the script arguments; changing it would change what existing
    // script calls mean.
    bool* flags[] = {&trackRotation, &sendToMount, &owned, &inheritAttributes};
    for (S32 i = 0; i < 4; i++)
      if (argc > first + 1 + i)
        *flags[i] = Platform::parseBool(argv[first + 1 + i]);
  }
};

} // namespace

// ---- mounting --------------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, mount, S32, 3, 10,
              "(object, [offsetX / offsetY], [mountForce], [trackRotation?], [sendToMount?], [ownedByMount?], "
              "[inheritAttributes?]) - Mounts the object to another at an offset of its local space.")
{
  vsxSceneObject* parent;
  if (!Sim::findObject(argv[2], parent)) {
    Con::warnf("vsxSceneObject::mount() - Couldn't find/Invalid object '%s'.", argv[2]);
    return -1;
  }
  vsxVector offset(0.0f, 0.0f);
  S32 next = 3;
  if (argc > 3) {
    const U32 elements = vsxGetStringElementCount(argv[3]);
    // An "x y" offset in one argument leaves room for at most 9 arguments: 3 up to the object, the
    // offset, the force and four flags. The tenth is only valid when x and y come separately.
    if (elements == 2 && argc < 10) {
      offset = vsxParsePoint2F(argv[3]);
      next = 4;
    } else if (elements == 1 && argc >= 5) {
      offset.set(Platform::parseFloat(argv[3]), Platform::parseFloat(argv[4]));
      next = 5;
    } else {
      Con::warnf("vsxSceneObject::mount() - Invalid number of parameters!");
      return -1;
    }
  }
  const MountOptions options(argc, argv, next);
  // Mounting first lets go of an earlier mount, so the object is checked again before it is
  // refreshed.
  SimObjectPtr<vsxSceneObject> guard(object);
  const S32 id = object->mount(parent, offset, options.force, options.trackRotation, options.sendToMount,
                               options.owned, options.inheritAttributes);
  if (id != -1 && !guard.isNull())
    refreshMount(object, parent);
  return id;
}

ConsoleMethod(vsxSceneObject, mountToLinkpoint, S32, 3, 10,
              "(object, [linkpointID], [mountForce], [trackRotation?], [sendToMount?], [ownedByMount?], "
              "[inheritAttributes?]) - Mounts the object to a link point of another.")
{
  vsxSceneObject* parent;
  if (!Sim::findObject(argv[2], parent)) {
    Con::warnf("vsxSceneObject::mountToLinkpoint() - Couldn't find/Invalid object '%s'.", argv[2]);
    return -1;
  }
  const S32 id = argc > 3 ? Platform::parseInt(argv[3]) : 0;
  if (!parent->findLinkPoint(id)) {
    Con::warnf("vsxSceneObject::mountToLinkpoint() - Couldn't find linkpointID %d on object %s", id, argv[2]);
    return -1;
  }
  // Mounting again would dismount first, and if this mount held the last reference, the link point
  // would go before it could be reused. The existing mount keeps its settings; the ones passed in
  // this call are not applied.
  if (object->getMountedParent() == parent && object->getMountNodeId() == id) {
    Con::warnf("vsxSceneObject::mountToLinkpoint() - Already mounted to %s at linkpoint %d", argv[2], id);
    return id;
  }
  const MountOptions options(argc, argv, 4);
  SimObjectPtr<vsxSceneObject> guard(object);
  const S32 result = object->mount(parent, id, options.force, options.trackRotation, options.sendToMount,
                                   options.owned, options.inheritAttributes);
  if (result != -1 && !guard.isNull())
    refreshMount(object, parent);
  return result;
}

ConsoleMethod(vsxSceneObject, dismount, bool, 2, 2, "() - Releases the object's mount.")
{
  return object->dismount();
}

ConsoleMethod(vsxSceneObject, getIsMounted, bool, 2, 2, "() - Whether the object is mounted.")
{
  return object->getIsMounted();
}

ConsoleMethod(vsxSceneObject, getMountedParent, S32, 2, 2, "() - The object this one is mounted to (0 when none).")
{
  vsxSceneObject* parent = object->getMountedParent();
  return parent ? S32(parent->getId()) : 0;
}

ConsoleMethod(vsxSceneObject, getMountForce, F32, 2, 2, "() - The mount force (0 when not mounted).")
{
  // Dismounting clears the parent but leaves the stored force, so the mounted check is what makes
  // this 0.
  return object->getIsMounted() ? object->getMountForce() : 0.0f;
}

ConsoleMethod(vsxSceneObject, setMountForce, void, 3, 3, "(mountForce) - Sets the force of the mount.")
{
  const F32 force = Platform::parseFloat(argv[2]);
  // Infinite and NaN forces are ignored, as is any call while the object is not mounted.
  if (object->getIsMounted() && std::isfinite(force))
    object->setMountForce(force);
}

ConsoleMethod(vsxSceneObject, getMountTrackRotation, bool, 2, 2, "() - Whether the object turns with its mount.")
{
  return object->getIsMounted() && object->getMountTrackRotation();
}

ConsoleMethod(vsxSceneObject, setMountTrackRotation, void, 3, 3, "(trackRotation) - Turns with the mount or not.")
{
  if (object->getIsMounted())
    object->setMountTrackRotation(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getMountOwned, bool, 2, 2, "() - Whether the object goes with its mount.")
{
  // An owned object is deleted when its parent is; one that is not owned is only dismounted.
  return object->getIsMounted() && object->getMountOwned();
}

ConsoleMethod(vsxSceneObject, setMountOwned, void, 3, 3, "(ownedByMount) - Goes with the mount or not.")
{
  if (object->getIsMounted())
    object->setMountOwned(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getMountInheritAttributes, bool, 2, 2,
              "() - Whether the object takes its mount's enabled, visible, paused and flip states.")
{
  return object->getIsMounted() && object->getMountInheritAttributes();
}

ConsoleMethod(vsxSceneObject, setMountInheritAttributes, void, 3, 3,
              "(inheritAttributes) - Takes the mount's states or not.")
{
  if (object->getIsMounted())
    object->setMountInheritAttributes(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getAllMountedChildren, const char*, 2, 2,
              "() - The ids of the objects mounted to this one.")
{
  return listMountedChildren(object, nullptr,
                             "vsxSceneObject::getAllMountedChildren() - Too many children to return to scripts!");
}

ConsoleMethod(vsxSceneObject, getChildrenOfLinkpoint, const char*, 3, 3,
              "(linkpoint) - The ids of the objects mounted to one link point.")
{
  // The id is passed by address so that 0 remains an id to match, while null means no filter.
  const S32 linkPoint = Platform::parseInt(argv[2]);
  return listMountedChildren(object, &linkPoint,
                             "vsxSceneObject::getChildrenOfLinkpoint() - Too many children to return to scripts!");
}

ConsoleMethod(vsxSceneObject, getAttachedToPath, S32, 2, 2, "() - The path the object follows (0 when none).")
{
  SimObject* path = object->getAttachedPath();
  return path ? S32(path->getId()) : 0;
}

// ---- link points -----------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, addLinkPoint, S32, 2, 4,
              "([offsetX / offsetY]) - Adds a link point (or shares the one at that offset); returns its id.")
{
  vsxVector offset(0.0f, 0.0f);
  if (argc > 2 && !vsxParseLoneVectorArgument(argc, argv, offset)) {
    Con::warnf("vsxSceneObject::addLinkPoint() - Invalid number of parameters!");
    return -1;
  }
  // Sharing adds a reference, so two calls with the same offset return the same id and take two
  // removeLinkPoint calls to undo.
  return object->addMountNode(offset);
}

ConsoleMethod(vsxSceneObject, removeLinkPoint, void, 3, 3,
              "(mountID) - Releases a link point; it goes when nothing holds it any more.")
{
  // One call drops one reference. A point added once with one object mounted counts 2: the first
  // call leaves the mount alone, the second removes the point and dismounts the object.
  object->removeMountNode(Platform::parseInt(argv[2]));
}

ConsoleMethod(vsxSceneObject, removeAllLinkPoints, void, 2, 2, "() - Removes every link point.")
{
  // Reference counts are not consulted here: objects mounted to this one are released first, then
  // the whole list is cleared.
  object->removeAllLinkPoints();
}

ConsoleMethod(vsxSceneObject, setLinkPoint, void, 4, 5, "(mountID, offsetX / offsetY) - Moves a link point.")
{
  vsxVector offset(0.0f, 0.0f);
  const U32 used = vsxParseVectorArgument(argc, argv, 1, offset);
  // The offset must use up all remaining arguments: 4 in total for "x y" in one, 5 for separate
  // numbers.
  if (used == 0 || argc != S32(3 + used)) {
    Con::warnf("vsxSceneObject::setLinkPoint() - Invalid number of parameters!");
    return;
  }
  // An unknown id changes nothing and gives no warning, as the result is not looked at.
  object->setMountNode(Platform::parseInt(argv[2]), offset);
}

ConsoleMethod(vsxSceneObject, getLinkPoint, const char*, 3, 3, "(mountID) - The link point's world position.")
{
  const vsxSceneObject::LinkPoint* point = object->findLinkPoint(Platform::parseInt(argv[2]));
  // An unknown id gives the same answer as a link point at the world origin.
  return point ? vsxReturnVector(point->worldPosition.x, point->worldPosition.y) : vsxReturnVector(0.0f, 0.0f);
}

ConsoleMethod(vsxSceneObject, getLinkCount, S32, 2, 2, "() - The number of link points.")
{
  return S32(object->getLinkPoints().size());
}

ConsoleMethod(vsxSceneObject, getAllLinkpointIDs, const char*, 2, 2, "() - The ids of the link points.")
{
  IdList list("vsxSceneObject::getAllLinkpointIDs() - Too many linkpoint IDs to return to scripts!");
  // The ids come in list order, not sorted: with 1, 2 and 3 present, removing 1 and adding a new
  // point reuses id 1 at the end.
  for (const vsxSceneObject::LinkPoint& point : object->getLinkPoints())
    if (!list.add(point.id))
      break;
  return list.result();
}
