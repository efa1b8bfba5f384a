// Pixel arithmetic that holds at the ends of the S32 range instead of overflowing. Positions, sizes, margins and
// offsets reach the GUI from fields, markup tags and script arguments, which may hold any 32-bit value; a control
// or a piece of text pushed far off must stay far off rather than wrap around to the other side.
#pragma once

#include "math/mPoint.h"
#include "platform/types.h"

/// A 64-bit value held inside the S32 range.
inline S32 mClampToS32(S64 v) { return v > S64(S32_MAX) ? S32_MAX : v < S64(S32_MIN) ? S32_MIN : S32(v); }
inline S32 mAddSatS32(S32 a, S32 b) { return mClampToS32(S64(a) + b); }
inline S32 mSubSatS32(S32 a, S32 b) { return mClampToS32(S64(a) - b); }
inline Point2I mAddSat(const Point2I& a, const Point2I& b) { return Point2I(mAddSatS32(a.x, b.x), mAddSatS32(a.y, b.y)); }
inline Point2I mSubSat(const Point2I& a, const Point2I& b) { return Point2I(mSubSatS32(a.x, b.x), mSubSatS32(a.y, b.y)); }
