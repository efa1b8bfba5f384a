// 4x4 float matrix. Storage is row-major: entry 4r + c is row r, column c. Points and vectors are column
// vectors multiplied on the right (p' = M·p), so the translation lives in column 3 (entries 3, 7, 11) and
// affine matrices keep the bottom row (0, 0, 0, 1).
#pragma once

#include "math/mPoint.h"

class MatrixF
{
public:
  F32 m[16];

  /// The identity when asked, else all entries 0.
  explicit MatrixF(bool identity = false)
  {
    for (F32& v : m)
      v = 0.0f;
    if (identity)
      m[0] = m[5] = m[10] = m[15] = 1.0f;
  }
  /// Rotation from Euler angles (radians, about x, y and z).
  explicit MatrixF(const Point3F& euler) { set(euler); }
  MatrixF(const Point3F& euler, const Point3F& position) { set(euler, position); }

  static constexpr U32 idx(U32 row, U32 col) { return row * 4 + col; }
  F32& operator()(U32 row, U32 col) { return m[idx(row, col)]; }
  F32 operator()(U32 row, U32 col) const { return m[idx(row, col)]; }
  operator F32*() { return m; }
  operator const F32*() const { return m; }

  MatrixF& identity()
  {
    mMatrixIdentity(*this);
    return *this;
  }
  bool isIdentity() const
  {
    for (U32 i = 0; i < 16; i++)
      if (m[i] != ((i % 5) == 0 ? 1.0f : 0.0f))
        return false;
    return true;
  }
  MatrixF& set(const Point3F& euler)
  {
    mEulerToMatrix(euler, *this);
    return *this;
  }
  MatrixF& set(const Point3F& euler, const Point3F& position)
  {
    mEulerPosToMatrix(euler, position, *this);
    return *this;
  }

  /// Inverse of an affine matrix; a singular one stays unchanged.
  MatrixF& inverse()
  {
    mMatrixInverse(*this);
    return *this;
  }
  MatrixF& transpose()
  {
    mMatrixTranspose(*this);
    return *this;
  }
  /// this = this · diag(s.x, s.y, s.z, 1).
  MatrixF& scale(const Point3F& s)
  {
    mMatrixScale(*this, s);
    return *this;
  }
  /// Determinant of the 3x3 part.
  F32 determinant() const { return mMatrixDeterminant(*this); }

  /// this = this · b.
  MatrixF& mul(const MatrixF& b)
  {
    const MatrixF a(*this);
    mMatrixMultiply(a, b, *this);
    return *this;
  }
  /// this = a · b.
  MatrixF& mul(const MatrixF& a, const MatrixF& b)
  {
    mMatrixMultiply(a, b, *this);
    return *this;
  }
  MatrixF operator*(const MatrixF& b) const
  {
    MatrixF r;
    mMatrixMultiply(*this, b, r);
    return r;
  }

  /// out = rows 0 to 2 of M times (x, y, z, 1).
  void mulP(const Point3F& p, Point3F* out) const
  {
    const Point3F r(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                    m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]);
    *out = r;
  }
  void mulP(Point3F& p) const { mulP(p, &p); }
  /// out = the 3x3 part times v (no translation).
  void mulV(const Point3F& v, Point3F* out) const
  {
    const Point3F r(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                    m[8] * v.x + m[9] * v.y + m[10] * v.z);
    *out = r;
  }
  void mulV(Point3F& v) const { mulV(v, &v); }

  void getColumn(U32 col, Point3F* out) const { out->set(m[col], m[col + 4], m[col + 8]); }
  void setColumn(U32 col, const Point3F& v)
  {
    m[col] = v.x;
    m[col + 4] = v.y;
    m[col + 8] = v.z;
  }
  void getRow(U32 row, Point3F* out) const { out->set(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]); }
  void setRow(U32 row, const Point3F& v)
  {
    m[row * 4] = v.x;
    m[row * 4 + 1] = v.y;
    m[row * 4 + 2] = v.z;
  }
  Point3F getPosition() const { return Point3F(m[3], m[7], m[11]); }
  void setPosition(const Point3F& p) { setColumn(3, p); }
};
