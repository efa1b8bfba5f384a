// The inspector row of a true/false field: a check box whose click applies its new state.
#pragma once

#include "gui/editor/guiInspectorField.h"

class GuiInspectorTypeCheckBox : public GuiInspectorField
{
  typedef GuiInspectorField Parent;

public:
  DECLARE_CONOBJECT(GuiInspectorTypeCheckBox);
  static void initPersistFields();

  GuiControl* constructEditControl() override;
  /// Shows the value as the box's state, so a refresh shows what the field holds now.
  void setValue(const char* text) override;
};
