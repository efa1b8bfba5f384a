/*
 * Shows and edits one dynamic field of an object, reading and writing it by name through the
 * object's field dictionary. Registration first lets the base row build the value edit, then adds
 * a rename box and a delete button. Their script commands come back by object id: a rename arrives
 * at renameField(), a deletion at apply() with an empty text, which ends in setData(). The stored
 * field name links these paths, so it must be set before the row is registered and must change
 * together with the field.
 */
#include "gui/editor/guiInspectorDynamicField.h"

#include "console/simFieldDictionary.h"
#include "gui/buttons/guiIconButtonCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/guiInspectorDynamicGroup.h"

#include <cctype>
#include <string>
#include <strings.h>

// Rows made by class name through the console carry no field name, and onAdd() refuses to register
// them.
IMPLEMENT_CONOBJECT(GuiInspectorDynamicField);

GuiInspectorDynamicField::GuiInspectorDynamicField()
{
  mBounds.set(0, 0, 100, 20);
}

// The name is stored as a bare pointer, so it must come from the string table and outlast the row.
GuiInspectorDynamicField::GuiInspectorDynamicField(GuiInspectorGroup* parent, SimObject* target,
                                                   StringTableEntry fieldName)
  : GuiInspectorDynamicField()
{
  mParent = parent;
  mTarget = target;
  mDynamicFieldName = fieldName;
}

GuiInspectorDynamicField::~GuiInspectorDynamicField() = default;

// Null and the empty string are refused. "_a1" passes, while "2nd" fails on its first character
// and "my field" on the blank. The casts to U8 matter because the character tests are undefined
// for negative char values.
bool GuiInspectorDynamicField::isFieldNameIdentifier(const char* name)
{
  if (!name || !(std::isalpha(U8(name[0])) || name[0] == '_'))
    return false;
  for (const char* p = name + 1; *p; ++p)
    if (!(std::isalnum(U8(*p)) || *p == '_'))
      return false;
  return true;
}

// The group's findField() compares this name, so a renamed row is found under its new name.
const char* GuiInspectorDynamicField::getFieldName()
{
  return mDynamicFieldName ? mDynamicFieldName : "";
}

// The dictionary is asked on each call and nothing is cached, so the row shows changes made
// elsewhere. A missing object, dictionary or field reads as the empty string.
const char* GuiInspectorDynamicField::getData()
{
  SimObject* target = mTarget;
  SimFieldDictionary* fields = target ? target->getFieldDictionary() : nullptr;
  if (!fields || !mDynamicFieldName)
    return "";
  const char* value = fields->getFieldValue(mDynamicFieldName);
  return value ? value : "";
}

void GuiInspectorDynamicField::setData(const char* text)
{
  SimObject* target = mTarget;
  if (!target || !mDynamicFieldName)
    return;
  // A copy as long as the value, so that nothing of a long value is lost; typed escape sequences become the
  // characters they stand for.
  std::string value = text ? text : "";
  value.push_back('\0');
  // The sequences are collapsed in place, and c_str() below is read up to the first terminator, so
  // characters left over behind the shortened text are not stored.
  Con::collapseEscape(value.data());
  target->setDataField(mDynamicFieldName, nullptr, value.c_str());
  setValue(text);
}

bool GuiInspectorDynamicField::onAdd()
{
  if (!mDynamicFieldName)
    return false;
  // A script callback may delete the row on the way: its registration then counts as done (the caller checks).
  SimObjectPtr<GuiInspectorDynamicField> self(this);
  if (!Parent::onAdd())
    return false;
  // The base version also returns true when the row was deleted, so its success does not prove
  // that the row still exists.
  if (!self)
    return true;
  SimObject* target = mTarget;
  const std::string rowId = std::to_string(getId());

  GuiTextEditCtrl* rename = new GuiTextEditCtrl;
  inspectorSetField(rename, "profile", "GuiInspectorTextEditRightProfile");
  // For object 1234 and field "foo" this gives "IE_GuiTextEditCtrl_1234_foo_Rename".
  const std::string name = std::string("IE_") + rename->getClassName() + "_" +
                           std::to_string(target ? S32(target->getId()) : 0) + "_" + mDynamicFieldName + "_Rename";
  if (!rename->registerObject(name.c_str()))
  {
    delete rename;
    return false;
  }
  rename->setText(mDynamicFieldName);
  // The new name travels as an argument, never as script text.
  const std::string editId = std::to_string(rename->getId());
  // An emptied box is ignored instead of renaming the field to nothing. Both commands below run
  // this text; if the second follows a successful rename, renameField() sees an unchanged name and
  // returns silently.
  const std::string renameCommand =
    "if( " + editId + ".getText() !$= \"\" ) " + rowId + ".renameField(" + editId + ".getText());";
  inspectorSetField(rename, "AltCommand", renameCommand.c_str());
  inspectorSetField(rename, "Validate", renameCommand.c_str());
  addObject(rename);
  mRenameCtrl = rename;

  // Deleting applies the empty value through the row (which removes the field) and rebuilds the group.
  GuiIconButtonCtrl* button = new GuiIconButtonCtrl;
  inspectorSetField(button, "iconBitmap", "^tools/gui/images/iconDelete");
  inspectorSetField(button, "text", "X");
  const std::string groupId = std::to_string(mParent ? S32(mParent->getId()) : 0);
  inspectorSetField(button, "command", (rowId + ".apply(\"\");" + groupId + ".inspectGroup();").c_str());
  inspectorSetField(button, "horizSizing", "left");
  inspectorSetField(button, "vertSizing", "center");
  if (!button->registerObject())
  {
    delete button;
    return false;
  }
  addObject(button);
  mDeleteButton = button;

  if (!self)
    return false;
  placeOwnControls();
  if (GuiControl* edit = mEdit)
    reorderChild(edit, nullptr);
  return true;
}

