// Script methods of scene graphs for membership, the container, pausing, scene time, the scene-wide constant
// force, debug modes and the object list.
#include "VSX/scene/vsxSceneGraph.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/object/vsxSceneObjectSet.h"
#include "platform/platformStrings.h"

#include <string>

// Turns the text arguments of script calls into typed values, hands them to the scene graph the
// call was made on, and turns its answers back into numbers, object ids or text. State stays in
// the graph; nothing is kept here between calls. Objects arrive as script names or ids and are
// looked up through Sim, and a failed lookup or argument count leaves the graph unchanged. Text
// answers are written to console return buffers because the caller receives only a pointer. The
// two debug switches share one reader, which builds a bit mask that they add to or clear from the
// graph's mask.
ConsoleMethod(vsxSceneGraph, getGlobalTileMap, S32, 2, 2, "() - Returns the scene's global tile map (0 when none).")
{
  SimObject* tileMap = object->getGlobalTileMap();
  return tileMap ? S32(tileMap->getId()) : 0;
}

ConsoleMethod(vsxSceneGraph, initialise, void, 6, 6,
              "(containerBinSize, containerBinCount, useLayerSorting, lastInFrontSorting) - Empties the scene and "
              "sets up its container.")
{
  object->initialise(Platform::parseFloat(argv[2]), U32(Platform::parseInt(argv[3])), Platform::parseBool(argv[4]),
                     Platform::parseBool(argv[5]));
}

ConsoleMethod(vsxSceneGraph, resizeContainerBins, void, 4, 4,
              "(containerBinSize, containerBinCount) - Sets up the container again with every object in it.")
{
  object->resizeContainerBins(Platform::parseFloat(argv[2]), U32(Platform::parseInt(argv[3])));
}

ConsoleMethod(vsxSceneGraph, addToScene, void, 3, 3, "(object) - Adds a scene object to the scene.")
{
  vsxSceneObjectGroup* group;
  // Groups are tried first and take the whole call. Only a name that is no group reaches the
  // single-object lookup, so the warning below means it matched neither type.
  if (Sim::findObject(argv[2], group)) {
    vsxSceneObjectGroup::addToScene(object, group);
    return;
  }
  vsxSceneObject* sceneObject;
  if (!Sim::findObject(argv[2], sceneObject)) {
    Con::warnf("vsxSceneGraph::addToScene - Couldn't find/Invalid object '%s'.", argv[2]);
    return;
  }
  // With true the graph calls the object's onAddToScene. That is script code and may delete the
  // object, so sceneObject must not be used after this line.
  object->addToScene(sceneObject, true);
}

ConsoleMethod(vsxSceneGraph, removeFromScene, void, 3, 3, "(object) - Removes a scene object from the scene.")
{
  vsxSceneObjectGroup* group;
  if (Sim::findObject(argv[2], group)) {
    vsxSceneObjectGroup::removeFromScene(object, group);
    return;
  }
  vsxSceneObject* sceneObject;
  if (!Sim::findObject(argv[2], sceneObject)) {
    // The preference defaults to true, so the warning appears unless a script switched it off; the
    // call does nothing in either case.
    if (Con::getBoolVariable("$pref::VSX::warnSceneOccupancy", true))
      Con::warnf("vsxSceneGraph::removeFromScene() - Couldn't find/Invalid object '%s'.", argv[2]);
    return;
  }
  object->removeFromScene(sceneObject);
}

ConsoleMethod(vsxSceneGraph, clearScene, void, 2, 3,
              "([deleteObjects]) - Removes (and deletes) every object; the global tile map stays, without its layers.")
{
  // Without an argument the objects are deleted too; passing false only takes them out of the
  // scene.
  object->clearScene(argc > 2 ? Platform::parseBool(argv[2]) : true);
}

ConsoleMethod(vsxSceneGraph, setConstantForce, void, 3, 4,
              "(forceX / forceY, [gravitic]) - Sets the force applied to every object of the scene.")
{
  vsxVector force;
  bool gravitic = false;
  // One argument with two elements, such as "10 5", leaves argv[3] free for gravitic. Otherwise
  // two separate arguments are x and y, and gravitic stays false.
  if (vsxGetStringElementCount(argv[2]) == 2 && (argc == 3 || argc == 4)) {
    force = vsxParsePoint2F(argv[2]);
    gravitic = argc == 4 && Platform::parseBool(argv[3]);
  } else if (argc == 4) {
    force.set(Platform::parseFloat(argv[2]), Platform::parseFloat(argv[3]));
  } else {
    Con::warnf("vsxSceneGraph::setConstantForce() - Invalid number of parameters!");
    return;
  }
  object->setConstantForce(force, gravitic);
}

ConsoleMethod(vsxSceneGraph, setConstantForcePolar, void, 4, 5,
              "(angle, force, [gravitic]) - Sets the scene force by angle (0 is up) and size.")
{
  const F32 theta = mDegToRad(mFmod(Platform::parseFloat(argv[2]), 360.0f));
  const F32 force = Platform::parseFloat(argv[3]);
  F32 s, c;
  mSinCos(theta, s, c);
  // Up is negative y, hence the minus on the cosine. Force 10 at angle 0 gives (0, -10), and at 90
  // gives about (10, 0).
  object->setConstantForce(vsxVector(s * force, -c * force), argc > 4 && Platform::parseBool(argv[4]));
}

