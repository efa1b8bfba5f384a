/*
 * Registers a control that adds one script field, "done", to those of its parent.
 */
#include "gui/game/guiAviBitmapCtrl.h"

#include "console/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiAviBitmapCtrl);

void GuiAviBitmapCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("GuiAviBitmapCtrl");
  addField("done", TypeBool, Offset(mDone, GuiAviBitmapCtrl));
  endGroup("GuiAviBitmapCtrl");
}
