// The simplest drawable scene object: one frame of an image map over the object's quad, or, with the source
// rectangle switched on, a rectangle of pixels of that frame's texture page.
#pragma once

#include "VSX/sprites/vsxImageMapDatablock.h"
#include "VSX/sprites/vsxQuadBatch.h"
#include "VSX/object/vsxSceneObject.h"

class vsxStaticSprite : public vsxSceneObject
{
  typedef vsxSceneObject Parent;

public:
  vsxStaticSprite();
  ~vsxStaticSprite() override;

  DECLARE_CONOBJECT(vsxStaticSprite);
  static void initPersistFields();

  bool onAdd() override;
  void copyTo(SimObject* object) override;
  void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
  bool getRendersIntoQuadBatch() const override { return vsxQuadBatch::getSpriteBatching(); }
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects, bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  /// Shows a frame of the named image map; false, with a warning (none for an empty name), and nothing changed
  /// when there is no such valid map or no such frame.
  bool setImageMap(const char* name, S32 frame);
  /// Shows another frame of the held image map; false, with a warning, without a map or for a frame it lacks.
  bool setFrame(S32 frame);
  /// The held image map's object name; null without a valid map.
  const char* getImageMapName() const;
  /// Switches the source rectangle on (a rectangle of at least 0.001 x 0.001 pixels) or off (null).
  void setSourceRect(const RectF* rectangle);
  void setUseSourceRect(bool use);
  /// The texture coordinates drawn: the source rectangle's place on the current frame's page, or the frame's.
  void updateTextureCoords();

  vsxImageMapDatablock* getImageMap() const { return mImageMapRef.get(); }
  S32 getFrame() const { return mFrame; }
  bool getUseSourceRect() const { return mUseSourceRect; }
  const RectI& getSourceRect() const { return mSourceRect; }
  S32 getRenderCount() const { return mRenderCount; }
  /// Left, top, right, bottom.
  const F32* getTextureCoords() const { return mTextureCoords; }

private:
  static bool setFieldImageMap(void* object, const char* data);
  static bool setFieldFrame(void* object, const char* data);
  static bool setFieldUseSourceRect(void* object, const char* data);
  static bool setFieldSourceRect(void* object, const char* data);

  vsxImageMapRef mImageMapRef;
  StringTableEntry mImageMapName;
  S32 mFrame;
  bool mUseSourceRect;
  F32 mTextureCoords[4];
  RectI mSourceRect;
  S32 mRenderCount;
};
