// A fixed set of 192 indices (nodes, objects, decals or image-list materials) as six 32-bit words: which parts of a
// shape a sequence animates, and what a thread hands over in a transition.
#pragma once

#include "platform/types.h"

class Stream;

class TSBitSet
{
public:
  enum
  {
    WordCount = 6,
    MaxBits = WordCount * 32, ///< 192: the most nodes, objects, decals or image-list materials a shape may have
  };

  TSBitSet() { clearAll(); }

  /// Clears bits 0..n-1 (all of them by default); the others stay as they are.
  void clearAll(S32 n = MaxBits);
  /// Sets bits 0..n-1; the others stay as they are.
  void setAll(S32 n = MaxBits);
  /// True when any of bits 0..n-1 is set.
  bool testAll(S32 n = MaxBits) const;

  bool test(S32 i) const { return i >= 0 && i < MaxBits && (bits[i >> 5] & (1u << (i & 31))) != 0; }
  void set(S32 i)
  {
    if (i >= 0 && i < MaxBits)
      bits[i >> 5] |= 1u << (i & 31);
  }
  void clear(S32 i)
  {
    if (i >= 0 && i < MaxBits)
      bits[i >> 5] &= ~(1u << (i & 31));
  }

  /// this |= other
  void overlap(const TSBitSet& other);
  /// this &= ~other
  void takeAway(const TSBitSet& other);

  /// The smallest member, MaxBits when the set is empty.
  S32 start() const;
  /// The largest member + 1, 0 when the set is empty.
  S32 end() const;
  /// Moves i to the next member above it, or to MaxBits when there is none.
  void next(S32& i) const;
  /// The number of members.
  S32 count() const;

  /// Reads the stored form: an ignored word, a word count k (at most 6) and k words. False when the stream fails
  /// or k is larger than the set; the set is then empty.
  bool read(Stream& stream);

  bool operator==(const TSBitSet& other) const;
  bool operator!=(const TSBitSet& other) const { return !(*this == other); }

  U32 getWord(S32 i) const { return bits[i]; }
  void setWord(S32 i, U32 word) { bits[i] = word; }

private:
  U32 bits[WordCount];
};
