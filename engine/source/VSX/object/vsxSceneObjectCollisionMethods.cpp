// Script methods of scene objects that set up how they collide: send and receive switches for detection and
// physics, group and layer masks, detection and response modes, the collision polygon and circle, collision
// materials, the callback, suppression and the iteration limit; and the two casts that look for collisions
// ahead without moving anything.
#include "VSX/physics/vsxCollisionMaterialDatablock.h"
#include "VSX/common/vsxGeometry.h"
#include "VSX/object/vsxSceneObjectMethods.h"
#include "VSX/object/vsxSceneObjectMotion.h"
#include "platform/platformStrings.h"

#include <cstdlib>

namespace {

using Platform::parseBool;
using Platform::parseFloat;

// The stored switch counts only while collisions are not suppressed. A script that turns send on
// during suppression therefore reads back false until the suppression is lifted.
bool effectiveCollisionSend(const vsxSceneObject* object)
{
  return object->getCollisionActiveSend() && !object->getCollisionSuppress();
}

// The receiving twin of effectiveCollisionSend: one suppress flag on the object masks both
// directions, while the two active switches stay separate.
bool effectiveCollisionReceive(const vsxSceneObject* object)
{
  return object->getCollisionActiveReceive() && !object->getCollisionSuppress();
}

// This looks at the body's physics suppression, not at the object's collision suppression, so an
// object taken out of all collisions can still report physics send as on. checkCollisionSend
// combines the same two values before it decides whether a collision gets a response.
bool effectivePhysicsSend(vsxSceneObject* object)
{
  return object->getCollisionPhysicsSend() && !object->getParentPhysics().getPhysicsSuppress();
}

// True is necessary but not sufficient for the object to be moved: destinationSolves also requires
// that it is not rigidly mounted and that its body is not immovable.
bool effectivePhysicsReceive(vsxSceneObject* object)
{
  return object->getCollisionPhysicsReceive() && !object->getParentPhysics().getPhysicsSuppress();
}

// Two signed 32-bit numbers take at most 11 characters each, so with the blank and the terminator
// 24 of the 32 bytes are used at most.
const char* returnPair(S32 a, S32 b)
{
  char* ret = Con::getReturnBuffer(32);
  Platform::formatString(ret, 32, "%d %d", a, b);
  return ret;
}

/// A mask as a decimal integer; -1 and 4294967295 both set every bit.
U32 parseMask(const char* text) { return U32(std::strtoll(text, nullptr, 10)); }

/// The numbers of the set bits, ascending, separated by single blanks.
const char* returnBitList(U32 mask)
{
  // With all 32 bits set the text has 10 one-digit and 22 two-digit numbers and 31 blanks, 85
  // characters in all, which leaves room to spare in 128.
  char* ret = Con::getReturnBuffer(128);
  // The length is both the write position and the sign that a number has already been written: the
  // first goes out bare, later ones with a blank in front. Mask 5 writes "0" and then " 2", giving
  // "0 2".
  U32 length = 0;
  // For an empty mask the loop writes nothing, and this terminator makes the result an empty
  // string.
  ret[0] = 0;
  for (U32 bit = 0; bit < 32; bit++)
    if (mask & (1u << bit))
      length += U32(std::snprintf(ret + length, 128 - length, length ? " %u" : "%u", bit));
  return ret;
}

/// The mask of the list form: every element of a single argument, or the first number of each argument.
U32 parseBitList(S32 argc, const char** argv, const char* method, const char* what)
{
  U32 mask = 0;
  // An empty first argument means no bits at all, and this holds even when more arguments follow.
  // It also lets the empty text returnBitList gives for mask 0 be read back as 0.
  if (vsxGetStringElementCount(argv[2]) == 0)
    return 0;
  // The range check comes before the shift because shifting a 32-bit value by 32 or more, or by a
  // negative number, is undefined. A number out of range costs only itself: the others still enter
  // the mask. Repeated numbers change nothing.
  auto add = [&](S32 number) {
    if (number < 0 || number > 31)
      Con::warnf("vsxSceneObject::%s() - Invalid %s specified (%d); skipped!", method, what, number);
    else
      mask |= 1u << number;
  };
  // The first two arguments are the method name and the object, so a count of 3 means the whole
  // list is in one string: "1 3 5" gives 2 + 8 + 32 = 42.
  if (argc == 3) {
    const vsxStringElements elements(argv[2]);
    for (U32 i = 0; i < elements.count(); i++)
      add(Platform::parseInt(elements.get(i)));
  } else {
    for (S32 i = 2; i < argc; i++)
      add(Platform::parseInt(argv[i]));
  }
  return mask;
}

} // namespace

