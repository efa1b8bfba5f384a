// The playback state of one frame animation (vsxAnimationDatablock) for one user: an animated sprite, a particle,
// an animated tile. Each update advances the time, picks the frame and keeps that frame's page texture and
// texture area ready for drawing. A one-shot animation played with auto-restore plays the previous animation
// again when it ends. The controller writes and reads itself in the scene stream scheme ("2DAC").
//
// Usage:
//   vsxAnimationController controller;
//   controller.playAnimation("walkAnimation", false, -1, false);
//   ... every tick:  if (controller.updateAnimation(elapsed)) { the frame changed }
//   ... drawing:     if (controller.hasAnimation()) { texture = controller.getFrameTexture();
//                                                     area = controller.getFrameArea(); ... }
#pragma once

#include "VSX/sprites/vsxAnimationDatablock.h"
#include "VSX/sprites/vsxImageMapDatablock.h"
#include "console/simBase.h"
#include "dgl/gTexManager.h"

class Stream;

class vsxAnimationController
{
public:
  vsxAnimationController();
  virtual ~vsxAnimationController();
  vsxAnimationController(const vsxAnimationController&) = delete;
  vsxAnimationController& operator=(const vsxAnimationController&) = delete;

  /// The controller's stream: written once per key (a second call with the same key writes nothing and returns
  /// true); loading restarts the saved animation from its start.
  virtual bool loadStream(Stream& stream);
  virtual bool saveStream(Stream& stream, U32 serialiseKey);

  /// Starts the named animation; frameIndex -1 means no start frame is given, mergeTime starts the new animation
  /// as far through as the old one was. False, with a warning (none for an empty name), and nothing changed
  /// when the name names no playable animation.
  bool playAnimation(const char* name, bool autoRestore, S32 frameIndex, bool mergeTime);
  /// Advances by elapsed seconds; true when the frame-list index differs from the previous update's.
  bool updateAnimation(F32 elapsed);
  /// Jumps to an index of the frame list (refused with a warning when finished or out of range).
  void setAnimationFrame(S32 frameIndex);
  /// Back to the start of the pass (the end, for a reversed animation).
  void resetTime();

  /// Playing: not finished, with an animation whose image map exists.
  bool isAnimationValid() const;
  /// An animation whose image map exists, finished or not: what renderers test before they draw.
  bool hasAnimation() const;
  /// Binds the current frame's page texture to GL_TEXTURE_2D and gives its texture area.
  const vsxImageMapFrameArea& bindFrameTexture() const;

  StringTableEntry getAnimationName() const { return mAnimationName; }
  StringTableEntry getLastAnimationName() const { return mLastAnimationName; }
  vsxAnimationDatablock* getAnimation() const { return mAnimation; }
  U32 getCurrentFrameIndex() const { return mCurrentFrameIndex; }
  /// The image-map frame shown (the frame-list entry of the current index); 0 without an animation.
  S32 getCurrentImageMapFrame() const;
  F32 getAnimationTime() const { return mAnimationTime; }
  F32 getTotalTime() const { return mTotalTime; }
  F32 getFrameInterval() const { return mFrameInterval; }
  U32 getMaxFrameIndex() const { return mMaxFrameIndex; }
  bool getAutoRestore() const { return mAutoRestore; }
  bool isFinished() const { return mFinished; }
  bool getPlayingBackwards() const { return mPlayingBackwards; }
  const TextureHandle& getFrameTexture() const { return mFrameTexture; }
  const vsxImageMapFrameArea& getFrameArea() const { return mFrameArea; }
  /// The current frame's rectangle on its page in pixels: x, y, width, height.
  const S32* getFramePixelArea() const { return mFramePixelArea; }
  /// The image map of the playing animation (null when none or deleted).
  vsxImageMapDatablock* getImageMap() const { return mImageMapRef.get(); }

  /// What a loaded stream asks for: the previous animation's name (null: keep it) and the animation to play.
  void restoreFromStream(const char* lastName, const char* name, bool autoRestore);

private:
  StringTableEntry mAnimationName;
  SimObjectPtr<vsxAnimationDatablock> mAnimation;
  StringTableEntry mLastAnimationName;
  S32 mLastFrameIndex;
  vsxImageMapRef mImageMapRef;
  U32 mCurrentFrameIndex;
  S32 mFramePixelArea[4];
  vsxImageMapFrameArea mFrameArea;
  TextureHandle mFrameTexture;
  U32 mMaxFrameIndex;
  F32 mAnimationTime;
  F32 mAnimationTimeModulo;
  F32 mTotalTime;
  F32 mFrameInterval;
  bool mAutoRestore;
  bool mFinished;
  S32 mLastInvalidFrame;
  bool mPlayingBackwards;
  U32 mLastSaveKey;
};
