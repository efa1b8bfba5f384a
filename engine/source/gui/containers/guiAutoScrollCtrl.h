// Credits that scroll by themselves: after a start delay the first child moves up at a fixed speed until its
// bottom has risen above the control's bottom border, then after a reset delay it jumps back to the top and the
// cycle starts again. A child that fits never moves.
#pragma once

#include "gui/controls/guiTickCtrl.h"

class GuiAutoScrollCtrl : public GuiTickCtrl
{
  typedef GuiTickCtrl Parent;

public:
  GuiAutoScrollCtrl();

  DECLARE_CONOBJECT(GuiAutoScrollCtrl);
  static void initPersistFields();

  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void childResized(GuiControl* child) override;
  void onChildRemoved(GuiControl* child) override;
  void onChildAdded(GuiControl* child) override;

  void processTick() override;
  void advanceTime(F32 timeDelta) override;

  /// Puts the child back at the top, as wide as the room between the borders, and restarts the cycle.
  void resetChild(GuiControl* child);

  bool isScrolling() const { return mScrolling; }
  F32 getCurrentTime() const { return mCurrentTime; }

private:
  F32 mStartDelay = 3.0f;
  F32 mResetDelay = 5.0f;
  S32 mChildBorder = 10;
  F32 mScrollSpeed = 1.0f;
  bool mTickCallback = false;

  bool mScrolling = false;
  F32 mCurrentTime = 0.0f;
  F32 mControlPositionY = 0.0f;
  /// resetChild sizes the child, which tells this control again: that nested call does nothing.
  bool mResetting = false;
};
