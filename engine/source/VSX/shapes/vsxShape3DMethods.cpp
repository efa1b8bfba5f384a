// Script methods of 3D-shape objects. Triples arrive as the script's x, y, z and are kept as (x, z, y); angles
// arrive in degrees.
#include "VSX/common/vsxGeometry.h"
#include "VSX/shapes/vsxShape3D.h"
#include "console/console.h"
#include "math/mQuat.h"
#include "platform/platformStrings.h"
#include "ts/tsShapeInstance.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Kept in F64 so the product is rounded only once, when degreesToRadians narrows it to F32.
constexpr F64 kShape3DDegreesToRadians = 3.14159265358979323846 / 180.0;

/// A return buffer large enough for any three (or four) floats in "%f" (the largest takes 47 characters).
constexpr U32 kTripleTextSize = 256;

/// The script's x, y, z from one argument of three values (argc 3) or three arguments of one value each (argc 5);
/// false for any other form.
bool readScriptTriple(S32 argc, const char** argv, Point3F& stored)
{
  F32 x, y, z;
  // The first script argument is argv[2], so a call such as ("1 2 3") comes in with argc 3 and has
  // to be split into its elements.
  if (argc == 3 && vsxGetStringElementCount(argv[2]) == 3) {
    x = Platform::parseFloat(vsxGetStringElement(argv[2], 0));
    y = Platform::parseFloat(vsxGetStringElement(argv[2], 1));
    z = Platform::parseFloat(vsxGetStringElement(argv[2], 2));
  } else if (argc == 5 && vsxGetStringElementCount(argv[2]) == 1) {
    // The form (1, 2, 3) has argc 5. The element count of argv[2] keeps a triple passed as the
    // first of three arguments out of this branch.
    x = Platform::parseFloat(argv[2]);
    y = Platform::parseFloat(argv[3]);
    z = Platform::parseFloat(argv[4]);
  } else {
    // An argc of 4 ends up here: the callers register 3 to 5 arguments, so two values pass the
    // console's own count check. The output is left untouched, and callers must not use it after
    // false.
    return false;
  }
  // Script y and z change places here and nowhere else in these methods, so "1 2 3" becomes (1, 3,
  // 2). Callers must not swap again.
  stored.set(x, z, y);
  return true;
}

// Each component is converted on its own, so this works the same on the stored order as on script
// order; 90 becomes about 1.570796.
Point3F degreesToRadians(const Point3F& degrees)
{
  return Point3F(F32(F64(degrees.x) * kShape3DDegreesToRadians), F32(F64(degrees.y) * kShape3DDegreesToRadians),
                 F32(F64(degrees.z) * kShape3DDegreesToRadians));
}

// The components are printed in the order given, without undoing the swap of readScriptTriple: a
// stored (1, 3, 2) reads "1.000000 3.000000 2.000000". The text goes into a console return buffer
// because the pointer has to outlive this call.
const char* formatTriple(const Point3F& value)
{
  char* buffer = Con::getReturnBuffer(kTripleTextSize);
  std::snprintf(buffer, kTripleTextSize, "%f %f %f", value.x, value.y, value.z);
  return buffer;
}

} // namespace

// The two numbers in each registration are the least and the most argc it takes, and argc includes
// two entries ahead of the script's arguments. 3, 3 therefore means exactly one argument.
ConsoleMethod(vsxShape3D, setShape, bool, 3, 3,
              "( shapeFile$ ) - Loads a shape into the object.@param shapeFile The file where shape is stored.@return "
              "Returns true on success and false otherwise.")
{
  return object->setShape(argv[2]);
}

ConsoleMethod(vsxShape3D, setSkin, bool, 4, 4,
              "( skinSet$, skinName$ ) - Changes the skin to the specified texture\n@param skinSet Set in which "
              "desired skin is located.\n@param Name of desired texture.\n@return Returns true on success, false "
              "otherwise.")
{
  return object->setSkin(argv[2], argv[3]);
}

ConsoleMethod(vsxShape3D, getTextureFileList, const char*, 2, 2,
              "() \n @return Retrieves a tab separated list of all textures used by this shape.")
{
  // The list stays empty when the object has no names to give, and the script then gets an empty
  // string.
  std::vector<StringTableEntry> names;
  object->getTextureFileList(names);
  if (names.empty())
    return "";
  std::string joined;
  // The tab goes before every name but the first, so the list has no leading or trailing separator
  // and a script can split it into exactly as many fields as there are names.
  for (size_t i = 0; i < names.size(); i++) {
    if (i)
      joined += '\t';
    joined += names[i];
  }
  // The joined text is destroyed on return, so it is copied out. The extra byte is the terminating
  // null, which the copy takes along: two one-letter names and their tab make 3 characters and 4
  // bytes.
  char* buffer = Con::getReturnBuffer(U32(joined.size() + 1));
  std::memcpy(buffer, joined.c_str(), joined.size() + 1);
  return buffer;
}

