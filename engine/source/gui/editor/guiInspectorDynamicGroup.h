// The inspector's "Dynamic Fields" group: one row per dynamic field of the object, sorted by name, and a button
// that adds a field. Unlike the other groups it rebuilds its rows every time it is inspected.
#pragma once

#include "console/simFieldDictionary.h"
#include "gui/editor/guiInspectorGroup.h"

class GuiInspectorDynamicGroup : public GuiInspectorGroup
{
  typedef GuiInspectorGroup Parent;

public:
  GuiInspectorDynamicGroup() = default;
  GuiInspectorDynamicGroup(SimObject* target, const char* groupName, GuiInspector* parent)
    : GuiInspectorGroup(target, groupName, parent)
  {
  }
  ~GuiInspectorDynamicGroup() override;

  DECLARE_CONOBJECT(GuiInspectorDynamicGroup);

  bool inspectGroup() override;
  bool createContent() override;

  /// The object's dynamic field of that name (letter case aside), or null.
  virtual SimFieldDictionary::Entry* findDynamicFieldEntry(const char* name);
  /// Gives the object a new field "dynamicField" (or "dynamicField001", "dynamicField002" ... when taken) with
  /// the value "defaultValue" and shows it.
  void addDynamicField();

  GuiControl* getAddButtonHolder() const { return mAddCtrl; }

private:
  SimObjectPtr<GuiControl> mAddCtrl;
};
