// Frame animations: an image map, the list of its frames to show in playing order, the time of one pass and the
// playing options (cycle, ping-pong, reverse, random start, start frame). Anything that plays one owns a
// vsxAnimationController (vsxAnimationController.h).
#pragma once

#include "VSX/object/vsxBaseDatablock.h"
#include "core/tVector.h"

class vsxImageMapDatablock;

class vsxAnimationDatablock : public vsxBaseDatablock
{
  typedef vsxBaseDatablock Parent;

public:
  vsxAnimationDatablock();
  ~vsxAnimationDatablock() override;

  DECLARE_CONOBJECT(vsxAnimationDatablock);
  static void initPersistFields();

  /// Finds the image map and builds the frame list; fails (with a warning) without a valid image map, without
  /// any valid frame or with an animation time that is not above zero.
  bool onAdd() override;

  /// Builds the frame list and the frame interval from the fields. True when the animation can play; a refusal
  /// leaves the validity flag as it was.
  bool calculateAnimation();

  vsxImageMapDatablock* getImageMap() const { return mImageMapObject; }
  const Vector<S32>& getFrameList() const { return mFrameList; }
  F32 getFrameInterval() const { return mFrameInterval; }

  /// True for an animation time a controller can play: above zero and finite.
  static bool isPlayableTime(F32 seconds);

  // Persistent fields.
  StringTableEntry mImageMapName;
  StringTableEntry mAnimationFrames;
  F32 mAnimationTime;
  bool mAnimationCycle;
  bool mRandomStart;
  S32 mStartFrame;
  bool mAnimationPingPong;
  bool mAnimationReverse;

private:
  SimObjectPtr<vsxImageMapDatablock> mImageMapObject;
  Vector<S32> mFrameList;
  F32 mFrameInterval;
};