ConsoleMethod(vsxShape3D, playAnimation, bool, 3, 5,
              "( animationName, [startTime], [transitionTime] ) - Plays an Animation by Sequence Name.\n@param "
              "animationName The internal name of the desired animation.\n@param startTime (optional) The start time "
              "to set (default 0.0f)\n@param transitionTime The transition time between animations (default "
              "0.0f)\n@return Returns true on success.")
{
  // Optional arguments go by position, so a transition time can only be given together with a
  // start position.
  const F32 start = argc >= 4 ? Platform::parseFloat(argv[3]) : 0.0f;
  const F32 transition = argc >= 5 ? Platform::parseFloat(argv[4]) : 0.0f;
  return object->playAnimation(argv[2], start, transition);
}

ConsoleMethod(vsxShape3D, playAnimationSequence, bool, 3, 5,
              "( sequence, [startTime], [transitionTime]  ) - Plays an Animation by Sequence Index.@param sequence "
              "Index of desired animation.\n@param startTime (optional) The start time to set (default 0.0f)\n@param "
              "transitionTime The transition time (default 0.0f)\n@return Returns true on success.")
{
  const F32 start = argc >= 4 ? Platform::parseFloat(argv[3]) : 0.0f;
  const F32 transition = argc >= 5 ? Platform::parseFloat(argv[4]) : 0.0f;
  return object->playAnimationSequence(Platform::parseInt(argv[2]), start, transition);
}

ConsoleMethod(vsxShape3D, setTimeScale, bool, 3, 3,
              "( timeScale ) Set the animation time-scale.\n@param timeScale Desired time scale value.\n@return "
              "Returns true on success.")
{
  return object->setTimeScale(Platform::parseFloat(argv[2]));
}

ConsoleMethod(vsxShape3D, setShapeRotation, bool, 3, 5,
              "(x / y / z) - Sets Shape Rotation\n@param x/y/z Directional components either as (x,y,z) or (\"x y "
              "z\")\n@return Returns true on success.")
{
  Point3F degrees;
  if (!readScriptTriple(argc, argv, degrees)) {
    Con::warnf("vsxShape3D::setShapeRotation() - Invalid number of parameters!");
    return false;
  }
  // The setter reports nothing, so success here means only that the three values could be read. A
  // script rotation of "0 90 0" is passed on as about (0, 0, 1.570796).
  object->setShapeRotation(degreesToRadians(degrees));
  return true;
}

ConsoleMethod(vsxShape3D, setShapeAngularVelocity, bool, 3, 5,
              "(x / y / z) - Sets Shape Angular Velocity.@param x/y/z Directional components either as (x,y,z) or "
              "(\"x y z\")\n@return Returns true on success.")
{
  Point3F degrees;
  if (!readScriptTriple(argc, argv, degrees)) {
    Con::warnf("vsxShape3D::setShapeAngularVelocity() - Invalid number of parameters!");
    return false;
  }
  object->setShapeAngularVelocity(degreesToRadians(degrees));
  return true;
}

ConsoleMethod(vsxShape3D, setShapeOffset, bool, 3, 5,
              "(x / y / z) - Sets Shape Offset.@param x/y/z Directional components either as (x,y,z) or (\"x y "
              "z\")\n@return Returns true on success.")
{
  Point3F offset;
  if (!readScriptTriple(argc, argv, offset)) {
    Con::warnf("vsxShape3D::setShapeOffset() - Invalid number of parameters!");
    return false;
  }
  // Offsets are not angles and skip the degree conversion. The swap puts the script's y into the z
  // component, which renderShape divides by the object's height.
  object->setShapeOffset(offset);
  return true;
}

ConsoleMethod(vsxShape3D, setShapeScale, bool, 3, 5,
              "(x [/ y / z]) - Sets Shape Offset.@param x/y/z Scale components either as (x,y,z) or (\"x y "
              "z\")\n@return Returns true on success.")
{
  Point3F scale;
  // A lone value scales all axes alike, "2" giving (2, 2, 2), and needs no swap. It has to be
  // tested first because readScriptTriple rejects a single element at argc 3, and the argc test
  // keeps (1, 2, 3) from being taken for a uniform scale.
  if (argc == 3 && vsxGetStringElementCount(argv[2]) == 1) {
    const F32 uniform = Platform::parseFloat(argv[2]);
    scale.set(uniform, uniform, uniform);
  } else if (!readScriptTriple(argc, argv, scale)) {
    Con::warnf("vsxShape3D::setShapeScale() - Invalid number of parameters!");
    return false;
  }
  // False can thus mean either arguments in the wrong form or a scale the object refused.
  return object->setShapeScale(scale);
}

