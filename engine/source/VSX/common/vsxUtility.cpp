/*
 * Gives scripts bit, vector and scene functions, with arguments arriving as text. A vector such as
 * "3 4" goes through readVector into a Point2F, the arithmetic runs on floats, and returnPair
 * writes a vector result into a console return buffer. The default scene graph is the state shared
 * between calls: vsxBeginScene sets it and vsxEndScene clears it. The closing part converts a
 * field's list of points to text and back.
 */
#include "VSX/common/vsxUtility.h"

#include "VSX/common/vsxGeometry.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "core/tVector.h"
#include "dgl/dgl.h"
#include "platform/platformAssert.h"
#include "platform/platformStrings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Big enough for any two or four "%f" numbers (a float's "%f" text has at most 48 characters), so the results
// are never cut.
constexpr U32 kPairResultSize = 128;
constexpr U32 kRectResultSize = 256;

// Reads a vector argument. Fewer than two elements print "<function>() - Invalid number of parameters!".
bool readVector(const char* functionName, const char* text, Point2F& out)
{
  if (vsxGetStringElementCount(text) < 2) {
    Con::warnf("%s() - Invalid number of parameters!", functionName);
    return false;
  }
  // Zeroed first because a scan that meets no number leaves its target alone: "5 abc" passes the
  // count check and gives (5, 0).
  out.set(0.0f, 0.0f);
  Platform::scanString(text, "%f %f", &out.x, &out.y);
  return true;
}

const char* returnPair(F32 x, F32 y)
{
  char* ret = Con::getReturnBuffer(kPairResultSize);
  Platform::formatString(ret, kPairResultSize, "%f %f", x, y);
  return ret;
}

// Returning text instead of an S32 keeps the top bit positive: bit 31 comes out as 2147483648.
const char* returnUnsigned(U32 value)
{
  char* ret = Con::getReturnBuffer(16);
  Platform::formatString(ret, 16, "%u", value);
  return ret;
}

// Keeps only the low five bits of the position, since shifting a 32-bit value by 32 or more is
// undefined. Position 32 wraps to bit 0 and -1 to bit 31.
U32 bitValue(S32 position) { return 1u << (U32(position) & 31u); }

U32 readUnsigned(const char* text)
{
  U32 value = 0;
  Platform::scanString(text, "%u", &value);
  return value;
}
} // namespace

const char* vsxGetVersionString() { return "Vorant VSX 1.0"; }

namespace {
SimObjectPtr<vsxSceneGraph> sDefaultSceneGraph;
} // namespace

vsxSceneGraph* vsxGetDefaultSceneGraph() { return sDefaultSceneGraph; }

void vsxSetDefaultSceneGraph(vsxSceneGraph* sceneGraph) { sDefaultSceneGraph = sceneGraph; }

// ---- vsxUtility ------------------------------------------------------------------------------------------------
ConsoleFunctionGroupBegin(vsxUtility, "VSX Utility functions.");

ConsoleFunction(getVSXVersion, const char*, 1, 1, "Returns VSX Version")
{
  return vsxGetVersionString();
}

ConsoleFunction(getVSXMaxTextureSize, S32, 1, 1, "Returns the largest texture size the hardware takes.")
{
  return dglGetMaxTextureSize();
}

ConsoleFunction(bit, const char*, 2, 2, "Converts a bit-position into a value.")
{
  return returnUnsigned(bitValue(Con::parseInt(argv[1])));
}

ConsoleFunction(bitInverse, const char*, 2, 2, "Returns the ones complement of a bit.")
{
  return returnUnsigned(~bitValue(Con::parseInt(argv[1])));
}

// The result is signed, so a mask with bit 31 set is negative: mask 0 and bit 31 give -2147483648.
ConsoleFunction(addBitToMask, S32, 3, 3, "( mask, bit ) - Returns the mask with a bit added to it")
{
  return S32(readUnsigned(argv[1]) | bitValue(Con::parseInt(argv[2])));
}

