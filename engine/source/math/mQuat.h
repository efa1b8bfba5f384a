// Quaternion and axis-angle rotations, converting to and from the matrix and Euler forms.
#pragma once

#include "math/mMatrix.h"

class AngAxisF;

class QuatF
{
public:
  F32 x, y, z, w; ///< vector part x, y, z; scalar part w

  QuatF() : x(0), y(0), z(0), w(1) {}
  QuatF(F32 _x, F32 _y, F32 _z, F32 _w) : x(_x), y(_y), z(_z), w(_w) {}
  explicit QuatF(const Point3F& euler) { setFromEuler(euler); }
  explicit QuatF(const AngAxisF& a) { setFromAngAxis(a); }
  explicit QuatF(const MatrixF& m) { setFromMatrix(m); }

  void set(F32 _x, F32 _y, F32 _z, F32 _w) { x = _x; y = _y; z = _z; w = _w; }
  bool operator==(const QuatF& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }

  QuatF& setFromEuler(const Point3F& euler);
  QuatF& setFromAngAxis(const AngAxisF& a);
  /// From the rotation part of m.
  QuatF& setFromMatrix(const MatrixF& m);
  /// Writes the rotation into m (all 16 entries); a quaternion without a vector part gives the identity.
  void setMatrix(MatrixF* m) const;
  /// Unit length; a zero quaternion becomes (0, 0, 0, 1).
  QuatF& normalize();
  /// this = this · q (Hamilton product).
  QuatF& mul(const QuatF& q);
};

class AngAxisF
{
public:
  Point3F axis;
  F32 angle; ///< radians

  AngAxisF() : axis(0, 0, 1), angle(0) {}
  AngAxisF(const Point3F& _axis, F32 _angle) : axis(_axis), angle(_angle) {}
  explicit AngAxisF(const QuatF& q) { setFromQuat(q); }
  explicit AngAxisF(const MatrixF& m) { setFromMatrix(m); }

  void set(const Point3F& _axis, F32 _angle) { axis = _axis; angle = _angle; }
  AngAxisF& setFromQuat(const QuatF& q);
  AngAxisF& setFromMatrix(const MatrixF& m);
  /// Writes the rotation into m (all 16 entries).
  void setMatrix(MatrixF* m) const;
};
