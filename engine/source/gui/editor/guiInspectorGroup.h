// One collapsible group of the object inspector: a rollout captioned with a field group's name whose content is a
// stack of rows, one per field of that group (the group "General" takes the fields that lie outside every field
// group). Inspecting the same object again refreshes the rows' values in place.
#pragma once

#include "gui/containers/guiRolloutCtrl.h"

#include <vector>

class GuiInspector;
class GuiInspectorField;
class GuiStackControl;

class GuiInspectorGroup : public GuiRolloutCtrl
{
  typedef GuiRolloutCtrl Parent;

public:
  GuiInspectorGroup();
  GuiInspectorGroup(SimObject* target, const char* groupName, GuiInspector* parent);
  ~GuiInspectorGroup() override;

  DECLARE_CONOBJECT(GuiInspectorGroup);
  static void initPersistFields();

  bool onAdd() override;

  // ---- own ----
  /// The row class the console type asks for (a datablock pop-up for datablock types), or null for a text row.
  virtual GuiInspectorField* createFieldForType(S32 typeId);
  /// The row of that field name (letter case aside), or null.
  virtual GuiInspectorField* findField(const char* name);
  /// Builds the missing rows and refreshes the others; false without an object.
  virtual bool inspectGroup();
  /// Animates to the height of the contents (collapsed when there are none).
  virtual void animateToContents();
  /// Builds the stack the rows live in; false when it cannot be registered.
  virtual bool createContent();

  SimObject* getTarget() const { return mTarget; }
  GuiInspector* getInspector() const;
  GuiStackControl* getContentStack() const;
  /// The rows in creation order (references that clear themselves when a row is deleted).
  const std::vector<SimObjectPtr<GuiInspectorField>>& getFields() const { return mChildren; }

protected:
  /// Registers a new row and adds it to the content stack, or deletes it when it does not register.
  bool addRow(GuiInspectorField* row);

  SimObjectPtr<SimObject> mTarget;
  SimObjectPtr<GuiInspector> mParent;
  std::vector<SimObjectPtr<GuiInspectorField>> mChildren;
  SimObjectPtr<GuiStackControl> mStack;
};