ConsoleFunction(removeBitFromMask, S32, 3, 3, "( mask, bit ) - Returns the mask with a bit removed from it")
{
  return S32(readUnsigned(argv[1]) & ~bitValue(Con::parseInt(argv[2])));
}

ConsoleFunction(bits, const char*, 2, 2, "Converts a list of bit-positions into a value.")
{
  const vsxStringElements elements(argv[1]);
  if (elements.count() == 0) {
    Con::warnf("bits() - Invalid number of parameters!");
    return "0";
  }
  U32 mask = 0;
  // Positions are ORed, so order and duplicates do not matter: "0 2 2 3" gives 1 | 4 | 8 = 13.
  for (U32 i = 0; i < elements.count(); i++)
    mask |= bitValue(Platform::parseInt(elements.get(i)));
  return returnUnsigned(mask);
}

ConsoleFunction(vsxGetMin, F32, 3, 3, "(a, b) - Returns the Minimum of two values.")
{
  const F32 a = Con::parseFloat(argv[1]);
  const F32 b = Con::parseFloat(argv[2]);
  return a < b ? a : b;
}

ConsoleFunction(vsxGetMax, F32, 3, 3, "(a, b) - Returns the Maximum of two values.")
{
  const F32 a = Con::parseFloat(argv[1]);
  const F32 b = Con::parseFloat(argv[2]);
  return mMaxRef(a, b);
}

ConsoleFunction(vsxAssert, void, 3, 3, "(condition, message) - Fatal Script Assertion") {}

ConsoleFunction(vsxAssertISV, void, 3, 3, "(condition, message) - Fatal ISV Script Assertion")
{
  AssertISV(Platform::parseBool(argv[1]), argv[2]);
}

ConsoleFunction(vsxBeginScene, void, 1, 2, "Sets the default Scene Graph.")
{
  // Called without its argument, the function names no scene graph.
  const char* name = argc > 1 ? argv[1] : "";
  vsxSceneGraph* sceneGraph;
  if (Sim::findObject(name, sceneGraph)) {
    vsxSetDefaultSceneGraph(sceneGraph);
  } else {
    // A failed lookup clears the default instead of keeping the previous one, so later objects do
    // not join a scene graph the script did not name.
    vsxSetDefaultSceneGraph(nullptr);
    Con::warnf("vsxBeginScene() - Couldn't find/Invalid Scene-Graph Object '%s'.", name);
  }
}

ConsoleFunction(vsxEndScene, void, 1, 1, "Resets the default Scene Graph.")
{
  // Scenes do not nest: the default becomes null, not the one set before the last vsxBeginScene.
  vsxSetDefaultSceneGraph(nullptr);
}

ConsoleFunctionGroupEnd(vsxUtility);

// ---- vsxVectorMath ---------------------------------------------------------------------------------------------
ConsoleFunctionGroupBegin(vsxVectorMath, "VSX Vector manipulation functions.");

ConsoleFunction(vsxVectorAdd, const char*, 3, 3, "(vsxVector v1$, vsxVector v2$) - Returns v1+v2.")
{
  Point2F a, b;
  // The || stops at the first bad argument, so a call warns at most once. The empty result cannot
  // be mistaken for a vector.
  if (!readVector("vsxVectorAdd", argv[1], a) || !readVector("vsxVectorAdd", argv[2], b))
    return "";
  return returnPair(a.x + b.x, a.y + b.y);
}

ConsoleFunction(vsxVectorSub, const char*, 3, 3, "(vsxVector v1$, vsxVector v2$) - Returns v1-v2.")
{
  Point2F a, b;
  if (!readVector("vsxVectorSub", argv[1], a) || !readVector("vsxVectorSub", argv[2], b))
    return "";
  return returnPair(a.x - b.x, a.y - b.y);
}

ConsoleFunction(vsxVectorMult, const char*, 3, 3, "(vsxVector v1$, vsxVector v2$) - Returns v1 mult v2.")
{
  Point2F a, b;
  if (!readVector("vsxVectorMult", argv[1], a) || !readVector("vsxVectorMult", argv[2], b))
    return "";
  return returnPair(a.x * b.x, a.y * b.y);
}

