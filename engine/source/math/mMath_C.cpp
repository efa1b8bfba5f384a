// Portable implementations of the math routine table, and the quaternion and axis-angle conversions.
#include "math/mMath.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"

namespace {

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents, (p2 - p0) / 2
// at the start and (p3 - p1) / 2 at the end.
F32 catmullRom_C(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
{
  const F32 t2 = t * t;
  const F32 t3 = t2 * t;
  return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - 3.0f * p2 + p3 - p0) * t3);
}

// A zero vector has no direction: it stays zero rather than turning into NaNs.
void normalizeP2F_C(Point2F& p)
{
  const F32 sq = p.x * p.x + p.y * p.y;
  if (sq == 0.0f)
    return;
  const F32 f = 1.0f / mSqrt(sq);
  p.x *= f;
  p.y *= f;
}

// (3, 4) with length 10 gives f = 10 / 5 = 2 and so (6, 8). A negative length reverses the
// direction, and a zero vector stays zero whatever the length.
void normalizeP2FTo_C(Point2F& p, F32 length)
{
  const F32 sq = p.x * p.x + p.y * p.y;
  if (sq == 0.0f)
    return;
  const F32 f = length / mSqrt(sq);
  p.x *= f;
  p.y *= f;
}

void normalizeP3F_C(Point3F& p)
{
  const F32 sq = p.x * p.x + p.y * p.y + p.z * p.z;
  // Unlike the 2D versions, a zero vector becomes the z axis, so the caller still gets a unit
  // direction.
  if (sq == 0.0f) {
    p.set(0.0f, 0.0f, 1.0f);
    return;
  }
  const F32 f = 1.0f / mSqrt(sq);
  p.x *= f;
  p.y *= f;
  p.z *= f;
}

// Expects a unit quaternion, as nothing here divides by its length. The translation and the last
// row are overwritten as well.
void quatToMatrix_C(F32 x, F32 y, F32 z, F32 w, MatrixF& out)
{
  F32* m = out.m;
  const F32 xx = x * x, yy = y * y, zz = z * z;
  const F32 xy = x * y, xz = x * z, yz = y * z;
  const F32 xw = x * w, yw = y * w, zw = z * w;
  m[0] = 1.0f - 2.0f * (yy + zz);
  m[1] = 2.0f * (xy + zw);
  m[2] = 2.0f * (xz - yw);
  m[3] = 0.0f;
  m[4] = 2.0f * (xy - zw);
  m[5] = 1.0f - 2.0f * (xx + zz);
  m[6] = 2.0f * (yz + xw);
  m[7] = 0.0f;
  m[8] = 2.0f * (xz + yw);
  m[9] = 2.0f * (yz - xw);
  m[10] = 1.0f - 2.0f * (xx + yy);
  m[11] = 0.0f;
  m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
}

void matrixIdentity_C(MatrixF& out)
{
  // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 array.
  for (U32 i = 0; i < 16; i++)
    out.m[i] = (i % 5) == 0 ? 1.0f : 0.0f;
}

// Angles are in radians. The shortcut for three zero angles saves the trigonometry and gives a
// clean identity, where the formula would leave negative zeros in places such as m[2].
void eulerToMatrix_C(const Point3F& e, MatrixF& out)
{
  F32* m = out.m;
  if (e.x == 0.0f && e.y == 0.0f && e.z == 0.0f) {
    matrixIdentity_C(out);
    return;
  }
  F32 sx, cx, sy, cy, sz, cz;
  mSinCos(e.x, sx, cx);
  mSinCos(e.y, sy, cy);
  mSinCos(e.z, sz, cz);
  // The single-angle cases are the general formula with the other sines 0 and cosines 1; computing the
  // general formula in every case gives exactly those values.
  m[0] = cz * cy - sz * sy * sx;
  m[1] = sx * cz * sy + cy * sz;
  m[2] = -cx * sy;
  m[3] = 0.0f;
  m[4] = -cx * sz;
  m[5] = cz * cx;
  m[6] = sx;
  m[7] = 0.0f;
  m[8] = sx * cy * sz + cz * sy;
  m[9] = sz * sy - sx * cz * cy;
  m[10] = cy * cx;
  m[11] = 0.0f;
  m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
}

void eulerPosToMatrix_C(const Point3F& e, const Point3F& p, MatrixF& out)
{
  // The rotation has to be written first, because it sets elements 3, 7 and 11 to zero.
  eulerToMatrix_C(e, out);
  out.m[3] = p.x;
  out.m[7] = p.y;
  out.m[11] = p.z;
}