// ---- switches --------------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setCollisionActive, void, 4, 4,
              "(send, receive) - Whether the object looks for collisions and can be found by others.")
{
  object->setCollisionActive(parseBool(argv[2]), parseBool(argv[3]));
}

ConsoleMethod(vsxSceneObject, setCollisionActiveSend, void, 3, 3, "(send) - Whether the object looks for collisions.")
{
  object->setCollisionActiveSend(parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, setCollisionActiveReceive, void, 3, 3,
              "(receive) - Whether other objects can collide with this one.")
{
  object->setCollisionActiveReceive(parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getCollisionActiveSend, bool, 2, 2, "() - Whether the object looks for collisions.")
{
  return effectiveCollisionSend(object);
}

ConsoleMethod(vsxSceneObject, getCollisionActiveReceive, bool, 2, 2, "() - Whether others can collide with it.")
{
  return effectiveCollisionReceive(object);
}

ConsoleMethod(vsxSceneObject, getCollisionActive, const char*, 2, 2, "() - Returns send and receive.")
{
  return returnPair(effectiveCollisionSend(object), effectiveCollisionReceive(object));
}

ConsoleMethod(vsxSceneObject, setCollisionPhysics, void, 4, 4,
              "(send, receive) - Whether collisions are resolved physically on each side.")
{
  object->setCollisionPhysics(parseBool(argv[2]), parseBool(argv[3]));
}

// Besides the response, this switch decides how many collisions a step handles. With physics send
// in effect and the object not detection-only, checkCollisionSend handles just the earliest
// collision; otherwise it processes every one it found, in order of time.
ConsoleMethod(vsxSceneObject, setCollisionPhysicsSend, void, 3, 3,
              "(send) - Whether collisions this object finds move it.")
{
  object->setCollisionPhysics(parseBool(argv[2]), effectivePhysicsReceive(object));
}

ConsoleMethod(vsxSceneObject, setCollisionPhysicsReceive, void, 3, 3,
              "(receive) - Whether collisions others find move this object.")
{
  object->setCollisionPhysics(effectivePhysicsSend(object), parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getCollisionPhysicsSend, bool, 2, 2, "() - Whether physics send is on.")
{
  return effectivePhysicsSend(object);
}

ConsoleMethod(vsxSceneObject, getCollisionPhysicsReceive, bool, 2, 2, "() - Whether physics receive is on.")
{
  return effectivePhysicsReceive(object);
}

ConsoleMethod(vsxSceneObject, getCollisionPhysics, const char*, 2, 2, "() - Returns physics send and receive.")
{
  return returnPair(effectivePhysicsSend(object), effectivePhysicsReceive(object));
}

ConsoleMethod(vsxSceneObject, setCollisionCallback, void, 3, 3, "(status?) - Whether onCollision is called.")
{
  // The switch matters on both sides of a collision: for those this object finds, and, while
  // $pref::VSX::dualCollisionCallbacks is on, for those in which another object finds it. The
  // native onCollision hook runs regardless.
  object->setCollisionCallback(parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getCollisionCallback, bool, 2, 2, "() - Whether onCollision is called.")
{
  return object->getCollisionCallback();
}

ConsoleMethod(vsxSceneObject, setCollisionSuppress, void, 3, 3, "(status?) - Takes the object out of all collisions.")
{
  object->setCollisionSuppress(parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getCollisionSuppress, bool, 2, 2, "() - Whether collisions are suppressed.")
{
  return object->getCollisionSuppress();
}

ConsoleMethod(vsxSceneObject, setCollisionMaxIterations, void, 3, 3,
              "(iterationCount) - Collision iterations per tick.")
{
  object->getParentPhysics().setCollisionMaxIterations(U32(Platform::parseInt(argv[2])));
}

ConsoleMethod(vsxSceneObject, getCollisionMaxIterations, S32, 2, 2, "() - Returns the collision iterations per tick.")
{
  return S32(object->getParentPhysics().getCollisionMaxIterations());
}

// ---- masks -----------------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setCollisionMasks, void, 3, 4,
              "(groupMask, [layerMask]) - The graph groups and layers the object collides with.")
{
  // Leaving out the layer mask selects all 32 layers; it does not keep the layers set before.
  object->setCollisionMasks(parseMask(argv[2]), argc > 3 ? parseMask(argv[3]) : ~0u);
}

ConsoleMethod(vsxSceneObject, getCollisionMasks, const char*, 2, 2, "() - Returns the group and layer masks.")
{
  // The masks are printed signed, so a full mask reads "-1" and bit 31 alone "-2147483648".
  // parseMask turns both back into the same bits, so the result can be passed to setCollisionMasks
  // again.
  return returnPair(S32(object->getCollisionGroups()), S32(object->getCollisionLayers()));
}

ConsoleMethod(vsxSceneObject, setCollisionAgainst, void, 3, 4,
              "(object, [clearMasks? = false]) - Collides with the object's group and layer.")
{
  vsxSceneObject* other;
  if (!Sim::findObject(argv[2], other)) {
    Con::warnf("vsxSceneObject::setCollisionAgainst() - Couldn't find/Invalid object '%s'.", argv[2]);
    return;
  }
  // The argument count is tested first because the fourth argument can be read only when it was
  // given; without it the masks are not cleared.
  object->setCollisionAgainst(other, argc > 3 && parseBool(argv[3]));
}

// The upper limit of 34 is the method name, the object and 32 numbers, one for each bit of the
// mask.
ConsoleMethod(vsxSceneObject, setCollisionGroups, void, 3, 34, "(groups$) - The graph groups collided with.")
{
  object->setCollisionGroups(parseBitList(argc, argv, "setCollisionGroups", "group"));
}

ConsoleMethod(vsxSceneObject, setCollisionLayers, void, 3, 34, "(layers$) - The layers collided with.")
{
  object->setCollisionLayers(parseBitList(argc, argv, "setCollisionLayers", "layer"));
}

ConsoleMethod(vsxSceneObject, getCollisionGroups, const char*, 2, 2, "() - Returns the graph groups collided with.")
{
  // The text is in the single-argument form of setCollisionGroups, so a script can save it and set
  // it again.
  return returnBitList(object->getCollisionGroups());
}

ConsoleMethod(vsxSceneObject, getCollisionLayers, const char*, 2, 2, "() - Returns the layers collided with.")
{
  return returnBitList(object->getCollisionLayers());
}

// ---- modes and shapes ------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, setCollisionDetection, void, 3, 3,
              "(detectionMode) - FULL, CIRCLE, POLYGON or CUSTOM.")
{
  // CUSTOM on the source also switches off the shortcuts in testPartners: every body of each
  // receiving partner then goes through calculateCollision, even after a collision has been found.
  object->getParentPhysics().setCollisionDetection(vsxGetCollisionDetectionMode(argv[2]));
}

ConsoleMethod(vsxSceneObject, getCollisionDetection, const char*, 2, 2, "() - Returns the detection mode.")
{
  return vsxGetCollisionDetectionModeName(object->getParentPhysics().getCollisionDetectionMode());
}

ConsoleMethod(vsxSceneObject, setCollisionResponse, void, 3, 3,
              "(responseMode) - RIGID, BOUNCE, CLAMP, STICKY, KILL or CUSTOM.")
{
  object->getParentPhysics().setCollisionResponse(vsxGetCollisionResponseMode(argv[2]));
}

ConsoleMethod(vsxSceneObject, getCollisionResponse, const char*, 2, 2, "() - Returns the response mode.")
{
  return vsxGetCollisionResponseModeName(object->getParentPhysics().getCollisionResponseMode());
}

ConsoleMethod(vsxSceneObject, setCollisionCircleSuperscribed, void, 3, 3,
              "(superscribeMode?) - Whether the collision circle passes through the corners.")
{
  object->getParentPhysics().setCollisionCircleSuperscribed(parseBool(argv[2]));
}

ConsoleMethod(vsxSceneObject, getCollisionCircleSuperscribed, bool, 2, 2,
              "() - Whether the collision circle passes through the corners.")
{
  return object->getParentPhysics().getCollisionCircleSuperscribed();
}

ConsoleMethod(vsxSceneObject, setCollisionCircleScale, void, 3, 3, "(scale) - Scales the collision circle.")
{
  object->setCollisionCircleScale(parseFloat(argv[2]));
}

ConsoleMethod(vsxSceneObject, getCollisionCircleScale, F32, 2, 2, "() - Returns the collision circle scale.")
{
  return object->getParentPhysics().getCollisionCircleScale();
}

ConsoleMethod(vsxSceneObject, setCollisionPolyScale, void, 3, 4,
              "(widthScale / [heightScale]) - Scales the collision polygon (0 to 1).")
{
  // Three forms are taken: "0.5 0.8" in one argument, 0.5 and 0.8 in two, or a single 0.5 for both
  // axes. A pair followed by a further argument is refused, as is an empty first argument or one
  // with three or more numbers, and the scale then stays as it was.
  vsxVector scale;
  const U32 elements = vsxGetStringElementCount(argv[2]);
  if (elements == 2 && argc == 3) {
    scale = vsxParsePoint2F(argv[2]);
  } else if (elements == 1) {
    scale.x = parseFloat(argv[2]);
    scale.y = argc > 3 ? parseFloat(argv[3]) : scale.x;
  } else {
    Con::warnf("vsxSceneObject::setCollisionPolyScale() - Invalid number of parameters!");
    return;
  }
  object->setCollisionPolyScale(scale);
}

ConsoleMethod(vsxSceneObject, getCollisionPolyScale, const char*, 2, 2, "() - Returns the collision polygon scale.")
{
  const vsxVector& scale = object->getParentPhysics().getCollisionPolyScale();
  return vsxReturnVector(scale.x, scale.y);
}

ConsoleMethod(vsxSceneObject, setCollisionPolyPrimitive, void, 3, 3,
              "(poly-count) - A regular collision polygon (1 is a point, 2 a line).")
{
  object->setCollisionPolyPrimitive(U32(Platform::parseInt(argv[2])));
}

// The number of elements in the first definition argument picks one of three forms: 1 for a number
// per argument, 2 for a vertex per argument, more for the whole list in one string. The limit of
// 67 leaves 64 definition arguments, enough for 32 vertices given number by number.
ConsoleMethod(vsxSceneObject, setCollisionPolyCustom, void, 4, 67,
              "(poly-count, poly-Definition$) - A convex collision polygon in object space (-1 to +1).")
{
  // A negative count wraps to a huge unsigned value, so the upper limit below refuses it too; the
  // warning casts it back and shows, for example, -1. This check must come before the loops that
  // fill the fixed array.
  const U32 count = U32(Platform::parseInt(argv[2]));
  if (count > vsxPhysics::MAX_POLYGON_POINTS) {
    Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum "
               "is %d!",
               S32(count), S32(vsxPhysics::MAX_POLYGON_POINTS));
    return;
  }
  if (count == 0) {
    Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", S32(count));
    return;
  }

  vsxVector points[vsxPhysics::MAX_POLYGON_POINTS];
  // The method name, the object and the vertex count come before the definition. At least one
  // definition argument is present, since the method takes no fewer than four.
  const S32 definitions = argc - 3;
  const U32 elements = vsxGetStringElementCount(argv[3]);
  if (elements == 1) {
    // One number per argument.
    if (definitions != S32(2 * count)) {
      Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                 definitions, S32(2 * count));
      return;
    }
    // Vertex 0 takes arguments 3 and 4, vertex 1 takes 5 and 6. The check above has made sure that
    // exactly two arguments per vertex are there to read.
    for (U32 i = 0; i < count; i++)
      points[i].set(parseFloat(argv[3 + 2 * i]), parseFloat(argv[4 + 2 * i]));
  } else if (elements == 2) {
    // One "x y" per argument.
    if (definitions != S32(count)) {
      Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '%d'; expected '%d'!", definitions,
                 S32(count));
      return;
    }
    for (U32 i = 0; i < count; i++) {
      // Only the first definition argument has been counted so far, so each one is checked before
      // it is parsed. A bad one ends the call with the points filled so far discarded.
      if (vsxGetStringElementCount(argv[3 + i]) != 2) {
        Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '%d'", S32(i));
        return;
      }
      points[i] = vsxParsePoint2F(argv[3 + i]);
    }
  } else {
    // Every number in the one argument.
    if (elements == 0) {
      Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", S32(elements));
      return;
    }
    // A triangle needs exactly six numbers here; an odd number of values can never match and is
    // refused as well.
    if (elements != 2 * count) {
      Con::warnf("vsxSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!",
                 S32(elements), S32(2 * count));
      return;
    }
    // The string is split once and read by element index: vertex 2 starts at element 4.
    const vsxStringElements list(argv[3]);
    for (U32 i = 0; i < count; i++)
      points[i] = list.getPoint2F(2 * i);
  }
  // The body is not touched before this call, so a definition refused above leaves the earlier
  // polygon in place.
  object->setCollisionPolyCustom(count, points);
}

