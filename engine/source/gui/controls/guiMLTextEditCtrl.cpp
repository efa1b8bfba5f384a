/*
 * Turns key presses into edits of the base class's text and cursor. Each edit goes through
 * insertChars or deleteChars, and a selection is removed first so that the new text takes its
 * place. Cursor movement reads the laid-out lines, so a dirty layout is reflowed before it is
 * used. The selection stores its last character, while the base's delete and copy calls take an
 * end one past it, hence the repeated + 1.
 */
#include "gui/controls/guiMLTextEditCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "platform/platformInput.h"

#include <algorithm>
#include <string>

IMPLEMENT_CONOBJECT(GuiMLTextEditCtrl);

namespace {

// Works for 'a' to 'z' because the letter key codes are consecutive: 'c' gives KEY_A + 2.
constexpr U8 letterKey(char letter)
{
  return U8(KEY_A + (letter - 'a'));
}

} // namespace

GuiMLTextEditCtrl::GuiMLTextEditCtrl()
{
  mIsEditCtrl = true;
  mActive = true;
  mVertMoveXValid = false;
  mEscapeCommand = StringTable::insert("");
}

GuiMLTextEditCtrl::~GuiMLTextEditCtrl() = default;

void GuiMLTextEditCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiMLTextEditCtrl));
}

// Stretches a short text to its parent's height: 120 asked for inside a parent 200 high becomes
// 200, while 300 stays 300.
void GuiMLTextEditCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
  Point2I extent = newExtent;
  if (GuiControl* parent = getParent())
    extent.y = std::max(extent.y, parent->getExtent().y);
  Parent::resize(newPosition, extent);
}

void GuiMLTextEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
  // The weak pointer becomes null if the control is deleted during the parent's drawing, so it is
  // tested before any member is read.
  SimObjectPtr<GuiControl> self(this);
  Parent::onRender(offset, updateRect);
  if (!self || !isFirstResponder())
    return;
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  Point2I top, bottom;
  ColorI color;
  getCursorPositionAndColor(top, bottom, color);
  dglDrawLine(top + offset, bottom + offset, profile->mCursorColor);
}

void GuiMLTextEditCtrl::replaceSelection()
{
  if (!mSelectionActive)
    return;
  mSelectionActive = false;
  // With a selection from 3 to 5 this removes [3, 6), three characters, and the cursor lands on 3,
  // where callers then insert.
  deleteChars(mSelectionStart, mSelectionEnd + 1);
  mCursorPos = mSelectionStart;
}

// A selection is removed as a whole by either key. Without one, Backspace takes the character
// before the cursor and Delete the one at it; at the start or end of the text respectively,
// nothing is removed.
void GuiMLTextEditCtrl::handleDeleteKeys(const GuiEvent& event)
{
  if (mSelectionActive)
  {
    mSelectionActive = false;
    deleteChars(mSelectionStart, mSelectionEnd + 1);
    mCursorPos = mSelectionStart;
  }
  else if (event.keyCode == KEY_BACKSPACE)
  {
    if (mCursorPos > 0)
      deleteChars(mCursorPos - 1, mCursorPos);
  }
  else if (mCursorPos < mText.size())
    deleteChars(mCursorPos, mCursorPos + 1);
  setUpdate();
}

