// Axis-aligned box value type.
#pragma once

#include "math/mPoint.h"

// Holds two corner points and derives their midpoint: x from 2 to 6 gives 4. Nothing orders the
// corners, so callers must keep min below max themselves.
class Box3F
{
public:
  Point3F min;
  Point3F max;

  Box3F() {}
  Box3F(const Point3F& mn, const Point3F& mx) : min(mn), max(mx) {}

  bool operator==(const Box3F& b) const { return min == b.min && max == b.max; }
  /// (min + max) / 2 per component.
  void getCenter(Point3F* center) const
  {
    center->set((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f);
  }
  Point3F getCenter() const
  {
    Point3F c;
    getCenter(&c);
    return c;
  }
};