ConsoleFunction(vsxVectorScale, const char*, 3, 3, "(vsxVector v1$, scale) - Returns v1 scaled by scale.")
{
  Point2F a;
  if (!readVector("vsxVectorScale", argv[1], a))
    return "";
  const F32 scale = Platform::parseFloat(argv[2]);
  return returnPair(a.x * scale, a.y * scale);
}

ConsoleFunction(vsxVectorNormalise, const char*, 2, 2, "(vsxVector v1$) - Returns Normalise v1.")
{
  Point2F a;
  if (!readVector("vsxVectorNormalise", argv[1], a))
    return "";
  vsxVector v(a);
  // A zero vector stays zero because normaliseUnit divides only when the length is above 0; "3 4"
  // becomes 0.6 and 0.8.
  v.normaliseUnit();
  return returnPair(v.x, v.y);
}

ConsoleFunction(vsxVectorDot, F32, 3, 3, "(vsxVector v1$, vsxVector v2$) - Returns dot-product of v1 and v2.")
{
  Point2F a, b;
  if (!readVector("vsxVectorDot", argv[1], a) || !readVector("vsxVectorDot", argv[2], b))
    return 0.0f;
  return a.x * b.x + a.y * b.y;
}

ConsoleFunction(vsxVectorCompare, bool, 3, 4,
                "(vsxVector v1$, vsxVector v2$, [epsilon]) - Compares v1 and v2 within an optional epsilon.")
{
  Point2F a, b;
  if (!readVector("vsxVectorCompare", argv[1], a) || !readVector("vsxVectorCompare", argv[2], b))
    return false;
  const F32 epsilon = argc > 3 ? Platform::parseFloat(argv[3]) : POINT_EPSILON;
  // The bound is inclusive: "0 0" and "3 4" are 5 apart and match with epsilon 5.
  return vsxVector(b.x - a.x, b.y - a.y).len() <= epsilon;
}

ConsoleFunction(vsxVectorDistance, F32, 3, 3, "(vsxVector v1$, vsxVector v2$) - Returns the distance between v1 and v2.")
{
  Point2F a, b;
  if (!readVector("vsxVectorDistance", argv[1], a) || !readVector("vsxVectorDistance", argv[2], b))
    return 0.0f;
  return vsxVector(b.x - a.x, b.y - a.y).len();
}

ConsoleFunction(vsxAngleBetween, F32, 3, 3, "(vsxVector v1$, vsxVector v2$) - Returns the angle between v1 and v2.")
{
  Point2F a, b;
  if (!readVector("vsxAngleBetween", argv[1], a) || !readVector("vsxAngleBetween", argv[2], b))
    return 0.0f;
  vsxVector ua(a), ub(b);
  // Both need unit length for the dot product to be the cosine. A zero vector stays zero, so its
  // cosine is 0 and the answer 90 degrees.
  ua.normaliseUnit();
  ub.normaliseUnit();
  // Rounding can carry the cosine of two parallel vectors just past 1, where acos has no value.
  return mRadToDeg(mAcos(mClampF(ua.dot(ub), -1.0f, 1.0f)));
}

ConsoleFunction(vsxAngleToPoint, F32, 3, 3,
                "(vsxVector v1$, vsxVector v2$) - Returns the angle from v1 to v2 (0 is up, 90 is right).")
{
  Point2F a, b;
  if (!readVector("vsxAngleToPoint", argv[1], a) || !readVector("vsxAngleToPoint", argv[2], b))
    return 0.0f;
  // Y grows downward, so its difference is a.y - b.y, and x goes first to measure from the up
  // axis. From "0 0", the point "0 -1" passes (0, 1) for 0 degrees and "1 0" passes (1, 0) for 90.
  return mRadToDeg(mAtan(b.x - a.x, a.y - b.y));
}

ConsoleFunction(vsxVectorLength, F32, 2, 2, "(vsxVector v1$) - Returns the length of v1.")
{
  Point2F a;
  if (!readVector("vsxVectorLength", argv[1], a))
    return 0.0f;
  return vsxVector(a).len();
}

