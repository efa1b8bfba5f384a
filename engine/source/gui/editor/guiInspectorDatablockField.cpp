/*
 * Builds a pop-up menu of datablock names for one inspector row. The class to list is looked up
 * first through setClassName(), and constructEditControl() then collects the matching names and
 * gives the menu a script command that does the assignment. The row itself does not write the
 * field: choosing an entry runs that command.
 */
#include "gui/editor/guiInspectorDatablockField.h"

#include "gui/controls/guiPopUpCtrl.h"
#include "gui/editor/guiInspector.h"
#include "gui/editor/guiInspectorGroup.h"

#include <algorithm>
#include <strings.h>
#include <vector>

IMPLEMENT_CONOBJECT(GuiInspectorDatablockField);

GuiInspectorDatablockField::GuiInspectorDatablockField() = default;

GuiInspectorDatablockField::GuiInspectorDatablockField(const char* className)
{
  setClassName(className);
}

void GuiInspectorDatablockField::setClassName(const char* className)
{
  // Cleared first, so a failed lookup does not keep the previous class; without a class the menu
  // gets no entries.
  mDesiredClass = nullptr;
  for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
    if (className && strcasecmp(rep->getClassName(), className) == 0)
    {
      mDesiredClass = rep;
      return;
    }
  Con::warnf("GuiInspectorDatablockField::setClassName - no class '%s' found!", className ? className : "");
}

GuiControl* GuiInspectorDatablockField::constructEditControl()
{
  GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl;
  inspectorSetField(menu, "profile", "InspectorTypeEnumProfile");
  inspectorSetField(menu, "text", getData());
  if (!registerEditControl(menu))
    return nullptr;

  // The field is assigned by script: the field name comes from the class registration, never from data; an
  // element of an array field is written through its index.
  SimObject* target = mTarget;
  GuiInspector* inspector = mParent ? mParent->getInspector() : nullptr;
  const std::string targetId = std::to_string(target ? S32(target->getId()) : 0);
  std::string field = mField ? mField->pFieldname : "";
  if (mFieldArrayIndex)
    field += std::string("[") + mFieldArrayIndex + "]";
  // Built after registration because it needs the menu's id. For target 1200, field "skin" with
  // index 2, menu 1300 and inspector 1100 it reads "1200.skin[2] =
  // 1300.getText();1100.inspect(1200);". The second call refreshes the rows in place when that
  // object is still the one shown.
  const std::string command = targetId + "." + field + " = " + std::to_string(menu->getId()) + ".getText();" +
                              std::to_string(inspector ? S32(inspector->getId()) : 0) + ".inspect(" + targetId + ");";
  inspectorSetField(menu, "Command", command.c_str());

  std::vector<const char*> names;
  if (SimGroup* group = Sim::getDataBlockGroup())
    for (SimObject* object : *group)
    {
      SimDataBlock* block = dynamic_cast<SimDataBlock*>(object);
      // Blocks without a name are left out, since the command assigns the entry's text.
      if (block && mDesiredClass && block->getName() &&
          AbstractClassRep::isSubclassOf(block->getClassRep(), mDesiredClass))
        names.push_back(block->getName());
    }
  // Listed from Z to A, letter case aside (the profile lists run from A to Z).
  std::stable_sort(names.begin(), names.end(), [](const char* a, const char* b) { return strcasecmp(a, b) > 0; });
  // Each entry gets the id 0, as the choice is read back by its text and not by its id.
  for (const char* name : names)
    menu->addEntry(name, 0);
  return menu;
}
