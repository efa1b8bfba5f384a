/*
 * Turns a running time into the frame an animation shows. Starting by name checks the datablock,
 * its frames, image map and time, copies the timing into the controller and runs a zero-length
 * update, so that a frame is ready to draw at once. Later updates move the time, wrap, turn or
 * finish at the end of a pass, then map the time to a list index and fetch that frame's texture
 * and areas. Updates do nothing until an animation has been started. Streams hold names rather
 * than a time position, and loading starts the animation through the same path.
 */
#include "VSX/sprites/vsxAnimationController.h"

#include "VSX/sprites/vsxAnimationDatablock.h"
#include "VSX/common/vsxGeometry.h"
#include "VSX/common/vsxStreamScheme.h"
#include "core/stream.h"
#include "platform/GLFunctionTable.h"

#include <cmath>

namespace {

constexpr U32 kSignature = vsxStreamSignature('2', 'D', 'A', 'C');
constexpr S32 kCurrentVersion = 1;

bool loadVersion1(vsxAnimationController& controller, Stream& stream, int&);
bool saveVersion1(vsxAnimationController& controller, Stream& stream, int&);

const vsxStreamVersion<vsxAnimationController, int> kVersions[] = {
    {1, false, &loadVersion1, &saveVersion1},
};

// The layout depends on the values: a finished controller writes one flag and stops, and the
// previous name is present just when auto-restore is on. loadVersion1 has to branch in the same
// places or it reads the wrong fields.
bool saveVersion1(vsxAnimationController& controller, Stream& stream, int&)
{
  const bool finished = controller.isFinished();
  if (!stream.write(finished))
    return false;
  if (finished)
    return true;
  const bool autoRestore = controller.getAutoRestore();
  if (!stream.write(autoRestore))
    return false;
  if (autoRestore && !vsxWriteStreamString(stream, controller.getLastAnimationName()))
    return false;
  return vsxWriteStreamString(stream, controller.getAnimationName());
}

bool loadVersion1(vsxAnimationController& controller, Stream& stream, int&)
{
  // Read through playAnimation so that the restored state is one the controller can reach by itself; the time
  // position is not stored, so the animation starts again.
  bool finished = true;
  if (!stream.read(finished))
    return false;
  // Nothing more was written for a finished controller, and this one is left as it is.
  if (finished)
    return true;
  bool autoRestore = false;
  if (!stream.read(autoRestore))
    return false;
  char lastName[256] = "";
  if (autoRestore && !vsxReadStreamString(stream, lastName))
    return false;
  char name[256] = "";
  if (!vsxReadStreamString(stream, name))
    return false;
  // The result of the play is not passed on: a name that no longer plays gives a warning, or
  // nothing if empty, and the load still succeeds, so the rest of the stream can be read.
  controller.restoreFromStream(autoRestore ? lastName : nullptr, name, autoRestore);
  return true;
}

/// A name's interned form, "" for none.
StringTableEntry intern(const char* name) { return StringTable::insert(name ? name : ""); }

} // namespace

// Starts finished, which makes isAnimationValid false and updateAnimation a no-op until
// playAnimation succeeds.
vsxAnimationController::vsxAnimationController()
    : mAnimationName(StringTable::insert("")), mLastAnimationName(StringTable::insert("")), mLastFrameIndex(0),
      mCurrentFrameIndex(0), mFramePixelArea{0, 0, 0, 0}, mMaxFrameIndex(0), mAnimationTime(0.0f),
      mAnimationTimeModulo(0.0f), mTotalTime(0.0f), mFrameInterval(0.0f), mAutoRestore(false), mFinished(true),
      mLastInvalidFrame(0), mPlayingBackwards(false), mLastSaveKey(1)
{
}

vsxAnimationController::~vsxAnimationController()
{
  mFrameTexture = TextureHandle();
  mImageMapRef.release();
  mAnimation = nullptr;
}

bool vsxAnimationController::hasAnimation() const { return !mAnimation.isNull() && mAnimation->getImageMap(); }

bool vsxAnimationController::isAnimationValid() const { return !mFinished && hasAnimation(); }

S32 vsxAnimationController::getCurrentImageMapFrame() const
{
  if (mAnimation.isNull())
    return 0;
  const Vector<S32>& frames = mAnimation->getFrameList();
  // The datablock's list may have become shorter since the index was chosen, hence the range test.
  return mCurrentFrameIndex < frames.size() ? frames[mCurrentFrameIndex] : 0;
}

