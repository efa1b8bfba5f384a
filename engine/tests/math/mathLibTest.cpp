/*
 * Pins the results of the math types and free functions against values worked out by hand:
 * rectangles, tolerant and saturating scalars, normalizing, matrices and quaternions. Each test
 * builds its own values, so they share no state and can run in any order. Exact comparison is kept
 * for results that floats hold exactly. The matrix tests also fix the conventions: entries are
 * stored row by row, the last column holds the translation, and points are multiplied as columns.
 */
#include "math/mBox.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "math/mRect.h"

#include <gtest/gtest.h>

namespace {

// The bound is absolute: floats near 1 are about 1.2e-7 apart, but near 30 about 1.9e-6, which
// leaves only some five steps.
constexpr F32 kTol = 1e-5f;

void expectPoint(const Point3F& p, F32 x, F32 y, F32 z, F32 tol = kTol)
{
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

void expectIdentity(const MatrixF& m, F32 tol = kTol)
{
  // The diagonal entries are 0, 5, 10 and 15, the multiples of 5.
  for (U32 i = 0; i < 16; i++)
    EXPECT_NEAR(m.m[i], (i % 5) == 0 ? 1.0f : 0.0f, tol) << "entry " << i;
}

} // namespace

TEST(MathRect, IntersectAndContain)
{
  struct Case {
    RectI a, b;
    bool result;
    RectI expected;
  };
  // An overlap runs from the larger start to the smaller end. In the last case x starts at max(0,
  // -5) = 0 and ends at min(10, -2) = -2, hence the width -2. The rectangle is overwritten even
  // when the answer is false, and sharing only an edge (first case, width 0) is no overlap.
  const Case cases[] = {
      {RectI(0, 0, 10, 10), RectI(10, 0, 5, 5), false, RectI(10, 0, 0, 5)},
      {RectI(0, 0, 10, 10), RectI(9, 9, 5, 5), true, RectI(9, 9, 1, 1)},
      {RectI(0, 0, 10, 10), RectI(2, 3, 4, 4), true, RectI(2, 3, 4, 4)},
      {RectI(0, 0, 10, 10), RectI(-5, -5, 3, 3), false, RectI(0, 0, -2, -2)},
  };
  for (const Case& c : cases) {
    RectI r = c.a;
    EXPECT_EQ(r.intersect(c.b), c.result);
    EXPECT_EQ(r, c.expected);
  }

  // Left and top edges are inside, right and bottom are not: 4 + 10 = 14 is out, so 13 is the last
  // x.
  const RectI r(4, 6, 10, 20);
  EXPECT_TRUE(r.pointInRect(Point2I(4, 6)));
  EXPECT_TRUE(r.pointInRect(Point2I(13, 25)));
  EXPECT_FALSE(r.pointInRect(Point2I(14, 6)));
  EXPECT_FALSE(r.pointInRect(Point2I(4, 26)));

  RectF f(0, 0, 10, 10);
  EXPECT_TRUE(f.intersect(RectF(5, 5, 10, 10)));
  EXPECT_EQ(f, RectF(5, 5, 5, 5));
  RectF g(0, 0, 10, 10);
  EXPECT_FALSE(g.intersect(RectF(10, 0, 5, 5)));
}

TEST(MathValueTypes, SmallOperations)
{
  // The length is about 0.007, yet isZero accepts it and lenSafe answers exactly 0.
  Point3F tiny(0.005f, -0.005f, 0.0f);
  EXPECT_TRUE(tiny.isZero());
  EXPECT_EQ(tiny.lenSafe(), 0.0f);
  EXPECT_FALSE(Point3F(0.02f, 0, 0).isZero());
  EXPECT_NEAR(Point3F(3, 4, 12).len(), 13.0f, kTol);

  expectPoint(mCross(Point3F(1, 0, 0), Point3F(0, 1, 0)), 0, 0, 1);
  EXPECT_EQ(mDot(Point3F(1, 2, 3), Point3F(4, 5, 6)), 32.0f);
  EXPECT_EQ(Box3F(Point3F(0, 2, -4), Point3F(2, 4, 4)).getCenter(), Point3F(1, 3, 0));

  ColorF c(-0.5f, 0.5f, 2.0f, 1.5f);
  c.clamp();
  EXPECT_EQ(c, ColorF(0.0f, 0.5f, 1.0f, 1.0f));
}

TEST(MathScalar, ToleranceComparisons)
{
  EXPECT_TRUE(mIsZero(0.00009f));
  EXPECT_FALSE(mIsZero(0.0001f));
  EXPECT_TRUE(mIsEqual(1.00001f, 1.0f));
  EXPECT_TRUE(mIsOne(0.99995f));
  // The tolerant forms answer the plain comparison.
  EXPECT_FALSE(mLessThanOrEqual(1.00001f, 1.0f));
  EXPECT_TRUE(mLessThanOrEqual(1.0f, 1.0f));
  EXPECT_FALSE(mGreaterThanOrEqual(1.0f, 1.00001f));
  const F32 a = 2.0f, b = 2.0f;
  // Comparing addresses shows which argument comes back on a tie: the second.
  EXPECT_EQ(&mMaxRef(a, b), &b);
  EXPECT_EQ(mClamp(15, 0, 10), 10);
  EXPECT_EQ(mClamp(-3, 0, 10), 0);
  EXPECT_EQ(mClampF(0.5f, 0.0f, 1.0f), 0.5f);
  // Converting a NaN or an out-of-range double straight to an integer is undefined in C++, so
  // these answers must be chosen before the cast.
  EXPECT_EQ(mSaturateS32(std::nan("")), 0);
  EXPECT_EQ(mSaturateS32(1e20), S32_MAX);
  EXPECT_EQ(mSaturateS32(-1e20), S32_MIN);
  EXPECT_EQ(mMulDivS32(S32_MAX, 4, 2), S32_MAX);
  // The product 10^10 does not fit in 32 bits although the quotient 10^7 does, so the
  // multiplication needs a wider type.
  EXPECT_EQ(mMulDivS32(100000, 100000, 1000), 10000000);
  EXPECT_EQ(mMulDivS32(5, 5, 0), 0);
  EXPECT_EQ(mMulDivU32(0xFFFFFFFFu, 2u, 4u), 0x7FFFFFFFu);
}

TEST(MathLibrary, CatmullRomEndPoints)
{
  // The curve runs between the two middle values; at its ends the outer ones, 7 and -3, must
  // cancel out.
  EXPECT_FLOAT_EQ(mCatmullRom(0.0f, 7, 1, 5, -3), 1.0f);
  EXPECT_FLOAT_EQ(mCatmullRom(1.0f, 7, 1, 5, -3), 5.0f);
}

TEST(MathLibrary, NormalizeDefinedForZero)
{
  // A zero vector has no direction: Point3F falls back to +z, Point2F stays zero even when a
  // length is asked for, and a zero quaternion becomes the identity.
  Point3F p(0, 0, 0);
  mNormalizeP3F(p);
  EXPECT_EQ(p, Point3F(0, 0, 1));
  p.set(3, 0, 4);
  mNormalizeP3F(p);
  expectPoint(p, 0.6f, 0.0f, 0.8f);

  Point2F q(0, 0);
  q.normalize();
  EXPECT_EQ(q, Point2F(0, 0));
  q.normalize(5.0f);
  EXPECT_EQ(q, Point2F(0, 0));
  q.set(3, 4);
  q.normalize(10.0f);
  EXPECT_NEAR(q.x, 6.0f, kTol);
  EXPECT_NEAR(q.y, 8.0f, kTol);

  QuatF z(0, 0, 0, 0);
  z.normalize();
  EXPECT_EQ(z, QuatF(0, 0, 0, 1));
}

TEST(MathLibrary, EulerMatrices)
{
  struct Case {
    Point3F euler, in, out;
  };
  const Case cases[] = {
      {{0, 0, M_HALFPI_F}, {1, 0, 0}, {0, -1, 0}},
      {{M_HALFPI_F, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {{0, M_HALFPI_F, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    MatrixF m(c.euler);
    Point3F p;
    m.mulP(c.in, &p);
    expectPoint(p, c.out.x, c.out.y, c.out.z);
  }
  expectIdentity(MatrixF(Point3F(0, 0, 0)));

  // The rotation takes (1, 0, 0) to (0, -1, 0) and mulP then adds the position, giving (10, 19,
  // 30). mulV leaves the position out.
  MatrixF withPos(Point3F(0, 0, M_HALFPI_F), Point3F(10, 20, 30));
  Point3F p(1, 0, 0);
  withPos.mulP(p);
  expectPoint(p, 10, 19, 30);
  Point3F v(1, 0, 0);
  withPos.mulV(v);
  expectPoint(v, 0, -1, 0);
}

TEST(MathLibrary, ProductTransposeScaleDeterminant)
{
  MatrixF a(true), b(true);
  for (U32 i = 0; i < 16; i++) {
    a.m[i] = F32(i + 1);
    b.m[i] = F32(16 - i);
  }
  MatrixF c = a * b;
  // Row 0 of a is (1, 2, 3, 4), column 0 of b is (16, 12, 8, 4).
  EXPECT_EQ(c.m[0], 16 + 24 + 24 + 16.0f);
  EXPECT_EQ(c(3, 3), 13 * 13 + 14 * 9 + 15 * 5 + 16 * 1.0f);
  MatrixF inPlace = a;
  // The product overwrites its own left operand, so an entry replaced before its old value was
  // last read would show up as a difference from c.
  inPlace.mul(b);
  for (U32 i = 0; i < 16; i++)
    EXPECT_EQ(inPlace.m[i], c.m[i]);

  MatrixF t = a;
  t.transpose();
  EXPECT_EQ(t(0, 3), a(3, 0));
  EXPECT_EQ(t(2, 1), a(1, 2));

  MatrixF s(true);
  s.m[3] = 5;
  s.scale(Point3F(2, 3, 4));
  EXPECT_EQ(s.m[0], 2.0f);
  EXPECT_EQ(s.m[5], 3.0f);
  EXPECT_EQ(s.m[10], 4.0f);
  EXPECT_EQ(s.m[3], 5.0f);
  EXPECT_FLOAT_EQ(s.determinant(), 24.0f);
}

TEST(MathLibrary, InverseOfAffineAndSingular)
{
  // With a scale of 2 the upper part is no longer a pure rotation, so transposing it would not
  // invert it.
  MatrixF m(Point3F(0.3f, -1.1f, 2.0f), Point3F(4, -5, 6));
  m.scale(Point3F(2, 2, 2));
  MatrixF inv = m;
  inv.inverse();
  expectIdentity(inv * m);
  expectIdentity(m * inv);

  MatrixF singular(true);
  singular.m[5] = 0.0f; // a zero row
  singular.m[3] = 7.0f;
  const MatrixF before = singular;
  // The determinant is 0 and no inverse exists, so the matrix must stay as it was.
  singular.inverse();
  for (U32 i = 0; i < 16; i++)
    EXPECT_EQ(singular.m[i], before.m[i]);
}

TEST(MathLibrary, QuaternionsAndAxisAngle)
{
  MatrixF m;
  mQuatToMatrix(0, 0, 0, 1, m);
  expectIdentity(m);

  QuatF q(MatrixF(true));
  EXPECT_EQ(q, QuatF(0, 0, 0, 1));
  AngAxisF aa(QuatF(0, 0, 0, 1));
  EXPECT_EQ(aa.axis, Point3F(1, 0, 0));
  EXPECT_EQ(aa.angle, 0.0f);

  // Round trips through matrices, in both branches of the matrix-to-quaternion conversion.
  const AngAxisF rotations[] = {
      {Point3F(0, 0, 1), 0.5f},
      {Point3F(1, 0, 0), 3.0f},
      {Point3F(0, 1, 0), 3.0f},
      {Point3F(0, 0, 1), 3.0f},
      {Point3F(0.6f, 0.0f, 0.8f), 1.2f},
  };
  // The trace is 1 + 2cos(angle), about -0.98 for 3 radians and positive for 0.5 and 1.2; the
  // three turns by 3 make each diagonal entry the largest once. Angles stay below pi, since a
  // larger one also describes a smaller turn about the opposite axis.
  for (const AngAxisF& r : rotations) {
    MatrixF rm;
    r.setMatrix(&rm);
    AngAxisF back(rm);
    expectPoint(back.axis, r.axis.x, r.axis.y, r.axis.z, 1e-4f);
    EXPECT_NEAR(back.angle, r.angle, 1e-4f);
  }

  // The Euler quaternion (built from the negated half angles) gives the transpose of the Euler matrix.
  const Point3F euler(0.4f, -0.7f, 1.3f);
  MatrixF fromEuler(euler), fromQuat;
  QuatF(euler).setMatrix(&fromQuat);
  fromEuler.transpose();
  for (U32 i = 0; i < 16; i++)
    EXPECT_NEAR(fromQuat.m[i], fromEuler.m[i], 1e-5f) << "entry " << i;

  // Composing quaternions composes rotations: (q1·q2) as a matrix is M(q2)·M(q1) in this convention,
  // checked here by rotating about one axis twice.
  QuatF half;
  half.setFromAngAxis(AngAxisF(Point3F(0, 0, 1), 0.6f));
  QuatF twice = half;
  twice.mul(half);
  AngAxisF sum(twice);
  EXPECT_NEAR(sum.angle, 1.2f, 1e-5f);
  expectPoint(sum.axis, 0, 0, 1);
}
