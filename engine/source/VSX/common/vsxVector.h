// The 2D vector and 2 x 2 rotation matrix of the scene system: positions, sizes, velocities and the rotation of
// bodies, link points and picking. Single precision throughout, so a simulation repeats bit for bit.
#pragma once

#include "math/mPoint.h"

class vsxRotationMatrix;

/// A 2D vector or point (x, y) in world or object units. It is a Point2F, so the two convert freely.
class vsxVector : public Point2F
{
public:
  vsxVector() : Point2F(0.0f, 0.0f) {}
  vsxVector(F32 _x, F32 _y) : Point2F(_x, _y) {}
  vsxVector(const Point2F& p) : Point2F(p.x, p.y) {}

  vsxVector& operator=(const Point2F& p)
  {
    x = p.x;
    y = p.y;
    return *this;
  }

  bool operator==(const vsxVector& v) const { return x == v.x && y == v.y; }
  /// True when either component differs exactly.
  bool operator!=(const vsxVector& v) const { return x != v.x || y != v.y; }

  vsxVector operator+(const vsxVector& v) const { return vsxVector(x + v.x, y + v.y); }
  vsxVector operator-(const vsxVector& v) const { return vsxVector(x - v.x, y - v.y); }
  vsxVector operator*(F32 s) const { return vsxVector(x * s, y * s); }
  vsxVector operator/(F32 s) const { return vsxVector(x / s, y / s); }
  vsxVector operator-() const { return vsxVector(-x, -y); }
  vsxVector& operator+=(const vsxVector& v)
  {
    x += v.x;
    y += v.y;
    return *this;
  }
  vsxVector& operator-=(const vsxVector& v)
  {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  vsxVector& operator*=(F32 s)
  {
    x *= s;
    y *= s;
    return *this;
  }

  /// sqrt(x² + y²).
  F32 len() const { return mSqrt(x * x + y * y); }
  /// x² + y².
  F32 lenSquared() const { return x * x + y * y; }
  F32 dot(const vsxVector& v) const { return x * v.x + y * v.y; }
  /// The z component of the 3D cross product (this × v).
  F32 cross(const vsxVector& v) const { return x * v.y - y * v.x; }

  /// (m00 x + m01 y, m10 x + m11 y): object space to world space.
  vsxVector mulMatrix(const vsxRotationMatrix& m) const;
  /// (m00 x + m10 y, m01 x + m11 y): the inverse rotation.
  vsxVector mulMatrixTranspose(const vsxRotationMatrix& m) const;
  /// Replaces the vector by mulMatrix(m).
  void mulMatrixInPlace(const vsxRotationMatrix& m);

  /// out = this + t × (other − this).
  void lerp(const vsxVector& other, F32 t, vsxVector& out) const;
  /// Scales the vector to length 1 when its length is above 0; returns the length it had.
  F32 normaliseUnit();
  /// Rotates in place by degrees: x' = x cos r − y sin r, y' = x sin r + y cos r.
  void rotate(F32 degrees);

  /// A shared (0, 0).
  static const vsxVector& getZero();
};

/// A 2 x 2 rotation, row by row. For an angle a in degrees it holds (cos a, −sin a, sin a, cos a), which turns
/// object space into world space (y grows downward, so a positive angle turns clockwise on screen).
class vsxRotationMatrix
{
public:
  F32 m00, m01, m10, m11;

  vsxRotationMatrix() : m00(1.0f), m01(0.0f), m10(0.0f), m11(1.0f) {}
  vsxRotationMatrix(F32 a00, F32 a01, F32 a10, F32 a11) : m00(a00), m01(a01), m10(a10), m11(a11) {}
  explicit vsxRotationMatrix(F32 degrees) { setAngle(degrees); }

  /// With r = −degrees × π / 180: (cos r, sin r, −sin r, cos r).
  void setAngle(F32 degrees);
  /// out = (m00 v.x, m01 v.y, m10 v.x, m11 v.y).
  void scaleColumns(const vsxVector& v, vsxRotationMatrix& out) const;
  /// The transpose, which is the inverse rotation.
  vsxRotationMatrix transpose() const { return vsxRotationMatrix(m00, m10, m01, m11); }

  bool operator==(const vsxRotationMatrix& m) const
  {
    return m00 == m.m00 && m01 == m.m01 && m10 == m.m10 && m11 == m.m11;
  }
  /// True when any element differs exactly.
  bool operator!=(const vsxRotationMatrix& m) const { return !(*this == m); }

  /// Copies the identity into out.
  static void identity(vsxRotationMatrix& out);
};

inline vsxVector vsxVector::mulMatrix(const vsxRotationMatrix& m) const
{
  return vsxVector(m.m00 * x + m.m01 * y, m.m10 * x + m.m11 * y);
}

inline vsxVector vsxVector::mulMatrixTranspose(const vsxRotationMatrix& m) const
{
  return vsxVector(m.m00 * x + m.m10 * y, m.m01 * x + m.m11 * y);
}

inline void vsxVector::mulMatrixInPlace(const vsxRotationMatrix& m)
{
  const F32 nx = m.m00 * x + m.m01 * y;
  const F32 ny = m.m10 * x + m.m11 * y;
  x = nx;
  y = ny;
}