bool vsxAnimationController::playAnimation(const char* name, bool autoRestore, S32 frameIndex, bool mergeTime)
{
  // Every refusal stands before the first assignment to a member, so a failed call leaves the
  // running animation alone. A new check belongs in this part too.
  if (!name || !name[0])
    return false;
  vsxAnimationDatablock* animation = nullptr;
  if (!Sim::findObject(name, animation))
    animation = nullptr;
  if (!vsxBaseDatablock::isValidDatablock(animation)) {
    Con::warnf("vsxAnimationController::playAnimation() - Invalid vsxAnimationDatablock datablock (%s)", name);
    return false;
  }
  const Vector<S32>& frames = animation->getFrameList();
  if (frames.empty()) {
    Con::warnf("vsxAnimationController::playAnimation() - Cannot play vsxAnimationDatablock datablock (%s) - "
               "Animation has no frames!",
               name);
    return false;
  }
  if (!vsxBaseDatablock::isValidDatablock(animation->getImageMap())) {
    Con::warnf("vsxAnimationController::playAnimation() - Animation doesn't have a valid imageMap datablock! (%s)",
               name);
    return false;
  }
  // The time field may have been changed since the frame list was built.
  if (!vsxAnimationDatablock::isPlayableTime(animation->mAnimationTime)) {
    Con::warnf("vsxAnimationController::playAnimation() - Invalid animation time (%g) in (%s); it must be above "
               "zero!",
               animation->mAnimationTime, name);
    return false;
  }

  // Stays negative when there is no earlier pass to merge with; the start is then chosen as if
  // mergeTime were off. For example, 2.5 s into a 2 s cycle wraps to 0.5 and gives 0.25, which
  // starts a 4 s forward animation at 1 s.
  F32 mergeFraction = -1.0f;
  if (vsxBaseDatablock::isValidDatablock(mAnimation) && mTotalTime > 0.0f) {
    // The fraction of the pass played so far: the wrapped time, so that a cycling animation that has run for
    // several passes still gives a place within one pass.
    if (mergeTime) {
      F32 wrapped = std::fmod(mAnimationTime, mTotalTime);
      if (wrapped < 0.0f)
        wrapped += mTotalTime;
      mergeFraction = wrapped / mTotalTime;
    }
    // Has to run before mAnimationName is overwritten below; this is the name auto-restore plays.
    mLastAnimationName = mAnimationName;
    mImageMapRef.release();
  }

  const U32 frameCount = frames.size();
  mAnimationName = intern(name);
  mAnimation = animation;
  mImageMapRef.set(animation->getImageMap());
  mPlayingBackwards = animation->mAnimationReverse;
  mMaxFrameIndex = frameCount - 1;
  // The timing is copied, so a change to the datablock's time takes effect at the next play,
  // whereas updateAnimation reads the cycle and ping-pong flags afresh. With 8 frames in 2 s the
  // interval is 0.25 s and the highest index 7.
  mTotalTime = animation->mAnimationTime;
  mFrameInterval = mTotalTime / F32(frameCount);

  F32 start;
  // The start is taken from the first source that applies: the merged fraction, the given frame, a
  // random place, then the datablock's start frame.
  if (mergeTime && mergeFraction >= 0.0f) {
    start = mTotalTime * mergeFraction;
  } else if (frameIndex != -1) {
    if (frameIndex < 0 || U32(frameIndex) > mMaxFrameIndex) {
      Con::warnf("vsxAnimationController::playAnimation() - Specified Start-Frame Invalid! (frame#%d of %d in %s)",
                 frameIndex, S32(mMaxFrameIndex), name);
      // A bad start frame is replaced by 0 rather than refused, because the controller's state has
      // already been changed.
      frameIndex = 0;
    }
    start = F32(frameIndex) * mFrameInterval;
  } else if (animation->mRandomStart) {
    // The factor keeps the start short of the full time, so a random start cannot fall on the end
    // of the pass, in either direction.
    start = vsxGetRandomF(0.0f, 0.999f * mTotalTime);
  } else {
    if (animation->mStartFrame < 0 || U32(animation->mStartFrame) > mMaxFrameIndex) {
      Con::warnf("vsxAnimationController::playAnimation() - Animation Start-Frame Invalid; Starting at frame#0! "
                 "(frame#%d of %d in %s)",
                 animation->mStartFrame, S32(mMaxFrameIndex), name);
      // Written back to the shared datablock, so its other users start at frame 0 as well and the
      // warning does not repeat.
      animation->mStartFrame = 0;
    }
    start = F32(animation->mStartFrame) * mFrameInterval;
  }
  // A reversed animation measures its start from the end: a start of 0.5 s in a 2 s pass becomes
  // 1.5 s.
  mAnimationTime = animation->mAnimationReverse ? mTotalTime - start : start;

  mLastFrameIndex = -1;
  mLastInvalidFrame = 0;
  mAutoRestore = autoRestore;
  // Must be cleared before the update, which refuses a finished controller. The zero step picks
  // the frame, texture and areas without moving the time.
  mFinished = false;
  updateAnimation(0.0f);
  return true;
}

