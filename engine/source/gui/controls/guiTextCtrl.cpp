/*
 * Keeps a line of text in a fixed buffer and draws it with the profile's font and colour. New text
 * comes from script fields, a language-table id or the bound console variable. It passes through
 * setText, which cuts it to fit, resizes the control, writes the variable and asks for a repaint.
 * onAdd is the exception, as it fills the buffer directly. Waking takes the profile's font and
 * sleeping lets it go. Several of these steps can end with the control deleted, so methods hold a
 * SimObjectPtr to themselves and test it before touching members again.
 */
#include "gui/controls/guiTextCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

#include <cstring>
#include <string>
#include <strings.h>

IMPLEMENT_CONOBJECT(GuiTextCtrl);

namespace {

/// How many of the first `limit` bytes of the text to keep so that no UTF-8 character is cut in two.
size_t utf8Prefix(const char* text, size_t limit)
{
  size_t length = 0;
  while (length < limit && text[length])
    ++length;
  // The loop stopped either at the terminator or at the limit. A text of exactly `limit` bytes has
  // its terminator at text[limit] and is kept whole.
  if (length < limit || !text[length])
    return length;
  // The text goes on past the limit: step back over the continuation bytes of a character cut at the limit.
  size_t cut = length;
  // text[cut] is the first byte to be dropped. With limit 1024 and a three-byte character starting
  // at 1023, text[1024] is a continuation byte, so cut falls to 1023, the lead byte, and the whole
  // character is left out.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return cut;
}

} // namespace

GuiTextCtrl::GuiTextCtrl()
{
  mInitialText = StringTable::insert("", true);
  mInitialTextID = StringTable::insert("");
  mText[0] = 0;
  mText[MaxTextBytes] = 0;
}

GuiTextCtrl::~GuiTextCtrl() = default;

bool GuiTextCtrl::setTextField(void* object, const char* data)
{
  static_cast<GuiTextCtrl*>(object)->setText(data);
  return true;
}

const char* GuiTextCtrl::getTextField(void* object, const char*)
{
  return static_cast<GuiTextCtrl*>(object)->mText;
}

void GuiTextCtrl::initPersistFields()
{
  Parent::initPersistFields();
  // Writing this field goes through setText and reading it returns mText, so a script sees the
  // current text rather than the initial one.
  addProtectedField("text", TypeCaseString, Offset(mInitialText, GuiTextCtrl), &setTextField, &getTextField);
  addField("textID", TypeString, Offset(mInitialTextID, GuiTextCtrl));
  addField("maxLength", TypeS32, Offset(mMaxStrLen, GuiTextCtrl));
}

bool GuiTextCtrl::onAdd()
{
  // The script's "onAdd" runs inside the parent's and may delete the control: it is then done with.
  SimObjectPtr<GuiControl> self(this);
  if (!Parent::onAdd())
    return false;
  if (!self)
    return true;
  // Copied straight into the buffer: setText does nothing without a profile, and it would also
  // resize the control and write the bound variable.
  const char* initial = mInitialText ? mInitialText : "";
  const size_t length = utf8Prefix(initial, MaxTextBytes);
  std::memcpy(mText, initial, length);
  mText[length] = 0;
  return true;
}

void GuiTextCtrl::inspectPostApply()
{
  Parent::inspectPostApply();
  // A named text id wins over the plain text, as it does in onWake.
  if (mInitialTextID && *mInitialTextID)
    setTextID(mInitialTextID);
  else
    setText(mInitialText);
}

bool GuiTextCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  SimObjectPtr<GuiControl> self(this);
  // Taken before any text is set, because autoResize at the end does nothing without a font.
  mFont = mProfile->mFont;

  if (mInitialTextID && *mInitialTextID)
    setTextID(mInitialTextID);
  if (!self)
    return false;

  if (mConsoleVariable && *mConsoleVariable)
  {
    // The variable is read last, so a value there replaces the text id's string. With maxLength 5,
    // "abcdefg" arrives as "abcde"; a negative maxLength counts as 0.
    const char* value = Con::getVariable(mConsoleVariable);
    const size_t limit = size_t(mMaxStrLen < 0 ? 0 : mMaxStrLen);
    if (std::strlen(value) > limit)
      setScriptValue(std::string(value, limit).c_str());
    else
      setScriptValue(value);
  }
  if (!self)
    return false;
  autoResize();
  return true;
}

void GuiTextCtrl::onSleep()
{
  mFont = Resource<GFont>();
  Parent::onSleep();
}

void GuiTextCtrl::autoResize()
{
  GuiControlProfile* profile = mProfile;
  GFont* font = mFont;
  if (!profile || !font)
    return;
  if (profile->mAutoSizeWidth)
  {
    const S32 height = profile->mAutoSizeHeight ? S32(font->getHeight()) + 4 : mBounds.extent.y;
    resize(mBounds.point, Point2I(S32(font->getStrWidth(mText)), height));
  }
  else if (profile->mAutoSizeHeight)
    resize(mBounds.point, Point2I(mBounds.extent.x, S32(font->getHeight()) + 4));
}

void GuiTextCtrl::setText(const char* text)
{
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  if (text)
  {
    // A text that does not fit keeps its first 1024 bytes, without a character cut in two.
    const size_t length = utf8Prefix(text, MaxTextBytes);
    // memmove, since the caller may pass a pointer into mText itself.
    std::memmove(mText, text, length);
    mText[length] = 0;
  }

  SimObjectPtr<GuiControl> self(this);
  // The profile's count is raised while resizing and setting the variable, which may change or
  // delete this control, and lowered again below.
  GuiControlProfilePtr held(profile);
  profile->incRefCount();
  mFont = profile->mFont;
  if (mFont.isValid())
  {
    autoResize();
    if (self)
      setVariable(mText);
    if (self)
      setUpdate();
  }
  if (held)
    held->decRefCount();
  // The font stays held only while the control is awake.
  if (self && !mAwake)
    mFont = Resource<GFont>();
}

void GuiTextCtrl::setTextID(const char* variableName)
{
  const S32 id = Con::getIntVariable(variableName, -1);
  if (id == -1)
    return;
  // The name is remembered so that the next onWake looks the id up again.
  mInitialTextID = StringTable::insert(variableName);
  setTextID(id);
}

void GuiTextCtrl::setTextID(S32 id)
{
  if (const char* text = getGUIString(id))
  {
    // setText gets a private copy, so nothing it sets off can change the string under it.
    const std::string copy(text);
    setText(copy.c_str());
  }
}

void GuiTextCtrl::onPreRender()
{
  const char* value = getVariable();
  if (value && *value && strcasecmp(value, mText) != 0)
    setText(value);
}

void GuiTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  if (GuiControlProfile* profile = mProfile)
  {
    const ColorI& color = profile->mFontColors[0];
    dglSetBitmapModulation(ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f));
    renderJustifiedText(offset, mBounds.extent, mText);
  }
  renderChildControls(offset, updateRect);
}

const char* GuiTextCtrl::getScriptValue()
{
  return mText;
}

void GuiTextCtrl::setScriptValue(const char* value)
{
  setText(value);
}

ConsoleMethod(GuiTextCtrl, setText, void, 3, 3,
              "( newText ) Use the setText method to set the content of label to newText.\n"
              "@param newText A string representing the new value for this label.\n@return No return value")
{
  object->setText(argv[2]);
}

ConsoleMethod(GuiTextCtrl, setTextID, void, 3, 3,
              "( int newTextID ) Set the textID to a new value.\n@param newTextID The desired new ID\n"
              "@return No return value.")
{
  object->setTextID(argv[2]);
}
