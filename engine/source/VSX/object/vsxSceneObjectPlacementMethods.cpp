// Script methods of scene objects: scene membership, enabling, visibility, pausing and mouse lock; area,
// position, rotation, flip, sort point, size, layer and graph group; conversion between world and object space.
//
// A method that takes a vector accepts it as one argument "x y" or as two arguments x, y: the element count of
// the argument where the vector begins decides which.
#include "VSX/object/vsxSceneObjectMethods.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "platform/platformStrings.h"

// ---- shared argument and result helpers ------------------------------------------------------------------------

U32 vsxParseVectorArgument(S32 argc, const char** argv, S32 scriptIndex, vsxVector& out)
{
  // scriptIndex counts the script's own arguments from 0. The console puts two entries ahead of
  // them in argv, so script argument 0 is argv[2] and argc - 2 is the number of arguments the
  // script passed.
  const S32 index = scriptIndex + 2;
  if (index >= argc)
    return 0;
  // The result is the number of arguments used up, so a caller with more arguments knows where the
  // next one starts. "3 4" gives 1; "3" followed by "4" gives 2; an argument of three elements, or
  // a single number with nothing after it, gives 0 and leaves out untouched.
  const U32 elements = vsxGetStringElementCount(argv[index]);
  if (elements == 2) {
    out = vsxParsePoint2F(argv[index]);
    return 1;
  }
  // The index + 1 test has to come before argv[index + 1] is read, because a script may pass one
  // lone number as the last argument.
  if (elements == 1 && index + 1 < argc) {
    out.set(Platform::parseFloat(argv[index]), Platform::parseFloat(argv[index + 1]));
    return 2;
  }
  return 0;
}

// For methods whose only parameter is a vector: the vector must use up the whole argument list.
// With ("3 4") argc is 3 and 1 argument is used, and with ("3", "4") argc is 4 and 2 are used, so
// both pass. With ("3 4", "5") argc - 2 is 2 but only 1 is used, so it fails. In that last case
// out has already been written, so callers must go by the result and not by out.
bool vsxParseLoneVectorArgument(S32 argc, const char** argv, vsxVector& out)
{
  const U32 used = vsxParseVectorArgument(argc, argv, 0, out);
  return used != 0 && argc - 2 == S32(used);
}

// Formats a vector as one string of two elements, which is the form vsxParseVectorArgument takes
// as a single argument, so a script can hand the result of a getter straight to a setter.
const char* vsxReturnVector(F32 x, F32 y)
{
  // Room for two "%f" numbers of any size.
  char* ret = Con::getReturnBuffer(128);
  // The largest F32 has 39 digits before the point; with sign, point and six decimals that is 47
  // characters. Two of them, the space and the terminator make 96, which fits in 128. A third
  // number would need a new sum.
  Platform::formatString(ret, 128, "%f %f", x, y);
  return ret;
}

// ---- membership and state --------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, addToScene, void, 3, 3, "(sceneGraph) - Adds the object to a scene graph.")
{
  // Has no value until the lookup succeeds, so it must not be read on the failure path. The typed
  // findObject fails both for an unknown name or id and for an object of another class, which is
  // why one message covers the two cases.
  vsxSceneGraph* graph;
  if (!Sim::findObject(argv[2], graph)) {
    Con::warnf("vsxSceneObject::addToScene() - Couldn't find/Invalid object '%s'.", argv[2]);
    return;
  }
  graph->addToScene(object, true);
}

ConsoleMethod(vsxSceneObject, removeFromScene, void, 2, 2, "() - Removes the object from its scene graph.")
{
  // Removal is done by the graph and not by the object, so the current graph has to be fetched
  // first; without one there is nothing to call and the script gets a warning.
  vsxSceneGraph* graph = object->getSceneGraph();
  if (!graph) {
    Con::warnf("vsxSceneObject::removeFromScene() - Object is not in Scene! (%s)", object->getIdString());
    return;
  }
  graph->removeFromScene(object);
}

ConsoleMethod(vsxSceneObject, getSceneGraph, S32, 2, 2, "() - Returns the scene graph the object is in (0 when none).")
{
  vsxSceneGraph* graph = object->getSceneGraph();
  // Script gets an id, never a pointer. 0 stands for no graph, so the result can be used directly
  // as a condition.
  return graph ? S32(graph->getId()) : 0;
}

