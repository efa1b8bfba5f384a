// The drop-down selector: shows the chosen entry and opens the entries as a list over everything else.
#pragma once

#include "gui/controls/guiPopUpMenuBase.h"

class GuiPopUpMenuCtrl : public GuiPopUpMenuBase
{
  typedef GuiPopUpMenuBase Parent;

public:
  DECLARE_CONOBJECT(GuiPopUpMenuCtrl);
  static void initPersistFields();

  void buildListControls() override;
};
