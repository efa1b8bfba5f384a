/*
 * Each mouse handler becomes one script call through sendMouseEvent, which passes the event's
 * details as text. Presses and releases of either button also take or give up the mouse lock when
 * the field asks for it, and do so before the script runs. The handlers do not call the base
 * class, so its own mouse handling is not run.
 */
#include "gui/utility/guiMouseEventCtrl.h"

#include "console/consoleTypes.h"
#include "platform/platformInput.h"

#include <cstdio>

IMPLEMENT_CONOBJECT(GuiMouseEventCtrl);

void GuiMouseEventCtrl::initPersistFields()
{
  // The modifier variables below are console globals shared by all scripts, set along with the
  // class's fields and not once per control.
  Parent::initPersistFields();
  addField("lockMouse", TypeBool, Offset(mLockMouse, GuiMouseEventCtrl));

  // The modifier bits the callbacks receive, by name.
  Con::setIntVariable("$EventModifier::LSHIFT", SI_LSHIFT);
  Con::setIntVariable("$EventModifier::RSHIFT", SI_RSHIFT);
  Con::setIntVariable("$EventModifier::SHIFT", SI_SHIFT);
  Con::setIntVariable("$EventModifier::LCTRL", SI_LCTRL);
  Con::setIntVariable("$EventModifier::RCTRL", SI_RCTRL);
  Con::setIntVariable("$EventModifier::CTRL", SI_CTRL);
  Con::setIntVariable("$EventModifier::LALT", SI_LALT);
  Con::setIntVariable("$EventModifier::RALT", SI_RALT);
  Con::setIntVariable("$EventModifier::ALT", SI_ALT);
}

void GuiMouseEventCtrl::sendMouseEvent(const char* callback, const GuiEvent& event)
{
  // A 32-bit integer prints in at most 11 characters, so 16 bytes hold one with its terminator,
  // and the point needs at most 11 + 1 + 11 + 1 = 24 of its 32.
  char modifier[16], point[32], clicks[16];
  std::snprintf(modifier, sizeof modifier, "%d", S32(event.modifier));
  std::snprintf(point, sizeof point, "%d %d", event.mousePoint.x, event.mousePoint.y);
  std::snprintf(clicks, sizeof clicks, "%d", S32(event.mouseClickCount));
  Con::executef(this, 4, callback, modifier, point, clicks);
}

void GuiMouseEventCtrl::onMouseDown(const GuiEvent& event)
{
  // Locked before the callback, so that no member is used after a script that may delete the
  // control.
  if (mLockMouse)
    mouseLock();
  sendMouseEvent("onMouseDown", event);
}

void GuiMouseEventCtrl::onMouseUp(const GuiEvent& event)
{
  // Given up before the callback for the same reason.
  if (mLockMouse)
    mouseUnlock();
  sendMouseEvent("onMouseUp", event);
}

void GuiMouseEventCtrl::onMouseMove(const GuiEvent& event)
{
  sendMouseEvent("onMouseMove", event);
}

void GuiMouseEventCtrl::onMouseDragged(const GuiEvent& event)
{
  sendMouseEvent("onMouseDragged", event);
}

void GuiMouseEventCtrl::onMouseEnter(const GuiEvent& event)
{
  sendMouseEvent("onMouseEnter", event);
}

void GuiMouseEventCtrl::onMouseLeave(const GuiEvent& event)
{
  sendMouseEvent("onMouseLeave", event);
}

void GuiMouseEventCtrl::onRightMouseDown(const GuiEvent& event)
{
  // The right button obeys the same field as the left one.
  if (mLockMouse)
    mouseLock();
  sendMouseEvent("onRightMouseDown", event);
}

void GuiMouseEventCtrl::onRightMouseUp(const GuiEvent& event)
{
  if (mLockMouse)
    mouseUnlock();
  sendMouseEvent("onRightMouseUp", event);
}

void GuiMouseEventCtrl::onRightMouseDragged(const GuiEvent& event)
{
  sendMouseEvent("onRightMouseDragged", event);
}
