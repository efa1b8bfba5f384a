// A control that shows one image file, stretched over the control or tiled from a scroll offset.
#pragma once

#include "dgl/gTexManager.h"
#include "gui/core/guiControl.h"

class GuiBitmapCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiBitmapCtrl();
  ~GuiBitmapCtrl() override;

  DECLARE_CONOBJECT(GuiBitmapCtrl);
  static void initPersistFields();

  /// Takes the image file (an empty name shows none) and repaints; the control keeps its size.
  void setBitmap(const char* name);
  /// The tiling offset: the point plus half the bitmap's size, each wrapped into 0..255.
  void setValue(S32 x, S32 y);

  void inspectPostApply() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;

  StringTableEntry getBitmapName() const { return mBitmapName; }
  const Point2I& getStartPoint() const { return mStartPoint; }
  const TextureHandle& getTexture() const { return mTextureHandle; }

protected:
  StringTableEntry mBitmapName;
  TextureHandle mTextureHandle;
  Point2I mStartPoint;
  bool mWrap = false;

private:
  static bool setBitmapField(void* object, const char* data);
};
