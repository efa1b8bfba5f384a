// A slider over a floating-point range, horizontal when at least as wide as high, with inner tick marks that
// clicks and drags snap to (unless Shift is held). Its value follows the bound variable; every change evaluates
// AltCommand, letting go evaluates Command, and dragging raises "onMouseDragged". It draws lines and a raised
// thumb, or caps, track and thumb from its profile's bitmap array when that has more than four pieces; a slider
// tall enough prints its value under the thumb.
#pragma once

#include "gui/core/guiControl.h"

class GuiSliderCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiSliderCtrl();

  DECLARE_CONOBJECT(GuiSliderCtrl);
  static void initPersistFields();

  /// Snaps (when asked and there are two ticks or more), clamps, places the thumb, writes the bound variable,
  /// repaints and, unless quiet, evaluates AltCommand.
  void setValue(F32 value, bool snap = false, bool quiet = false);
  F32 getValue() const { return mValue; }
  const RectI& getThumb() const { return mThumb; }
  bool isDepressed() const { return mDepressed; }
  bool isDisplayingValue() const { return mDisplayValue; }
  /// The value under a point in the slider's own coordinates.
  F32 valueAt(const Point2I& localPoint) const;

  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void setScriptValue(const char* value) override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onMouseEnter(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;

protected:
  bool isVertical() const { return mBounds.extent.x < mBounds.extent.y; }
  /// The tick count the drawing uses: at least 0 and at most the track's length in pixels.
  S32 drawnTicks(S32 trackLength) const;
  void renderLines(Point2I offset);
  void renderBitmaps(Point2I offset);
  void renderValueText(Point2I offset);

  Point2F mRange;
  S32 mTicks = 10;
  F32 mValue = 0.5f;
  RectI mThumb;
  S32 mThumbLength = 8;
  S32 mThumbBreadth = 20;
  S32 mShiftPoint = 5;
  S32 mShiftExtent = 10;
  bool mDisplayValue = false;
  bool mDepressed = false;
  bool mMouseOver = false;
  bool mHasBitmap = false;
};
