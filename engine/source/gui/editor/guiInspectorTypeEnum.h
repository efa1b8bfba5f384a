// Inspector rows that choose a value from a list: an enumeration field's names (choosing one assigns it by script
// and re-inspects the object), and the profile row, which lists every control profile by name.
#pragma once

#include "gui/editor/guiInspectorField.h"

class GuiInspectorTypeEnum : public GuiInspectorField
{
  typedef GuiInspectorField Parent;

public:
  DECLARE_CONOBJECT(GuiInspectorTypeEnum);
  static void initPersistFields();

  GuiControl* constructEditControl() override;
  void setValue(const char* text) override;
  /// Writes without the inspect-apply hooks; array indices play no part in these rows.
  void setData(const char* text) override;
  const char* getData() override;
};

class GuiInspectorTypeGuiProfile : public GuiInspectorTypeEnum
{
  typedef GuiInspectorTypeEnum Parent;

public:
  DECLARE_CONOBJECT(GuiInspectorTypeGuiProfile);
  static void initPersistFields();

  GuiControl* constructEditControl() override;
};

/// Makes the named row class the inspector's choice for fields of a console type.
void setInspectorFieldClass(S32 typeId, const char* className);
