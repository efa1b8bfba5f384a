// A scene object that fills its quad with the one frame of a FULL-mode image map, repeated a given number of
// times across and down, and slides the image inside the quad at a speed in world units per second: parallax
// backgrounds, flowing water. The texture offset moves every tick and is interpolated between ticks.
#pragma once

#include "VSX/sprites/vsxImageMapDatablock.h"
#include "VSX/object/vsxSceneObject.h"

class vsxScroller : public vsxSceneObject
{
  typedef vsxSceneObject Parent;

public:
  vsxScroller();
  ~vsxScroller() override;

  DECLARE_CONOBJECT(vsxScroller);
  static void initPersistFields();

  bool onAdd() override;
  void copyTo(SimObject* object) override;
  void interpolateTick(F32 delta) override;
  void integrateObject(F32 sceneTime, F32 elapsed, vsxDebugStats* stats) override;
  void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects, bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  /// The FULL-mode image map of that name; refused with a warning otherwise.
  void setImageMap(const char* name);
  /// The held image map's name, or null.
  const char* getImageMapName() const;
  /// Copies across and down (at least 0.0001 each; a value not above zero warns).
  void setRepeat(F32 repeatX, F32 repeatY);
  /// Scroll speed in world units per second.
  void setScroll(F32 scrollX, F32 scrollY);
  /// Texture offset given in world units along the quad.
  void setScrollPosition(F32 x, F32 y);
  /// One axis of it; the other axis's texture offset stays as it is.
  void setScrollPositionX(F32 x);
  void setScrollPositionY(F32 y);
  /// Draw this part of the source image (pixels) instead of the whole frame; none (or an empty one) draws the frame.
  void setSourceRect(const RectI* rect);
  void updateTextureCoords();
  void resetTickPositions();
  void updateTickPositions();

  vsxImageMapDatablock* getImageMap() const { return mImageMapRef.get(); }
  F32 getRepeatX() const { return mRepeatX; }
  F32 getRepeatY() const { return mRepeatY; }
  F32 getScrollX() const { return mScrollX; }
  F32 getScrollY() const { return mScrollY; }
  F32 getScrollPositionX() const { return mScrollPositionX; }
  F32 getScrollPositionY() const { return mScrollPositionY; }
  const Point2F& getRenderPosition() const { return mRenderPosition; }
  bool getUseSourceRect() const { return mUseSourceRect; }
  const RectI& getSourceRect() const { return mSourceRect; }
  /// Left, top, right, bottom texture coordinates of the source rectangle.
  void getTextureCoords(F32& left, F32& top, F32& right, F32& bottom) const
  {
    left = mTextureLeft, top = mTextureTop, right = mTextureRight, bottom = mTextureBottom;
  }

private:
  static bool setFieldImageMap(void* object, const char* data);
  static bool setFieldRepeatX(void* object, const char* data);
  static bool setFieldRepeatY(void* object, const char* data);
  static bool setFieldScrollX(void* object, const char* data);
  static bool setFieldScrollY(void* object, const char* data);
  static bool setFieldScrollPositionX(void* object, const char* data);
  static bool setFieldScrollPositionY(void* object, const char* data);
  static bool setFieldUseSourceRect(void* object, const char* data);
  static bool setFieldSourceRect(void* object, const char* data);

  F32 mRepeatX, mRepeatY;
  F32 mScrollX, mScrollY;
  vsxImageMapRef mImageMapRef;
  StringTableEntry mImageMapName;
  F32 mScrollPositionX, mScrollPositionY;
  Point2F mTickStartPosition;
  Point2F mTickEndPosition;
  Point2F mRenderPosition;
  bool mUseSourceRect;
  F32 mTextureLeft, mTextureTop, mTextureRight, mTextureBottom;
  RectI mSourceRect;
};
