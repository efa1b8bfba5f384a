#include "math/mRandom.h"

#include "platform/gameInterface.h"

namespace {
// The seed sequence of generators built without a seed; advanced in unsigned arithmetic.
U32 sSeedSequence = 0x5208DD0D;

constexpr S64 kModulus = 2147483647; // 2^31 - 1
} // namespace

MRandomLCG gGlobalRandom;

S32 MRandomGenerator::nextSeedInSequence()
{
  sSeedSequence = ((sSeedSequence * 22695477u + 1u) >> 16) & 0x7FFFu;
  return S32(sSeedSequence);
}

F32 MRandomGenerator::randF()
{
  return F32(F64(next()) * (1.0 / 2147483648.0));
}

S32 MRandomGenerator::randRange(S32 i, S32 j)
{
  if (i == j)
    return i;
  if (j < i) {
    const S32 t = i;
    i = j;
    j = t;
  }
  // Unsigned arithmetic: the span of the full 32-bit range wraps to 0, and then every value is in range.
  const U32 span = U32(j) - U32(i) + 1u;
  const U32 r = span == 0 ? next() : next() % span;
  return S32(U32(i) + r);
}

// ---- MRandomLCG ----------------------------------------------------------------------------------------------

MRandomLCG::MRandomLCG() { setSeed(nextSeedInSequence()); }

MRandomLCG::MRandomLCG(S32 seed) { setSeed(seed); }

void MRandomLCG::setSeed(S32 seed)
{
  if (seed > 0) {
    mSeed = seed;
    return;
  }
  S64 s = S64(seed) % kModulus; // in (-m, 0]
  if (s < 0)
    s += kModulus;
  mSeed = s == 0 ? 1 : S32(s);
}

U32 MRandomLCG::next()
{
  // Schrage's decomposition of state × 16807 mod (2^31 - 1); states stay in [1, 2^31 - 1], so no
  // product exceeds 32 bits, but the arithmetic is done in 64 bits all the same.
  S64 s = mSeed;
  if (s > 127773) {
    s = (s % 127773) * 16807 - (s / 127773) * 2836;
    if (s <= 0)
      s += kModulus;
  } else {
    s = (s * 16807) % kModulus;
  }
  mSeed = S32(s);
  return U32(mSeed);
}

// ---- MRandomR250 ---------------------------------------------------------------------------------------------

MRandomR250::MRandomR250() { setSeed(nextSeedInSequence()); }

MRandomR250::MRandomR250(S32 seed) { setSeed(seed); }

void MRandomR250::setSeed(S32 seed)
{
  mSeed = seed;
  MRandomLCG lcg(seed);
  mIndex = 0;
  for (U32 i = 0; i < 250; i++)
    mBuffer[i] = lcg.next();
  for (U32 i = 0; i < 250; i++)
    if (lcg.next() > 0x40000000u)
      mBuffer[i] |= 0x80000000u;
  // Make the words along a diagonal linearly independent so the register cannot degenerate.
  for (U32 j = 0; j < 32; j++) {
    U32& w = mBuffer[3 + 7 * j];
    w = (w & (0xFFFFFFFFu >> j)) | (0x80000000u >> j);
  }
}

U32 MRandomR250::next()
{
  U32& w = mBuffer[mIndex];
  w ^= mBuffer[(mIndex + 103) % 250];
  mIndex = mIndex == 249 ? 0 : mIndex + 1;
  return w >> 1;
}

// ---- global generator ----------------------------------------------------------------------------------------

void setGlobalRandomSeed(S32 seed)
{
  // A journal played back repeats the recorded seed, so the run draws the same random sequence.
  if (gGame && gGame->isJournalReading()) {
    U32 recorded;
    if (gGame->journalRead(&recorded))
      seed = S32(recorded);
  } else if (gGame && gGame->isJournalWriting()) {
    gGame->journalWrite(U32(seed));
  }
  gGlobalRandom.setSeed(seed);
}
