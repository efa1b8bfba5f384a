// The GUI editor's class palette: a pop-up listing, in alphabetical order and each with the id 0, the name of every
// control class that can be placed on a screen. Left out are the canvas and input-capture classes and the classes
// whose objects exist only as parts built by another control.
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
