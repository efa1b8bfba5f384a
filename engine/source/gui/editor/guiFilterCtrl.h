// An editor for a response curve: a row of evenly spaced knots, each a value from 0 to 1, that the user drags up
// and down; the smooth curve through them is drawn and scripts read and write the knot values.
#pragma once

#include "core/tVector.h"
#include "gui/core/guiControl.h"

class GuiFilterCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  enum : S32
  {
    /// Knot counts are kept within these bounds: a curve needs two ends, and the value text of the most knots
    /// fits the 512-byte result.
    MinKnots = 2,
    MaxKnots = 63,
  };

  GuiFilterCtrl();

  DECLARE_CONOBJECT(GuiFilterCtrl);
  static void initPersistFields();

  /// Places every knot on the diagonal from 0 at the left to 1 at the right.
  void identity();
  /// Replaces the knots (at most MaxKnots of them are taken); "controlPoints" becomes their count.
  void set(const F32* values, U32 count);
  /// The curve's value at t from 0 to 1 (Catmull-Rom through the knots, clamped to 0..1).
  F32 getValue(F32 t) const;
  const Vector<F32>& getKnots() const { return mFilter; }
  S32 getControlPoints() const { return mControlPoints; }

  bool onWake() override;
  void onPreRender() override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onMouseUp(const GuiEvent& event) override;
  void onRender(Point2I offset, const RectI& updateRect) override;

private:
  /// Brings the knot list to "controlPoints" knots (within the bounds), resetting it to the diagonal; whether it
  /// changed.
  bool fitKnotCount();
  /// The knot's value from a local y.
  void setKnotFromY(S32 y);

  S32 mControlPoints = 7;
  Vector<F32> mFilter;
  S32 mCurKnot = 0;
};
