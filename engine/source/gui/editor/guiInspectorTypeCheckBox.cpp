/*
 * Edits a boolean field with a check box whose command sends its value to the row's apply().
 */
#include "gui/editor/guiInspectorTypeCheckBox.h"

#include "console/consoleTypes.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/editor/guiInspectorTypeEnum.h"

#include <string>

IMPLEMENT_CONOBJECT(GuiInspectorTypeCheckBox);

void GuiInspectorTypeCheckBox::initPersistFields()
{
  Parent::initPersistFields();
  // Makes createFieldForType() pick this row for boolean fields.
  setInspectorFieldClass(TypeBool, "GuiInspectorTypeCheckBox");
}

GuiControl* GuiInspectorTypeCheckBox::constructEditControl()
{
  GuiCheckBoxCtrl* box = new GuiCheckBoxCtrl;
  inspectorSetField(box, "profile", "InspectorTypeCheckboxProfile");
  inspectorSetField(box, "text", "");
  box->setScriptValue(getData());
  if (!registerEditControl(box))
    return nullptr;
  // Uses getValue(), as the state is not the box's text, so applyTextCommand() does not fit.
  const std::string command =
    std::to_string(getId()) + ".apply(" + std::to_string(box->getId()) + ".getValue());";
  inspectorSetField(box, "Command", command.c_str());
  return box;
}

// Needed because the base version updates text edits alone.
void GuiInspectorTypeCheckBox::setValue(const char* text)
{
  if (GuiCheckBoxCtrl* box = dynamic_cast<GuiCheckBoxCtrl*>(mEdit.getObject()))
    box->setScriptValue(text ? text : "");
}
