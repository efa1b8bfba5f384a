/*
 * Binds an edit control to one field of an object and draws the field's name beside it.
 * Registration builds the control through the virtual constructEditControl() and fills it from
 * getData(). Later the control's script command calls apply() on the row, which passes the new
 * text to setData() and so to the object. Target, field and array index must be set before
 * registration, since the control's name and first value come from them. Derived rows replace
 * single steps of this path.
 */
#include "gui/editor/guiInspectorField.h"

#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/guiInspectorGroup.h"

#include <cmath>

IMPLEMENT_CONOBJECT(GuiInspectorField);

// Values are given as text and converted by the field's type, which lets a profile be named by a
// string. A null object is ignored.
void inspectorSetField(SimObject* object, const char* name, const char* value)
{
  if (object)
    object->setDataField(StringTable::insert(name), nullptr, value);
}

GuiInspectorField::GuiInspectorField()
{
  mBounds.set(0, 0, 100, 18);
  mCanSave = false;
  // An empty caption instead of null, for a row that is given no field.
  mCaption = StringTable::insert("");
}

GuiInspectorField::GuiInspectorField(GuiInspectorGroup* parent, SimObject* target, const AbstractClassRep::Field* field)
  : GuiInspectorField()
{
  mParent = parent;
  mTarget = target;
  setField(field, nullptr);
}

GuiInspectorField::~GuiInspectorField() = default;

void GuiInspectorField::setTarget(SimObject* object)
{
  mTarget = object;
}

void GuiInspectorField::setParentGroup(GuiInspectorGroup* group)
{
  mParent = group;
}

// Element 2 of a field "pos" gets the caption "pos2". The joined text is interned because the
// caption is kept as a pointer while the std::string is temporary.
void GuiInspectorField::setField(const AbstractClassRep::Field* field, const char* arrayIndex)
{
  mField = field;
  mFieldArrayIndex = arrayIndex ? StringTable::insert(arrayIndex) : nullptr;
  if (!field)
    mCaption = StringTable::insert("");
  else if (mFieldArrayIndex)
    mCaption = StringTable::insert((std::string(field->pFieldname) + mFieldArrayIndex).c_str());
  else
    mCaption = field->pFieldname;
}

const char* GuiInspectorField::getFieldName()
{
  if (!mField)
    return "";
  if (!mFieldArrayIndex)
    return mField->pFieldname;
  // Interned, so the returned pointer outlives the temporary string.
  return StringTable::insert((std::string(mField->pFieldname) + mFieldArrayIndex).c_str());
}

// Row 2001 and control 2002 give "2001.apply(2002.getText());". The text is fetched when the
// command runs, so quotes in it cannot break the script. Both objects need their ids, hence must
// be registered.
std::string GuiInspectorField::applyTextCommand(GuiControl* control)
{
  return std::to_string(getId()) + ".apply(" + std::to_string(control->getId()) + ".getText());";
}

bool GuiInspectorField::registerEditControl(GuiControl* edit)
{
  const SimObject* target = mTarget;
  const std::string name = std::string("IE_") + edit->getClassName() + "_" +
                           std::to_string(target ? S32(target->getId()) : 0) + "_" + (mCaption ? mCaption : "") +
                           "_Field";
  if (!edit->registerObject(name.c_str()))
  {
    // The caller's pointer is dead after a false return.
    delete edit;
    return false;
  }
  return true;
}

GuiControl* GuiInspectorField::constructEditControl()
{
  GuiTextEditCtrl* edit = new GuiTextEditCtrl;
  inspectorSetField(edit, "profile", "GuiInspectorTextEditProfile");
  if (!registerEditControl(edit))
    return nullptr;
  // Built after registration, because the command contains the control's id.
  const std::string command = applyTextCommand(edit);
  inspectorSetField(edit, "AltCommand", command.c_str());
  inspectorSetField(edit, "Validate", command.c_str());
  return edit;
}

// Does nothing until the control exists, so a row may be resized before it is registered. A row of
// 200 by 18 has a caption of 100, and the edit sits at (101, 1) with 95 by 17, leaving 4 pixels
// free on the right.
void GuiInspectorField::placeEditControl()
{
  GuiControl* edit = mEdit;
  if (!edit)
    return;
  const S32 caption = captionWidth(mBounds.extent.x);
  edit->resize(Point2I(caption + 1, 1), Point2I(mBounds.extent.x - caption - 5, mBounds.extent.y - 1));
}

