// One animation sequence of a shape: its key-frame count and duration, where its key frames start in the shape's
// tables, which nodes, objects, decals and image lists it animates, its triggers and ground frames.
#pragma once

#include "ts/tsBitSet.h"

class Stream;

class TSSequence
{
public:
  enum : U32
  {
    UniformScale = 0x1,
    AlignedScale = 0x2,
    ArbitraryScale = 0x4,
    Blend = 0x8,
    Cyclic = 0x10,
    MakePath = 0x20,
    AnyScale = UniformScale | AlignedScale | ArbitraryScale,
  };
  /// Animation kinds, computed from the masks.
  enum : U32
  {
    TransformAnim = 0x1,
    VisibilityAnim = 0x2,
    FrameAnim = 0x4,
    MatFrameAnim = 0x8,
    DecalAnim = 0x10,
    IflAnim = 0x20,
  };

  /// Reads the stored record of a shape file of the given version (with the name index when asked); false when
  /// the stream fails or a mask is larger than a set holds.
  bool read(Stream& stream, S32 version, bool readNameIndex = true);
  /// Sets the animation kinds from the masks.
  void computeAnimationKinds();

  bool testFlags(U32 mask) const { return (flags & mask) != 0; }
  bool isBlend() const { return testFlags(Blend); }
  bool isCyclic() const { return testFlags(Cyclic); }

  S32 nameIndex = -1;
  S32 numKeyframes = 0;
  F32 duration = 0.0f;
  S32 baseRotation = 0;
  S32 baseTranslation = 0;
  S32 baseScale = 0;
  S32 baseObjectState = 0;
  S32 baseDecalState = 0;
  S32 firstGroundFrame = 0;
  S32 numGroundFrames = 0;
  S32 firstTrigger = 0;
  S32 numTriggers = 0;
  F32 toolBegin = 0.0f; ///< where the sequence starts in the exporter's timeline (seconds)

  TSBitSet rotationMatters;
  TSBitSet translationMatters;
  TSBitSet scaleMatters;
  TSBitSet visMatters;
  TSBitSet frameMatters;
  TSBitSet matFrameMatters;
  TSBitSet decalMatters;
  TSBitSet iflMatters;

  /// Files before version 17: the sequence's first key frame in the file's old key-frame table.
  S32 oldFirstKeyframe = 0;

  S32 priority = 0;
  U32 flags = 0;
  U32 dirtyFlags = 0; ///< animation kinds
};
