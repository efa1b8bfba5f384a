#pragma once
// Steps shared by the walks over a tile layer's grid (drawing, collision gathering).
#include "platform/types.h"

#include <cmath>

namespace vsxTileWalk {

/// A true modulo into 0..count - 1, for negative indices too.
inline U32 wrapIndex(S64 index, U32 count) { return U32(((index % S64(count)) + S64(count)) % S64(count)); }

/// A cell index from a distance in tiles, floored and held inside what an S64 holds.
inline S64 clampedFloor(F64 value)
{
  const F64 f = std::floor(value);
  return S64(f < -1e15 ? -1e15 : (f > 1e15 ? 1e15 : f));
}

/// Most cells a walk visits in one direction: an area far larger than the layer's tiles (a tiny tile size, a huge
/// view) would otherwise ask for more steps than a count holds, or than any frame or tick can afford.
const U32 kMaxWalk = 4096;

/// The cells a walk takes to cover `value` tiles: rounded up, none for nothing (or NaN), at most kMaxWalk.
inline U32 walkCount(F32 value)
{
  if (!(value > 0.0f))
    return 0;
  return value > F32(kMaxWalk) ? kMaxWalk : U32(std::ceil(value));
}

} // namespace vsxTileWalk
