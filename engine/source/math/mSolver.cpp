// Real roots of polynomials up to degree four. The interface is single precision; the arithmetic runs in
// double precision so that the near-zero tests that pick the double-root cases are not swamped by float
// rounding.
#include "math/mMathFn.h"

#include <algorithm>

namespace {

bool nearZero(F64 v) { return v > -1e-8 && v < 1e-8; }

// At most four roots: an insertion sort, in place.
void sortRoots(F64* r, U32 n)
{
  for (U32 i = 1; i < n; i++)
    for (U32 j = i; j > 0 && r[j] < r[j - 1]; j--)
      std::swap(r[j], r[j - 1]);
}

U32 solveQuadratic(F64 a, F64 b, F64 c, F64* x)
{
  if (nearZero(a)) {
    if (nearZero(b))
      return 0;
    x[0] = -c / b;
    return 1;
  }
  const F64 d = b * b - 4.0 * a * c;
  if (nearZero(d)) {
    x[0] = -b / (2.0 * a);
    return 1;
  }
  if (d < 0.0)
    return 0;
  const F64 sd = std::sqrt(d);
  x[0] = (sd - b) / (2.0 * a);
  x[1] = (-b - sd) / (2.0 * a);
  if (x[1] < x[0])
    std::swap(x[0], x[1]);
  return 2;
}

U32 solveCubic(F64 a, F64 b, F64 c, F64 d, F64* x)
{
  if (nearZero(a))
    return solveQuadratic(b, c, d, x);

  // Normal form, then x = y - a1/3 removes the square term: y³ + 3p·y + 2q = 0.
  const F64 a1 = b / a, a2 = c / a, a3 = d / a;
  const F64 p = (a2 - a1 * a1 / 3.0) / 3.0;
  const F64 q = (2.0 * a1 * a1 * a1 / 27.0 - a1 * a2 / 3.0 + a3) / 2.0;
  const F64 disc = q * q + p * p * p;

  U32 n;
  if (nearZero(disc)) {
    if (nearZero(q)) {
      x[0] = 0.0;
      n = 1;
    } else {
      const F64 u = std::cbrt(-q);
      x[0] = 2.0 * u;
      x[1] = -u;
      n = 2;
    }
  } else if (disc < 0.0) {
    // Three real roots. The acos argument is kept in its domain against rounding.
    const F64 arg = std::clamp(-q / std::sqrt(-p * p * p), -1.0, 1.0);
    const F64 phi = std::acos(arg) / 3.0;
    const F64 t = 2.0 * std::sqrt(-p);
    x[0] = t * std::cos(phi);
    x[1] = -t * std::cos(phi + M_PI_D / 3.0);
    x[2] = -t * std::cos(phi - M_PI_D / 3.0);
    n = 3;
  } else {
    const F64 sd = std::sqrt(disc);
    x[0] = std::cbrt(sd - q) - std::cbrt(sd + q);
    n = 1;
  }

  for (U32 i = 0; i < n; i++)
    x[i] -= a1 / 3.0;
  sortRoots(x, n);
  return n;
}

U32 solveQuartic(F64 a, F64 b, F64 c, F64 d, F64 e, F64* x)
{
  if (nearZero(a))
    return solveCubic(b, c, d, e, x);

  // Normal form, then x = y - a1/4 removes the cube term: y⁴ + p·y² + q·y + r = 0.
  const F64 a1 = b / a, a2 = c / a, a3 = d / a, a4 = e / a;
  const F64 a1sq = a1 * a1;
  const F64 p = a2 - 3.0 * a1sq / 8.0;
  const F64 q = a1sq * a1 / 8.0 - a1 * a2 / 2.0 + a3;
  const F64 r = -3.0 * a1sq * a1sq / 256.0 + a1sq * a2 / 16.0 - a1 * a3 / 4.0 + a4;

  U32 n;
  if (nearZero(r)) {
    // y·(y³ + p·y + q) = 0.
    n = solveCubic(1.0, 0.0, p, q, x);
    x[n++] = 0.0;
  } else {
    // Ferrari: with z a root of the resolvent cubic, y⁴ + p·y² + q·y + r factors into
    // (y² + v·y + z - u)(y² - v·y + z + u) where v² = 2z - p, u² = z² - r and 2uv = q.
    F64 z3[3];
    const U32 nz = solveCubic(1.0, -p / 2.0, -r, r * p / 2.0 - q * q / 8.0, z3);
    if (nz == 0)
      return 0;
    // The first resolvent root. When the quartic has real roots every real resolvent root gives a real
    // factorisation; tiny negatives of u² and v² are rounding of a true zero.
    const F64 z = z3[0];
    F64 u = z * z - r;
    F64 v = 2.0 * z - p;
    const F64 tol = 1e-9 * (1.0 + std::fabs(z * z) + std::fabs(r) + std::fabs(p));
    if (nearZero(u) || (u < 0.0 && u > -tol))
      u = 0.0;
    else if (u > 0.0)
      u = std::sqrt(u);
    else
      return 0;
    if (nearZero(v) || (v < 0.0 && v > -tol))
      v = 0.0;
    else if (v > 0.0)
      v = std::sqrt(v);
    else
      return 0;
    // 2uv must equal q: u takes the sign of q.
    if (q < 0.0)
      u = -u;
    n = solveQuadratic(1.0, v, z - u, x);
    n += solveQuadratic(1.0, -v, z + u, x + n);
  }

  for (U32 i = 0; i < n; i++)
    x[i] -= a1 / 4.0;
  if (n > 1)
    sortRoots(x, n);
  return n;
}

void toF32(const F64* in, F32* out, U32 n)
{
  for (U32 i = 0; i < n; i++)
    out[i] = F32(in[i]);
}

} // namespace

U32 mSolveQuadraticEq_C(F32 a, F32 b, F32 c, F32* roots)
{
  F64 x[2];
  const U32 n = solveQuadratic(a, b, c, x);
  toF32(x, roots, n);
  return n;
}

U32 mSolveCubicEq_C(F32 a, F32 b, F32 c, F32 d, F32* roots)
{
  F64 x[3];
  const U32 n = solveCubic(a, b, c, d, x);
  toF32(x, roots, n);
  return n;
}

U32 mSolveQuarticEq_C(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots)
{
  F64 x[4];
  const U32 n = solveQuartic(a, b, c, d, e, x);
  toF32(x, roots, n);
  return n;
}
