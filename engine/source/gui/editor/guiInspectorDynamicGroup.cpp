/*
 * Lists an object's dynamic fields as sorted rows above a button that adds another. The base class
 * calls createContent() once at registration, which prepares the stack and the button, and then
 * inspectGroup(), which throws the rows away and builds new ones from the field dictionary. Adding
 * a field writes it to the object and runs the same rebuild. Building rows can run script, so the
 * group, the stack and the object are held by references that clear themselves and are tested
 * again along the way.
 */
#include "gui/editor/guiInspectorDynamicGroup.h"

#include "gui/buttons/guiIconButtonCtrl.h"
#include "gui/containers/guiStackCtrl.h"
#include "gui/editor/guiInspectorDynamicField.h"

#include <algorithm>
#include <strings.h>
#include <vector>

IMPLEMENT_CONOBJECT(GuiInspectorDynamicGroup);

GuiInspectorDynamicGroup::~GuiInspectorDynamicGroup() = default;

// Relies on the group being registered already, as the button's command contains its id.
bool GuiInspectorDynamicGroup::createContent()
{
  if (!Parent::createContent())
    return false;

  GuiIconButtonCtrl* button = new GuiIconButtonCtrl;
  inspectorSetField(button, "iconBitmap", "tools/gui/images/iconAdd");
  GuiControlProfile* profile = nullptr;
  // Without that profile the button keeps the one it has.
  if (Sim::findObject("EditorButton", profile))
    button->setControlProfile(profile);
  inspectorSetField(button, "command", (std::to_string(getId()) + ".addDynamicField();").c_str());
  inspectorSetField(button, "horizSizing", "left");
  inspectorSetField(button, "vertSizing", "center");
  button->resize(Point2I(mBounds.extent.x - 20, 2), Point2I(16, 16));
  if (!button->registerObject("zAddButton"))
  {
    delete button;
    return false;
  }

  GuiControl* holder = new GuiControl;
  inspectorSetField(holder, "profile", "GuiTransparentProfile");
  if (!holder->registerObject())
  {
    delete holder;
    // The button is registered by now, so it goes through deleteObject() and not a plain delete
    // like the unregistered holder.
    button->deleteObject();
    return false;
  }
  // The holder gets its size before the button becomes its child, so this resize does not move the
  // button.
  holder->resize(Point2I(0, 0), Point2I(mBounds.extent.x, 28));
  holder->addObject(button);
  mAddCtrl = holder;
  if (GuiStackControl* stack = getContentStack())
    stack->addObject(holder);
  return true;
}

// Compares names without regard to case, so "Foo" finds "foo" and both addDynamicField() and
// renameField() treat them as one field.
SimFieldDictionary::Entry* GuiInspectorDynamicGroup::findDynamicFieldEntry(const char* name)
{
  SimObject* target = mTarget;
  SimFieldDictionary* fields = target ? target->getFieldDictionary() : nullptr;
  if (!fields || !name)
    return nullptr;
  for (SimFieldDictionaryIterator it(fields); *it; ++it)
    if (strcasecmp((*it)->slotName, name) == 0)
      return *it;
  return nullptr;
}

bool GuiInspectorDynamicGroup::inspectGroup()
{
  if (!mTarget || !mStack)
    return false;
  SimObjectPtr<GuiInspectorDynamicGroup> self(this);
  SimObjectPtr<GuiStackControl> stack(mStack);

  // The add button survives the rebuild outside the stack; every row of the last build is deleted.
  SimObjectPtr<GuiControl> holder(mAddCtrl);
  if (holder)
    if (SimGroup* guiGroup = Sim::getGuiGroup())
      guiGroup->addObject(holder);
  stack->setResizing(true);
  mChildren.clear();
  // Deleting changes the stack's child list, so the loop walks a snapshot whose references turn
  // null if a child disappears early.
  for (SimObjectPtr<GuiControl>& child : stack->getChildSnapshot())
    if (child)
      child->deleteObject();
  if (!self || !stack || !mTarget)
    return false;

  // The names are collected first because registering a row may run script that changes the
  // dictionary. A name whose field has vanished meanwhile still gives a row, which reads empty.
  std::vector<StringTableEntry> names;
  if (SimFieldDictionary* fields = mTarget->getFieldDictionary())
    for (SimFieldDictionaryIterator it(fields); *it; ++it)
      names.push_back((*it)->slotName);
  // Case is ignored: "beta" and "Alpha" come out as "Alpha", "beta".
  std::stable_sort(names.begin(), names.end(), [](StringTableEntry a, StringTableEntry b) {
    return strcasecmp(a, b) < 0;
  });
  for (StringTableEntry name : names)
  {
    if (!self || !stack || !mTarget)
      return false;
    // The result is not needed: a row that fails to register is dropped and the others are still
    // built.
    addRow(new GuiInspectorDynamicField(this, mTarget, name));
  }
  if (!self || !stack)
    return false;
  // Added after the rows, which puts the button at the end of the stack.
  if (holder)
    stack->addObject(holder);
  if (stack)
  {
    stack->setResizing(false);
    stack->updateStack();
  }
  if (self)
    setUpdate();
  return true;
}

void GuiInspectorDynamicGroup::addDynamicField()
{
  SimObject* target = mTarget;
  if (!target || !mStack)
  {
    Con::warnf("GuiInspectorDynamicGroup::addDynamicField - no target SimObject to add a dynamic field to.");
    return;
  }
  // The first free name of "dynamicField", "dynamicField001", "dynamicField002" ...
  std::string name = "dynamicField";
  // With "dynamicField" and "dynamicField001" taken, counter 1 produces a used name and counter 2
  // the free "dynamicField002". From 1000 on the number simply grows wider; even ten digits fit
  // the buffer.
  for (U32 counter = 1; findDynamicFieldEntry(name.c_str()); ++counter)
  {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "dynamicField%03u", counter);
    name = buffer;
  }
  // The value must not be empty, because writing an empty value removes a dynamic field.
  target->setDataField(StringTable::insert(name.c_str()), nullptr, "defaultValue");
  SimObjectPtr<GuiInspectorDynamicGroup> self(this);
  inspectGroup();
  if (self)
    animateToContents();
}

ConsoleMethod(GuiInspectorDynamicGroup, inspectGroup, bool, 2, 2,
              "() Refreshes the dynamic fields in the inspector.\n@return Returns true on success.")
{
  return object->inspectGroup();
}

ConsoleMethod(GuiInspectorDynamicGroup, addDynamicField, void, 2, 2, "obj.addDynamicField();")
{
  object->addDynamicField();
}
