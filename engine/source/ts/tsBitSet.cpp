/*
 * Works on the index set a word at a time, with index i at bit i & 31 of word i >> 5. The range
 * calls cap n at MaxBits and do nothing for n of 0 or less. start and next together visit the
 * members in rising order until MaxBits.
 */
#include "ts/tsBitSet.h"

#include "core/stream.h"

void TSBitSet::clearAll(S32 n)
{
  if (n > MaxBits)
    n = MaxBits;
  // A shift by 32 is undefined, so whole words take their own branch. With n = 40, word 0 is
  // cleared and word 1 loses its low 8 bits.
  for (S32 word = 0; n > 0; word++, n -= 32)
    bits[word] &= n >= 32 ? 0u : ~((1u << n) - 1u);
}

void TSBitSet::setAll(S32 n)
{
  if (n > MaxBits)
    n = MaxBits;
  for (S32 word = 0; n > 0; word++, n -= 32)
    bits[word] |= n >= 32 ? ~0u : (1u << n) - 1u;
}

bool TSBitSet::testAll(S32 n) const
{
  if (n > MaxBits)
    n = MaxBits;
  for (S32 word = 0; n > 0; word++, n -= 32)
    if (bits[word] & (n >= 32 ? ~0u : (1u << n) - 1u))
      return true;
  return false;
}

void TSBitSet::overlap(const TSBitSet& other)
{
  for (S32 i = 0; i < WordCount; i++)
    bits[i] |= other.bits[i];
}

void TSBitSet::takeAway(const TSBitSet& other)
{
  for (S32 i = 0; i < WordCount; i++)
    bits[i] &= ~other.bits[i];
}

S32 TSBitSet::start() const
{
  for (S32 word = 0; word < WordCount; word++)
    if (bits[word])
      return word * 32 + __builtin_ctz(bits[word]);
  return MaxBits;
}

S32 TSBitSet::end() const
{
  // With 35 as the largest member, word 1 has 28 leading zeros, giving 32 + 32 - 28 = 36.
  for (S32 word = WordCount - 1; word >= 0; word--)
    if (bits[word])
      return word * 32 + 32 - __builtin_clz(bits[word]);
  return 0;
}

void TSBitSet::next(S32& i) const
{
  i++;
  if (i < 0)
    i = 0;
  while (i < MaxBits)
  {
    // The mask hides members below i in its word.
    const U32 rest = bits[i >> 5] & (~0u << (i & 31));
    if (rest)
    {
      i = (i & ~31) + __builtin_ctz(rest);
      return;
    }
    i = (i & ~31) + 32;
  }
  i = MaxBits;
}

S32 TSBitSet::count() const
{
  S32 total = 0;
  for (S32 word = 0; word < WordCount; word++)
    total += __builtin_popcount(bits[word]);
  return total;
}

bool TSBitSet::read(Stream& stream)
{
  // Words beyond the stored count stay zero.
  clearAll();
  U32 ignored = 0, words = 0;
  if (!stream.read(ignored) || !stream.read(words) || words > U32(WordCount))
    return false;
  for (U32 i = 0; i < words; i++)
  {
    if (!stream.read(bits[i]))
    {
      clearAll();
      return false;
    }
  }
  return true;
}

bool TSBitSet::operator==(const TSBitSet& other) const
{
  for (S32 i = 0; i < WordCount; i++)
    if (bits[i] != other.bits[i])
      return false;
  return true;
}