bool vsxAnimationController::updateAnimation(F32 elapsed)
{
  if (!isAnimationValid())
    return false;
  vsxAnimationDatablock* animation = mAnimation;
  const bool pingPong = animation->mAnimationPingPong;

  if (mPlayingBackwards) {
    mAnimationTime -= elapsed;
    // Ping-pong drops any overshoot, so the time rests exactly on an end, which the index choice
    // and the turn further down test for.
    if (pingPong && mAnimationTime < 0.0f)
      mAnimationTime = 0.0f;
  } else {
    mAnimationTime += elapsed;
    if (pingPong && mAnimationTime > mTotalTime)
      mAnimationTime = mTotalTime;
  }

  if (animation->mAnimationCycle) {
    // Wrapped into one pass, however far the time went: a pass shorter than the step would otherwise stay out of
    // range, and a time that only grows loses the precision to advance at all after a few days.
    // (Ping-pong keeps its time within the pass and turns at the ends itself.)
    if (mAnimationTime < 0.0f || (!pingPong && mAnimationTime >= mTotalTime)) {
      // With a 2 s pass, 5.5 becomes 1.5; going backwards, -0.5 stays -0.5 and becomes 1.5 once
      // the total is added.
      mAnimationTime = std::fmod(mAnimationTime, mTotalTime);
      if (mAnimationTime < 0.0f)
        mAnimationTime += mTotalTime;
      // Adding the total to a tiny negative time can round to the total itself, which lies outside
      // the pass.
      if (mAnimationTime >= mTotalTime)
        mAnimationTime = 0.0f;
    }
  } else {
    const bool passEnded =
        (!mPlayingBackwards && mAnimationTime >= mTotalTime) || (mPlayingBackwards && mAnimationTime <= 0.0f);
    // A ping-pong pass ends only on the way back, when the direction differs from the one it began
    // with: a forward one of 2 s turns at 2 s and finishes on reaching 0 again, after about 4 s.
    if (passEnded && (!pingPong || mPlayingBackwards != animation->mAnimationReverse)) {
      mFinished = true;
      if (mAutoRestore) {
        // The previous animation starts again; when that fails the controller stays finished.
        const StringTableEntry previous = mLastAnimationName;
        // Played without auto-restore; otherwise two one-shot animations would keep restoring each
        // other.
        playAnimation(previous, false, -1, false);
        return false;
      }
      // For a forward pass this lands in the middle of the last frame: 2 s with 8 frames gives
      // 1.875, hence index 7. The full time would wrap to 0 in the fmod below and show the first
      // frame.
      mAnimationTime = mTotalTime - mFrameInterval * 0.5f;
    }
  }

  mAnimationTimeModulo = std::fmod(mAnimationTime, mTotalTime);

  S32 index;
  // The ends are picked directly because the wrapped time is 0 at the full time and would select
  // index 0 instead of the last.
  if (pingPong && mAnimationTime >= mTotalTime)
    index = S32(mMaxFrameIndex);
  else if (pingPong && mAnimationTime <= 0.0f)
    index = 0;
  else
    index = S32(mAnimationTimeModulo / mFrameInterval);

  if (index < 0 || U32(index) > mMaxFrameIndex) {
    if (!pingPong) {
      // Remembering the rejected index keeps the same warning from repeating every tick.
      if (index != mLastInvalidFrame)
        Con::warnf("vsxAnimationController::updateAnimation() - Invalid Frame#%d Selected for Animation (%s)", index,
                   mAnimationName);
      mLastInvalidFrame = index;
      return false;
    }
    if (index < 0) {
      index = 0;
      mPlayingBackwards = false;
    } else {
      index = S32(mMaxFrameIndex);
      mPlayingBackwards = true;
    }
  }

  // The datablock may have rebuilt its frame list since the animation started (calculateAnimation from script)
  // and its image map may have been recompiled or have failed: the index and the map are checked as they are now.
  const Vector<S32>& frames = animation->getFrameList();
  vsxImageMapDatablock* map = animation->getImageMap();
  if (U32(index) >= frames.size() || !vsxBaseDatablock::isValidDatablock(map) || map->getFrameCount() == 0) {
    if (index != mLastInvalidFrame)
      Con::warnf("vsxAnimationController::updateAnimation() - Invalid Frame#%d Selected for Animation (%s)", index,
                 mAnimationName);
    mLastInvalidFrame = index;
    // The time has moved on, but the index, texture and areas keep their previous values.
    return false;
  }
  if (mImageMapRef.get() != map)
    mImageMapRef.set(map);

  mCurrentFrameIndex = U32(index);
  const S32 frame = frames[index];
  mFrameTexture = map->getFrameTexture(frame);
  mFrameArea = map->getFrameArea(frame);
  if (const vsxImageMapFrame* record = map->getFrame(frame)) {
    mFramePixelArea[0] = record->dstX;
    mFramePixelArea[1] = record->dstY;
    mFramePixelArea[2] = S32(record->dstWidth);
    mFramePixelArea[3] = S32(record->dstHeight);
  }

  const bool changed = index != mLastFrameIndex;
  mLastFrameIndex = index;

  // The turn comes after the frame has been chosen, so the end frame is shown in this update and
  // the next one moves the other way.
  if (pingPong) {
    if (!mPlayingBackwards && mAnimationTime >= mTotalTime) {
      mPlayingBackwards = true;
      mAnimationTime = mTotalTime;
    } else if (mPlayingBackwards && mAnimationTime <= 0.0f) {
      mPlayingBackwards = false;
      mAnimationTime = 0.0f;
    }
  }
  return changed;
}

