// An inspector row for one dynamic field: the field's name in an edit box of its own (Return renames the field),
// the value in the usual edit box, and a button that deletes the field. The row follows its field by name, so a
// field removed behind its back leaves a row that reads empty and writes nothing.
#pragma once

#include "gui/editor/guiInspectorField.h"

class GuiInspectorDynamicGroup;

class GuiInspectorDynamicField : public GuiInspectorField
{
  typedef GuiInspectorField Parent;

public:
  GuiInspectorDynamicField();
  GuiInspectorDynamicField(GuiInspectorGroup* parent, SimObject* target, StringTableEntry fieldName);
  ~GuiInspectorDynamicField() override;

  DECLARE_CONOBJECT(GuiInspectorDynamicField);

  bool onAdd() override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  const char* getFieldName() override;
  /// Stores the text (escape sequences collapsed) as the field's value; an empty value deletes the field.
  void setData(const char* text) override;
  const char* getData() override;

  /// Moves the value to a field of the new name and deletes the old one. New names must be identifiers (a letter
  /// or '_', then letters, digits and '_') that name no persistent field of the object.
  void renameField(StringTableEntry newFieldName);

  GuiControl* getRenameControl() const { return mRenameCtrl; }
  GuiControl* getDeleteButton() const { return mDeleteButton; }

  /// Whether the text may name a new dynamic field.
  static bool isFieldNameIdentifier(const char* name);

private:
  void placeOwnControls();

  StringTableEntry mDynamicFieldName = nullptr;
  SimObjectPtr<GuiControl> mRenameCtrl;
  SimObjectPtr<GuiControl> mDeleteButton;
};