ConsoleMethod(vsxShape3D, setTriggerActive, bool, 3, 3,
              "(status) Sets Trigger active/inactive.\n@param status Boolean. Set true for active, false for "
              "inactive.\n@return Returns true on success.")
{
  return object->setTriggerActive(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxShape3D, setDetailLevel, bool, 3, 4,
              "(detailLevel, [intraDetail] ) Sets Current Detail Level.\n@param detailLevel The detail level to "
              "display. It must be defined within the dts shape.\n@param intraDetail (optional) The intra detail "
              "level. This is the percentage to the next detail level. (default 1.0f)\n@return Returns true on "
              "success. False otherwise.")
{
  // Without an intra-detail argument it is 0, whatever the usage text says.
  const F32 intra = argc >= 4 ? Platform::parseFloat(argv[3]) : 0.0f;
  return object->setDetailLevel(Platform::parseInt(argv[2]), intra);
}

ConsoleMethod(vsxShape3D, getDetailLevelCount, S32, 2, 2,
              "() Gets the number of detail levels defined in the dts shape.\n@return Return the count as a "
              "nonnegative integer. Returns 0 on failure.")
{
  // The instance pointer is null while no shape is loaded, so it is checked before use.
  if (!object->getShapeInstance()) {
    Con::printf("vsxShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without valid shape!");
    return 0;
  }
  return object->getShapeInstance()->getDetailLevelCount();
}

ConsoleMethod(vsxShape3D, getCurrentDetailLevel, S32, 2, 2,
              "() Get the current detail level.\n@return Returns the detail level as a integer.")
{
  if (!object->getShapeInstance()) {
    Con::printf("vsxShape3D::getDetailLevel() - Cannot retrieve detail-level without valid shape!");
    return 0;
  }
  // This asks the shape instance, not the object's stored level. renderShape hands the stored
  // level over when it draws, so a value just set with setDetailLevel may not show here until
  // then.
  return object->getShapeInstance()->getCurrentDetailLevel();
}

ConsoleMethod(vsxShape3D, getCurrentIntraDetailLevel, F32, 2, 2,
              "() Get current Intra-Detail-Level.\n@return Returns the intra-detail level as a floating point value "
              "between 0.0 and 1.0 (0.0 is return on failure)")
{
  // Without a shape the result is 0, which is also a possible level; only the console message
  // tells the two apart.
  if (!object->getShapeInstance()) {
    Con::printf("vsxShape3D::getDetailIntraLevel() - Cannot retrieve detail intra-level without valid shape!");
    return 0.0f;
  }
  return object->getShapeInstance()->getCurrentIntraDetailLevel();
}

ConsoleMethod(vsxShape3D, getShapeAngularVelocity, const char*, 2, 2,
              "() \n @return Returns the angular velocity as a string formatted as \"val.x val.y val.z\"")
{
  // The text is in radians per second, although the setter takes degrees.
  return formatTriple(object->getShapeAngularVelocity());
}

ConsoleMethod(vsxShape3D, getShapeAngularRotation, const char*, 2, 2,
              "() \n @return Returns the angular rotation as a string formatted as \"axis.x axis.y axis.z angle\"")
{
  // Built from the quaternion, not from the stored angles. setRotationQuat changes the quaternion
  // alone, so this and getShapeRotation can describe different rotations.
  const AngAxisF rotation(object->getRotationQuat());
  // Four floats of at most 47 characters, three spaces and the null need 192 bytes, which fits.
  char* buffer = Con::getReturnBuffer(kTripleTextSize);
  std::snprintf(buffer, kTripleTextSize, "%f %f %f %f", rotation.axis.x, rotation.axis.y, rotation.axis.z,
                rotation.angle);
  return buffer;
}

ConsoleMethod(vsxShape3D, getShapeRotation, const char*, 2, 2,
              "()  \n @return Returns the shape rotation as a string formatted as \"val.x val.y val.z\"")
{
  // These are the stored angles in radians, so feeding the text back to setShapeRotation would
  // convert them a second time and swap y and z.
  return formatTriple(object->getShapeRotation());
}

ConsoleMethod(vsxShape3D, getShapeOffset, const char*, 2, 2,
              "()  \n @return Returns the shape's offset as a string formatted as \"val.x val.y val.z\"")
{
  return formatTriple(object->getShapeOffset());
}

ConsoleMethod(vsxShape3D, getShapeScale, const char*, 2, 2,
              "()  \n @return Returns the shape's scale as a string formatted as \"val.x val.y val.z\"")
{
  // A uniform scale reads back as it was set; otherwise the second and third values appear
  // exchanged.
  return formatTriple(object->getShapeScale());
}
