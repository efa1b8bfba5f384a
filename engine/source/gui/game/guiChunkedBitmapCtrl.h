// A large picture (a title screen or a loading backdrop) held as a grid of 256 x 256 texture chunks, stretched
// over the control or tiled at its own size. The chunks are held only while the control is awake.
#pragma once

#include "dgl/gChunkedTexManager.h"
#include "gui/core/guiControl.h"

class GuiChunkedBitmapCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiChunkedBitmapCtrl();

  DECLARE_CONOBJECT(GuiChunkedBitmapCtrl);
  static void initPersistFields();

  /// Takes another picture: an awake control sleeps, takes the name and wakes again.
  void setBitmap(const char* name);

  bool onWake() override;
  void onSleep() override;
  void onRender(Point2I offset, const RectI& updateRect) override;

  const ChunkedTextureHandle& getTexture() const { return mTexHandle; }

  /// Draws the chunked picture stretched into the rectangle; nothing for an empty or zero-sized picture.
  static void renderRegion(const ChunkedTextureHandle& texture, const RectI& rect);

private:
  StringTableEntry mBitmapName;
  bool mUseVariable = false;
  bool mTile = false;
  ChunkedTextureHandle mTexHandle;
};
