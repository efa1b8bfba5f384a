// Script methods of scene-object sets (and groups, which inherit them).
#include "VSX/object/vsxSceneObjectSet.h"

#include "VSX/object/vsxSceneObject.h"
#include "platform/platformStrings.h"

#include <cmath>

namespace {

// The text lives in a console buffer, so the pointer stays usable after the return. The largest
// float prints as 47 characters with its sign, so two of them, the space and the terminator need
// 96 of the 128 bytes.
const char* formatPair(F32 a, F32 b)
{
  char* buffer = Con::getReturnBuffer(128);
  Platform::formatString(buffer, 128, "%f %f", a, b);
  return buffer;
}

} // namespace

ConsoleMethod(vsxSceneObjectSet, setPositionX, void, 3, 3, "(xpos) - Moves the set's centre along x.")
{
  // The first two entries of argv are the method name and the object, so the script's argument is
  // the third. Passing the present y back makes the shift along y zero.
  object->setPosition(vsxVector(Platform::parseFloat(argv[2]), object->getCentre().y));
}

ConsoleMethod(vsxSceneObjectSet, setPositionY, void, 3, 3, "(ypos) - Moves the set's centre along y.")
{
  object->setPosition(vsxVector(object->getCentre().x, Platform::parseFloat(argv[2])));
}

ConsoleMethod(vsxSceneObjectSet, setWidth, void, 3, 3, "(width) - Sizes the set as one body.")
{
  // Passing the present height makes its scale factor 1. A set without area is left as it is, with
  // a console warning.
  object->setSize(vsxVector(Platform::parseFloat(argv[2]), object->getArea().extent.y));
}

ConsoleMethod(vsxSceneObjectSet, setHeight, void, 3, 3, "(height) - Sizes the set as one body.")
{
  object->setSize(vsxVector(object->getArea().extent.x, Platform::parseFloat(argv[2])));
}

ConsoleMethod(vsxSceneObjectSet, setRotation, void, 3, 3, "(angle) - Turns the set as one body to an angle.")
{
  const F32 angle = Platform::parseFloat(argv[2]);
  // A NaN or infinity would enter the accumulated rotation and spoil the differences taken from it
  // later.
  if (!std::isfinite(angle))
    return;
  // Turns by the difference to the accumulated angle: from 30 to 90 is 60 degrees, about 1.047
  // radians.
  object->rotate((angle - object->getRotation()) * F32(M_PI) / 180.0f);
}

ConsoleMethod(vsxSceneObjectSet, setFlipX, void, 3, 3, "(flipX) - Mirrors the set along x (every call toggles).")
{
  object->toggleFlipX();
}

ConsoleMethod(vsxSceneObjectSet, setFlipY, void, 3, 3, "(flipY) - Mirrors the set along y (every call toggles).")
{
  object->toggleFlipY();
}

ConsoleMethod(vsxSceneObjectSet, setGraphGroup, void, 3, 3, "(graphgroup) - Sets every member's graph group.")
{
  object->setGraphGroup(Platform::parseInt(argv[2]));
}

ConsoleMethod(vsxSceneObjectSet, setLayer, void, 3, 3, "(layer) - Sets every member's layer.")
{
  object->setLayer(Platform::parseInt(argv[2]));
}

ConsoleMethod(vsxSceneObjectSet, getPosition, const char*, 2, 2, "() - The set's centre.")
{
  // Comes from the cached area, as of the last computeArea.
  const vsxVector centre = object->getCentre();
  return formatPair(centre.x, centre.y);
}

ConsoleMethod(vsxSceneObjectSet, getPositionX, F32, 2, 2, "() - The x of the set's centre.")
{
  return object->getCentre().x;
}

ConsoleMethod(vsxSceneObjectSet, getPositionY, F32, 2, 2, "() - The y of the set's centre.")
{
  return object->getCentre().y;
}

ConsoleMethod(vsxSceneObjectSet, getSize, const char*, 2, 2, "() - The set's width and height.")
{
  // An empty set gives "0.000000 0.000000".
  return formatPair(object->getArea().extent.x, object->getArea().extent.y);
}

ConsoleMethod(vsxSceneObjectSet, getWidth, F32, 2, 2, "() - The set's width.")
{
  return object->getArea().extent.x;
}

ConsoleMethod(vsxSceneObjectSet, getHeight, F32, 2, 2, "() - The set's height.")
{
  return object->getArea().extent.y;
}

ConsoleMethod(vsxSceneObjectSet, getRotation, F32, 2, 2, "() - The set's rotation.")
{
  // A single scene object answers with its own angle, which may differ from the accumulated one.
  // Direct members are counted, so a set holding just one nested set reports its accumulated
  // angle.
  if (object->size() == 1)
    if (vsxSceneObject* member = dynamic_cast<vsxSceneObject*>(object->first()))
      return member->getRotation();
  return object->getRotation();
}

ConsoleMethod(vsxSceneObjectSet, getFlipX, bool, 2, 2, "() - Whether the set is mirrored along x.")
{
  // Tells whether the set was toggled an odd number of times, whatever the members' own flips are.
  return object->getFlipX();
}

ConsoleMethod(vsxSceneObjectSet, getFlipY, bool, 2, 2, "() - Whether the set is mirrored along y.")
{
  return object->getFlipY();
}

ConsoleMethod(vsxSceneObjectSet, getGraphGroup, S32, 2, 2, "() - The members' common graph group (0 when they differ).")
{
  // Not a pure read: it refreshes the cached value that setGraphGroup checks.
  return object->getGraphGroup();
}

ConsoleMethod(vsxSceneObjectSet, getLayer, S32, 2, 2, "() - The members' common layer (0 when they differ).")
{
  // Without members this is the layer last cached, 0 at first.
  return object->getLayer();
}
