/*
 * Holds the longer 2D vector and rotation arithmetic; angles arrive in degrees and become radians
 * before the sine and cosine are taken.
 */
#include "VSX/common/vsxVector.h"

void vsxVector::lerp(const vsxVector& other, F32 t, vsxVector& out) const
{
  out.x = x + t * (other.x - x);
  out.y = y + t * (other.y - y);
}

F32 vsxVector::normaliseUnit()
{
  const F32 length = len();
  if (length > 0.0f) {
    x /= length;
    y /= length;
  }
  return length;
}

void vsxVector::rotate(F32 degrees)
{
  const F32 r = mDegToRad(degrees);
  F32 s, c;
  mSinCos(r, s, c);
  // Both results are computed before either is stored, since ny still needs the old x.
  const F32 nx = x * c - y * s;
  const F32 ny = x * s + y * c;
  x = nx;
  y = ny;
}

const vsxVector& vsxVector::getZero()
{
  static const vsxVector zero(0.0f, 0.0f);
  return zero;
}

void vsxRotationMatrix::setAngle(F32 degrees)
{
  // With 90 degrees, s is -1 and c is 0, giving (0, -1, 1, 0), which turns (1, 0) into (0, 1).
  const F32 r = mDegToRad(-degrees);
  F32 s, c;
  mSinCos(r, s, c);
  m00 = c;
  m01 = s;
  m10 = -s;
  m11 = c;
}

void vsxRotationMatrix::scaleColumns(const vsxVector& v, vsxRotationMatrix& out) const
{
  out.m00 = m00 * v.x;
  out.m01 = m01 * v.y;
  out.m10 = m10 * v.x;
  out.m11 = m11 * v.y;
}

void vsxRotationMatrix::identity(vsxRotationMatrix& out)
{
  static const vsxRotationMatrix sIdentity(1.0f, 0.0f, 0.0f, 1.0f);
  out = sIdentity;
}
