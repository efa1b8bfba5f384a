/*
 * A page passes most events to the text control it derives from and changes only drawing, presses,
 * Tab order and caption updates. A press is routed by findHitControl, and both Tab searches share
 * one helper that differs only in direction.
 */
#include "gui/controls/guiTabPageCtrl.h"

IMPLEMENT_CONOBJECT(GuiTabPageCtrl);

GuiTabPageCtrl::GuiTabPageCtrl()
{
  mBounds.extent.set(100, 200);
  mInitialText = StringTable::insert("TabPage", true);
  mActive = true;
  mIsContainer = true;
}

void GuiTabPageCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  // Calls GuiControl directly, skipping the text control's drawing, so the caption is not painted
  // inside the page.
  GuiControl::onRender(offset, updateRect);
}

bool GuiTabPageCtrl::onWake()
{
  return Parent::onWake();
}

void GuiTabPageCtrl::onSleep()
{
  Parent::onSleep();
}

GuiControl* GuiTabPageCtrl::findHitControl(const Point2I& pt, S32 initialLayer)
{
  return Parent::findHitControl(pt, initialLayer);
}

void GuiTabPageCtrl::onMouseDown(const GuiEvent& event)
{
  setUpdate();
  GuiControl* hit = findHitControl(globalToLocalCoord(event.mousePoint));
  // The hit test can return the page itself; forwarding to it would recurse without end.
  if (hit && hit != this)
    hit->onMouseDown(event);
}

bool GuiTabPageCtrl::onMouseDownEditor(const GuiEvent&, Point2I)
{
  if (smEditorHooks)
    smEditorHooks->select(this);
  return false;
}

GuiControl* GuiTabPageCtrl::findNextTabable(GuiControl* curResponder, bool firstCall)
{
  return findTabableWrappingInside(curResponder, firstCall, true);
}

GuiControl* GuiTabPageCtrl::findPrevTabable(GuiControl* curResponder, bool firstCall)
{
  return findTabableWrappingInside(curResponder, firstCall, false);
}

void GuiTabPageCtrl::setText(const char* text)
{
  // The base call may lead to this page's deletion, so getParent is reached only if it survives.
  SimObjectPtr<GuiControl> self(this);
  Parent::setText(text);
  // The book lays its tabs out again for the new caption.
  if (self)
    if (GuiControl* parent = getParent())
      parent->setUpdate();
}