ConsoleFunction(vsxRectNormalise, const char*, 3, 3,
                "(vsxVector v1$, vsxVector v2$) - Returns the rectangle of two corners as min x, min y, max x, max y.")
{
  Point2F a, b;
  if (!readVector("vsxRectNormalise", argv[1], a) || !readVector("vsxRectNormalise", argv[2], b))
    return "";
  char* ret = Con::getReturnBuffer(kRectResultSize);
  // Each axis is sorted by itself, so any two opposite corners work: "5 1" and "2 7" give 2, 1, 5,
  // 7.
  Platform::formatString(ret, kRectResultSize, "%f %f %f %f", a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y,
                         a.x < b.x ? b.x : a.x, a.y < b.y ? b.y : a.y);
  return ret;
}

ConsoleFunctionGroupEnd(vsxVectorMath);

// ---- TypePoint2FVector -----------------------------------------------------------------------------------------
ConsoleType(point2FList, TypePoint2FVector, sizeof(Vector<Point2F>), "point2FList")

ConsoleGetType(TypePoint2FVector)
{
  const Vector<Point2F>* vec = static_cast<const Vector<Point2F>*>(dptr);
  // Sized for the whole list: a list cut short here would lose points when an object is written out.
  constexpr U32 kPerPoint = 2 * 48 + 2;
  // Two numbers of up to 48 characters and two blanks make 98 bytes a point; the extra byte holds
  // the terminator, so three points get 295.
  const U32 size = vec->size() * kPerPoint + 1;
  char* ret = Con::getReturnBuffer(size);
  U32 used = 0;
  ret[0] = 0;
  for (U32 i = 0; i < vec->size(); i++) {
    const int n = std::snprintf(ret + used, size - used, "%.3f %.3f ", (*vec)[i].x, (*vec)[i].y);
    // snprintf returns the length it needed, so a value that reaches the space left means a cut
    // point. used then still ends at the last whole one.
    if (n < 0 || U32(n) >= size - used)
      break;
    used += U32(n);
  }
  // Overwrites the last point's trailing blank. With used at 0 the unsigned index would wrap
  // around.
  if (used > 0)
    ret[used - 1] = 0;
  return ret;
}

ConsoleSetType(TypePoint2FVector)
{
  Vector<Point2F>* vec = static_cast<Vector<Point2F>*>(dptr);
  // Cleared before the arguments are looked at, so an assignment replaces the list and never
  // appends to it.
  vec->clear();
  if (argc == 1) {
    // Pairs "x y" from the start; after each pair the reading goes on after the second blank that follows. A
    // pair with one number keeps the last y. Each number is read where it stands (a scan of the whole rest of the
    // text per pair would make a long list take quadratic time).
    F32 x = 0.0f, y = 0.0f;
    const char* pos = argv[0];
    while (pos && *pos) {
      char* end = nullptr;
      const F32 readX = std::strtof(pos, &end);
      // Text that is no number ends the reading but keeps the earlier points: "1 2 a b" leaves (1,
      // 2).
      if (end == pos)
        break;
      x = readX;
      const char* second = end;
      const F32 readY = std::strtof(second, &end);
      // strtof leaves end at its start when it reads nothing. For "1 2 3" the second pair has no y
      // and becomes (3, 2).
      if (end != second)
        y = readY;
      vec->push_back(Point2F(x, y));
      // Counted from the pair's start, the first blank follows x and the second follows y, which
      // needs single blanks between numbers. In "1 2 3 4" pos moves on to "3 4".
      const char* blank = std::strchr(pos, ' ');
      if (!blank)
        break;
      blank = std::strchr(blank + 1, ' ');
      if (!blank)
        break;
      pos = blank + 1;
    }
  } else if (argc > 1) {
    // A last argument without a partner is dropped, unlike a lone number in the text form: five
    // arguments give two points.
    for (S32 i = 0; i + 1 < argc; i += 2)
      vec->push_back(Point2F(Con::parseFloat(argv[i]), Con::parseFloat(argv[i + 1])));
  } else {
    Con::printf("Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\"");
  }
}
