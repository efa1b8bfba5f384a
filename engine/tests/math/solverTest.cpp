#include "math/mMathFn.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
void expectRoots(U32 count, const F32* roots, const std::vector<F32>& expected, const char* what)
{
  ASSERT_EQ(count, expected.size()) << what;
  for (U32 i = 0; i < count; i++)
    EXPECT_NEAR(roots[i], expected[i], 2e-4f) << what << " root " << i;
}
} // namespace

TEST(Solver, Quadratic)
{
  struct Case {
    F32 a, b, c;
    std::vector<F32> roots;
  };
  const Case cases[] = {
      {1, -3, 2, {1, 2}}, {1, 2, 1, {-1}}, {1, 0, 1, {}}, {0, 2, -4, {2}}, {0, 0, 5, {}}, {-2, 0, 8, {-2, 2}},
  };
  for (const Case& c : cases) {
    F32 r[2];
    expectRoots(mSolveQuadraticEq(c.a, c.b, c.c, r), r, c.roots, "quadratic");
  }
}

TEST(Solver, Cubic)
{
  struct Case {
    F32 a, b, c, d;
    std::vector<F32> roots;
  };
  const Case cases[] = {
      {1, -6, 11, -6, {1, 2, 3}},  // three real roots
      {0, 1, -3, 2, {1, 2}},       // falls back to the quadratic
      {1, -4, 5, -2, {1, 2}},      // (x - 1)²(x - 2): a double root
      {1, -3, 3, -1, {1}},         // (x - 1)³
      {1, 0, 1, -2, {1}},          // one real root
      {2, 0, 0, 16, {-2}},         // scaled
  };
  for (const Case& c : cases) {
    F32 r[3];
    expectRoots(mSolveCubicEq(c.a, c.b, c.c, c.d, r), r, c.roots, "cubic");
  }
}

TEST(Solver, Quartic)
{
  struct Case {
    F32 a, b, c, d, e;
    std::vector<F32> roots;
  };
  const Case cases[] = {
      {1, 0, -5, 0, 4, {-2, -1, 1, 2}},
      {1, 0, 0, 0, 1, {}},
      {1, -1, -7, 1, 6, {-2, -1, 1, 3}},      // q < 0
      {1, 1, -7, -1, 6, {-3, -1, 1, 2}},      // the mirror image, q > 0
      {1, -10, 35, -50, 24, {1, 2, 3, 4}},    // q = 0 after the shift
      {1, 0, 0, 0, -16, {-2, 2}},             // two real and two complex roots
      {2, -2, -14, 2, 12, {-2, -1, 1, 3}},    // scaled
      {1, -6, 11, -6, 0, {0, 1, 2, 3}},       // zero constant term
      {0, 1, -6, 11, -6, {1, 2, 3}},          // falls back to the cubic
  };
  for (const Case& c : cases) {
    F32 r[4];
    expectRoots(mSolveQuarticEq(c.a, c.b, c.c, c.d, c.e, r), r, c.roots, "quartic");
  }
}

TEST(Solver, QuarticFromKnownRoots)
{
  // Products of four known roots, with both signs of the depressed quartic's linear term.
  const F32 sets[][4] = {{-3, 0.5f, 2, 5}, {-4, -3.5f, 1, 1.25f}, {-0.75f, 0.25f, 3, 6}, {-6, -2, -1, 4}};
  for (const auto& s : sets) {
    const F64 r0 = s[0], r1 = s[1], r2 = s[2], r3 = s[3];
    const F64 b = -(r0 + r1 + r2 + r3);
    const F64 c = r0 * r1 + r0 * r2 + r0 * r3 + r1 * r2 + r1 * r3 + r2 * r3;
    const F64 d = -(r0 * r1 * r2 + r0 * r1 * r3 + r0 * r2 * r3 + r1 * r2 * r3);
    const F64 e = r0 * r1 * r2 * r3;
    F32 r[4];
    expectRoots(mSolveQuarticEq(1, F32(b), F32(c), F32(d), F32(e), r), r, {s[0], s[1], s[2], s[3]}, "product");
  }
}
