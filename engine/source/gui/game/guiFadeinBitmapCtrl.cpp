/*
 * Draws the picture through the parent and lays a black rectangle over it whose alpha follows from
 * the time since the last wake. onWake() starts the clock and clears done; onRender() gets the
 * alpha from overlayAlpha(), which also sets done, so the end is noticed during drawing.
 */
#include "gui/game/guiFadeinBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "platform/timeManager.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(GuiFadeinBitmapCtrl);

void GuiFadeinBitmapCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("fadeinTime", TypeS32, Offset(mFadeinTime, GuiFadeinBitmapCtrl));
  addField("waitTime", TypeS32, Offset(mWaitTime, GuiFadeinBitmapCtrl));
  addField("fadeoutTime", TypeS32, Offset(mFadeoutTime, GuiFadeinBitmapCtrl));
  addField("done", TypeBool, Offset(mDone, GuiFadeinBitmapCtrl));
}

bool GuiFadeinBitmapCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  mWakeTime = Platform::getRealMilliseconds();
  mDone = false;
  return true;
}

void GuiFadeinBitmapCtrl::onPreRender()
{
  Parent::onPreRender();
  // Asks for a redraw before each render, since the alpha changes with time alone.
  setUpdate();
}

void GuiFadeinBitmapCtrl::onMouseDown(const GuiEvent&)
{
  Con::executef(this, 1, "click");
}

bool GuiFadeinBitmapCtrl::onKeyDown(const GuiEvent&)
{
  Con::executef(this, 1, "click");
  return true;
}

// With the default 1000, 2000 and 1000 ms, 500 gives 127, 1000 to 2999 give 0, 3500 gives 127, and
// 4000 sets done.
U32 GuiFadeinBitmapCtrl::overlayAlpha(U32 elapsed)
{
  // The phases are counted in 64 bits from times of at least 0: a negative time is an empty phase.
  const U64 fadein = U64(std::max(mFadeinTime, 0));
  const U64 wait = U64(std::max(mWaitTime, 0));
  const U64 fadeout = U64(std::max(mFadeoutTime, 0));
  const U64 t = elapsed;
  if (t < fadein)
    return U32(255.0 - F64(t) / F64(fadein) * 255.0);
  if (t < fadein + wait)
    return 0;
  if (t < fadein + wait + fadeout)
    return U32(F64(t - wait - fadein) * 255.0 / F64(fadeout));
  mDone = true;
  // With no fade-out the picture stays visible at the end instead of turning black.
  return fadeout != 0 ? 255 : 0;
}

void GuiFadeinBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  Parent::onRender(offset, updateRect);
  const U32 alpha = overlayAlpha(Platform::getRealMilliseconds() - mWakeTime);
  dglDrawRectFill(RectI(offset, mBounds.extent), ColorI(0, 0, 0, U8(alpha)));
}
