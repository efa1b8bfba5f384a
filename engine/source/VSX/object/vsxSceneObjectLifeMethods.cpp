// Script methods of scene objects for world limits, lifetime, the periodic timer, the update callback and
// configuration datablocks.
#include "VSX/object/vsxSceneObjectMethods.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/object/vsxSceneDatablocks.h"
#include "platform/platformStrings.h"

// ---- world limits and lifetime ---------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setWorldLimit, void, 3, 8,
              "(limitMode, [minX / minY / maxX / maxY], [callback?]) - Confines the object to a rectangle.")
{
  const S32 mode = vsxSceneObject::getWorldLimitModeValue(argv[2]);
  // argv[0] and argv[1] are the method name and the object, so this counts the script's own
  // arguments, the mode being the first.
  const S32 scriptArgs = argc - 2;
  vsxVector minimum(0.0f, 0.0f), maximum(0.0f, 0.0f);
  bool callback = false;
  // Zero bounds and a callback of false are passed on in this case, whatever else the call holds.
  if (mode == vsxSceneObject::WorldLimitOff || mode == vsxSceneObject::WorldLimitInvalid) {
    // No bounds needed; an unknown mode is refused by the object.
  } else if (scriptArgs < 2) {
    Con::warnf("vsxSceneObject::setWorldLimit() - Must specify bounds with this limit mode!");
    // The object keeps its old limit on each of the refused forms, since setWorldLimit is only
    // reached at the end.
    return;
  } else if (vsxGetStringElementCount(argv[3]) == 4 && scriptArgs <= 3) {
    minimum = vsxParsePoint2F(argv[3], 0);
    maximum = vsxParsePoint2F(argv[3], 2);
    callback = scriptArgs > 2 && Platform::parseBool(argv[4]);
  } else if (scriptArgs >= 3 && scriptArgs <= 4 && vsxGetStringElementCount(argv[3]) == 2 &&
             vsxGetStringElementCount(argv[4]) == 2) {
    minimum = vsxParsePoint2F(argv[3]);
    maximum = vsxParsePoint2F(argv[4]);
    callback = scriptArgs > 3 && Platform::parseBool(argv[5]);
  } else if (scriptArgs < 5) {
    Con::warnf("vsxSceneObject::setWorldLimit() - Invalid number of parameters!");
    return;
  } else {
    minimum.set(Platform::parseFloat(argv[3]), Platform::parseFloat(argv[4]));
    maximum.set(Platform::parseFloat(argv[5]), Platform::parseFloat(argv[6]));
    callback = scriptArgs > 5 && Platform::parseBool(argv[7]);
  }
  object->setWorldLimit(mode, minimum, maximum, callback);
}

ConsoleMethod(vsxSceneObject, getWorldLimit, const char*, 2, 2,
              "() - Returns the world limit as mode, minX, minY, maxX, maxY and callback.")
{
  // Room for the mode name, four "%f" numbers of any size and the callback flag.
  const U32 size = 256;
  // The longest "%f" of a 32-bit float takes 47 characters, so four take at most 188 and leave 68
  // for the mode name, the spaces, the flag and the terminator.
  char* ret = Con::getReturnBuffer(size);
  Platform::formatString(ret, size, "%s %f %f %f %f %s",
                         vsxSceneObject::getWorldLimitModeName(object->getWorldLimitMode()),
                         object->getWorldLimitMin().x, object->getWorldLimitMin().y, object->getWorldLimitMax().x,
                         object->getWorldLimitMax().y, object->getWorldLimitCallback() ? "true" : "false");
  return ret;
}

ConsoleMethod(vsxSceneObject, setDefaultWorldLimit, void, 2, 2,
              "() - Sets a world limit of 25 times the object's size around it.")
{
  // Half of 25 sizes to each side of the position: a 4 by 2 object at (10, 0) gets half (50, 25),
  // so the limits run from (-40, -25) to (60, 25). They are worked out once and do not follow a
  // later move or resize. Mode and callback are kept, so a limit that is off stays off.
  const vsxVector half = object->getSize() * 12.5f;
  object->setWorldLimit(object->getWorldLimitMode(), object->getPosition() - half, object->getPosition() + half,
                        object->getWorldLimitCallback());
}

ConsoleMethod(vsxSceneObject, setLifetime, void, 3, 3, "(lifetime) - Deletes the object after that many seconds.")
{
  object->setLifetime(Platform::parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, getLifetime, F32, 2, 2, "() - Returns the lifetime left.")
{
  return object->getLifetime();
}

// ---- timer and update callback ---------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setTimerOn, void, 3, 3, "(timePeriod) - Calls onTimer every period milliseconds.")
{
  object->setTimerOn(Platform::parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, setTimerOff, void, 2, 2, "() - Stops the timer.")
{
  object->setTimerOff();
}

ConsoleMethod(vsxSceneObject, enableUpdateCallback, void, 2, 2, "() - Calls onUpdate every tick.")
{
  object->setUpdateCallback(true);
}

ConsoleMethod(vsxSceneObject, disableUpdateCallback, void, 2, 2, "() - Stops the onUpdate calls.")
{
  object->setUpdateCallback(false);
}

// ---- configuration ---------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, getConfigDatablock, const char*, 2, 2,
              "() - Returns the name of the configuration datablock.")
{
  vsxSceneObjectDatablock* config = object->getConfigDatablock();
  // An object without a datablock and one whose datablock has no name give the same answer, so
  // script cannot tell them apart.
  return config && config->getName() ? config->getName() : "";
}

ConsoleMethod(vsxSceneObject, setConfigDatablock, void, 2, 3,
              "([configDatablock]) - Applies a configuration datablock (none without one or with NONE).")
{
  // argv[2] exists only when argc is above 2, so the count is tested before it is read.
  object->setConfigDatablock(argc > 2 ? argv[2] : "");
}
