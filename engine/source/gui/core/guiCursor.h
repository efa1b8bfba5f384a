// A named cursor bitmap with a hot spot and a render offset (a fraction of the bitmap's size), drawn by the
// canvas at the cursor position.
#pragma once

#include "console/simBase.h"
#include "dgl/gTexManager.h"
#include "math/mPoint.h"

class GuiCursor : public SimObject
{
  typedef SimObject Parent;

public:
  GuiCursor() = default;
  ~GuiCursor() override = default;

  DECLARE_CONOBJECT(GuiCursor);
  static void initPersistFields();

  bool onAdd() override;

  /// Draws the bitmap so that its render offset lands on pos (the canvas passes the cursor minus the hot spot).
  /// The texture loads on the first draw; nothing is drawn when it does not load.
  void render(const Point2I& pos);

  const Point2I& getHotSpot() const { return mHotSpot; }
  const Point2I& getExtent() const { return mExtent; }

  Point2I mHotSpot;
  Point2F mRenderOffset;
  StringTableEntry mBitmapName = nullptr;

private:
  Point2I mExtent = Point2I(1, 1);
  TextureHandle mTextureHandle;
};
