// A scene object that shows one animated 3D shape (a ".dts" file) inside a 2D scene.
//
// The object owns a shape instance and at most one animation thread on it. Each tick it advances the thread,
// animates the instance, raises "onAnimationTrigger" for every trigger state that fired (while triggers are
// active) and spins the shape by its angular velocity; the object itself never turns within the scene. Each frame
// it draws the shape with an orthographic projection into the screen rectangle its quad covers in the scene window,
// over what the scene has drawn so far.
//
// Axis order: script values arrive as x, y, z and are kept as (x, z, y), so the script's y is the screen's
// vertical axis and its z the depth. Rotations and angular velocities arrive in degrees and are kept in radians.
// Fields and getters show the kept triple as it is.
#pragma once

#include "VSX/object/vsxSceneObject.h"
#include "core/stringTable.h"
#include "math/mPoint.h"
#include "math/mQuat.h"

#include <vector>

class TSShapeInstance;
class TSThread;

class vsxShape3D : public vsxSceneObject
{
  typedef vsxSceneObject Parent;

public:
  vsxShape3D();
  ~vsxShape3D() override;

  DECLARE_CONOBJECT(vsxShape3D);
  static void initPersistFields();

  void onRemove() override;
  void copyTo(SimObject* object) override;
  void integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats) override;
  void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects, bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  // ---- shape and animation ----
  /// Replaces the shape by the one in the file; false (and no shape) when it does not load.
  bool setShape(const char* fileName);
  void destroyShape();
  /// Stored and applied at the next draw; refused with a message without a shape or outside the ranges.
  bool setDetailLevel(S32 detailLevel, F32 intraDetailLevel);
  bool playAnimation(const char* sequenceName, F32 startPosition, F32 transitionTime);
  bool playAnimationSequence(S32 sequenceIndex, F32 startPosition, F32 transitionTime);
  bool setTimeScale(F32 timeScale);
  bool setTriggerActive(bool active);
  /// Every named material shows the image "<shape folder>/<skinSet>/<skinName>[.<material extension>]".
  bool setSkin(const char* skinSet, const char* skinName);
  /// The image files the shape's textures come from.
  void getTextureFileList(std::vector<StringTableEntry>& list);

  // ---- orientation and placement, in stored order (x, z, y) ----
  void setShapeRotation(const Point3F& radians);
  void setShapeAngularVelocity(const Point3F& radiansPerSecond);
  void setShapeOffset(const Point3F& offset);
  /// Refused with a warning when a component is not above 0.
  bool setShapeScale(const Point3F& scale);

  // ---- state ----
  StringTableEntry getShapeFileName() const { return mShapeFileName; }
  TSShapeInstance* getShapeInstance() const { return mShapeInstance; }
  TSThread* getAnimationThread() const { return mAnimationThread; }
  StringTableEntry getAnimationName() const { return mAnimationName; }
  S32 getDetailLevel() const { return mDetailLevel; }
  F32 getIntraDetailLevel() const { return mIntraDetailLevel; }
  const QuatF& getRotationQuat() const { return mRotation; }
  const Point3F& getShapeRotation() const { return mRotationAngles; }
  const Point3F& getShapeAngularVelocity() const { return mAngularVelocity; }
  bool getAngularVelocityActive() const { return mAngularVelocityActive; }
  bool getTriggerActive() const { return mTriggerActive; }
  const Point3F& getShapeOffset() const { return mOffset; }
  const Point3F& getShapeScale() const { return mScale; }
  /// Sets the quaternion directly (scene files keep it rather than the angles).
  void setRotationQuat(const QuatF& rotation) { mRotation = rotation; }

  /// The screen rectangle of a quad whose window corners are the given points, in whole pixels: each coordinate
  /// is clamped to a range an integer holds (NaN counts as 0) before it is truncated.
  static void windowPointToPixels(const Point2F& point, S32& x, S32& y);

private:
  static bool setFieldShape(void* object, const char* data);
  static bool setFieldAnimation(void* object, const char* data);
  static bool setFieldDetailLevel(void* object, const char* data);
  static bool setFieldIntraDetailLevel(void* object, const char* data);
  static bool setFieldAngularVelocity(void* object, const char* data);
  static bool setFieldOffset(void* object, const char* data);
  static bool setFieldRotation(void* object, const char* data);
  static bool setFieldScale(void* object, const char* data);

  /// Raises "onAnimationTrigger" for every trigger state that is set, clearing each; false when the object is
  /// gone afterwards.
  bool raiseTriggers();
  /// Draws the shape into the screen rectangle (GL state saved and restored around it).
  void renderShape();

  StringTableEntry mShapeFileName;
  /// The folder the loaded shape file lies in (skins and texture files are found there).
  StringTableEntry mShapeDirectory;
  TSShapeInstance* mShapeInstance;
  TSThread* mAnimationThread;
  StringTableEntry mAnimationName;
  S32 mDetailLevel;
  F32 mIntraDetailLevel;
  QuatF mRotation;
  Point3F mRotationAngles;
  Point3F mAngularVelocity;
  bool mAngularVelocityActive;
  bool mTriggerActive;
  Point3F mOffset;
  Point3F mScale;
};
