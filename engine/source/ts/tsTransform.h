// Rotations stored packed (four S16 of a unit quaternion times 32767), their interpolation without a square root,
// and the three kinds of node scale applied to a matrix.
#pragma once

#include "math/mMatrix.h"
#include "math/mPoint.h"
#include "math/mQuat.h"

struct TSPackedQuat
{
  S16 x = 0, y = 0, z = 0, w = 32767;

  /// Each component divided by 32767.
  QuatF getQuatF() const;
  QuatF& getQuatF(QuatF* q) const;
  /// Each component times 32767, truncated toward zero.
  void set(const QuatF& q);

  bool operator==(const TSPackedQuat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

namespace TSTransform {
/// Normalised linear interpolation from q1 to q2 at t (q1 is negated first when the two point apart).
QuatF& interpolate(const QuatF& q1, const QuatF& q2, F32 t, QuatF* out);
/// Scales the matrix by (u, u, u).
void applyScale(F32 uniform, MatrixF* matrix);
/// Scales the matrix by (sx, sy, sz).
void applyScale(const Point3F& aligned, MatrixF* matrix);
/// Multiplies the matrix on the right by R·S·R⁻¹ (R the rotation of q, S the scale by the factors).
void applyScale(const QuatF& rotation, const Point3F& factors, MatrixF* matrix);
} // namespace TSTransform
