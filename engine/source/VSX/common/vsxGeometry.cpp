#include "VSX/common/vsxGeometry.h"

#include "math/mRandom.h"
#include "platform/platformStrings.h"

#include <cstring>

namespace {
constexpr U32 kElementBufferSize = 4096;

inline bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Finds element `index` of text: its start and length. False when there is none.
bool findElement(const char* text, U32 index, const char*& start, U32& length)
{
  if (!text)
    return false;
  const char* p = text;
  U32 current = 0;
  for (;;) {
    while (*p && isSeparator(*p))
      p++;
    if (!*p)
      return false;
    const char* begin = p;
    while (*p && !isSeparator(*p))
      p++;
    if (current == index) {
      start = begin;
      length = U32(p - begin);
      return true;
    }
    current++;
  }
}

// The element at index converted as a number (0 when it is no number). Works on a bounded copy, so a long
// element never overruns anything.
F32 elementFloat(const char* text, U32 index)
{
  const char* start;
  U32 length;
  if (!findElement(text, index, start, length))
    return 0.0f;
  char buffer[64];
  const U32 n = length < sizeof(buffer) - 1 ? length : U32(sizeof(buffer) - 1);
  std::memcpy(buffer, start, n);
  buffer[n] = 0;
  return Platform::parseFloat(buffer);
}

S32 elementInt(const char* text, U32 index)
{
  const char* start;
  U32 length;
  if (!findElement(text, index, start, length))
    return 0;
  char buffer[64];
  const U32 n = length < sizeof(buffer) - 1 ? length : U32(sizeof(buffer) - 1);
  std::memcpy(buffer, start, n);
  buffer[n] = 0;
  return Platform::parseInt(buffer);
}
} // namespace

U32 vsxGetStringElementCount(const char* text)
{
  if (!text)
    return 0;
  U32 count = 0;
  const char* p = text;
  for (;;) {
    while (*p && isSeparator(*p))
      p++;
    if (!*p)
      return count;
    count++;
    while (*p && !isSeparator(*p))
      p++;
  }
}

const char* vsxGetStringElement(const char* text, U32 index)
{
  static char sResult[kElementBufferSize];
  const char* start;
  U32 length;
  if (!findElement(text, index, start, length))
    return " ";
  if (length > kElementBufferSize - 1)
    length = kElementBufferSize - 1;
  std::memcpy(sResult, start, length);
  sResult[length] = 0;
  return sResult;
}

Point2F vsxParsePoint2F(const char* text, U32 index)
{
  if (vsxGetStringElementCount(text) < index + 2)
    return Point2F(0.0f, 0.0f);
  return Point2F(elementFloat(text, index), elementFloat(text, index + 1));
}

Point3F vsxParsePoint3F(const char* text, U32 index)
{
  if (vsxGetStringElementCount(text) < index + 3)
    return Point3F(0.0f, 0.0f, 0.0f);
  return Point3F(elementFloat(text, index), elementFloat(text, index + 1), elementFloat(text, index + 2));
}

RectI vsxParseRectI(const char* text, U32 index)
{
  if (vsxGetStringElementCount(text) < index + 4)
    return RectI(0, 0, 0, 0);
  return RectI(elementInt(text, index), elementInt(text, index + 1), elementInt(text, index + 2),
               elementInt(text, index + 3));
}

RectF vsxParseRectF(const char* text, U32 index)
{
  if (vsxGetStringElementCount(text) < index + 4)
    return RectF(0.0f, 0.0f, 0.0f, 0.0f);
  return RectF(elementFloat(text, index), elementFloat(text, index + 1), elementFloat(text, index + 2),
               elementFloat(text, index + 3));
}

vsxVector vsxTransformPoint(const vsxRotationMatrix& m, const vsxVector& p, const vsxVector& position)
{
  return p.mulMatrix(m) + position;
}

vsxVector vsxInverseTransformPoint(const vsxRotationMatrix& m, const vsxVector& p, const vsxVector& position)
{
  return (p - position).mulMatrix(m);
}

vsxVector vsxRotatePointAbout(const vsxRotationMatrix& m, const vsxVector& p, const vsxVector& c)
{
  return c + (p - c).mulMatrix(m);
}

void vsxTransformQuad(const vsxRotationMatrix& m, const vsxVector* in, const vsxVector& position, vsxVector* out)
{
  for (U32 i = 0; i < 4; i++)
    out[i] = vsxTransformPoint(m, in[i], position);
}

bool vsxIsPointInBox(const Point2F& p, const Point2F& corner1, const Point2F& corner2)
{
  const F32 minX = corner1.x < corner2.x ? corner1.x : corner2.x;
  const F32 maxX = corner1.x < corner2.x ? corner2.x : corner1.x;
  const F32 minY = corner1.y < corner2.y ? corner1.y : corner2.y;
  const F32 maxY = corner1.y < corner2.y ? corner2.y : corner1.y;
  return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
}

bool vsxLineRectIntersect(const Point2F& start, const Point2F& end, const Point2F& boxMin, const Point2F& boxMax,
                          F32* fraction)
{
  F32 entry = 0.0f;
  F32 exit = 1.0f;
  const F32 s[2] = {start.x, start.y};
  const F32 e[2] = {end.x, end.y};
  const F32 lo[2] = {boxMin.x, boxMin.y};
  const F32 hi[2] = {boxMax.x, boxMax.y};
  for (U32 axis = 0; axis < 2; axis++) {
    const F32 d = e[axis] - s[axis];
    F32 axisEntry, axisExit;
    if (e[axis] > s[axis]) {
      if (hi[axis] < s[axis] || e[axis] < lo[axis])
        return false;
      axisEntry = s[axis] < lo[axis] ? (lo[axis] - s[axis]) / d : 0.0f;
      axisExit = e[axis] > hi[axis] ? (hi[axis] - s[axis]) / d : 1.0f;
    } else {
      if (hi[axis] < e[axis] || s[axis] < lo[axis])
        return false;
      // d is not zero where it is divided by: s > hi >= e or e < lo <= s.
      axisEntry = s[axis] > hi[axis] ? (hi[axis] - s[axis]) / d : 0.0f;
      axisExit = e[axis] < lo[axis] ? (lo[axis] - s[axis]) / d : 1.0f;
    }
    if (axisEntry > entry)
      entry = axisEntry;
    if (axisExit < exit)
      exit = axisExit;
    if (entry > exit)
      return false;
  }
  if (fraction)
    *fraction = entry;
  return true;
}

bool vsxIsPointEqual(const Point2F& a, const Point2F& b) { return mIsEqual(a.x, b.x) && mIsEqual(a.y, b.y); }

namespace {
// The generator takes a fixed seed, the first value of the process-wide seed sequence, instead of whatever value
// the sequence has reached when it happens to be built: static construction order differs between builds, and
// the scene's random draws must not.
constexpr S32 kSceneRandomSeed = S32(((0x5208DD0Du * 22695477u + 1u) >> 16) & 0x7FFFu);
MRandomLCG sSceneRandom(kSceneRandomSeed);
} // namespace

MRandomLCG& vsxGetRandomGenerator() { return sSceneRandom; }

F32 vsxGetRandomF(F32 min, F32 max) { return min + vsxGetRandomGenerator().randF() * (max - min); }
