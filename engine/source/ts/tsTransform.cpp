/*
 * Converts unit quaternions to and from four S16, blends two rotations and scales matrices. No
 * state is shared; packed rotations must be unpacked before interpolate can blend them.
 */
#include "ts/tsTransform.h"

#include <cmath>

namespace {
S16 packComponent(F32 value)
{
  // Truncation toward zero; NaN and values out of range are clamped so the conversion stays defined.
  const F32 scaled = value * 32767.0f;
  if (!(scaled == scaled))
    return 0;
  if (scaled >= 32767.0f)
    return 32767;
  if (scaled <= -32768.0f)
    return -32768;
  // For example, 0.5 scales to 16383.5 and is stored as 16383.
  return S16(scaled);
}
} // namespace

QuatF TSPackedQuat::getQuatF() const
{
  QuatF q;
  getQuatF(&q);
  return q;
}

QuatF& TSPackedQuat::getQuatF(QuatF* q) const
{
  q->set(F32(x) / 32767.0f, F32(y) / 32767.0f, F32(z) / 32767.0f, F32(w) / 32767.0f);
  return *q;
}

void TSPackedQuat::set(const QuatF& q)
{
  x = packComponent(q.x);
  y = packComponent(q.y);
  z = packComponent(q.z);
  w = packComponent(q.w);
}

QuatF& TSTransform::interpolate(const QuatF& q1, const QuatF& q2, F32 t, QuatF* out)
{
  QuatF a = q1;
  // The negated quaternion is the same rotation; without this step, q2 equal to -q1 would blend to
  // zero at t = 0.5.
  if (a.x * q2.x + a.y * q2.y + a.z * q2.z + a.w * q2.w < 0.0f)
    a.set(-a.x, -a.y, -a.z, -a.w);
  QuatF r(a.x + t * (q2.x - a.x), a.y + t * (q2.y - a.y), a.z + t * (q2.z - a.z), a.w + t * (q2.w - a.w));
  // With unit inputs and t in 0..1, s is at least 0.5, where f is about 1.391 instead of 1.414.
  const F32 s = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
  // A polynomial close to 1/sqrt(s) near 1.
  const F32 f = s < 0.857f ? s * (0.699368f * s - 1.819985f) + 2.126369f : s * (0.454012f * s - 1.403517f) + 1.949542f;
  out->set(r.x * f, r.y * f, r.z * f, r.w * f);
  return *out;
}

void TSTransform::applyScale(F32 uniform, MatrixF* matrix)
{
  matrix->scale(Point3F(uniform, uniform, uniform));
}

void TSTransform::applyScale(const Point3F& aligned, MatrixF* matrix)
{
  matrix->scale(aligned);
}

void TSTransform::applyScale(const QuatF& rotation, const Point3F& factors, MatrixF* matrix)
{
  MatrixF r;
  rotation.setMatrix(&r);
  MatrixF rs = r;
  rs.scale(factors);
  // The inverse is taken from the unscaled r, because rs already carries the factors.
  MatrixF inverse = r;
  inverse.inverse();
  rs.mul(inverse);
  matrix->mul(rs);
}