void vsxAnimationController::setAnimationFrame(S32 frameIndex)
{
  if (!isAnimationValid()) {
    Con::warnf("vsxAnimationController::setAnimationFrame() - Cannot set frame; animation is finished or is invalid!");
    return;
  }
  // The cast turns a negative index into a very large number, so one comparison rejects both
  // sides: -1 becomes 4294967295.
  if (U32(frameIndex) > mMaxFrameIndex) {
    Con::warnf("vsxAnimationController::setAnimationFrame() - Animation Frame-Index Invalid (frame#%d of %d in %s)",
               frameIndex, S32(mMaxFrameIndex), mAnimationName);
    return;
  }
  // Index 3 at 0.25 s per frame gives 0.75 s, which the zero step maps back to index 3 and loads
  // for drawing.
  mAnimationTime = mFrameInterval * F32(frameIndex);
  updateAnimation(0.0f);
}

void vsxAnimationController::resetTime()
{
  // Moves just the time: the frame shown stays until the next update, and a finished animation
  // stays finished.
  mAnimationTime = (!mAnimation.isNull() && mAnimation->mAnimationReverse) ? mTotalTime : 0.0f;
}

const vsxImageMapFrameArea& vsxAnimationController::bindFrameTexture() const
{
  glBindTexture(GL_TEXTURE_2D, mFrameTexture.getGLName());
  // The reference points into the controller, so the next update that picks a frame changes what
  // it refers to.
  return mFrameArea;
}

void vsxAnimationController::restoreFromStream(const char* lastName, const char* name, bool autoRestore)
{
  // Set before the play: a fresh controller has no earlier animation to record, so this name
  // survives playAnimation and is the one auto-restore returns to.
  if (lastName)
    mLastAnimationName = intern(lastName);
  playAnimation(name, autoRestore, -1, false);
}

bool vsxAnimationController::saveStream(Stream& stream, U32 serialiseKey)
{
  if (serialiseKey == mLastSaveKey)
    return true;
  mLastSaveKey = serialiseKey;
  int unused = 0;
  return vsxSaveVersionedStream(*this, stream, "vsxAnimationController", kSignature, kCurrentVersion, kVersions,
                                unused);
}

bool vsxAnimationController::loadStream(Stream& stream)
{
  int unused = 0;
  return vsxLoadVersionedStream(*this, stream, "vsxAnimationController", kSignature, kVersions, unused);
}