// Must follow placeEditControl(), because the value edit is narrowed from its present width and a
// second call alone would take off another 20 pixels. A row at x 0 and 200 wide has a caption of
// 100; the edit starts at 101 and shrinks from 95 to 75, ending at 176, and the button covers 180
// to 196.
void GuiInspectorDynamicField::placeOwnControls()
{
  const S32 caption = captionWidth(mBounds.extent.x);
  if (GuiControl* rename = mRenameCtrl)
    rename->resize(Point2I(mBounds.point.x, 0), Point2I(caption, mBounds.extent.y));
  if (GuiControl* edit = mEdit)
  {
    const Point2I extent = edit->getExtent();
    edit->resize(edit->getPosition(), Point2I(extent.x - 20, extent.y));
  }
  if (GuiControl* button = mDeleteButton)
    button->resize(Point2I(mBounds.point.x + mBounds.extent.x - 20, 2), Point2I(16, mBounds.extent.y - 4));
}

void GuiInspectorDynamicField::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  SimObjectPtr<GuiInspectorDynamicField> self(this);
  // The base version gives the value edit its full width again, which placeOwnControls() then
  // trims for the button.
  Parent::resize(newPosition, newExtent);
  if (self)
    placeOwnControls();
}

// The new name must be a string table entry, since the row keeps the pointer.
void GuiInspectorDynamicField::renameField(StringTableEntry newFieldName)
{
  SimObject* target = mTarget;
  if (!target || !mDynamicFieldName || !mParent || !mEdit)
  {
    Con::warnf("GuiInspectorDynamicField::renameField - No target object or dynamic field data found!");
    return;
  }
  if (!newFieldName)
  {
    Con::warnf("GuiInspectorDynamicField::renameField - Invalid field name specified!");
    return;
  }
  // A change of letter case alone counts as no change, as dynamic fields are looked up without
  // regard to case.
  if (strcasecmp(newFieldName, mDynamicFieldName) == 0)
    return;
  // Only a plain name becomes a field: anything else could not be written back by a script, and a persistent
  // field's name would change that field instead of making a dynamic one.
  if (!isFieldNameIdentifier(newFieldName) || target->getClassRep()->findField(newFieldName))
  {
    Con::warnf("GuiInspectorDynamicField::renameField - Invalid field name specified!");
    return;
  }
  // The group is needed for its findDynamicFieldEntry(), which confirms below that the new field
  // exists.
  GuiInspectorDynamicGroup* group = dynamic_cast<GuiInspectorDynamicGroup*>(mParent);
  if (!group)
  {
    Con::warnf("GuiInspectorDynamicField::renameField - Unable to locate GuiInspectorDynamicGroup parent!");
    return;
  }
  // Copied, so that the text does not depend on the dictionary's storage while fields are written.
  const std::string value = getData();
  target->setDataField(newFieldName, nullptr, value.c_str());
  // The old field is removed after the new one has been found, so a failed write leaves the old
  // field and its value in place.
  if (!group->findDynamicFieldEntry(newFieldName))
  {
    Con::warnf("GuiInspectorDynamicField::renameField - Unable to find new field!");
    return;
  }
  target->setDataField(mDynamicFieldName, nullptr, "");
  mDynamicFieldName = newFieldName;
  // The value edit writes through this row, which now follows the new name.
  if (GuiControl* edit = mEdit)
  {
    const std::string command = applyTextCommand(edit);
    inspectorSetField(edit, "AltCommand", command.c_str());
    inspectorSetField(edit, "Validate", command.c_str());
  }
}

ConsoleMethod(GuiInspectorDynamicField, renameField, void, 3, 3, "field.renameField(newDynamicFieldName);")
{
  // Interning gives the name a lifetime beyond the call's arguments.
  object->renameField(StringTable::insert(argv[2]));
}