void GuiMLTextEditCtrl::handleMoveKeys(const GuiEvent& event)
{
  if (event.modifier & SI_SHIFT)
    return;
  mSelectionActive = false;
  // The line records hold indexes into the text, so they must be rebuilt after an edit before a
  // line is looked up.
  if (mDirty)
    reflow();
  const U32 length = U32(mText.size());
  switch (event.keyCode)
  {
  case KEY_HOME:
  case KEY_END:
    mVertMoveXValid = false;
    if (const Line* line = cursorLine())
    {
      // The first atom can begin later than the line itself, for example after a tag, so Home
      // prefers the atom's start.
      if (event.keyCode == KEY_HOME)
        mCursorPos = line->atoms.empty() ? line->textStart : line->atoms.front()->textStart;
      else
        mCursorPos = std::min(line->textStart + line->length, length);
    }
    setUpdate();
    break;
  case KEY_LEFT:
    mVertMoveXValid = false;
    if (mCursorPos > 0)
      --mCursorPos;
    setUpdate();
    break;
  case KEY_RIGHT:
    mVertMoveXValid = false;
    if (mCursorPos < length)
      ++mCursorPos;
    setUpdate();
    break;
  case KEY_UP:
  case KEY_DOWN:
  {
    const Line* line = cursorLine();
    if (!line)
      break;
    const bool up = event.keyCode == KEY_UP;
    if ((up && line == &getLines().front()) || (!up && line == &getLines().back()))
      break;
    // The x position is taken on the first vertical move and kept for the next ones, so passing
    // through a short line does not lose the column. Horizontal moves and typed characters clear
    // it.
    if (!mVertMoveXValid)
    {
      Point2I top, bottom;
      ColorI color;
      getCursorPositionAndColor(top, bottom, color);
      mVertMoveX = top.x;
      mVertMoveXValid = true;
    }
    // Aims one pixel above the line or just past its bottom: for y 20 and height 16 the targets
    // are 19 and 37.
    const Point2I target(mVertMoveX, up ? line->y - 1 : line->y + line->height + 1);
    if (setCursorPosition(S32(getTextPosition(target))))
      mVertMoveXValid = false;
    break;
  }
  default:
    break;
  }
  ensureCursorOnScreen();
}

bool GuiMLTextEditCtrl::onKeyDown(const GuiEvent& event)
{
  setUpdate();
  const bool ctrl = (event.modifier & SI_CTRL) != 0;
  const bool shift = (event.modifier & SI_SHIFT) != 0;
  if (ctrl && event.keyCode == letterKey('c'))
  {
    if (mSelectionActive)
    {
      copyToClipboard(mSelectionStart, mSelectionEnd + 1);
      // Copying leaves the selection active and puts the cursor just after it, limited to the
      // text's length.
      mCursorPos = std::min(mSelectionEnd + 1, U32(mText.size()));
    }
    return true;
  }
  if (ctrl && event.keyCode == letterKey('x'))
  {
    if (mSelectionActive)
    {
      copyToClipboard(mSelectionStart, mSelectionEnd + 1);
      mSelectionActive = false;
      deleteChars(mSelectionStart, mSelectionEnd + 1);
      mCursorPos = mSelectionStart;
    }
    return true;
  }
  if (ctrl && event.keyCode == letterKey('v'))
  {
    const std::string clipboard = Platform::getClipboard();
    // An empty clipboard leaves the selection in place instead of deleting it.
    if (!clipboard.empty())
    {
      replaceSelection();
      insertChars(clipboard.c_str(), mCursorPos);
    }
    return true;
  }
  if (shift && event.keyCode == KEY_TAB)
    return Parent::onKeyDown(event);
  // With Ctrl, Shift or Alt held the editing keys below are skipped, but a shifted letter still
  // reaches the character input further down.
  if (event.modifier == 0 || !(ctrl || shift || (event.modifier & SI_ALT)))
  {
    switch (event.keyCode)
    {
    case KEY_BACKSPACE:
    case KEY_DELETE:
      handleDeleteKeys(event);
      return true;
    case KEY_TAB:
      replaceSelection();
      insertChars("\t", mCursorPos);
      return true;
    case KEY_RETURN:
      replaceSelection();
      insertChars("\n", mCursorPos);
      return true;
    case KEY_ESCAPE:
      if (mEscapeCommand && *mEscapeCommand)
      {
        // The script may change the field or delete this control, so it runs from a local copy and
        // no member is touched afterwards.
        const std::string command(mEscapeCommand);
        Con::evaluate(command.c_str(), false);
        return true;
      }
      return Parent::onKeyDown(event);
    case KEY_HOME:
    case KEY_END:
    case KEY_LEFT:
    case KEY_UP:
    case KEY_RIGHT:
    case KEY_DOWN:
      handleMoveKeys(event);
      return true;
    default:
      break;
    }
  }
  if (event.ascii != 0 && !ctrl)
  {
    // A character clamped to the BMP needs at most three UTF-8 bytes, so the fourth stays zero and
    // ends the string: U+20AC becomes E2 82 AC 00.
    UTF8 bytes[4] = {0, 0, 0, 0};
    oneUTF32toUTF8(clampToBMP(event.ascii), bytes);
    replaceSelection();
    insertChars(reinterpret_cast<const char*>(bytes), mCursorPos);
    mVertMoveXValid = false;
    return true;
  }
  return Parent::onKeyDown(event);
}