// Uses the 3x3 part only, which equals the full determinant as long as the last row is 0 0 0 1.
F32 matrixDeterminant_C(const MatrixF& mat)
{
  const F32* m = mat.m;
  return m[0] * (m[5] * m[10] - m[6] * m[9]) + m[4] * (m[9] * m[2] - m[10] * m[1]) +
         m[8] * (m[1] * m[6] - m[2] * m[5]);
}

// Inverse of an affine matrix: the 3x3 part becomes its adjugate over the determinant, the translation
// t becomes -(R⁻¹·t). A singular matrix has no inverse and is left as it is.
void matrixInverse_C(MatrixF& mat)
{
  F32* m = mat.m;
  const F32 det = matrixDeterminant_C(mat);
  if (det == 0.0f || !std::isfinite(det))
    return;
  const F32 inv = 1.0f / det;
  // The results are gathered apart because each of them still reads original elements of m.
  F32 r[9];
  r[0] = (m[5] * m[10] - m[6] * m[9]) * inv;
  r[1] = (m[2] * m[9] - m[1] * m[10]) * inv;
  r[2] = (m[1] * m[6] - m[2] * m[5]) * inv;
  r[3] = (m[6] * m[8] - m[4] * m[10]) * inv;
  r[4] = (m[0] * m[10] - m[2] * m[8]) * inv;
  r[5] = (m[2] * m[4] - m[0] * m[6]) * inv;
  r[6] = (m[4] * m[9] - m[5] * m[8]) * inv;
  r[7] = (m[1] * m[8] - m[0] * m[9]) * inv;
  r[8] = (m[0] * m[5] - m[1] * m[4]) * inv;
  m[0] = r[0]; m[1] = r[1]; m[2] = r[2];
  m[4] = r[3]; m[5] = r[4]; m[6] = r[5];
  m[8] = r[6]; m[9] = r[7]; m[10] = r[8];
  // Relies on the inverted 3x3 part already being in m. For a uniform scale of 2 with an x
  // translation of 6, m[0] is now 0.5 and the new translation is -3.
  const F32 tx = m[3], ty = m[7], tz = m[11];
  m[3] = -(m[0] * tx + m[1] * ty + m[2] * tz);
  m[7] = -(m[4] * tx + m[5] * ty + m[6] * tz);
  m[11] = -(m[8] * tx + m[9] * ty + m[10] * tz);
}

// Only pairs above the diagonal are visited; running over the whole matrix would swap each pair
// twice and restore the original.
void matrixTranspose_C(MatrixF& mat)
{
  F32* m = mat.m;
  for (U32 r = 0; r < 4; r++)
    for (U32 c = r + 1; c < 4; c++) {
      const F32 t = m[r * 4 + c];
      m[r * 4 + c] = m[c * 4 + r];
      m[c * 4 + r] = t;
    }
}

// Scales the first three columns, so the scale acts before the matrix's own rotation, and the
// translation in column 3 is unchanged.
void matrixScale_C(MatrixF& mat, const Point3F& s)
{
  F32* m = mat.m;
  for (U32 r = 0; r < 4; r++) {
    m[r * 4 + 0] *= s.x;
    m[r * 4 + 1] *= s.y;
    m[r * 4 + 2] *= s.z;
  }
}

void matrixMultiply_C(const MatrixF& a, const MatrixF& b, MatrixF& out)
{
  // A separate result lets out be the same matrix as a or b, whose elements are read until the
  // last product.
  F32 r[16];
  for (U32 i = 0; i < 4; i++)
    for (U32 j = 0; j < 4; j++)
      r[i * 4 + j] = a.m[i * 4 + 0] * b.m[0 * 4 + j] + a.m[i * 4 + 1] * b.m[1 * 4 + j] +
                     a.m[i * 4 + 2] * b.m[2 * 4 + j] + a.m[i * 4 + 3] * b.m[3 * 4 + j];
  for (U32 i = 0; i < 16; i++)
    out.m[i] = r[i];
}

} // namespace

// Solvers live in mSolver.cpp.
U32 mSolveQuadraticEq_C(F32 a, F32 b, F32 c, F32* roots);
U32 mSolveCubicEq_C(F32 a, F32 b, F32 c, F32 d, F32* roots);
U32 mSolveQuarticEq_C(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots);

