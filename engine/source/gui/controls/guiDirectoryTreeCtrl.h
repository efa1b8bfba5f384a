// A folder tree that is registered but cannot be shown: waking it fails, so a screen that holds one loses it.
#pragma once

#include "gui/core/guiControl.h"

class GuiDirectoryTreeCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(GuiDirectoryTreeCtrl);
  bool onWake() override { return false; }
};