ConsoleMethod(vsxSceneGraph, getConstantForce, const char*, 2, 2, "() - Returns the scene force.")
{
  char* ret = Con::getReturnBuffer(128);
  // Two F32 values in "%f" form need at most 47 characters each, so 128 bytes hold them with the
  // space and the terminator.
  Platform::formatString(ret, 128, "%f %f", object->getConstantForce().x, object->getConstantForce().y);
  return ret;
}

ConsoleMethod(vsxSceneGraph, stopConstantForce, void, 2, 2, "() - Removes the scene force.")
{
  object->setConstantForce(vsxVector(0.0f, 0.0f), false);
}

ConsoleMethod(vsxSceneGraph, setScenePause, void, 3, 3, "(status) - Pauses or resumes the scene.")
{
  object->setScenePause(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxSceneGraph, getScenePause, bool, 2, 2, "() - Returns whether the scene is paused.")
{
  return object->getScenePause();
}

ConsoleMethod(vsxSceneGraph, getSceneTime, F32, 2, 2, "() - Returns the scene time in seconds.")
{
  return object->getSceneTime();
}

ConsoleMethod(vsxSceneGraph, getSceneObjectCount, S32, 2, 2, "() - Returns the number of objects in the scene.")
{
  return S32(object->getSceneObjectCount());
}

ConsoleMethod(vsxSceneGraph, getSceneObject, S32, 3, 3, "(objectIndex) - Returns the object at a list position.")
{
  const S32 index = Platform::parseInt(argv[2]);
  if (index < 0 || U32(index) >= object->getSceneObjectCount()) {
    Con::warnf("vsxSceneGraph::getSceneObject() - Cannot retrieve specified object index (%d)!", index);
    return 0;
  }
  vsxSceneObject* walk = object->getFirstObject();
  // The list has no random access, so index 2 takes two steps from the first object. To visit the
  // whole scene, getSceneObjectList walks the list just once.
  for (S32 i = 0; i < index && walk; i++)
    walk = object->getNextObject(walk);
  return walk ? S32(walk->getId()) : 0;
}

ConsoleMethod(vsxSceneGraph, getSceneObjectList, const char*, 2, 2, "() - Returns the ids of the scene's objects.")
{
  if (object->getSceneObjectCount() == 0)
    return "";
  std::string list;
  char id[16];
  for (vsxSceneObject* walk = object->getFirstObject(); walk; walk = object->getNextObject(walk)) {
    // Each id takes its own trailing space, so ids 1001 and 1002 give "1001 1002 ". The longest
    // S32 with space and terminator needs 13 of the 16 bytes.
    Platform::formatString(id, sizeof(id), "%d ", S32(walk->getId()));
    list += id;
  }
  // The text is gathered first because its length is unknown until the walk ends; the buffer then
  // fits it exactly, with one byte for the terminator.
  char* ret = Con::getReturnBuffer(U32(list.size()) + 1);
  Platform::copyStringBounded(ret, list.c_str(), list.size() + 1);
  return ret;
}

namespace {
// Debug modes from the elements of the single argument, or one per argument; false when the first argument
// holds none.
bool readDebugModes(const char* method, S32 argc, const char** argv, U32& mask)
{
  mask = 0;
  if (vsxGetStringElementCount(argv[2]) == 0) {
    Con::warnf("vsxSceneGraph::%s() - Invalid number of parameters!", method);
    return false;
  }
  auto add = [&](const char* text) {
    // The conversion to unsigned lets one comparison reject negative input as well: -1 becomes
    // 4294967295, which is above 7, and the warning casts it back to print -1.
    const U32 mode = U32(Platform::parseInt(text));
    if (mode > 7)
      Con::warnf("vsxSceneGraph::%s() - Invalid debug mode specified (%d); skipped!", method, S32(mode));
    else
      mask |= 1u << mode;
  };
  // A single argument is split into elements, so "0 2" gives the mask 1 | 4 = 5; with more
  // arguments each one is read as one mode.
  if (argc == 3) {
    const vsxStringElements elements(argv[2]);
    for (U32 i = 0; i < elements.count(); i++)
      add(elements.get(i));
  } else {
    for (S32 i = 2; i < argc; i++)
      add(argv[i]);
  }
  // Skipped modes do not make the call fail. If all were invalid the mask is 0, and the callers
  // then leave the debug mask as it was.
  return true;
}
} // namespace

ConsoleMethod(vsxSceneGraph, setDebugOn, void, 3, 10, "(debugMask) - Switches scene debug modes on.")
{
  U32 mask;
  if (readDebugModes("setDebugOn", argc, argv, mask))
    object->setDebugMask(object->getDebugMask() | mask);
}

ConsoleMethod(vsxSceneGraph, getDebugOn, bool, 3, 3, "(debugMode) - Returns whether a debug mode is on.")
{
  const U32 mode = U32(Platform::parseInt(argv[2]));
  // The range test comes first because shifting a 32-bit value by 32 or more is undefined;
  // negative input becomes a large unsigned number and returns false.
  return mode < 32 && (object->getDebugMask() & (1u << mode)) != 0;
}

ConsoleMethod(vsxSceneGraph, setDebugOff, void, 3, 10, "(debugMask) - Switches scene debug modes off.")
{
  U32 mask;
  // Only the named bits are cleared: with mask 7, switching off mode 1 leaves 5.
  if (readDebugModes("setDebugOff", argc, argv, mask))
    object->setDebugMask(object->getDebugMask() & ~mask);
}
