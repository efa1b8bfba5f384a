// Random number generators: MRandomLCG (Park-Miller minimal standard) and MRandomR250 (a 250-word XOR
// shift register seeded from an MRandomLCG). gGlobalRandom serves the script functions.
#pragma once

#include "platform/types.h"

class MRandomGenerator
{
protected:
  S32 mSeed; ///< the generator's state (MRandomLCG) or the seed it was given (MRandomR250)

  MRandomGenerator() : mSeed(0) {}

public:
  virtual ~MRandomGenerator() = default;

  virtual void setSeed(S32 seed) = 0;
  /// The next raw value (0 to 2^31 - 1).
  virtual U32 next() = 0;
  /// next() × 2^-31 rounded to an F32: 0 or above and at most 1.
  virtual F32 randF();

  S32 getSeed() const { return mSeed; }
  /// min + randF() × (max - min).
  F32 randF(F32 min, F32 max) { return min + randF() * (max - min); }
  /// A value in [i, j] (the bounds are swapped when j < i); i when i == j, without drawing.
  S32 randRange(S32 i, S32 j);

protected:
  /// The next value of the process-wide seed sequence, for generators built without a seed.
  static S32 nextSeedInSequence();
};

class MRandomLCG : public MRandomGenerator
{
public:
  MRandomLCG();
  explicit MRandomLCG(S32 seed);

  /// A positive seed becomes the state as given. Zero and negative seeds, which the generator cannot
  /// use (0 is a fixed point, negative states leave the range), are reduced into [1, 2^31 - 2].
  void setSeed(S32 seed) override;
  U32 next() override;
};

class MRandomR250 : public MRandomGenerator
{
  U32 mBuffer[250];
  U32 mIndex;

public:
  MRandomR250();
  explicit MRandomR250(S32 seed);

  void setSeed(S32 seed) override;
  U32 next() override;

  /// Word i of the register (for inspection).
  U32 word(U32 i) const { return mBuffer[i % 250]; }
};

/// The global generator of the script functions.
extern MRandomLCG gGlobalRandom;

/// Seeds gGlobalRandom. While a journal plays back, the seed comes from the journal; while one records,
/// the seed is written to it.
void setGlobalRandomSeed(S32 seed);
