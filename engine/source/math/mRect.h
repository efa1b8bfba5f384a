// Rectangle value types: a corner point and an extent.
#pragma once

#include "math/mPoint.h"

class RectI
{
public:
  Point2I point;  ///< left, top
  Point2I extent; ///< width, height

  RectI() {}
  RectI(const Point2I& p, const Point2I& e) : point(p), extent(e) {}
  RectI(S32 l, S32 t, S32 w, S32 h) : point(l, t), extent(w, h) {}
  void set(S32 l, S32 t, S32 w, S32 h) { point.set(l, t); extent.set(w, h); }

  bool operator==(const RectI& r) const { return point == r.point && extent == r.extent; }
  bool operator!=(const RectI& r) const { return !(*this == r); }

  bool isValidRect() const { return extent.x > 0 && extent.y > 0; }
  /// True when left <= x < left + width and top <= y < top + height.
  bool pointInRect(const Point2I& p) const
  {
    return p.x >= point.x && S64(p.x) < S64(point.x) + extent.x && p.y >= point.y &&
           S64(p.y) < S64(point.y) + extent.y;
  }
  /// Clips this rectangle to r with inclusive pixel bounds; true when something is left. Corners are computed in
  /// 64 bits, so rectangles reaching past the 32-bit range clip without overflowing; an extent that would not fit
  /// is held at the largest one.
  bool intersect(const RectI& r)
  {
    const S64 right = mMin(S64(point.x) + extent.x - 1, S64(r.point.x) + r.extent.x - 1);
    const S64 bottom = mMin(S64(point.y) + extent.y - 1, S64(r.point.y) + r.extent.y - 1);
    point.x = S32(mMax(point.x, r.point.x));
    point.y = S32(mMax(point.y, r.point.y));
    extent.x = clampToS32(right - point.x + 1);
    extent.y = clampToS32(bottom - point.y + 1);
    return extent.x >= 1 && extent.y >= 1;
  }

  /// A 64-bit length or coordinate held inside the S32 range.
  static S32 clampToS32(S64 value)
  {
    return value > S64(0x7FFFFFFF) ? S32(0x7FFFFFFF) : value < -S64(0x80000000) ? S32(-S64(0x80000000)) : S32(value);
  }

private:
  static S64 mMin(S64 a, S64 b) { return a < b ? a : b; }
  static S64 mMax(S64 a, S64 b) { return a > b ? a : b; }
};

class RectF
{
public:
  Point2F point;
  Point2F extent;

  RectF() {}
  RectF(const Point2F& p, const Point2F& e) : point(p), extent(e) {}
  RectF(F32 l, F32 t, F32 w, F32 h) : point(l, t), extent(w, h) {}
  void set(F32 l, F32 t, F32 w, F32 h) { point.set(l, t); extent.set(w, h); }
  void assign(const RectF& r) { point = r.point; extent = r.extent; }

  bool operator==(const RectF& r) const { return point == r.point && extent == r.extent; }

  bool isValidRect() const { return extent.x > 0.0f && extent.y > 0.0f; }
  /// Clips this rectangle to r; true when the result has a positive area.
  bool intersect(const RectF& r)
  {
    const F32 right = mMin(point.x + extent.x, r.point.x + r.extent.x);
    const F32 bottom = mMin(point.y + extent.y, r.point.y + r.extent.y);
    point.x = mMax(point.x, r.point.x);
    point.y = mMax(point.y, r.point.y);
    extent.x = right - point.x;
    extent.y = bottom - point.y;
    return isValidRect();
  }

private:
  static F32 mMin(F32 a, F32 b) { return a < b ? a : b; }
  static F32 mMax(F32 a, F32 b) { return a > b ? a : b; }
};
