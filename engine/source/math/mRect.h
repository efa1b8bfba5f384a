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
    return p.x >= point.x && p.x < point.x + extent.x && p.y >= point.y && p.y < point.y + extent.y;
  }
  /// Clips this rectangle to r with inclusive pixel bounds; true when something is left.
  bool intersect(const RectI& r)
  {
    const S32 right = mMin(point.x + extent.x - 1, r.point.x + r.extent.x - 1);
    const S32 bottom = mMin(point.y + extent.y - 1, r.point.y + r.extent.y - 1);
    point.x = mMax(point.x, r.point.x);
    point.y = mMax(point.y, r.point.y);
    extent.x = right - point.x + 1;
    extent.y = bottom - point.y + 1;
    return extent.x >= 1 && extent.y >= 1;
  }

private:
  static S32 mMin(S32 a, S32 b) { return a < b ? a : b; }
  static S32 mMax(S32 a, S32 b) { return a > b ? a : b; }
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
