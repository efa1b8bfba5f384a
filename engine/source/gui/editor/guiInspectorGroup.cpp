/*
 * Fills a rollout with rows for those fields of an object's class that belong to the group named
 * by the caption. Registration creates the content stack and then runs inspectGroup(), which walks
 * the class's field list, refreshes rows it already has and creates the rest. A new row is chosen
 * by the field's type, configured, and passed to addRow() for registration. Rows are kept twice,
 * as children of the stack and as self-clearing references in mChildren, so readers of that list
 * must expect null entries.
 */
#include "gui/editor/guiInspectorGroup.h"

#include "console/consoleTypes.h"
#include "gui/containers/guiStackCtrl.h"
#include "gui/editor/guiInspector.h"
#include "gui/editor/guiInspectorDatablockField.h"
#include "gui/editor/guiInspectorField.h"

#include <strings.h>

IMPLEMENT_CONOBJECT(GuiInspectorGroup);

GuiInspectorGroup::GuiInspectorGroup()
{
  mBounds.set(0, 0, 200, 20);
  mCanSave = false;
}

GuiInspectorGroup::GuiInspectorGroup(SimObject* target, const char* groupName, GuiInspector* parent)
  : GuiInspectorGroup()
{
  mTarget = target;
  mParent = parent;
  mCaption = StringTable::insert(groupName ? groupName : "", true);
}

GuiInspectorGroup::~GuiInspectorGroup() = default;

GuiInspector* GuiInspectorGroup::getInspector() const
{
  return mParent;
}

GuiStackControl* GuiInspectorGroup::getContentStack() const
{
  return mStack;
}

void GuiInspectorGroup::initPersistFields()
{
  Parent::initPersistFields();
  // The caption is also the key by which inspectGroup() picks fields, so changing it changes what
  // the next inspection collects.
  addField("Caption", TypeString, Offset(mCaption, GuiInspectorGroup));
}

bool GuiInspectorGroup::onAdd()
{
  inspectorSetField(this, "profile", "GuiInspectorGroupProfile");
  // A script callback may delete the group on the way: its registration then counts as done (the caller checks).
  SimObjectPtr<GuiInspectorGroup> self(this);
  if (!Parent::onAdd())
    return false;
  if (!self)
    return true;
  // A failure counts as such while the group still exists; if script deleted it, the registration
  // is reported as done.
  if (!createContent())
    return !self;
  if (!self)
    return true;
  // The result is ignored, so a group without an object still registers, with no rows.
  inspectGroup();
  return true;
}

// Runs before the first inspectGroup(), which gives up without a stack. Overrides call this
// version first and add their own controls to the stack.
bool GuiInspectorGroup::createContent()
{
  GuiStackControl* stack = new GuiStackControl;
  inspectorSetField(stack, "profile", "GuiTransparentProfile");
  if (!stack->registerObject())
  {
    delete stack;
    return false;
  }
  addObject(stack);
  stack->setPadding(0);
  mStack = stack;
  return true;
}

// The datablock test comes first, so a datablock type gets its own row even if it also names a row
// class. A class name that creates something other than a row has that object deleted, and the
// caller falls back to a text row.
GuiInspectorField* GuiInspectorGroup::createFieldForType(S32 typeId)
{
  ConsoleBaseType* type = ConsoleBaseType::getType(typeId);
  if (!type)
    return nullptr;
  if (type->isDatablock())
    return new GuiInspectorDatablockField(type->getTypeClassName());
  const char* className = type->getInspectorFieldType();
  if (!className)
    return nullptr;
  ConsoleObject* object = ConsoleObject::create(className);
  if (GuiInspectorField* row = dynamic_cast<GuiInspectorField*>(object))
    return row;
  delete object;
  return nullptr;
}

// Compares getFieldName(), which includes the element index, so "pos2" finds the row for element 2
// of "pos".
GuiInspectorField* GuiInspectorGroup::findField(const char* name)
{
  if (!name)
    return nullptr;
  for (SimObjectPtr<GuiInspectorField>& row : mChildren)
  {
    if (!row)
      continue;
    const char* rowName = row->getFieldName();
    if (rowName && *rowName && strcasecmp(rowName, name) == 0)
      return row;
  }
  return nullptr;
}