ConsoleMethod(vsxSceneObject, setEnabled, void, 3, 3, "(status) - Enables or disables the object.")
{
  object->setEnabled(Platform::parseBool(argv[2]));
  // Refreshes the spatial state right away instead of leaving it to the next tick. The setters for
  // area, position, rotation, mount rotation and flip do the same, as do setSize, setWidth and
  // setHeight; setSizeX and setSizeY do not.
  object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, setVisible, void, 3, 3, "(status) - Shows or hides the object.")
{
  object->setVisible(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getVisible, bool, 2, 2, "() - Returns whether the object is visible.")
{
  return object->getVisible();
}

ConsoleMethod(vsxSceneObject, setPaused, void, 3, 3, "(status) - Pauses or resumes the object.")
{
  object->setPaused(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getPaused, bool, 2, 2, "() - Returns whether the object is paused.")
{
  return object->getPaused();
}

ConsoleMethod(vsxSceneObject, setMouseLocked, void, 3, 3,
              "(status) - Makes the object receive every mouse event of its scene.")
{
  // The set of locked objects belongs to the scene graph, so the object must be in a scene for
  // unlocking as well as for locking.
  vsxSceneGraph* graph = object->getSceneGraph();
  if (!graph) {
    Con::errorf("vsxSceneObject::setMouseLocked - Object is not in a scenegraph!");
    return;
  }
  const bool locked = Platform::parseBool(argv[2]);
  // The graph's set changes only when the state really changes: locking a locked object adds
  // nothing, and unlocking an unlocked one removes nothing.
  if (locked && !object->getMouseLocked())
    graph->getMouseLockedObjects().addObject(object);
  else if (!locked && object->getMouseLocked())
    graph->getMouseLockedObjects().removeObject(object);
  // Must come last, because both tests above compare the request with the old flag. Set earlier,
  // it would make them see no change, and the graph's set would no longer agree with the flag.
  object->setMouseLocked(locked);
}

ConsoleMethod(vsxSceneObject, getMouseLocked, bool, 2, 2, "() - Returns whether the object is mouse-locked.")
{
  return object->getMouseLocked();
}

ConsoleMethod(vsxSceneObject, getIsChild, bool, 2, 2, "() - Returns whether the object is part of another.")
{
  return object->getIsChild();
}

ConsoleMethod(vsxSceneObject, safeDelete, void, 2, 2, "() - Deletes the object at the start of the next tick.")
{
  object->safeDelete();
}

// ---- placement -------------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setArea, void, 3, 6,
              "(x1 / y1 / x2 / y2) - Places the object over the box the two corners span.")
{
  vsxVector corner1, corner2;
  // Three forms are accepted: one argument of four numbers, two arguments of two numbers each, or
  // four single numbers. The console lets argc 3 to 6 through, so argc 5, and argc 3 or 4 with
  // other element counts, end in the warning with the object unchanged.
  if (argc == 3 && vsxGetStringElementCount(argv[2]) == 4) {
    // The second parameter is the element to start from: "1 2 5 8" gives corner1 (1, 2) from
    // elements 0 and 1, and corner2 (5, 8) from elements 2 and 3.
    corner1 = vsxParsePoint2F(argv[2], 0);
    corner2 = vsxParsePoint2F(argv[2], 2);
  } else if (argc == 4 && vsxGetStringElementCount(argv[2]) == 2 && vsxGetStringElementCount(argv[3]) == 2) {
    corner1 = vsxParsePoint2F(argv[2]);
    corner2 = vsxParsePoint2F(argv[3]);
  } else if (argc == 6) {
    corner1.set(Platform::parseFloat(argv[2]), Platform::parseFloat(argv[3]));
    corner2.set(Platform::parseFloat(argv[4]), Platform::parseFloat(argv[5]));
  } else {
    Con::warnf("vsxSceneObject::setArea() - Invalid number of parameters!");
    return;
  }
  // A SimObjectPtr becomes null when its object is deleted. Should the object go away during
  // setArea, the guard shows it and the refresh is not called on a dead object. The raw object
  // pointer could not tell.
  SimObjectPtr<vsxSceneObject> guard(object);
  object->setArea(corner1, corner2);
  if (!guard.isNull())
    object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, getArea, const char*, 2, 2, "() - Returns the object's bounding box (x1 y1 x2 y2).")
{
  // The bounds are in world space and aligned to the axes, so for a rotated object they need not
  // match the corners given to setArea.
  const vsxVector& minimum = object->getWorldClipMin();
  const vsxVector& maximum = object->getWorldClipMax();
  char* ret = Con::getReturnBuffer(256);
  Platform::formatString(ret, 256, "%f %f %f %f", minimum.x, minimum.y, maximum.x, maximum.y);
  return ret;
}

ConsoleMethod(vsxSceneObject, getAreaMin, const char*, 2, 2, "() - Returns the bounding box's minimum corner.")
{
  // The same corner as the first two numbers of getArea, in a form that can be passed on as a
  // vector.
  return vsxReturnVector(object->getWorldClipMin().x, object->getWorldClipMin().y);
}

ConsoleMethod(vsxSceneObject, getAreaMax, const char*, 2, 2, "() - Returns the bounding box's maximum corner.")
{
  return vsxReturnVector(object->getWorldClipMax().x, object->getWorldClipMax().y);
}

ConsoleMethod(vsxSceneObject, setPosition, void, 3, 4, "(x / y) - Sets the object's position.")
{
  vsxVector position;
  // Parsing comes before any change, so a call with bad arguments leaves the object where it was.
  if (!vsxParseLoneVectorArgument(argc, argv, position)) {
    Con::warnf("vsxSceneObject::setPosition() - Invalid number of parameters!");
    return;
  }
  // Same pattern as in setArea: the refresh runs only if the object outlives the move.
  SimObjectPtr<vsxSceneObject> guard(object);
  object->setPosition(position);
  if (!guard.isNull())
    object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, getPosition, const char*, 2, 2, "() - Returns the object's position.")
{
  return vsxReturnVector(object->getPosition().x, object->getPosition().y);
}

ConsoleMethod(vsxSceneObject, getRenderPosition, const char*, 2, 2,
              "() - Returns the object's position as drawn between ticks.")
{
  return vsxReturnVector(object->getRenderPosition().x, object->getRenderPosition().y);
}

ConsoleMethod(vsxSceneObject, setPositionX, void, 3, 3, "(x) - Sets the object's x position.")
{
  SimObjectPtr<vsxSceneObject> guard(object);
  // Both coordinates are set together, so the current y is passed back in. It comes from
  // getPosition and not from getRenderPosition; the drawn value would shift the object on the axis
  // that was meant to stay.
  object->setPosition(vsxVector(Platform::parseFloat(argv[2]), object->getPosition().y));
  if (!guard.isNull())
    object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, setPositionY, void, 3, 3, "(y) - Sets the object's y position.")
{
  SimObjectPtr<vsxSceneObject> guard(object);
  // The mirror case of setPositionX: x is read back and only y is replaced.
  object->setPosition(vsxVector(object->getPosition().x, Platform::parseFloat(argv[2])));
  if (!guard.isNull())
    object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, getPositionX, F32, 2, 2, "() - Returns the object's x position.")
{
  return object->getPosition().x;
}

ConsoleMethod(vsxSceneObject, getPositionY, F32, 2, 2, "() - Returns the object's y position.")
{
  return object->getPosition().y;
}

ConsoleMethod(vsxSceneObject, setRotation, void, 3, 3, "(rotation) - Sets the object's rotation in degrees.")
{
  // Rotation is guarded like position: the object is touched again only if the guard still holds
  // it.
  SimObjectPtr<vsxSceneObject> guard(object);
  object->setRotation(Platform::parseFloat(argv[2]));
  if (!guard.isNull())
    object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, getRotation, F32, 2, 2, "() - Returns the object's rotation in degrees.")
{
  return object->getRotation();
}

ConsoleMethod(vsxSceneObject, getRenderRotation, F32, 2, 2, "() - Returns the object's rotation as drawn.")
{
  return object->getRenderRotation();
}

ConsoleMethod(vsxSceneObject, setMountRotation, void, 3, 3, "(mountRotation) - Sets the mount rotation.")
{
  object->setMountRotation(Platform::parseFloat(argv[2]));
  object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, getMountRotation, F32, 2, 2, "() - Returns the mount rotation.")
{
  return object->getMountRotation();
}

ConsoleMethod(vsxSceneObject, setFlipX, void, 3, 3, "(flipX) - Mirrors the object horizontally.")
{
  // setFlip takes both axes at once, so the other axis is read back and passed on unchanged; a
  // fixed value here would reset it.
  object->setFlip(Platform::parseBool(argv[2]), object->getFlipY());
  object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, setFlipY, void, 3, 3, "(flipY) - Mirrors the object vertically.")
{
  object->setFlip(object->getFlipX(), Platform::parseBool(argv[2]));
  object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, setFlip, void, 4, 4, "(flipX, flipY) - Mirrors the object.")
{
  object->setFlip(Platform::parseBool(argv[2]), Platform::parseBool(argv[3]));
  object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, getFlipX, bool, 2, 2, "() - Returns the horizontal flip.")
{
  return object->getFlipX();
}

ConsoleMethod(vsxSceneObject, getFlipY, bool, 2, 2, "() - Returns the vertical flip.")
{
  return object->getFlipY();
}

ConsoleMethod(vsxSceneObject, getFlip, const char*, 2, 2, "() - Returns both flips.")
{
  // The flips print as 0 or 1, so the text is three characters and a terminator, for instance "1
  // 0".
  char* ret = Con::getReturnBuffer(16);
  Platform::formatString(ret, 16, "%d %d", S32(object->getFlipX()), S32(object->getFlipY()));
  return ret;
}

// The sort point is measured in half sizes from the object's position, as the debug overlay draws
// it: at position x 20 with a half width of 5, a sort point x of 1 is drawn at 25, and 0 at the
// centre. Unlike the position setters, this one asks for no spatial refresh.
ConsoleMethod(vsxSceneObject, setSortPoint, void, 3, 4, "(x / y) - Sets the sort point in object space.")
{
  vsxVector point;
  if (!vsxParseLoneVectorArgument(argc, argv, point)) {
    Con::warnf("vsxSceneObject::setSortPoint() - Invalid number of parameters!");
    return;
  }
  object->setSortPoint(point);
}

ConsoleMethod(vsxSceneObject, setSortPointX, void, 3, 3, "(x) - Sets the sort point's x.")
{
  // The stored y is passed back, so changing x leaves the other coordinate alone.
  object->setSortPoint(vsxVector(Platform::parseFloat(argv[2]), object->getSortPoint().y));
}

ConsoleMethod(vsxSceneObject, setSortPointY, void, 3, 3, "(y) - Sets the sort point's y.")
{
  object->setSortPoint(vsxVector(object->getSortPoint().x, Platform::parseFloat(argv[2])));
}

ConsoleMethod(vsxSceneObject, getSortPoint, const char*, 2, 2, "() - Returns the sort point.")
{
  return vsxReturnVector(object->getSortPoint().x, object->getSortPoint().y);
}

ConsoleMethod(vsxSceneObject, getSortPointX, F32, 2, 2, "() - Returns the sort point's x.")
{
  return object->getSortPoint().x;
}

ConsoleMethod(vsxSceneObject, getSortPointY, F32, 2, 2, "() - Returns the sort point's y.")
{
  return object->getSortPoint().y;
}

ConsoleMethod(vsxSceneObject, setSize, void, 3, 4, "(width / [height]) - Sets the object's size.")
{
  vsxVector size;
  // Does its own parsing because the height is optional, which vsxParseLoneVectorArgument would
  // reject. ("4 2") and ("4", "2") both give 4 by 2, and ("4") alone gives a 4 by 4 square. ("4
  // 2", "5") matches neither branch and ends in the warning.
  const U32 elements = vsxGetStringElementCount(argv[2]);
  if (elements == 2 && argc == 3) {
    size = vsxParsePoint2F(argv[2]);
  } else if (elements == 1) {
    const F32 width = Platform::parseFloat(argv[2]);
    // The argc test guards the read of argv[3], which does not exist when only a width was passed.
    size.set(width, argc > 3 ? Platform::parseFloat(argv[3]) : width);
  } else {
    Con::warnf("vsxSceneObject::setSize() - Invalid number of parameters!");
    return;
  }
  object->setSize(size);
  object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, getSize, const char*, 2, 2, "() - Returns the object's size.")
{
  return vsxReturnVector(object->getSize().x, object->getSize().y);
}

ConsoleMethod(vsxSceneObject, setWidth, void, 3, 3, "(width) - Sets the object's width.")
{
  // Keeps the height. Differs from setSizeX only in the refresh that follows.
  object->setSize(vsxVector(Platform::parseFloat(argv[2]), object->getSize().y));
  object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, setHeight, void, 3, 3, "(height) - Sets the object's height.")
{
  object->setSize(vsxVector(object->getSize().x, Platform::parseFloat(argv[2])));
  object->updateSpatialConfig(true);
}

ConsoleMethod(vsxSceneObject, setSizeX, void, 3, 3, "(width) - Sets the object's width (refreshed next tick).")
{
  // No updateSpatialConfig here: the new size is stored now, while the spatial state follows
  // later. A script that needs the bounds straight after the call should use setWidth.
  object->setSize(vsxVector(Platform::parseFloat(argv[2]), object->getSize().y));
}

ConsoleMethod(vsxSceneObject, setSizeY, void, 3, 3, "(height) - Sets the object's height (refreshed next tick).")
{
  object->setSize(vsxVector(object->getSize().x, Platform::parseFloat(argv[2])));
}

namespace {
// Written as a plain function so that two script names can share it. ConsoleMethod normally
// supplies a typed object; here it has to be obtained through methodObject, and a null result
// gives 0.
F32 scriptGetWidth(SimObject* obj, S32, const char** argv)
{
  vsxSceneObject* object = Con::methodObject<vsxSceneObject>(obj, "vsxSceneObject", argv[0]);
  return object ? object->getSize().x : 0.0f;
}
F32 scriptGetHeight(SimObject* obj, S32, const char** argv)
{
  vsxSceneObject* object = Con::methodObject<vsxSceneObject>(obj, "vsxSceneObject", argv[0]);
  return object ? object->getSize().y : 0.0f;
}
// Two names for each binding.
ConsoleRegistration gGetWidth("vsxSceneObject", "getWidth", &scriptGetWidth, "() - Returns the object's width.", 2,
                              2);
// The two closing numbers are the smallest and largest argc, counted as in ConsoleMethod: 2 and 2
// mean no script arguments.
ConsoleRegistration gGetSizeX("vsxSceneObject", "getSizeX", &scriptGetWidth, "() - Returns the object's width.", 2,
                              2);
ConsoleRegistration gGetHeight("vsxSceneObject", "getHeight", &scriptGetHeight,
                               "() - Returns the object's height.", 2, 2);
ConsoleRegistration gGetSizeY("vsxSceneObject", "getSizeY", &scriptGetHeight, "() - Returns the object's height.",
                              2, 2);
} // namespace

ConsoleMethod(vsxSceneObject, setLayer, void, 3, 3, "(layer) - Sets the object's layer (0-31).")
{
  // Only the text is converted here, with no range test. The number goes on as unsigned, so -1
  // reaches setLayer as 4294967295.
  object->setLayer(U32(Platform::parseInt(argv[2])));
}

ConsoleMethod(vsxSceneObject, getLayer, S32, 2, 2, "() - Returns the object's layer.")
{
  return S32(object->getLayer());
}

ConsoleMethod(vsxSceneObject, setGraphGroup, void, 3, 3, "(group) - Sets the object's graph group (0-31).")
{
  object->setGraphGroup(U32(Platform::parseInt(argv[2])));
}

ConsoleMethod(vsxSceneObject, getGraphGroup, S32, 2, 2, "() - Returns the object's graph group.")
{
  return S32(object->getGraphGroup());
}

// ---- point conversion ------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, getLocalPoint, const char*, 3, 4,
              "(worldX / worldY) - Returns a world point in the object's -1..+1 space.")
{
  vsxVector point;
  // On bad arguments the result is an empty string and not "0 0", which would look like a valid
  // point at the object's centre.
  if (!vsxParseLoneVectorArgument(argc, argv, point)) {
    Con::warnf("vsxSceneObject::getLocalPoint() - Invalid number of parameters!");
    return "";
  }
  const vsxVector local = object->getLocalPoint(point);
  return vsxReturnVector(local.x, local.y);
}

ConsoleMethod(vsxSceneObject, getWorldPoint, const char*, 3, 4,
              "(localX / localY) - Returns a point of the object's -1..+1 space in the world.")
{
  vsxVector point;
  if (!vsxParseLoneVectorArgument(argc, argv, point)) {
    Con::warnf("vsxSceneObject::getWorldPoint() - Invalid number of parameters!");
    return "";
  }
  // The opposite direction to getLocalPoint, with the same argument forms and the same empty
  // result on bad arguments.
  const vsxVector world = object->getWorldPoint(point);
  return vsxReturnVector(world.x, world.y);
}

ConsoleMethod(vsxSceneObject, getIsPointInObject, bool, 3, 4,
              "(worldX / worldY) - Returns whether a world point lies inside the object's collision polygon.")
{
  vsxVector point;
  // A false result therefore means either that the point is outside or that the arguments were
  // bad; only the warning tells them apart. The test itself is done by the object's physics part.
  if (!vsxParseLoneVectorArgument(argc, argv, point)) {
    Con::warnf("vsxSceneObject::getIsPointInObject() - Invalid number of parameters!");
    return false;
  }
  return object->getIsPointInObject(point);
}