bool GuiInspectorField::onAdd()
{
  // A script callback may delete the row on the way: its registration then counts as done (the caller checks).
  SimObjectPtr<GuiInspectorField> self(this);
  if (!Parent::onAdd())
    return false;
  if (!self)
    return true;
  if (!mTarget)
    return false;
  // Derived rows supply other controls here. The row is tested before the result, since script run
  // during the construction may have deleted it.
  GuiControl* edit = constructEditControl();
  if (!self)
    return true;
  if (!edit)
    return false;
  // Stored before the placing and the first setValue(), which both reach the control through
  // mEdit.
  mEdit = edit;
  addObject(edit);
  placeEditControl();
  inspectorSetField(this, "profile", "GuiInspectorFieldProfile");
  setValue(getData());
  return true;
}

void GuiInspectorField::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  SimObjectPtr<GuiInspectorField> self(this);
  Parent::resize(newPosition, newExtent);
  if (self)
    placeEditControl();
}

// Handles text edits and ignores other controls, so a row that builds a different control has to
// override this.
void GuiInspectorField::setValue(const char* text)
{
  if (GuiTextEditCtrl* edit = dynamic_cast<GuiTextEditCtrl*>(mEdit.getObject()))
    edit->setText(text ? text : "");
}

// Reads from the object on each call; array rows pass their element index.
const char* GuiInspectorField::getData()
{
  SimObject* target = mTarget;
  if (!mField || !target)
    return "";
  return target->getDataField(mField->pFieldname, mFieldArrayIndex);
}

void GuiInspectorField::setData(const char* text)
{
  if (!mField || !mTarget)
    return;
  // The hooks run script (a GUI editor's callbacks): the object or this row may be gone after any of them.
  SimObjectPtr<GuiInspectorField> self(this);
  SimObjectPtr<SimObject> target(mTarget);
  // Copied so that the text stays available while the hooks and the write run.
  const std::string value = text ? text : "";
  target->inspectPreApply();
  if (!target)
    return;
  target->setDataField(mField->pFieldname, mFieldArrayIndex, value.c_str());
  if (self)
    setValue(value.c_str());
  // Depends on the object alone, so the hook still follows the write when the row has gone in the
  // meantime.
  if (target)
    target->inspectPostApply();
}

void GuiInspectorField::onRender(Point2I offset, const RectI& updateRect)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = profile ? profile->getFont() : nullptr;
  if (mCaption && *mCaption && font)
  {
    const S32 caption = captionWidth(mBounds.extent.x);
    const RectI previousClip = dglGetClipRect();
    RectI column(offset, Point2I(caption, mBounds.extent.y));
    // Limits the caption to the part of its column inside the current clip; without overlap it is
    // not drawn.
    if (column.intersect(previousClip))
    {
      ColorF previousModulation;
      dglGetBitmapModulation(&previousModulation);
      dglSetClipRect(column);
      const ColorI& color = profile->mFontColors[0];
      // The colour's 0 to 255 channels are scaled to the 0 to 1 range of the modulation.
      dglSetBitmapModulation(ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
      const S32 textWidth = S32(font->getStrWidth(mCaption));
      // A font 14 high in a row of 18 starts at 2. Rounding down also covers a font taller than
      // the row: 21 in 18 gives -1.5, thus -2.
      const S32 y = S32(std::floor((mBounds.extent.y - S32(font->getHeight())) * 0.5));
      // Ends 6 pixels before the column's edge: a text of 40 in a column of 100 starts at 54. A
      // text of 120 starts at -26 and loses its beginning to the clip.
      dglDrawText(font, Point2I(offset.x + caption - textWidth - 6, offset.y + y), mCaption, profile->mFontColors, 9);
      dglSetBitmapModulation(previousModulation);
      // The fill, border and children drawn next see the whole row again.
      dglSetClipRect(previousClip);
    }
  }
  Parent::onRender(offset, updateRect);
}

ConsoleMethod(GuiInspectorField, apply, void, 3, 3,
              "(newValue) Applies the given value to the field\n@return No return value.")
{
  // setData() is virtual, so this one method serves the derived rows too.
  object->setData(argv[2]);
}
