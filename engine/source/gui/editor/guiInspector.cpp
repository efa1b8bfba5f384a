/*
 * Builds and refreshes the stack of field groups for one inspected object. inspectObject() either
 * refreshes the existing groups, when the object is already shown, or clears them and creates new
 * ones through addGroup(). Registering and deleting groups can run script that deletes the
 * inspector, the object or a group, so the code holds them through SimObjectPtr, which becomes
 * null on deletion, and tests them again after such steps.
 */
#include "gui/editor/guiInspector.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/editor/guiInspectorDynamicGroup.h"
#include "gui/editor/guiInspectorGroup.h"

#include <strings.h>

IMPLEMENT_CONOBJECT(GuiInspector);

GuiInspector::GuiInspector()
{
  setPadding(1);
}

GuiInspector::~GuiInspector()
{
  clearGroups();
}

void GuiInspector::clearGroups()
{
  mTarget = nullptr;
  std::vector<SimObjectPtr<GuiInspectorGroup>> groups;
  // The list is emptied before anything is deleted, so script run by a deletion finds no groups
  // here, and a nested call cannot walk the same list.
  groups.swap(mGroups);
  for (SimObjectPtr<GuiInspectorGroup>& group : groups)
    if (group && group->isProperlyAdded())
      group->deleteObject();
}

bool GuiInspector::findExistentGroup(const char* groupName)
{
  for (SimObjectPtr<GuiInspectorGroup>& group : mGroups)
    if (group && group->getCaption() && groupName && strcasecmp(group->getCaption(), groupName) == 0)
      return true;
  return false;
}

bool GuiInspector::addGroup(GuiInspectorGroup* group)
{
  SimObjectPtr<GuiInspector> self(this);
  SimObjectPtr<GuiInspectorGroup> added(group);
  if (!group->registerObject())
  {
    // A group that did not register is not managed by the object system, so it has to be freed
    // directly.
    delete group;
    return false;
  }
  // Registration may have deleted the inspector, so no member can be touched before this test.
  if (!self || !added)
    return false;
  mGroups.emplace_back(group);
  if (group)
    addObject(group);
  return true;
}

void GuiInspector::inspectObject(SimObject* object)
{
  GuiCanvas* root = getRoot();
  if (!root)
    return;
  // Refreshing or rebuilding the rows can move the keyboard focus, so the control that had it is
  // remembered and gets it back at the end, if it still exists.
  SimObjectPtr<GuiControl> responder(root->getFirstResponder());
  SimObjectPtr<GuiCanvas> canvas(root);
  SimObjectPtr<GuiInspector> self(this);
  SimObjectPtr<SimObject> target(object);
  auto restoreResponder = [&]() {
    if (canvas && responder)
      canvas->setFirstResponder(responder);
  };

  if (object && object == mTarget.getObject())
  {
    // A snapshot: a group's refresh may run script that deletes groups.
    std::vector<SimObjectPtr<GuiInspectorGroup>> groups = mGroups;
    for (SimObjectPtr<GuiInspectorGroup>& group : groups)
      if (group)
        group->inspectGroup();
    restoreResponder();
    return;
  }

  clearGroups();
  // Stops here for a null object, which leaves the inspector empty, and also when clearing the old
  // groups deleted the new target.
  if (!target)
    return;
  mTarget = object;

  // Each group runs script as its rows register: the inspector or the object may be gone after any of them.
  GuiInspectorGroup* general = new GuiInspectorGroup(object, "General", this);
  SimObjectPtr<GuiInspectorGroup> generalRef(general);
  addGroup(general);
  if (!self || !target)
    return;

  const AbstractClassRep::FieldList& fields = target->getClassRep()->getFieldList();
  for (U32 i = 0; i < fields.size() && self && target; ++i)
  {
    const AbstractClassRep::Field& field = fields[i];
    // Only entries that open a field group matter here. Names are compared without letter case, so
    // a group name that occurs twice in the class gets one group.
    if (field.type != AbstractClassRep::StartGroupFieldType || findExistentGroup(field.pGroupname))
      continue;
    addGroup(new GuiInspectorGroup(target, field.pGroupname, this));
  }
  if (!self || !target)
    return;
  addGroup(new GuiInspectorDynamicGroup(target, "Dynamic Fields", this));
  if (!self)
    return;

  // "General" is created first to stand at the top, and only now is it known whether it received
  // any rows. An empty one is taken out of the list, then deleted, and the stack is laid out again
  // to close the gap.
  if (generalRef)
  {
    GuiStackControl* stack = generalRef->getContentStack();
    if (!stack || stack->empty())
    {
      std::erase_if(mGroups, [&](const SimObjectPtr<GuiInspectorGroup>& g) { return g.getObject() == generalRef; });
      generalRef->deleteObject();
      if (self)
        updateStack();
    }
  }
  if (self)
    restoreResponder();
}

void GuiInspector::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
  if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
  {
    // With a parent width of 200 and a bar of 16, the inspector becomes 180 wide; its height is
    // left alone.
    setWidth(newParentExtent.x - scroll->getBarThickness() - 4);
    return;
  }
  Parent::parentResized(oldParentExtent, newParentExtent);
}

ConsoleMethod(GuiInspector, inspect, void, 3, 3,
              "(obj) Goes through the object's fields and autogenerates editor boxes\n@return No return value.")
{
  SimObject* target = Sim::findObject(argv[2]);
  if (!target)
  {
    // The groups are cleared whenever the object is not found, but the warning is kept for a
    // positive number, so passing 0 clears the inspector quietly.
    if (Con::parseInt(argv[2]) > 0)
      Con::warnf("%s::inspect(): invalid object: %s", argv[0], argv[2]);
    object->clearGroups();
    return;
  }
  object->inspectObject(target);
}

ConsoleMethod(GuiInspector, getInspectObject, const char*, 2, 2,
              "() - Returns currently inspected object\n@return The Object's ID as a string.")
{
  SimObject* target = object->getInspectObject();
  return target ? target->getIdString() : "";
}

ConsoleMethod(GuiInspector, setName, void, 3, 3, "(NewObjectName) Set object name.\n@return No return value.")
{
  if (SimObject* target = object->getInspectObject())
    target->assignName(argv[2]);
}