// Constant-initialised, so the table is usable by any static constructor.
F32 (*mCatmullRom)(F32, F32, F32, F32, F32) = catmullRom_C;
void (*mNormalizeP2F)(Point2F&) = normalizeP2F_C;
void (*mNormalizeP2FTo)(Point2F&, F32) = normalizeP2FTo_C;
void (*mNormalizeP3F)(Point3F&) = normalizeP3F_C;
void (*mQuatToMatrix)(F32, F32, F32, F32, MatrixF&) = quatToMatrix_C;
void (*mEulerToMatrix)(const Point3F&, MatrixF&) = eulerToMatrix_C;
void (*mEulerPosToMatrix)(const Point3F&, const Point3F&, MatrixF&) = eulerPosToMatrix_C;
void (*mMatrixIdentity)(MatrixF&) = matrixIdentity_C;
void (*mMatrixInverse)(MatrixF&) = matrixInverse_C;
void (*mMatrixTranspose)(MatrixF&) = matrixTranspose_C;
void (*mMatrixScale)(MatrixF&, const Point3F&) = matrixScale_C;
F32 (*mMatrixDeterminant)(const MatrixF&) = matrixDeterminant_C;
void (*mMatrixMultiply)(const MatrixF&, const MatrixF&, MatrixF&) = matrixMultiply_C;
U32 (*mSolveQuadraticEq)(F32, F32, F32, F32*) = mSolveQuadraticEq_C;
U32 (*mSolveCubicEq)(F32, F32, F32, F32, F32*) = mSolveCubicEq_C;
U32 (*mSolveQuarticEq)(F32, F32, F32, F32, F32, F32*) = mSolveQuarticEq_C;
S32 (*mMulDivS32)(S32, S32, S32) = Math::mulDivSigned;
U32 (*mMulDivU32)(U32, U32, U32) = Math::mulDivUnsigned;

// Puts back every pointer of the table, whatever was installed before. A routine added to the
// table needs a line here as well as its initialiser above.
void mInstallLibrary_C()
{
  mCatmullRom = catmullRom_C;
  mNormalizeP2F = normalizeP2F_C;
  mNormalizeP2FTo = normalizeP2FTo_C;
  mNormalizeP3F = normalizeP3F_C;
  mQuatToMatrix = quatToMatrix_C;
  mEulerToMatrix = eulerToMatrix_C;
  mEulerPosToMatrix = eulerPosToMatrix_C;
  mMatrixIdentity = matrixIdentity_C;
  mMatrixInverse = matrixInverse_C;
  mMatrixTranspose = matrixTranspose_C;
  mMatrixScale = matrixScale_C;
  mMatrixDeterminant = matrixDeterminant_C;
  mMatrixMultiply = matrixMultiply_C;
  mSolveQuadraticEq = mSolveQuadraticEq_C;
  mSolveCubicEq = mSolveCubicEq_C;
  mSolveQuarticEq = mSolveQuarticEq_C;
  mMulDivS32 = Math::mulDivSigned;
  mMulDivU32 = Math::mulDivUnsigned;
}

// ---- quaternions and axis-angle ----------------------------------------------------------------------------

QuatF& QuatF::setFromEuler(const Point3F& e)
{
  // Multiplies out three single-axis quaternions, which hold sines and cosines of half angles. The
  // angles are negated: (a, 0, 0) gives x = -sin(a/2) and w = cos(a/2).
  F32 sx, cx, sy, cy, sz, cz;
  mSinCos(-e.x * 0.5f, sx, cx);
  mSinCos(-e.y * 0.5f, sy, cy);
  mSinCos(-e.z * 0.5f, sz, cz);
  w = sz * sy * sx + cz * cy * cx;
  x = sx * cz * cy + cx * sz * sy;
  y = cx * sy * cz - sx * cy * sz;
  z = cx * cy * sz - sx * sy * cz;
  return *this;
}

// The axis must have unit length for the quaternion to have it too; the angle is in radians.
QuatF& QuatF::setFromAngAxis(const AngAxisF& a)
{
  F32 s, c;
  mSinCos(a.angle * 0.5f, s, c);
  x = a.axis.x * s;
  y = a.axis.y * s;
  z = a.axis.z * s;
  w = c;
  return *this;
}

