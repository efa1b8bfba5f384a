// A splash picture: it fades in from black, stays, fades out to black and then says it is done. A click or a key
// during the fade calls the script method "click" on the control, which splash screens use to skip it.
#pragma once

#include "gui/controls/guiBitmapCtrl.h"

class GuiFadeinBitmapCtrl : public GuiBitmapCtrl
{
  typedef GuiBitmapCtrl Parent;

public:
  DECLARE_CONOBJECT(GuiFadeinBitmapCtrl);
  static void initPersistFields();

  bool onWake() override;
  void onPreRender() override;
  void onMouseDown(const GuiEvent& event) override;
  bool onKeyDown(const GuiEvent& event) override;
  void onRender(Point2I offset, const RectI& updateRect) override;

  /// The black overlay's alpha (0..255) at a time since the wake; sets done once the fade-out is over.
  U32 overlayAlpha(U32 elapsed);
  bool isDone() const { return mDone; }

private:
  S32 mFadeinTime = 1000;
  S32 mWaitTime = 2000;
  S32 mFadeoutTime = 1000;
  bool mDone = false;
  U32 mWakeTime = 0;
};
