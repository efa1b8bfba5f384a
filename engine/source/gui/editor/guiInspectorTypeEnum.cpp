/*
 * Builds the pop-up menus that edit enumeration and control-profile fields in the object
 * inspector, and binds each row class to its console type while the class's fields are registered.
 * getData supplies the text first shown; a choice then runs the script stored as the menu's
 * Command. The enumeration row assigns the field in script and re-inspects the target, while the
 * profile row takes its command from applyTextCommand. setData writes the field directly and then
 * shows the same text.
 */
#include "gui/editor/guiInspectorTypeEnum.h"

#include "console/consoleTypes.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/editor/guiInspector.h"
#include "gui/editor/guiInspectorGroup.h"

#include <algorithm>
#include <string>
#include <strings.h>
#include <vector>

IMPLEMENT_CONOBJECT(GuiInspectorTypeEnum);
IMPLEMENT_CONOBJECT(GuiInspectorTypeGuiProfile);

void setInspectorFieldClass(S32 typeId, const char* className)
{
  if (ConsoleBaseType* type = ConsoleBaseType::getType(typeId))
    type->setInspectorFieldType(className);
}

void GuiInspectorTypeEnum::initPersistFields()
{
  Parent::initPersistFields();
  setInspectorFieldClass(TypeEnum, "GuiInspectorTypeEnum");
}

GuiControl* GuiInspectorTypeEnum::constructEditControl()
{
  GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl;
  inspectorSetField(menu, "profile", "InspectorTypeEnumProfile");
  inspectorSetField(menu, "text", getData());
  if (!registerEditControl(menu))
    return nullptr;

  // The chosen name is assigned by script; the field name comes from the class registration, never from data.
  SimObject* target = mTarget;
  GuiInspector* inspector = mParent ? mParent->getInspector() : nullptr;
  // Registration comes first, because the command contains the menu's id. An absent target or
  // inspector becomes id 0. With target 12, field "mode", menu 40 and inspector 7 the command is
  // 12.mode = 40.getText();7.inspect(12);
  const std::string targetId = std::to_string(target ? S32(target->getId()) : 0);
  const std::string command = targetId + "." + (mField ? mField->pFieldname : "") + " = " +
                              std::to_string(menu->getId()) + ".getText();" +
                              std::to_string(inspector ? S32(inspector->getId()) : 0) + ".inspect(" + targetId + ");";
  inspectorSetField(menu, "Command", command.c_str());

  if (mField && mField->table)
    for (S32 i = 0; i < mField->table->size; ++i)
      menu->addEntry(mField->table->table[i].label, mField->table->table[i].index);
  return menu;
}

void GuiInspectorTypeEnum::setValue(const char* text)
{
  if (GuiPopUpMenuCtrl* menu = dynamic_cast<GuiPopUpMenuCtrl*>(mEdit.getObject()))
    menu->setText(text ? text : "");
}

const char* GuiInspectorTypeEnum::getData()
{
  SimObject* target = mTarget;
  if (!mField || !target)
    return "";
  return target->getDataField(mField->pFieldname, nullptr);
}

void GuiInspectorTypeEnum::setData(const char* text)
{
  SimObject* target = mTarget;
  if (!mField || !target)
    return;
  // Copied first, because the write may change the storage that text points into. The write may
  // also delete this row, so the menu is updated only while the row survives.
  const std::string value = text ? text : "";
  SimObjectPtr<GuiInspectorTypeEnum> self(this);
  target->setDataField(mField->pFieldname, nullptr, value.c_str());
  if (self)
    setValue(value.c_str());
}

void GuiInspectorTypeGuiProfile::initPersistFields()
{
  Parent::initPersistFields();
  setInspectorFieldClass(TypeGuiProfile, "GuiInspectorTypeGuiProfile");
}

GuiControl* GuiInspectorTypeGuiProfile::constructEditControl()
{
  GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl;
  inspectorSetField(menu, "profile", "InspectorTypeEnumProfile");
  inspectorSetField(menu, "text", getData());
  if (!registerEditControl(menu))
    return nullptr;
  inspectorSetField(menu, "Command", applyTextCommand(menu).c_str());

  std::vector<const char*> names;
  if (SimGroup* group = Sim::getGuiDataGroup())
    for (SimObject* object : *group)
      if (dynamic_cast<GuiControlProfile*>(object) && object->getName())
        names.push_back(object->getName());
  // Sorted without regard to case, so "button" comes before "Text"; names that differ only in case
  // keep their group order.
  std::stable_sort(names.begin(), names.end(), [](const char* a, const char* b) { return strcasecmp(a, b) < 0; });
  for (const char* name : names)
    menu->addEntry(name, 0);
  return menu;
}
