/*
 * Waking opens the file named by the field, each render asks the player for its current picture,
 * and sleeping stops playback. The done flag ties these together: setFile clears it, and a failed
 * open, a stop, or a render that finds the player ready but no longer playing sets it. The natural
 * end of a video is therefore noticed only when the control is drawn.
 */
#include "gui/guiTheoraCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiTheoraCtrl);

GuiTheoraCtrl::GuiTheoraCtrl()
{
  mFileName = StringTable::insert("");
}

GuiTheoraCtrl::~GuiTheoraCtrl()
{
  mTheoraTexture.stop();
}

void GuiTheoraCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("Playback");
  addField("theoraFile", TypeFilename, Offset(mFileName, GuiTheoraCtrl));
  addField("done", TypeBool, Offset(mDone, GuiTheoraCtrl));
  addField("stopOnSleep", TypeBool, Offset(mStopOnSleep, GuiTheoraCtrl));
  addField("backgroundColor", TypeColorI, Offset(mBackgroundColor, GuiTheoraCtrl));
  endGroup("Playback");
}

void GuiTheoraCtrl::setFile(const char* fileName)
{
  mDone = false;
  if (!fileName || !*fileName)
    return;
  if (!mTheoraTexture.setFile(fileName, true))
  {
    // Nothing will ever play: a screen that waits for the video to end must not wait for ever.
    Con::warnf("GuiTheoraCtrl: could not play the video \"%s\".", fileName);
    mDone = true;
  }
}

void GuiTheoraCtrl::stop()
{
  mTheoraTexture.stop();
  mDone = true;
}

bool GuiTheoraCtrl::onWake()
{
  // Taken before the base wakes, so that it spans that call. If it no longer holds afterwards, the
  // members below are left alone and the wake still counts as successful.
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  // A player that is already ready keeps its video. Opening the file also clears the done flag
  // that the last sleep set.
  if (!mTheoraTexture.isReady())
    setFile(mFileName);
  return true;
}

void GuiTheoraCtrl::onSleep()
{
  // The script's "onSleep", raised by the base, may delete the control.
  SimObjectPtr<GuiControl> self(this);
  Parent::onSleep();
  if (!self)
    return;
  stop();
}

void GuiTheoraCtrl::inspectPostApply()
{
  Parent::inspectPostApply();
  // Stopping sets done and setFile clears it again, so the order matters: the other way round, the
  // newly applied video would be stopped at once.
  stop();
  setFile(mFileName);
}

void GuiTheoraCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  const RectI rect(offset, mBounds.extent);
  bool drawn = false;
  if (mTheoraTexture.isReady() && mTheoraTexture.isPlaying())
  {
    TheoraFrameTexture* frame = mTheoraTexture.getTexture();
    if (frame && !frame->texture.isNull())
    {
      // A modulation colour left by earlier drawing would tint the picture.
      dglClearBitmapModulation();
      dglDrawBitmapStretch(frame->texture, rect);
      drawn = true;
    }
  }
  if (!drawn)
  {
    // A video that was playing has ended.
    if (mTheoraTexture.isReady() && !mTheoraTexture.isPlaying())
      mDone = true;
    // This also covers a video that is playing but has no picture yet; done is left unchanged
    // then.
    dglDrawRectFill(rect, mBackgroundColor);
  }
  renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiTheoraCtrl, setFile, void, 3, 3, "(string filename) Set an Ogg Theora file to play.")
{
  object->setFile(argv[2]);
}

ConsoleMethod(GuiTheoraCtrl, stop, void, 2, 2, "() Stop playback.")
{
  object->stop();
}

ConsoleMethod(GuiTheoraCtrl, getCurrentTime, F32, 2, 2, "() Returns the playback time in seconds.")
{
  return object->getCurrentTime();
}