ConsoleMethod(vsxSceneObject, getCollisionPolyCount, S32, 2, 2, "() - Returns the collision polygon's vertex count.")
{
  return S32(object->getParentPhysics().getCollisionPolyCount());
}

ConsoleMethod(vsxSceneObject, getCollisionPoly, const char*, 2, 2,
              "() - Returns the collision polygon's vertices in object space.")
{
  const Vector<vsxVector>& points = object->getParentPhysics().getCollisionPolyLocal();
  // Room for any two floats per vertex: no vertex, however it was loaded, can overflow the result.
  const U32 perVertex = 2 * 48 + 2;
  // Printed with five decimals, the largest float takes 46 characters with its sign, and 47 with
  // the blank after it, within the 48 allowed. A triangle reserves 3 * 98 + 1 = 295 bytes; a
  // polygon without vertices still gets one byte for the terminator.
  const U32 size = points.size() * perVertex + 1;
  char* ret = Con::getReturnBuffer(size);
  U32 length = 0;
  ret[0] = 0;
  // Each vertex is followed by a blank, the last one too: (1, -1) gives "1.00000 -1.00000 ".
  for (U32 i = 0; i < points.size(); i++)
    length += U32(std::snprintf(ret + length, size - length, "%0.5f %0.5f ", points[i].x, points[i].y));
  return ret;
}

