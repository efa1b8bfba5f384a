/*
 * Each override lets the base class act first, then hands its switch and callback name to notify,
 * which decides whether script runs. Base handling may lead to script that deletes the control, so
 * a SimObjectPtr, which turns null on deletion, is taken beforehand and tested before a member is
 * read again. The callback is the last step of each override.
 */
#include "gui/controls/guiScriptNotifyCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiScriptNotifyCtrl);

void GuiScriptNotifyCtrl::initPersistFields()
{
  addGroup("Callbacks");
  addField("onChildAdded", TypeBool, Offset(mOnChildAdded, GuiScriptNotifyCtrl));
  addField("onChildRemoved", TypeBool, Offset(mOnChildRemoved, GuiScriptNotifyCtrl));
  addField("onChildResized", TypeBool, Offset(mOnChildResized, GuiScriptNotifyCtrl));
  addField("onParentResized", TypeBool, Offset(mOnParentResized, GuiScriptNotifyCtrl));
  addField("onResize", TypeBool, Offset(mOnResize, GuiScriptNotifyCtrl));
  addField("onLoseFirstResponder", TypeBool, Offset(mOnLoseFirstResponder, GuiScriptNotifyCtrl));
  addField("onGainFirstResponder", TypeBool, Offset(mOnGainFirstResponder, GuiScriptNotifyCtrl));
  endGroup("Callbacks");
  Parent::initPersistFields();
}

void GuiScriptNotifyCtrl::notify(bool enabled, const char* callback, GuiControl* control)
{
  // The count given to executef includes the callback name, so it is 2 with a control's id and 1
  // without.
  if (!enabled || !isMethod(callback))
    return;
  if (control)
    Con::executef(this, 2, callback, control->getIdString());
  else
    Con::executef(this, 1, callback);
}

void GuiScriptNotifyCtrl::onChildAdded(GuiControl* child)
{
  SimObjectPtr<GuiControl> self(this);
  Parent::onChildAdded(child);
  if (self)
    notify(mOnChildAdded, "onChildAdded", child);
}

void GuiScriptNotifyCtrl::onChildRemoved(GuiControl* child)
{
  SimObjectPtr<GuiControl> self(this);
  Parent::onChildRemoved(child);
  if (self)
    notify(mOnChildRemoved, "onChildRemoved", child);
}

void GuiScriptNotifyCtrl::childResized(GuiControl* child)
{
  SimObjectPtr<GuiControl> self(this);
  // The child is guarded as well: its id is read after the base call, so a child deleted meanwhile
  // raises no callback.
  SimObjectPtr<GuiControl> held(child);
  Parent::childResized(child);
  if (self && held)
    notify(mOnChildResized, "onChildResized", child);
}

void GuiScriptNotifyCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
  SimObjectPtr<GuiControl> self(this);
  Parent::parentResized(oldParentExtent, newParentExtent);
  if (self)
    notify(mOnParentResized, "onParentResized");
}

void GuiScriptNotifyCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  SimObjectPtr<GuiControl> self(this);
  Parent::resize(newPosition, newExtent);
  if (self)
    notify(mOnResize, "onResize");
}

void GuiScriptNotifyCtrl::onLoseFirstResponder()
{
  SimObjectPtr<GuiControl> self(this);
  Parent::onLoseFirstResponder();
  if (self)
    notify(mOnLoseFirstResponder, "onLoseFirstResponder");
}

void GuiScriptNotifyCtrl::setFirstResponder()
{
  SimObjectPtr<GuiControl> self(this);
  Parent::setFirstResponder();
  // Focus is tested after the base call, so the callback tells where it ended up, not that it was
  // asked for.
  if (self && isFirstResponder())
    notify(mOnGainFirstResponder, "onGainFirstResponder");
}

void GuiScriptNotifyCtrl::setFirstResponder(GuiControl* firstResponder)
{
  SimObjectPtr<GuiControl> self(this);
  Parent::setFirstResponder(firstResponder);
  // The argument can be another control; when focus lands there, this test fails and script hears
  // nothing.
  if (self && isFirstResponder())
    notify(mOnGainFirstResponder, "onGainFirstResponder");
}
