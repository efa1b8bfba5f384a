// A canvas that can lay a distorted copy of the previous frame over each new one for a short time: the screen is
// copied into a dynamic texture and drawn back through a 16 x 12 vector field whose texture points are shifted a
// little to the side, so that the shift grows with every copy. Otherwise it behaves exactly like the canvas.
#pragma once

#include "dgl/dynamicTexture.h"
#include "gui/core/guiCanvas.h"
#include "math/mColor.h"
#include "platform/tickable.h"

class GuiEffectCanvas : public GuiCanvas, public ITickable
{
  typedef GuiCanvas Parent;

public:
  enum
  {
    /// How many ticks the overlay lasts once started.
    EffectTicks = 101,
  };

  GuiEffectCanvas();
  DECLARE_CONOBJECT(GuiEffectCanvas);

  /// Fits the dynamic texture to the canvas and spreads the vector field over the part of it in use.
  virtual void rebuildVectorField();

  /// Draws the frame like the canvas, then the overlay while the effect runs, and swaps only a frame it drew.
  void renderFrame(bool preRenderOnly, bool bufferSwap = true) override;
  void setContent(GuiControl* control) override;

  void processTick() override;
  void interpolateTick(F32 delta) override { (void)delta; }
  void advanceTime(F32 timeDelta) override { (void)timeDelta; }

  /// Starts the overlay at the next frame.
  void requestEffectStart() { mStartRequested = true; }
  bool isEffectActive() const { return mEffectActive; }
  bool isCopyRequested() const { return mCopyRequested; }
  U32 getTickCounter() const { return mTickCounter; }
  const VectorField& getVectorField() const { return mVectorField; }
  const DynamicTexture& getDynamicTexture() const { return mDynamicTexture; }

private:
  void drawOverlay();

  bool mEffectActive = false;
  bool mCopyRequested = false;
  bool mStartRequested = false;
  U32 mTickCounter = 0;
  VectorField mVectorField;
  DynamicTexture mDynamicTexture;
  ColorF mTint{1.0f, 0.0f, 0.0f, 1.0f};
  Point2I mLastWindowSize;
};