ConsoleMethod(vsxSceneObject, setCollisionMaterial, void, 3, 3,
              "(collisionMaterial) - Copies a collision material's values into the body.")
{
  // An empty name is accepted quietly and changes nothing, while a name that finds no collision
  // material is warned about.
  if (!argv[2][0])
    return;
  vsxCollisionMaterialDatablock* material;
  if (!Sim::findObject(argv[2], material)) {
    Con::warnf("vsxSceneObject::setCollisionMaterial() - Invalid vsxCollisionMaterialDatablock datablock (%s)",
               argv[2]);
    return;
  }
  vsxApplyCollisionMaterial(object, material);
}

// ---- casting ---------------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneObject, castCollision, const char*, 3, 3,
              "(elapsedTime) - The earliest collision ahead: object id, time, position then and the normal.")
{
  vsxCollisionStatus status;
  if (!object->castCollision(parseFloat(argv[2]), status))
    return "";
  // An overlap is a collision now: its time is 0 (its collision time holds a depth).
  const F32 time = status.overlap ? 0.0f : status.collisionTime;
  // The position is extrapolated in a straight line from the current linear velocity: from (10, 0)
  // at (20, 0) per second, a collision at 0.25 is reported at (15, 0). For an overlap the time is
  // 0 and the position is the present one.
  vsxVector position = object->getPosition();
  if (time > 0.0f)
    position += object->getParentPhysics().getLinearVelocity() * time;
  // The id recorded during the test stands in when there is no object pointer, as in
  // onScriptCollision.
  const U32 partner = status.destinationObject ? status.destinationObject->getId() : status.destinationId;
  // A float in "%f" takes at most 47 characters, so five of them, the id, the blanks and the
  // terminator need 252 bytes at most.
  char* ret = Con::getReturnBuffer(320);
  Platform::formatString(ret, 320, "%d %f %f %f %f %f", S32(partner), time, position.x, position.y, status.normal.x,
                         status.normal.y);
  return ret;
}

