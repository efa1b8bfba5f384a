// The smallest and largest projection of a convex polygon's points on an axis, the inner step of the separating
// axis tests. Four points (every box) are projected four at once with packed arithmetic; the plain loop is the
// reference the packed form is held to, and the form used for any other count.
#pragma once

#include "VSX/common/vsxVector.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// The smallest and largest of the points' dot products with the axis, taken from point 0 on: a point replaces
/// the running smallest only when it is strictly smaller (and the largest only when strictly larger), so among
/// equal values (zeros of either sign too) the first stays, and a NaN after point 0 is never taken.
inline void vsxProjectionRange(const vsxVector* points, U32 n, const vsxVector& axis, F32& minimum, F32& maximum)
{
  minimum = points[0].dot(axis);
  maximum = minimum;
  for (U32 i = 1; i < n; i++) {
    const F32 p = points[i].dot(axis);
    minimum = p < minimum ? p : minimum;
    maximum = p > maximum ? p : maximum;
  }
}

#if defined(__SSE2__)

/// Four points held as their x's and y's, each in point order.
struct vsxPackedPoints4
{
  __m128 xs;
  __m128 ys;
};

inline vsxPackedPoints4 vsxPackPoints4(const vsxVector* points)
{
  static_assert(sizeof(vsxVector) == 2 * sizeof(F32), "points lie as x, y pairs");
  const __m128 first = _mm_loadu_ps(&points[0].x);  // x0 y0 x1 y1
  const __m128 second = _mm_loadu_ps(&points[2].x); // x2 y2 x3 y3
  return {_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)),
          _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))};
}

/// vsxProjectionRange of four points, the same two numbers bit for bit. Each lane works out x * axis.x +
/// y * axis.y as the scalar dot does (two products, then their sum; the build contracts nothing into a fused
/// multiply-add). The lanes are then reduced in pairs: min(d0, d1) keeping d0 on a tie, min(d2, d3) keeping d2,
/// and of those the second only when strictly smaller; without a NaN that is the first point of the least value,
/// the one the running scan keeps (likewise the largest). A NaN among the products makes the scan's answer depend
/// on where it stands: false, and the caller asks the scan.
inline bool vsxPackedProjectionRange(const vsxPackedPoints4& points, const vsxVector& axis, F32& minimum,
                                     F32& maximum)
{
  const __m128 d =
      _mm_add_ps(_mm_mul_ps(points.xs, _mm_set1_ps(axis.x)), _mm_mul_ps(points.ys, _mm_set1_ps(axis.y)));
  if (_mm_movemask_ps(_mm_cmpunord_ps(d, d)) != 0)
    return false;
  // MINPS(a, b) is a < b ? a : b lane by lane, MAXPS(a, b) is a > b ? a : b.
  const __m128 swapped = _mm_shuffle_ps(d, d, _MM_SHUFFLE(2, 3, 0, 1)); // d1 d0 d3 d2
  const __m128 low = _mm_min_ps(swapped, d);                             // lane 0: d0 or d1, lane 2: d2 or d3
  const __m128 high = _mm_max_ps(swapped, d);
  minimum = _mm_cvtss_f32(_mm_min_ss(_mm_movehl_ps(low, low), low));
  maximum = _mm_cvtss_f32(_mm_max_ss(_mm_movehl_ps(high, high), high));
  return true;
}

#endif
