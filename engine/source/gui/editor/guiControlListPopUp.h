// The GUI editor's class palette: a pop-up listing, in alphabetical order and each with the id 0, the name of every
// control class. Left out are the canvas and input-capture classes, which cannot sit inside a screen.
#pragma once

#include "gui/controls/guiPopUpCtrl.h"

class GuiControlListPopUp : public GuiPopUpMenuCtrl
{
  typedef GuiPopUpMenuCtrl Parent;

public:
  DECLARE_CONOBJECT(GuiControlListPopUp);

  bool onAdd() override;

  /// Whether the palette offers the class.
  static bool isPlaceableClass(const AbstractClassRep* rep);
};
