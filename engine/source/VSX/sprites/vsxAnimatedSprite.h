// A scene object that plays frame animations over its quad: it advances its animation controller every tick,
// draws the current frame and tells scripts when an animation starts ("onAnimationStart"), ends
// ("onAnimationEnd", in the tick after the one it finished in) and, on request, when the frame changes
// ("onFrameChange" with the frame-list index).
#pragma once

#include "VSX/sprites/vsxAnimationController.h"
#include "VSX/sprites/vsxQuadBatch.h"
#include "VSX/object/vsxSceneObject.h"

class vsxAnimatedSprite : public vsxSceneObject
{
  typedef vsxSceneObject Parent;

public:
  vsxAnimatedSprite();
  ~vsxAnimatedSprite() override;

  DECLARE_CONOBJECT(vsxAnimatedSprite);
  static void initPersistFields();

  bool onAdd() override;
  void copyTo(SimObject* object) override;
  void integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats) override;
  void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
  bool getRendersIntoQuadBatch() const override { return vsxQuadBatch::getSpriteBatching(); }
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects, bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  /// Starts an animation (see vsxAnimationController::playAnimation) and raises "onAnimationStart" when it does.
  bool playAnimation(const char* name, bool autoRestore, S32 frameIndex, bool mergeTime);

  vsxAnimationController& getAnimationController() { return mAnimationController; }
  const vsxAnimationController& getAnimationController() const { return mAnimationController; }
  bool getAnimationEndNotified() const { return mAnimationEndNotified; }
  void setFrameChangeCallback(bool enabled) { mFrameChangeCallback = enabled; }
  bool getFrameChangeCallback() const { return mFrameChangeCallback; }

private:
  static bool setFieldAnimationName(void* object, const char* data);
  static const char* getFieldAnimationName(void* object, const char* data);

  vsxAnimationController mAnimationController;
  bool mAnimationEndNotified;
  bool mFrameChangeCallback;
  /// The field's storage; the field always reads the controller's name.
  StringTableEntry mAnimationNameField;
};
