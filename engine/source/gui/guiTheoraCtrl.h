// Plays an Ogg Theora video, with its sound track, inside a GUI screen: the current picture is stretched over the
// control; before a video starts, after it ends and without one the control shows its background colour.
#pragma once

#include "core/theoraPlayer.h"
#include "gui/core/guiControl.h"

class GuiTheoraCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiTheoraCtrl();
  ~GuiTheoraCtrl() override;

  DECLARE_CONOBJECT(GuiTheoraCtrl);
  static void initPersistFields();

  /// Starts a video; an empty name only clears done. A video that cannot be opened is reported and counts as done.
  void setFile(const char* fileName);
  void stop();
  F32 getCurrentTime() { return mTheoraTexture.getCurrentTime(); }

  bool onWake() override;
  void onSleep() override;
  void inspectPostApply() override;
  void onRender(Point2I offset, const RectI& updateRect) override;

  bool isDone() const { return mDone; }
  TheoraTexture& getTheoraTexture() { return mTheoraTexture; }

private:
  StringTableEntry mFileName;
  bool mDone = false;
  [[maybe_unused]] bool mStopOnSleep = false; ///< the "stopOnSleep" field; sleeping always stops the video
  ColorI mBackgroundColor{0, 0, 0, 255};
  TheoraTexture mTheoraTexture;
};
