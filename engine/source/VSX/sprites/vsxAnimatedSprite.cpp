// This folder: Image maps, animations, static, animated and chunked sprites, scrollers and the quad batch they draw through.
#include "VSX/sprites/vsxAnimatedSprite.h"

#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/sprites/vsxSpriteDraw.h"
#include "VSX/common/vsxStreamScheme.h"
#include "platform/platformStrings.h"

IMPLEMENT_CONOBJECT(vsxAnimatedSprite);

namespace {

constexpr U32 kSignature = vsxStreamSignature('2', 'D', 'A', 'S');
constexpr S32 kCurrentVersion = 4;

// One context serves both directions: saving fills in the key and leaves endNotified null, loading
// passes a pointer and a key of 0. A load function may therefore write through endNotified, but a
// save function must not touch it.
struct Context
{
  U32 key;
  bool* endNotified;
};

// Reads just the flag. The controller's data, which saveVersion4 writes directly after it, is left
// in the stream for loadStream to read once the base state has been applied.
bool loadVersion4(vsxAnimatedSprite&, Stream& stream, Context& context) { return stream.read(*context.endNotified); }

bool saveVersion4(vsxAnimatedSprite& sprite, Stream& stream, Context& context)
{
  return stream.write(sprite.getAnimationEndNotified()) &&
         sprite.getAnimationController().saveStream(stream, context.key);
}

const vsxStreamVersion<vsxAnimatedSprite, Context> kVersions[] = {
    {4, false, &loadVersion4, &saveVersion4},
};

vsxAnimatedSprite* self(void* object) { return static_cast<vsxAnimatedSprite*>(object); }

} // namespace

// The end counts as already notified because a new controller starts out finished; with false
// here, the first tick of a sprite that has played nothing would raise onAnimationEnd.
vsxAnimatedSprite::vsxAnimatedSprite()
    : mAnimationEndNotified(true), mFrameChangeCallback(false), mAnimationNameField(StringTable::insert(""))
{
}

vsxAnimatedSprite::~vsxAnimatedSprite() = default;

// Returns false whether or not the animation started, so the result says nothing about success.
bool vsxAnimatedSprite::setFieldAnimationName(void* object, const char* data)
{
  // Before registration (inside new {}) this plays the animation but raises no script callback: the object has
  // no namespace yet, and script must not see it half built.
  self(object)->playAnimation(data, false, -1, false);
  return false;
}

const char* vsxAnimatedSprite::getFieldAnimationName(void* object, const char*)
{
  return self(object)->mAnimationController.getAnimationName();
}

void vsxAnimatedSprite::initPersistFields()
{
  addProtectedField("animationName", TypeString, Offset(mAnimationNameField, vsxAnimatedSprite),
                    &setFieldAnimationName, &getFieldAnimationName);
  Parent::initPersistFields();
}

bool vsxAnimatedSprite::onAdd() { return Parent::onAdd(); }

bool vsxAnimatedSprite::playAnimation(const char* name, bool autoRestore, S32 frameIndex, bool mergeTime)
{
  // Arms the end callback for the new animation: integrateObject raises onAnimationEnd once when
  // it finds the controller finished with this flag clear.
  mAnimationEndNotified = false;
  if (!mAnimationController.playAnimation(name, autoRestore, frameIndex, mergeTime))
    return false;
  // callScript skips objects that are not registered (a field set inside new {}) and methods script lacks.
  callScript("onAnimationStart");
  return true;
}

// The target starts the same animation by name, without auto-restore or a start frame, so the
// source's time position does not carry over. The test against this keeps a self-copy from
// restarting the animation.
void vsxAnimatedSprite::copyTo(SimObject* object)
{
  Parent::copyTo(object);
  vsxAnimatedSprite* target = dynamic_cast<vsxAnimatedSprite*>(object);
  if (target && target != this)
    target->playAnimation(mAnimationController.getAnimationName(), false, -1, false);
}

void vsxAnimatedSprite::integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats)
{
  // The guard has to exist before the parent's step, which may end with this sprite deleted; after
  // that no member may be read.
  DeleteGuard guard(this);
  Parent::integrateObject(sceneTime, elapsed, stats);
  if (guard.isNull())
    return;

  if (mAnimationController.isFinished()) {
    if (!mAnimationEndNotified) {
      // Set before the callback, because the script may start another animation, which clears the
      // flag again; setting it afterwards would suppress that animation's end. Nothing is touched
      // after the call, so the script may also delete the sprite.
      mAnimationEndNotified = true;
      Con::executef(this, 1, "onAnimationEnd");
    }
    return;
  }
  // Reached while unfinished but without a datablock or image map: the sprite stands still and
  // raises no end callback.
  if (!mAnimationController.isAnimationValid())
    return;
  // The start frame is not reported, since playAnimation has already run an update that recorded
  // it. A successful auto-restore happens inside this call, which then returns false with the
  // controller playing again, so it raises neither onAnimationEnd nor onAnimationStart.
  const bool changed = mAnimationController.updateAnimation(elapsed);
  if (mFrameChangeCallback && changed) {
    // Large enough for any S32: at most 11 characters with the sign, plus the terminator.
    char frame[16];
    Platform::formatString(frame, sizeof(frame), "%d", S32(mAnimationController.getCurrentFrameIndex()));
    callScript("onFrameChange", 1, frame);
  }
}

