// A text edit that holds a number: its right-hand 14 pixels hold an up and a down arrow that step the value by
// an increment, holding an arrow repeats faster and faster, and dragging the mouse above or below the control
// changes the value continuously. The value stays within a range and is shown through a format. Typing,
// selection, focus, history and callbacks are the text edit's.
#pragma once

#include "gui/controls/guiTextEditCtrl.h"
#include "math/mPoint.h"

class GuiTextEditSliderCtrl : public GuiTextEditCtrl
{
  typedef GuiTextEditCtrl Parent;

public:
  enum : S32
  {
    ArrowZoneWidth = 14,
    RepeatDelayMs = 750,
    DragDistance = 100, ///< pixels from the control's edge at which a drag reaches full speed
  };
  enum HitZone : U8
  {
    None,
    Slider,
    ArrowUp,
    ArrowDown,
  };

  GuiTextEditSliderCtrl();
  ~GuiTextEditSliderCtrl() override;

  DECLARE_CONOBJECT(GuiTextEditSliderCtrl);
  static void initPersistFields();

  /// Parses the text as a number (0 when it is none), clamps it and shows it through the format.
  void setText(const char* text) override;
  using GuiTextEditCtrl::setText;

  void onRender(Point2I offset, const RectI& updateRect) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onMouseUp(const GuiEvent& event) override;

  F32 getValue() const { return mValue; }
  F32 getRate() const { return mIncCounterRate; }
  HitZone getHitZone() const { return mTextAreaHit; }

  /// The format a value is shown with: the given one when it holds exactly one floating-point conversion (and
  /// nothing else but "%%"), otherwise "%3.2f".
  static const char* safeFormat(const char* format);

private:
  void checkRange();
  void showValue();
  /// The value of the text as it stands, read at each press.
  F32 valueOfText();

  Point2F mRange;
  F32 mIncAmount = 1.0f;
  F32 mValue = 0.0f;
  F32 mIncCounter = 0.0f;
  F32 mIncCounterRate = 0.0f;
  StringTableEntry mFormat;
  U32 mMouseDownTime = 0;
  HitZone mTextAreaHit = None;
};
