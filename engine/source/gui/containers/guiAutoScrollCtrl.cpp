/*
 * Moves the first child upward as time passes. resetChild puts the child at the top, decides
 * whether it overflows and zeroes the timer; advanceTime then waits, moves the child and, once its
 * bottom has cleared the border, waits again and calls resetChild. Adding or resizing a child, or
 * resizing the control, restarts the cycle through the same method.
 */
#include "gui/containers/guiAutoScrollCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mPixelMath.h"

IMPLEMENT_CONOBJECT(GuiAutoScrollCtrl);

GuiAutoScrollCtrl::GuiAutoScrollCtrl()
{
  mIsContainer = true;
  setProcessTicks(true);
}

void GuiAutoScrollCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("startDelay", TypeF32, Offset(mStartDelay, GuiAutoScrollCtrl));
  addField("resetDelay", TypeF32, Offset(mResetDelay, GuiAutoScrollCtrl));
  addField("childBorder", TypeS32, Offset(mChildBorder, GuiAutoScrollCtrl));
  addField("scrollSpeed", TypeF32, Offset(mScrollSpeed, GuiAutoScrollCtrl));
  addField("tickCallback", TypeBool, Offset(mTickCallback, GuiAutoScrollCtrl));
}

void GuiAutoScrollCtrl::resetChild(GuiControl* child)
{
  if (!child || mResetting)
    return;
  mResetting = true;
  SimObjectPtr<GuiControl> held(child);
  const S32 height = child->getExtent().y;
  child->setPosition(Point2I(mChildBorder, mChildBorder));
  if (held)
    held->setExtent(Point2I(mClampToS32(mBounds.extent.x - 2 * S64(mChildBorder)), height));
  mResetting = false;
  if (!held)
    return;
  mControlPositionY = F32(held->getPosition().y);
  // A child 195 high at y 10 in a control 200 high scrolls, since 205 exceeds 200.
  mScrolling = F32(mBounds.extent.y) < F32(height) + mControlPositionY;
  mCurrentTime = 0.0f;
}

void GuiAutoScrollCtrl::onChildAdded(GuiControl* child)
{
  resetChild(child);
}

void GuiAutoScrollCtrl::childResized(GuiControl* child)
{
  Parent::childResized(child);
  resetChild(child);
}

void GuiAutoScrollCtrl::onChildRemoved(GuiControl*)
{
  mScrolling = false;
}

void GuiAutoScrollCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  Parent::resize(newPosition, newExtent);
  for (SimObjectPtr<GuiControl>& child : getChildSnapshot())
    if (child)
      resetChild(child);
}

void GuiAutoScrollCtrl::processTick()
{
  if (mTickCallback && isMethod("onTick"))
    Con::executef(this, 1, "onTick");
}

void GuiAutoScrollCtrl::advanceTime(F32 timeDelta)
{
  if (!mScrolling)
    return;
  const F32 time = mCurrentTime + timeDelta;
  if (time < mStartDelay)
  {
    mCurrentTime = time;
    return;
  }
  GuiControl* child = empty() ? nullptr : dynamic_cast<GuiControl*>(first());
  if (!child)
    return;
  const S32 bottom = child->getPosition().y + child->getExtent().y;
  if (bottom < mBounds.extent.y - mChildBorder)
  {
    mCurrentTime = time;
    // The timer stood still below mStartDelay during the movement, so with the defaults 3 and 5
    // the reset comes once the sum passes 8.
    if (time > mStartDelay + mResetDelay)
      resetChild(child);
    return;
  }
  // The position is summed as a float: at 1 pixel per second a frame's step is a fraction that
  // whole pixels would lose.
  mControlPositionY -= timeDelta * mScrollSpeed;
  child->setPosition(Point2I(child->getPosition().x, S32(mControlPositionY)));
}
