// Scalar math: single-precision wrappers of the C math functions, tolerance comparisons, clamps and safe
// float-to-integer conversion, plus the process-wide table of the heavier vector, matrix and solver routines.
// The table is filled with portable implementations at static initialisation and again by Math::init.
#pragma once

#include "platform/types.h"

#include <cmath>

class Point2F;
class Point3F;
class MatrixF;

constexpr F32 M_PI_F = 3.14159265358979323846f;
constexpr F32 M_2PI_F = 6.28318530717958647692f;
constexpr F32 M_HALFPI_F = 1.57079632679489661923f;
constexpr F64 M_PI_D = 3.14159265358979323846;

/// The tolerance of mIsZero, mIsEqual and the point tests.
constexpr F32 POINT_EPSILON = 0.0001f;

// Wrappers: computed in double precision and returned as F32.
inline F32 mFabs(F32 v) { return F32(std::fabs(F64(v))); }
inline F32 mFloor(F32 v) { return F32(std::floor(F64(v))); }
inline F32 mCeil(F32 v) { return F32(std::ceil(F64(v))); }
inline F32 mSqrt(F32 v) { return F32(std::sqrt(F64(v))); }
inline F32 mSin(F32 v) { return F32(std::sin(F64(v))); }
inline F32 mCos(F32 v) { return F32(std::cos(F64(v))); }
inline F32 mTan(F32 v) { return F32(std::tan(F64(v))); }
inline F32 mAsin(F32 v) { return F32(std::asin(F64(v))); }
inline F32 mAcos(F32 v) { return F32(std::acos(F64(v))); }
inline F32 mLog(F32 v) { return F32(std::log(F64(v))); }
/// Two-argument arc tangent: atan2(a, b).
inline F32 mAtan(F32 a, F32 b) { return F32(std::atan2(F64(a), F64(b))); }
inline F32 mPow(F32 base, F32 exponent) { return F32(std::pow(F64(base), F64(exponent))); }
inline F32 mFmod(F32 a, F32 b) { return F32(std::fmod(F64(a), F64(b))); }
inline void mSinCos(F32 angle, F32& s, F32& c)
{
  s = mSin(angle);
  c = mCos(angle);
}

inline F32 mDegToRad(F32 d) { return F32(F64(d) * (M_PI_D / 180.0)); }
inline F32 mRadToDeg(F32 r) { return F32(F64(r) * (180.0 / M_PI_D)); }

inline bool mIsZero(const F32& v) { return mFabs(v) < POINT_EPSILON; }
inline bool mIsEqual(const F32& a, const F32& b) { return mIsZero(a - b); }
inline bool mIsOne(const F32& v) { return mIsEqual(v, 1.0f); }
inline bool mLessThan(const F32& a, const F32& b) { return a < b; }
inline bool mGreaterThan(const F32& a, const F32& b) { return a > b; }
// The tolerance test is reached only when neither strict comparison holds (a == b or a NaN), so these
// answer exactly what the plain comparison answers.
inline bool mLessThanOrEqual(const F32& a, const F32& b) { return a < b || (!(a > b) && mIsEqual(a, b)); }
inline bool mGreaterThanOrEqual(const F32& a, const F32& b) { return a > b || (!(a < b) && mIsEqual(a, b)); }
/// The larger of two floats; on a tie the second.
inline const F32& mMaxRef(const F32& a, const F32& b) { return a > b ? a : b; }

inline S32 mClamp(S32 v, S32 low, S32 high)
{
  const S32 t = v > high ? high : v;
  return t < low ? low : t;
}
inline F32 mClampF(F32 v, F32 low, F32 high)
{
  const F32 t = v > high ? high : v;
  return t < low ? low : t;
}

/// Float to S32 with the cases C++ leaves undefined defined: NaN gives 0, values beyond the range saturate.
inline S32 mSaturateS32(F64 v)
{
  if (std::isnan(v))
    return 0;
  if (v >= 2147483647.0)
    return S32_MAX;
  if (v <= -2147483648.0)
    return S32_MIN;
  return S32(v);
}

// ---- routine table ------------------------------------------------------------------------------------------
extern F32 (*mCatmullRom)(F32 t, F32 p0, F32 p1, F32 p2, F32 p3);
extern void (*mNormalizeP2F)(Point2F& p);
extern void (*mNormalizeP2FTo)(Point2F& p, F32 length);
extern void (*mNormalizeP3F)(Point3F& p);
extern void (*mQuatToMatrix)(F32 x, F32 y, F32 z, F32 w, MatrixF& out);
extern void (*mEulerToMatrix)(const Point3F& angles, MatrixF& out);
extern void (*mEulerPosToMatrix)(const Point3F& angles, const Point3F& position, MatrixF& out);
extern void (*mMatrixIdentity)(MatrixF& out);
extern void (*mMatrixInverse)(MatrixF& m);
extern void (*mMatrixTranspose)(MatrixF& m);
extern void (*mMatrixScale)(MatrixF& m, const Point3F& s);
extern F32 (*mMatrixDeterminant)(const MatrixF& m);
/// out = a · b; out may be a or b.
extern void (*mMatrixMultiply)(const MatrixF& a, const MatrixF& b, MatrixF& out);
/// Real roots of a·x² + b·x + c = 0 in ascending order; returns their count (at most 2).
extern U32 (*mSolveQuadraticEq)(F32 a, F32 b, F32 c, F32* roots);
/// Real roots of a·x³ + b·x² + c·x + d = 0 in ascending order; returns their count (at most 3).
extern U32 (*mSolveCubicEq)(F32 a, F32 b, F32 c, F32 d, F32* roots);
/// Real roots of a·x⁴ + b·x³ + c·x² + d·x + e = 0 in ascending order; returns their count (at most 4).
extern U32 (*mSolveQuarticEq)(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots);
/// a × b / c with a 64-bit intermediate product.
extern S32 (*mMulDivS32)(S32 a, S32 b, S32 c);
extern U32 (*mMulDivU32)(U32 a, U32 b, U32 c);

/// Fills the routine table with the portable implementations.
void mInstallLibrary_C();