// There is one entry per collision, not per object: a partner hit on several of its bodies appears
// several times. Unlike castCollision, this cast also tests partners that are waiting to be
// deleted.
ConsoleMethod(vsxSceneObject, castCollisionList, const char*, 3, 3,
              "(elapsedTime) - The ids of every object the object would collide with, earliest first.")
{
  // The collisions are left in the object's own status list. When the cast finds none that list is
  // already empty, so this early return has nothing to clear.
  if (!object->castCollisionList(parseFloat(argv[2])))
    return "";
  const Vector<vsxCollisionStatus>& found = object->getCollisionStatusList();
  const U32 size = 4096;
  char* ret = Con::getReturnBuffer(size);
  U32 length = 0;
  ret[0] = 0;
  for (U32 i = 0; i < found.size(); i++) {
    char item[16];
    // Each id is written to a small buffer first, so that its length is known before it is
    // appended and the result never ends in half an id. The longest, 11 characters with a blank
    // and a terminator, fits in 16.
    const U32 itemLength = U32(std::snprintf(item, sizeof(item), "%d ", S32(found[i].destinationId)));
    // Equality is refused too, since the terminator needs the last byte. With four-digit ids, 5
    // characters each, 819 fit (4095) and the next one stops the loop. As the list is sorted by
    // time, the entries left out are the last in that order.
    if (length + itemLength >= size) {
      Con::warnf("vsxSceneObject::castCollisionList() - Too many collisions to return to scripts!");
      break;
    }
    // The extra byte copies the terminator, so the result is a complete string after every step,
    // also when the loop breaks off; the next id overwrites it.
    std::memcpy(ret + length, item, itemLength + 1);
    length += itemLength;
  }
  // The list is cleared only now because the loop reads the ids from it.
  object->clearCollisionStatusList();
  return ret;
}
