/*
 * Builds inspector rows that pair a text edit with a "..." button, for file names and colours.
 * constructTextEdit makes the edit and gives it the apply command; addBrowseButton then adds a
 * button whose script passes on this row's id with ".apply", so that the chosen value can come
 * back. The colour rows share this path and differ in the picker function set by their
 * constructors. A button's command is composed at construction, from the value the field holds
 * then.
 */
#include "gui/editor/guiInspectorTypeFileName.h"

#include "console/consoleTypes.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/guiInspectorTypeEnum.h"

#include <cstring>
#include <vector>

IMPLEMENT_CONOBJECT(GuiInspectorTypeFileName);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColor);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorI);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorF);

GuiInspectorTypeFileName::~GuiInspectorTypeFileName() = default;

void GuiInspectorTypeFileName::initPersistFields()
{
  Parent::initPersistFields();
  setInspectorFieldClass(TypeFilename, "GuiInspectorTypeFileName");
}

// Null gives an empty literal. For the three bytes a"b the buffer has 3 * 4 + 1 = 13 characters,
// the last for the ending zero, and the result is "a\"b" with its outer quotes.
std::string GuiInspectorTypeFileName::quoteForScript(const char* text)
{
  const char* source = text ? text : "";
  // An escape takes at most four characters per byte ("\xNN").
  std::vector<char> escaped(std::strlen(source) * 4 + 1);
  Con::expandEscape(escaped.data(), source);
  return std::string("\"") + escaped.data() + "\"";
}

GuiControl* GuiInspectorTypeFileName::constructTextEdit()
{
  GuiTextEditCtrl* edit = new GuiTextEditCtrl;
  inspectorSetField(edit, "profile", "GuiInspectorTextEditProfile");
  if (!registerEditControl(edit))
    return nullptr;
  const std::string command = applyTextCommand(edit);
  inspectorSetField(edit, "AltCommand", command.c_str());
  inspectorSetField(edit, "Validate", command.c_str());
  return edit;
}

bool GuiInspectorTypeFileName::addBrowseButton(const std::string& command)
{
  GuiButtonCtrl* button = new GuiButtonCtrl;
  inspectorSetField(button, "Command", command.c_str());
  inspectorSetField(button, "text", "...");
  inspectorSetField(button, "Profile", "GuiInspectorTypeFileNameProfile");
  if (!button->registerObject())
  {
    // The button did not register, so it is deleted directly; the callers remove their registered
    // edit through deleteObject.
    delete button;
    return false;
  }
  addObject(button);
  button->resize(Point2I(mBounds.point.x + mBounds.extent.x - 26, mBounds.point.y + 2),
                 Point2I(20, mBounds.extent.y - 4));
  mBrowseButton = button;
  return true;
}

GuiControl* GuiInspectorTypeFileName::constructEditControl()
{
  GuiControl* edit = constructTextEdit();
  if (!edit)
    return nullptr;
  // The current value travels as a quoted literal: a file name can never become script.
  const std::string command = "getLoadFilename(\"*.*\", \"" + std::to_string(getId()) + ".apply\", " +
                              quoteForScript(getData()) + ");";
  if (!addBrowseButton(command))
  {
    // A row is built whole or not at all: without its button the edit goes too.
    edit->deleteObject();
    return nullptr;
  }
  return edit;
}

void GuiInspectorTypeFileName::placeOwnControls()
{
  const S32 caption = captionWidth(mBounds.extent.x) - 2;
  // Each control is tested by itself, since a colour row without a picker function has no button.
  if (GuiControl* edit = mEdit)
    edit->resize(Point2I(caption + 1, 0), Point2I(mBounds.extent.x - caption - 25, mBounds.extent.y));
  if (GuiControl* button = mBrowseButton)
    button->resize(Point2I(mBounds.point.x + mBounds.extent.x - 26, 2), Point2I(20, mBounds.extent.y - 4));
}

void GuiInspectorTypeFileName::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  // The parent's resize may delete this row. The controls are placed after it because their places
  // are measured from mBounds.
  SimObjectPtr<GuiInspectorTypeFileName> self(this);
  Parent::resize(newPosition, newExtent);
  if (self)
    placeOwnControls();
}

GuiInspectorTypeColor::~GuiInspectorTypeColor() = default;

GuiControl* GuiInspectorTypeColor::constructEditControl()
{
  GuiControl* edit = constructTextEdit();
  if (!edit)
    return nullptr;
  // Without a picker function there is nothing for a button to call.
  if (!mColorFunction)
    return edit;
  // For row 57 holding 255 0 0 and the picker getColorI, the command is getColorI("255 0 0",
  // "57.apply");
  const std::string command = std::string(mColorFunction) + "(" + quoteForScript(getData()) + ", \"" +
                              std::to_string(getId()) + ".apply\");";
  if (!addBrowseButton(command))
  {
    edit->deleteObject();
    return nullptr;
  }
  return edit;
}

GuiInspectorTypeColorI::GuiInspectorTypeColorI()
{
  mColorFunction = StringTable::insert("getColorI");
}

void GuiInspectorTypeColorI::initPersistFields()
{
  Parent::initPersistFields();
  setInspectorFieldClass(TypeColorI, "GuiInspectorTypeColorI");
}

GuiInspectorTypeColorF::GuiInspectorTypeColorF()
{
  mColorFunction = StringTable::insert("getColorF");
}

void GuiInspectorTypeColorF::initPersistFields()
{
  Parent::initPersistFields();
  setInspectorFieldClass(TypeColorF, "GuiInspectorTypeColorF");
}
