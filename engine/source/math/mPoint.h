// Point and vector value types: plain structures with public fields and inline operations.
#pragma once

#include "math/mMathFn.h"

// Supplies the integer and float coordinate values that the matrix, rectangle and rotation code
// builds on. Binary operators return a new value and leave their operands alone, while compound
// ones change the object and return it for chaining. Default construction zeroes the components.
// Float lengths take the square root of the squared length, and normalizing is handed to the
// helper functions, which write back into the object. The cross and dot products are free
// functions on the 3D type.
class Point2I
{
public:
  S32 x, y;

  Point2I() : x(0), y(0) {}
  Point2I(S32 _x, S32 _y) : x(_x), y(_y) {}
  void set(S32 _x, S32 _y) { x = _x; y = _y; }

  bool operator==(const Point2I& p) const { return x == p.x && y == p.y; }
  bool operator!=(const Point2I& p) const { return !(*this == p); }
  // Plain S32 arithmetic, so each sum must fit in the range. For coordinates that may lie anywhere
  // in it, mAddSat holds the result at the ends: S32_MAX plus 1 stays S32_MAX.
  Point2I operator+(const Point2I& p) const { return Point2I(x + p.x, y + p.y); }
  Point2I operator-(const Point2I& p) const { return Point2I(x - p.x, y - p.y); }
  Point2I& operator+=(const Point2I& p) { x += p.x; y += p.y; return *this; }
  Point2I& operator-=(const Point2I& p) { x -= p.x; y -= p.y; return *this; }
};

class Point2F
{
public:
  F32 x, y;

  Point2F() : x(0), y(0) {}
  Point2F(F32 _x, F32 _y) : x(_x), y(_y) {}
  void set(F32 _x, F32 _y) { x = _x; y = _y; }
  void assign(const Point2F& p) { x = p.x; y = p.y; }

  // Exact comparison without a tolerance: values differing only by rounding are unequal, and a NaN
  // component makes a point unequal even to itself.
  bool operator==(const Point2F& p) const { return x == p.x && y == p.y; }
  bool operator!=(const Point2F& p) const { return !(*this == p); }
  Point2F operator+(const Point2F& p) const { return Point2F(x + p.x, y + p.y); }
  Point2F operator-(const Point2F& p) const { return Point2F(x - p.x, y - p.y); }
  Point2F operator*(F32 s) const { return Point2F(x * s, y * s); }
  Point2F operator-() const { return Point2F(-x, -y); }
  Point2F& operator+=(const Point2F& p) { x += p.x; y += p.y; return *this; }
  Point2F& operator-=(const Point2F& p) { x -= p.x; y -= p.y; return *this; }
  // The factor is passed by value, so v *= v.x scales both components by the old x: (2, 3) becomes
  // (4, 6).
  Point2F& operator*=(F32 s) { x *= s; y *= s; return *this; }

  // Needs no square root, so it suits comparing lengths: (3, 4) gives 25, where len() gives 5.
  F32 lenSquared() const { return x * x + y * y; }
  F32 len() const { return mSqrt(lenSquared()); }
  // POINT_EPSILON bounds the squares, so the tolerance on a component itself is its square root.
  bool isZero() const { return x * x <= POINT_EPSILON && y * y <= POINT_EPSILON; }
  /// Unit vector; a zero vector stays zero.
  void normalize() { mNormalizeP2F(*this); }
  /// Vector of the given length; a zero vector stays zero.
  void normalize(F32 length) { mNormalizeP2FTo(*this, length); }
};

class Point3F
{
public:
  F32 x, y, z;

  Point3F() : x(0), y(0), z(0) {}
  Point3F(F32 _x, F32 _y, F32 _z) : x(_x), y(_y), z(_z) {}
  void set(F32 _x, F32 _y, F32 _z) { x = _x; y = _y; z = _z; }

  bool operator==(const Point3F& p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const Point3F& p) const { return !(*this == p); }
  Point3F operator+(const Point3F& p) const { return Point3F(x + p.x, y + p.y, z + p.z); }
  Point3F operator-(const Point3F& p) const { return Point3F(x - p.x, y - p.y, z - p.z); }
  Point3F operator*(F32 s) const { return Point3F(x * s, y * s, z * s); }
  Point3F operator-() const { return Point3F(-x, -y, -z); }
  Point3F& operator+=(const Point3F& p) { x += p.x; y += p.y; z += p.z; return *this; }
  Point3F& operator-=(const Point3F& p) { x -= p.x; y -= p.y; z -= p.z; return *this; }
  Point3F& operator*=(F32 s) { x *= s; y *= s; z *= s; return *this; }

  /// True when each component squared is at most POINT_EPSILON.
  bool isZero() const { return x * x <= POINT_EPSILON && y * y <= POINT_EPSILON && z * z <= POINT_EPSILON; }
  F32 lenSquared() const { return x * x + y * y + z * z; }
  F32 len() const { return mSqrt(lenSquared()); }
  /// The length, or 0 when the vector counts as zero.
  F32 lenSafe() const { return isZero() ? 0.0f : len(); }
  /// Unit vector; a zero vector becomes (0, 0, 1).
  void normalize() { mNormalizeP3F(*this); }
};

class Point4F
{
public:
  F32 x, y, z, w;

  Point4F() : x(0), y(0), z(0), w(0) {}
  Point4F(F32 _x, F32 _y, F32 _z, F32 _w) : x(_x), y(_y), z(_z), w(_w) {}
  void set(F32 _x, F32 _y, F32 _z, F32 _w) { x = _x; y = _y; z = _z; w = _w; }
  bool operator==(const Point4F& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
};

/// out = a × b. out may alias a or b.
inline void mCross(const Point3F& a, const Point3F& b, Point3F* out)
{
  // All three components are computed before out is written, which is what lets out alias an
  // operand. (1, 0, 0) × (0, 1, 0) gives (0, 0, 1); swapping the operands flips the sign.
  const Point3F r(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  *out = r;
}
inline Point3F mCross(const Point3F& a, const Point3F& b)
{
  Point3F r;
  mCross(a, b, &r);
  return r;
}
// Zero for perpendicular vectors; with a equal to b it matches lenSquared().
inline F32 mDot(const Point3F& a, const Point3F& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
