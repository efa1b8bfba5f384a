// A colour chooser. By its display mode it draws a plain swatch of its base colour, a hue bar, a hue bar with a
// brightness ramp, a blend square running from white and the base colour at the top to black at the bottom, or
// an alpha ramp, with a selector the user moves over it. The picked colour is not computed: after the control
// has drawn itself it reads the pixel under the selector back from the frame buffer, so whatever is drawn there
// is the colour. In dropper mode it draws nothing and the selector follows the mouse over whatever lies beneath.
#pragma once

#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiColorPickerCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  enum PickMode : S32
  {
    pPallet = 0,
    pHorizColorRange,
    pVertColorRange,
    pHorizColorBrightnessRange,
    pVertColorBrightnessRange,
    pBlendColorRange,
    pHorizAlphaRange,
    pVertAlphaRange,
    pDropperBackground,
  };

  GuiColorPickerCtrl();
  DECLARE_CONOBJECT(GuiColorPickerCtrl);
  static void initPersistFields();

  void onRender(Point2I offset, const RectI& updateRect) override;
  /// The picked colour (the base colour in Pallet mode) as four numbers.
  const char* getScriptValue() override;
  /// Up to four numbers into the base colour; components the text leaves out keep their values.
  void setScriptValue(const char* value) override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseMove(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onMouseEnter(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;

  /// Moves the selector, clamped into the pickable area, and has the next frame read the colour under it.
  void setSelectorPos(const Point2I& pos);
  const Point2I& getSelectorPos() const { return mSelectorPos; }
  /// The next frame reads the colour under the selector again.
  void updateColor() { mPositionChanged = true; }

  const ColorF& getPickColor() const { return mPickColor; }
  const ColorF& getBaseColor() const { return mBaseColor; }
  S32 getDisplayMode() const { return mDisplayMode; }

private:
  void renderColorBox(const RectI& bounds);
  /// The selector's lines: a horizontal one (kind 0) or a vertical one (kind 1) through the point, with a gap.
  void drawSelector(const RectI& bounds, const Point2I& selector, S32 kind);

  ColorF mPickColor{0.0f, 0.0f, 0.0f, 1.0f};
  ColorF mBaseColor{1.0f, 0.0f, 1.0f, 1.0f};
  S32 mDisplayMode = pPallet;
  Point2I mSelectorPos{0, 0};
  bool mPositionChanged = false;
  [[maybe_unused]] bool mMouseOver = false; ///< set by mouse enter and leave, kept for derived controls
  bool mMouseDown = false;
  bool mActionOnMove = false;
  S32 mSelectorGap = 1;
};
