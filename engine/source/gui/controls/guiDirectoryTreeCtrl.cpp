/*
 * Registers the folder tree control class with the console system.
 */
#include "gui/controls/guiDirectoryTreeCtrl.h"

IMPLEMENT_CONOBJECT(GuiDirectoryTreeCtrl);
