// Small helpers shared by the whole scene system: reading vectors and rectangles from script text, moving points
// between an object's local space and the world, box and segment tests, and the scene's random numbers.
#pragma once

#include "math/mPoint.h"
#include "math/mRect.h"
#include "core/tVector.h"
#include "VSX/common/vsxVector.h"

class MRandomLCG;

// ---- Script text elements ------------------------------------------------------------------------------------
// An element is a maximal run of characters other than blank, tab and newline.

/// The number of elements of text; 0 for an empty text.
U32 vsxGetStringElementCount(const char* text);
/// The element at index, in one shared result buffer that the next call overwrites. An element longer than the
/// buffer is cut. A single blank when there is no element at that index.
const char* vsxGetStringElement(const char* text, U32 index);

/// The elements of a text found in one pass, for readers of many elements (each vsxGetStringElement call walks
/// the text from its start). It points into the text, which must outlive it.
class vsxStringElements
{
public:
  /// Splits the text, or only counts its elements when there are more than `limit` (count() then tells how many
  /// and nothing can be read): a list too long for its reader is refused before it is parsed.
  explicit vsxStringElements(const char* text, U32 limit = 0xFFFFFFFFu);
  U32 count() const { return mCount; }
  /// Whether the elements were split (the count is within the limit).
  bool isSplit() const { return mSplit; }
  /// As vsxGetStringElement: the element in the shared result buffer, cut to it; " " when there is none.
  const char* get(U32 index) const;
  F32 getFloat(U32 index) const;
  S32 getInt(U32 index) const;
  /// As vsxParsePoint2F: (elements index, index + 1), or (0, 0) when index + 1 is past the end.
  Point2F getPoint2F(U32 index) const;

private:
  struct Span
  {
    const char* start;
    U32 length;
  };
  Vector<Span> mSpans;
  U32 mCount = 0;
  bool mSplit = false;
};

/// (elements index, index + 1) when there are at least index + 2 elements; otherwise (0, 0).
Point2F vsxParsePoint2F(const char* text, U32 index = 0);
/// Elements index to index + 2 when there are at least index + 3 elements; otherwise zero.
Point3F vsxParsePoint3F(const char* text, U32 index = 0);
/// x, y, width, height from elements index to index + 3 when there are at least index + 4; otherwise zero.
RectI vsxParseRectI(const char* text, U32 index = 0);
RectF vsxParseRectF(const char* text, U32 index = 0);

// ---- Transforms ------------------------------------------------------------------------------------------------

/// m × p + position (local to world).
vsxVector vsxTransformPoint(const vsxRotationMatrix& m, const vsxVector& p, const vsxVector& position);
/// m × (p − position); pass the inverse (transposed) rotation to take a world point into local space.
vsxVector vsxInverseTransformPoint(const vsxRotationMatrix& m, const vsxVector& p, const vsxVector& position);
/// c + m × (p − c).
vsxVector vsxRotatePointAbout(const vsxRotationMatrix& m, const vsxVector& p, const vsxVector& c);
/// vsxTransformPoint of each of the four points of `in` into `out` (which may be `in`).
void vsxTransformQuad(const vsxRotationMatrix& m, const vsxVector* in, const vsxVector& position, vsxVector* out);

// ---- Tests -----------------------------------------------------------------------------------------------------

/// True when p lies in the axis-aligned box the two corners span (in any order), edges included.
bool vsxIsPointInBox(const Point2F& p, const Point2F& corner1, const Point2F& corner2);
/// True when the segment start-end meets the box [boxMin, boxMax]; the fraction along the segment where it
/// enters (0 when start is inside) goes to `fraction` when given.
bool vsxLineRectIntersect(const Point2F& start, const Point2F& end, const Point2F& boxMin, const Point2F& boxMax,
                          F32* fraction = nullptr);
/// Both components equal within 0.0001.
bool vsxIsPointEqual(const Point2F& a, const Point2F& b);

// ---- Random numbers --------------------------------------------------------------------------------------------

/// The scene system's shared generator, built at start-up with a fixed seed: a run that makes the same calls in
/// the same order draws the same numbers.
MRandomLCG& vsxGetRandomGenerator();
/// min + r × (max − min) with r the next float of the shared generator.
F32 vsxGetRandomF(F32 min, F32 max);
