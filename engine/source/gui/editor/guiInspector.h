// The object inspector: shows every field of one object as a stack of collapsible groups ("General" for the
// fields outside any field group, one group per field group of the object's class, and "Dynamic Fields"), each
// row an edit control bound to one field. Inspecting the object again refreshes the values in place.
#pragma once

#include "gui/containers/guiStackCtrl.h"

#include <vector>

class GuiInspectorGroup;

class GuiInspector : public GuiStackControl
{
  typedef GuiStackControl Parent;

public:
  GuiInspector();
  ~GuiInspector() override;

  DECLARE_CONOBJECT(GuiInspector);

  /// Inside a scroll control the inspector only follows the scroll control's width.
  void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;

  /// Builds the groups for the object, or refreshes them when it is the one shown. Does nothing while the
  /// inspector is under no canvas.
  void inspectObject(SimObject* object);
  /// Drops the object and deletes every group.
  void clearGroups();
  SimObject* getInspectObject() const { return mTarget; }
  /// Whether a group of that caption (letter case aside) exists.
  bool findExistentGroup(const char* groupName);
  const std::vector<SimObjectPtr<GuiInspectorGroup>>& getGroups() const { return mGroups; }

private:
  /// Registers a group and adds it, or deletes it when it does not register.
  bool addGroup(GuiInspectorGroup* group);

  std::vector<SimObjectPtr<GuiInspectorGroup>> mGroups;
  SimObjectPtr<SimObject> mTarget;
};