void vsxAnimatedSprite::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
  // Tests hasAnimation rather than isAnimationValid, so a finished animation keeps showing its
  // last frame.
  if (!mAnimationController.hasAnimation())
    return;
  // A map that failed a recompile or lost its pages shows nothing rather than a stale page.
  vsxImageMapDatablock* map = mAnimationController.getImageMap();
  if (vsxBaseDatablock::isValidDatablock(map) && !mAnimationController.getFrameTexture().isNull()) {
    const vsxImageMapFrameArea& area = mAnimationController.getFrameArea();
    const F32 coords[4] = {area.left, area.top, area.right, area.bottom};
    vsxDrawSpriteQuad(*this, mAnimationController.getFrameTexture(), coords);
  }
  // The quad may still be waiting in the batch, so it is flushed before the parent draws;
  // otherwise it could land on top of the overlays.
  vsxFlushSpritesBeforeOverlays(*this);
  Parent::renderObject(viewPort, viewIntersection);
}

bool vsxAnimatedSprite::saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex)
{
  // Tested before the parent writes, so a repeated key adds neither a second base record nor a
  // second animation record.
  if (serialiseKey == getLastSaveKey())
    return true;
  if (!Parent::saveStream(stream, serialiseKey, serialiseIndex))
    return false;
  Context context{serialiseKey, nullptr};
  return vsxSaveVersionedStream(*this, stream, "vsxAnimatedSprite", kSignature, kCurrentVersion, kVersions, context);
}

bool vsxAnimatedSprite::loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                                   bool copying)
{
  // The base record and the flag are read into locals first, so a stream that fails in either
  // leaves the sprite unchanged.
  vsxSceneObjectStreamRecord base;
  bool endNotified = true;
  Context context{0, &endNotified};
  if (!readSceneObjectStream(stream, base) ||
      !vsxLoadVersionedStream(*this, stream, "vsxAnimatedSprite", kSignature, kVersions, context))
    return false;
  DeleteGuard guard(this);
  if (!applySceneObjectStream(base, sceneGraph, loadedObjects, copying) || guard.isNull())
    return false;
  // The controller loads itself without going through the sprite's playAnimation, so loading
  // raises no onAnimationStart and does not clear this flag. A sprite saved after its end was
  // notified therefore does not notify it again.
  mAnimationEndNotified = endNotified;
  return mAnimationController.loadStream(stream);
}

// ---- script methods --------------------------------------------------------------------------------------------

ConsoleMethod(vsxAnimatedSprite, setFrameChangeCallback, void, 3, 3,
              "(enabled) - Raises onFrameChange(frame) whenever the shown frame changes.")
{
  object->setFrameChangeCallback(Platform::parseBool(argv[2]));
}

ConsoleMethod(vsxAnimatedSprite, setAnimationFrame, void, 3, 3, "(frame) - Jumps to an index of the frame list.")
{
  // The controller records the new index during the jump, so the jump itself raises no
  // onFrameChange.
  object->getAnimationController().setAnimationFrame(Platform::parseInt(argv[2]));
}

ConsoleMethod(vsxAnimatedSprite, getIsAnimationFinished, bool, 2, 2, "() - Whether the animation has ended.")
{
  return object->getAnimationController().isFinished();
}

ConsoleMethod(vsxAnimatedSprite, getAnimationName, const char*, 2, 2, "() - The name of the animation playing.")
{
  return object->getAnimationController().getAnimationName();
}

ConsoleMethod(vsxAnimatedSprite, getAnimation, const char*, 2, 2, "() - The name of the animation playing.")
{
  return object->getAnimationController().getAnimationName();
}

ConsoleMethod(vsxAnimatedSprite, getAnimationFrame, S32, 2, 2, "() - The index into the animation's frame list.")
{
  // This is a position in the list, not an image map frame: with the list 4 5 6, the second entry
  // gives 1, not 5.
  return S32(object->getAnimationController().getCurrentFrameIndex());
}

ConsoleMethod(vsxAnimatedSprite, getAnimationTime, F32, 2, 2, "() - The time position in the animation.")
{
  return object->getAnimationController().getAnimationTime();
}

ConsoleMethod(vsxAnimatedSprite, setAnimation, void, 3, 3, "(animationName) - Plays an animation.")
{
  object->playAnimation(argv[2], false, -1, false);
}

ConsoleMethod(vsxAnimatedSprite, playAnimation, bool, 3, 6,
              "(animationName, [autoRestore], [frameIndex], [mergeTime]) - Plays an animation.")
{
  // The script arguments start at argv[2], so argc is two more than their number: a call with a
  // name, autoRestore and frameIndex has argc 5 and leaves mergeTime false.
  const bool autoRestore = argc > 3 ? Platform::parseBool(argv[3]) : false;
  const S32 frameIndex = argc > 4 ? Platform::parseInt(argv[4]) : -1;
  const bool mergeTime = argc > 5 ? Platform::parseBool(argv[5]) : false;
  return object->playAnimation(argv[2], autoRestore, frameIndex, mergeTime);
}
