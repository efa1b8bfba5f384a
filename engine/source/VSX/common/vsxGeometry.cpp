/*
 * Turns runs of characters in script text into strings, numbers, points and rectangles, and
 * supplies the scene code's point transforms, box and segment tests and random draws. The
 * single-value readers go through vsxFindElements, which walks the text from its start on each
 * call, while vsxStringElements walks it once to count and once to record spans, then answers by
 * index. Both routes end in the same bounded conversion helpers. Two pieces of state are shared by
 * all callers: the static result buffer behind the string getters and the random generator at the
 * end.
 */
#include "VSX/common/vsxGeometry.h"

#include "math/mRandom.h"
#include "platform/platformStrings.h"

#include <cstring>

namespace {
// Holds up to 4095 characters and the terminating zero.
constexpr U32 kElementBufferSize = 4096;

inline bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Finds `count` elements from element `index` on (at most 4): their starts and lengths. False when the text
// ends before the last of them. The walk stops there, so it costs the length up to those elements only.
bool vsxFindElements(const char* text, U32 index, U32 count, const char** starts, U32* lengths)
{
  if (!text || count == 0)
    return false;
  const char* p = text;
  for (U32 current = 0;; current++) {
    while (*p && isSeparator(*p))
      p++;
    if (!*p)
      return false;
    const char* begin = p;
    while (*p && !isSeparator(*p))
      p++;
    // Elements before index are walked but not stored. With index 1 and count 2 on "5 6 7", "6"
    // goes to slot 0 and "7" to slot 1, then the walk returns. On "5 6" slot 0 is already filled
    // when it returns false, so callers must not use the arrays after a failure.
    if (current >= index) {
      starts[current - index] = begin;
      lengths[current - index] = U32(p - begin);
      if (current - index + 1 == count)
        return true;
    }
  }
}

// An element converted as a number (0 when it is no number). Works on a bounded copy, so a long element never
// overruns anything.
F32 vsxElementFloat(const char* start, U32 length)
{
  // The element ends at a separator inside the larger text, not at a zero, so the parser needs
  // this terminated copy. Only the first 63 characters count.
  char buffer[64];
  const U32 n = length < sizeof(buffer) - 1 ? length : U32(sizeof(buffer) - 1);
  std::memcpy(buffer, start, n);
  buffer[n] = 0;
  return Platform::parseFloat(buffer);
}

S32 vsxElementInt(const char* start, U32 length)
{
  char buffer[64];
  const U32 n = length < sizeof(buffer) - 1 ? length : U32(sizeof(buffer) - 1);
  std::memcpy(buffer, start, n);
  buffer[n] = 0;
  return Platform::parseInt(buffer);
}

// Numbers are converted in local buffers, so only another string result overwrites a pointer
// handed out from here.
char* vsxElementResultBuffer()
{
  static char sResult[kElementBufferSize];
  return sResult;
}

const char* vsxElementResult(const char* start, U32 length)
{
  char* result = vsxElementResultBuffer();
  if (length > kElementBufferSize - 1)
    length = kElementBufferSize - 1;
  std::memcpy(result, start, length);
  result[length] = 0;
  return result;
}
} // namespace

// Counting first lets an oversized list be refused with no spans stored. A null text counts as 0
// elements, so it is split and empty, and the loop never touches the pointer.
vsxStringElements::vsxStringElements(const char* text, U32 limit)
{
  mCount = vsxGetStringElementCount(text);
  if (mCount > limit)
    return;
  mSplit = true;
  mSpans.reserve(mCount);
  const char* p = text;
  for (U32 i = 0; i < mCount; i++) {
    // Needs no end-of-text test: the count guarantees that another element follows. This holds
    // only while both walks use the same separators.
    while (isSeparator(*p))
      p++;
    const char* begin = p;
    while (*p && !isSeparator(*p))
      p++;
    mSpans.push_back(Span{begin, U32(p - begin)});
  }
}

const char* vsxStringElements::get(U32 index) const
{
  // Tested against the spans, not mCount, because a refused list has a count but no spans.
  if (index >= mSpans.size())
    return " ";
  return vsxElementResult(mSpans[index].start, mSpans[index].length);
}

F32 vsxStringElements::getFloat(U32 index) const
{
  return index < mSpans.size() ? vsxElementFloat(mSpans[index].start, mSpans[index].length) : 0.0f;
}

