// An inspector row for a field that refers to a datablock: a pop-up of every datablock of the field's class (or a
// class derived from it), in alphabetical order; choosing one assigns it and re-inspects the object.
#pragma once

#include "gui/editor/guiInspectorField.h"

class GuiInspectorDatablockField : public GuiInspectorField
{
  typedef GuiInspectorField Parent;

public:
  GuiInspectorDatablockField();
  explicit GuiInspectorDatablockField(const char* className);

  DECLARE_CONOBJECT(GuiInspectorDatablockField);

  GuiControl* constructEditControl() override;

  /// Looks the class up by name (letter case aside); an unknown name is reported and leaves no class.
  void setClassName(const char* className);
  AbstractClassRep* getDesiredClass() const { return mDesiredClass; }

private:
  AbstractClassRep* mDesiredClass = nullptr;
};