// Takes over the row: after a false return the caller must not touch it again.
bool GuiInspectorGroup::addRow(GuiInspectorField* row)
{
  // A row that does not register (no object, no edit control) is not kept anywhere; nor is one that a script
  // callback deleted (or that deleted this group) as it registered.
  SimObjectPtr<GuiInspectorGroup> self(this);
  SimObjectPtr<GuiInspectorField> added(row);
  if (!row->registerObject())
  {
    delete row;
    return false;
  }
  // Registration may report success for a row that script has deleted, so both references are
  // tested before the row is stored.
  if (!self || !added)
    return false;
  mChildren.emplace_back(row);
  if (GuiStackControl* stack = mStack)
    stack->addObject(row);
  return true;
}

bool GuiInspectorGroup::inspectGroup()
{
  if (!mTarget || !mStack)
    return false;
  SimObjectPtr<GuiInspectorGroup> self(this);
  SimObjectPtr<GuiStackControl> stack(mStack);
  // The flag stays set while rows are added and is cleared just before updateStack(), so the
  // layout is done once at the end.
  stack->setResizing(true);

  // Rows are built one by one and each may run script (the row's "onAdd"): the object, this group or the stack
  // may be gone after any of them.
  bool madeRow = false;
  const bool general = strcasecmp(mCaption ? mCaption : "", "General") == 0;
  const AbstractClassRep* rep = mTarget->getClassRep();
  const AbstractClassRep::FieldList& fields = rep->getFieldList();
  bool inside = false;
  // The field list belongs to the class, not the object, but the rows need both the group and the
  // object, so these are tested on each pass.
  for (U32 i = 0; i < fields.size() && self && mTarget; ++i)
  {
    const AbstractClassRep::Field* field = &fields[i];
    if (field->type == AbstractClassRep::StartGroupFieldType || field->type == AbstractClassRep::EndGroupFieldType)
    {
      // For the fields a, start "Physics", mass, end "Physics", b, the group "Physics" reacts to
      // its own markers and takes mass. "General" reacts to all markers and takes what lies
      // outside them: a and b.
      if (general || (field->pGroupname && strcasecmp(field->pGroupname, mCaption) == 0))
        inside = field->type == AbstractClassRep::StartGroupFieldType;
      continue;
    }
    if (field->type == AbstractClassRep::DeprecatedFieldType)
      continue;
    if (general ? inside : !inside)
      continue;

    // Counts of 0 and 1 both mean one row without an index. A count of 3 on "pos" gives rows for
    // "pos0", "pos1" and "pos2".
    const S32 elements = field->elementCount < 2 ? 1 : field->elementCount;
    for (S32 element = 0; element < elements && self && mTarget; ++element)
    {
      const std::string index = std::to_string(element);
      const std::string name = field->elementCount < 2 ? std::string(field->pFieldname) : field->pFieldname + index;
      if (GuiInspectorField* row = findField(name.c_str()))
      {
        // The existing row and its control stay and just show the current value.
        row->setValue(row->getData());
        continue;
      }
      GuiInspectorField* row = createFieldForType(field->type);
      if (row)
      {
        row->setTarget(mTarget);
        row->setParentGroup(this);
        row->setField(field, nullptr);
      }
      else
        row = new GuiInspectorField(this, mTarget, field);
      // Has to happen before addRow(), because registration builds the control's name from the
      // caption and reads the element's value.
      if (field->elementCount >= 2)
        row->setField(field, index.c_str());
      // With |= the call is made even when madeRow is already true; a short-circuiting || would
      // stop adding rows after the first.
      madeRow |= addRow(row);
    }
  }
  if (!self)
    return false;
  if (stack)
  {
    stack->setResizing(false);
    stack->updateStack();
  }
  // A pure refresh leaves the rollout's height alone; it is set when rows were added or there are
  // none.
  if (self && (madeRow || mChildren.empty()))
  {
    sizeToContents();
    setUpdate();
  }
  return true;
}

void GuiInspectorGroup::animateToContents()
{
  // The heights are recalculated first, so that the rectangles read below match the present
  // contents.
  calculateHeights();
  animateTo(empty() ? getHeaderRect().extent.y : getExpandedRect().extent.y);
}