S32 vsxStringElements::getInt(U32 index) const
{
  return index < mSpans.size() ? vsxElementInt(mSpans[index].start, mSpans[index].length) : 0;
}

Point2F vsxStringElements::getPoint2F(U32 index) const
{
  // Subtracting after the first test cannot wrap, whereas index + 1 could for the largest index.
  // With 3 spans, index 2 leaves 1 and yields (0, 0).
  if (index >= mSpans.size() || mSpans.size() - index < 2)
    return Point2F(0.0f, 0.0f);
  return Point2F(getFloat(index), getFloat(index + 1));
}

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
  const char* start;
  U32 length;
  if (!vsxFindElements(text, index, 1, &start, &length))
    return " ";
  return vsxElementResult(start, length);
}

Point2F vsxParsePoint2F(const char* text, U32 index)
{
  const char* starts[2];
  U32 lengths[2];
  if (!vsxFindElements(text, index, 2, starts, lengths))
    return Point2F(0.0f, 0.0f);
  return Point2F(vsxElementFloat(starts[0], lengths[0]), vsxElementFloat(starts[1], lengths[1]));
}

Point3F vsxParsePoint3F(const char* text, U32 index)
{
  const char* starts[3];
  U32 lengths[3];
  if (!vsxFindElements(text, index, 3, starts, lengths))
    return Point3F(0.0f, 0.0f, 0.0f);
  return Point3F(vsxElementFloat(starts[0], lengths[0]), vsxElementFloat(starts[1], lengths[1]),
                 vsxElementFloat(starts[2], lengths[2]));
}

RectI vsxParseRectI(const char* text, U32 index)
{
  const char* starts[4];
  U32 lengths[4];
  if (!vsxFindElements(text, index, 4, starts, lengths))
    return RectI(0, 0, 0, 0);
  return RectI(vsxElementInt(starts[0], lengths[0]), vsxElementInt(starts[1], lengths[1]),
               vsxElementInt(starts[2], lengths[2]), vsxElementInt(starts[3], lengths[3]));
}

RectF vsxParseRectF(const char* text, U32 index)
{
  const char* starts[4];
  U32 lengths[4];
  if (!vsxFindElements(text, index, 4, starts, lengths))
    return RectF(0.0f, 0.0f, 0.0f, 0.0f);
  return RectF(vsxElementFloat(starts[0], lengths[0]), vsxElementFloat(starts[1], lengths[1]),
               vsxElementFloat(starts[2], lengths[2]), vsxElementFloat(starts[3], lengths[3]));
}

vsxVector vsxTransformPoint(const vsxRotationMatrix& m, const vsxVector& p, const vsxVector& position)
{
  return p.mulMatrix(m) + position;
}

vsxVector vsxInverseTransformPoint(const vsxRotationMatrix& m, const vsxVector& p, const vsxVector& position)
{
  // Undoes vsxTransformPoint in reverse order: the offset comes off before the rotation.
  return (p - position).mulMatrix(m);
}

vsxVector vsxRotatePointAbout(const vsxRotationMatrix& m, const vsxVector& p, const vsxVector& c)
{
  return c + (p - c).mulMatrix(m);
}

void vsxTransformQuad(const vsxRotationMatrix& m, const vsxVector* in, const vsxVector& position, vsxVector* out)
{
  // The position is read again for each point, so it must not refer to an element of out.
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

// Clips the segment against the box one axis at a time, keeping the span of fractions that lies
// inside on both. From (0, 0) to (10, 5) with box (4, 1) to (8, 3), x gives 0.4 to 0.8 and y gives
// 0.2 to 0.6, so the fraction is 0.4. On a miss, fraction is left unwritten.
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
      // Also takes a segment that does not move on this axis: past this test it lies within the
      // box here, so it gets 0 to 1 and sets no limit.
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
    // Each axis can overlap at different times. From (0, 0) to (10, 10) with box (6, 0) to (8, 2),
    // x enters at 0.6 but y has left at 0.2, so it misses.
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

// Each call advances the shared sequence, so an added or removed draw shifts every later one.
F32 vsxGetRandomF(F32 min, F32 max) { return min + vsxGetRandomGenerator().randF() * (max - min); }
