// Small integer helpers: powers of two, bit logarithm and byte-order swap.
#pragma once

#include "platform/types.h"

/// The smallest power of two that is at least x. 0 gives 0x80000000; a value above 0x80000000 has no 32-bit power
/// of two at or above it and gives 0.
constexpr U32 getNextPow2(U32 x)
{
  if (x == 0)
    return 0x80000000u;
  if (x > 0x80000000u)
    return 0;
  U32 v = x - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return v + 1;
}

/// True when x is a power of two (0 is not).
constexpr bool isPow2(U32 x) { return x != 0 && (x & (x - 1)) == 0; }

/// Index of the highest set bit; -1 for 0.
constexpr S32 getBinLog2(U32 x)
{
  if (x == 0)
    return -1;
  return 31 - __builtin_clz(x);
}

/// The four bytes of x in reverse order.
constexpr U32 endianSwap32(U32 x)
{
  return (x >> 24) | ((x >> 8) & 0x0000FF00u) | ((x << 8) & 0x00FF0000u) | (x << 24);
}

constexpr U16 endianSwap16(U16 x) { return U16((x >> 8) | (x << 8)); }
