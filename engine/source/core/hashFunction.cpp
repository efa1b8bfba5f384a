// lookup2 hash and prime table sizes.
#include "core/hashFunction.h"

namespace {

// Each step changes one word by a value made from the other two, so it can be undone: different
// (a, b, c) triples never mix to the same triple. Unsigned wraparound is part of the result.
inline void mix(U32& a, U32& b, U32& c)
{
  a -= b; a -= c; a ^= (c >> 13);
  b -= c; b -= a; b ^= (a << 8);
  c -= a; c -= b; c ^= (b >> 13);
  a -= b; a -= c; a ^= (c >> 12);
  b -= c; b -= a; b ^= (a << 16);
  c -= a; c -= b; c ^= (b >> 5);
  a -= b; a -= c; a ^= (c >> 3);
  b -= c; b -= a; b ^= (a << 10);
  c -= a; c -= b; c ^= (b >> 15);
}

// Assembles the word byte by byte, lowest first, so the hash does not depend on host byte order or
// on the alignment of the input.
inline U32 word(const U8* k) { return U32(k[0]) | (U32(k[1]) << 8) | (U32(k[2]) << 16) | (U32(k[3]) << 24); }

const U32 kBinSizes[] = {53u,        97u,        193u,       389u,       769u,        1543u,      3079u,
                         6151u,      12289u,     24593u,     49157u,     98317u,      196613u,    393241u,
                         786433u,    1572869u,   3145739u,   6291469u,   12582917u,   25165843u,  50331653u,
                         100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u};

} // namespace

U32 hashLookup2(const void* bytes, U32 length, U32 initial)
{
  const U8* k = static_cast<const U8*>(bytes);
  U32 a = 0x9E3779B9u;
  U32 b = 0x9E3779B9u;
  U32 c = initial;
  U32 len = length;

  while (len >= 12) {
    a += word(k);
    b += word(k + 4);
    c += word(k + 8);
    mix(a, b, c);
    k += 12;
    len -= 12;
  }

  // Adds the whole length, not the rest. For 14 bytes the loop runs once, 14 is added here, and
  // case 2 puts bytes 12 and 13 into a.
  c += length;
  // The last bytes: 8-10 into the upper three bytes of c (its low byte holds the length), 4-7 into b, 0-3 into a.
  switch (len) {
  case 11: c += U32(k[10]) << 24; [[fallthrough]];
  case 10: c += U32(k[9]) << 16; [[fallthrough]];
  case 9: c += U32(k[8]) << 8; [[fallthrough]];
  case 8: b += U32(k[7]) << 24; [[fallthrough]];
  case 7: b += U32(k[6]) << 16; [[fallthrough]];
  case 6: b += U32(k[5]) << 8; [[fallthrough]];
  case 5: b += k[4]; [[fallthrough]];
  case 4: a += U32(k[3]) << 24; [[fallthrough]];
  case 3: a += U32(k[2]) << 16; [[fallthrough]];
  case 2: a += U32(k[1]) << 8; [[fallthrough]];
  case 1: a += k[0]; break;
  default: break;
  }
  mix(a, b, c);
  return c;
}

U32 getNextBinSize(U32 n)
{
  // The comparison is strict: 0 gives 53, but 53 gives 97, so passing a listed size moves on to
  // the next one.
  for (U32 size : kBinSizes)
    if (size > n)
      return size;
  return kBinSizes[arraySize(kBinSizes) - 1];
}