QuatF& QuatF::setFromMatrix(const MatrixF& mat)
{
  const F32* m = mat.m;
  // For a unit quaternion the trace is 4w² - 1, so a positive one means that w is large enough to
  // divide by. The identity has trace 3: s is 2, w becomes 1 and the differences give 0.
  const F32 trace = m[0] + m[5] + m[10];
  if (trace > 0.0f) {
    F32 s = mSqrt(trace + 1.0f);
    w = s * 0.5f;
    s = 0.5f / s;
    x = (m[6] - m[9]) * s;
    y = (m[8] - m[2]) * s;
    z = (m[1] - m[4]) * s;
    return *this;
  }
  F32* q[3] = {&x, &y, &z};
  U32 i = 0;
  // With w small, the largest diagonal element picks the largest of x, y and z as the divisor,
  // which keeps the division accurate. Element i * 5 is the diagonal entry of row i.
  if (m[5] > m[0])
    i = 1;
  if (m[10] > m[i * 5])
    i = 2;
  // The other two axes in cyclic order, so one set of formulas serves all three cases: i = 1 gives
  // j = 2 and k = 0.
  const U32 j = (i + 1) % 3;
  const U32 k = (j + 1) % 3;
  // Rounding can leave the radicand a hair below zero for a valid rotation; it is never meaningfully so.
  F32 s = mSqrt(mMaxRef(0.0f, m[i * 5] - (m[k * 5] + m[j * 5]) + 1.0f));
  *q[i] = s * 0.5f;
  s = s != 0.0f ? 0.5f / s : 0.0f;
  *q[j] = (m[j * 4 + i] + m[i * 4 + j]) * s;
  *q[k] = (m[k * 4 + i] + m[i * 4 + k]) * s;
  w = (m[j * 4 + k] - m[k * 4 + j]) * s;
  return *this;
}

void QuatF::setMatrix(MatrixF* m) const
{
  // A vector part this small means practically no rotation, whatever w is; an all-zero quaternion
  // also ends up here.
  if (x * x + y * y + z * z < 1e-19f)
    mMatrixIdentity(*m);
  else
    mQuatToMatrix(x, y, z, w, *m);
}

QuatF& QuatF::normalize()
{
  const F32 sq = x * x + y * y + z * z + w * w;
  // A zero quaternion cannot be scaled to unit length and becomes the identity rotation.
  if (sq == 0.0f) {
    set(0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
  }
  const F32 f = 1.0f / mSqrt(sq);
  x *= f;
  y *= f;
  z *= f;
  w *= f;
  return *this;
}

// Multiplies in place with q on the right; the order matters, as rotations do not commute in
// general.
QuatF& QuatF::mul(const QuatF& q)
{
  const Point3F v(x, y, z), qv(q.x, q.y, q.z);
  const Point3F c = mCross(v, qv);
  // Kept aside because the three lines below still need the old w. Since w is written last and
  // both vector parts are copied, q may be this same object.
  const F32 nw = w * q.w - mDot(v, qv);
  x = w * qv.x + q.w * v.x + c.x;
  y = w * qv.y + q.w * v.y + c.y;
  z = w * qv.z + q.w * v.z + c.z;
  w = nw;
  return *this;
}

AngAxisF& AngAxisF::setFromQuat(const QuatF& q)
{
  // acos and the square root are kept inside their domains: a quaternion a hair off unit length must not
  // turn into NaNs.
  const F32 cw = mClampF(q.w, -1.0f, 1.0f);
  angle = 2.0f * mAcos(cw);
  // The sine of the half angle, from w alone, assuming unit length. At w = 1 it is 0 and the angle
  // is 0, so any axis would do and x is chosen.
  const F32 s = mSqrt(1.0f - cw * cw);
  if (s == 0.0f)
    axis.set(1.0f, 0.0f, 0.0f);
  else
    axis.set(q.x / s, q.y / s, q.z / s);
  return *this;
}

AngAxisF& AngAxisF::setFromMatrix(const MatrixF& m)
{
  QuatF q;
  q.setFromMatrix(m);
  return setFromQuat(q);
}

// Goes through the quaternion, so an angle near zero yields the exact identity.
void AngAxisF::setMatrix(MatrixF* m) const
{
  QuatF q;
  q.setFromAngAxis(*this);
  q.setMatrix(m);
}

// ---- 64-bit multiply-divide -------------------------------------------------------------------------------------

namespace Math {

// A zero divisor gives 0 rather than a trap; the quotient saturates to the result range.
S32 mulDivSigned(S32 a, S32 b, S32 c)
{
  if (c == 0)
    return 0;
  // 100000 × 100000 / 50000 gives 200000 although the product exceeds 32 bits. S32_MIN × 1 / -1 is
  // 2147483648, one past the range, and returns S32_MAX. The division truncates toward zero.
  const S64 q = S64(a) * S64(b) / S64(c);
  return q > S32_MAX ? S32_MAX : (q < S32_MIN ? S32_MIN : S32(q));
}

U32 mulDivUnsigned(U32 a, U32 b, U32 c)
{
  if (c == 0)
    return 0;
  // The product of two 32-bit values fits in 64 bits, so only the quotient can need limiting.
  const U64 q = U64(a) * U64(b) / U64(c);
  return q > U32_MAX ? U32_MAX : U32(q);
}

} // namespace Math
