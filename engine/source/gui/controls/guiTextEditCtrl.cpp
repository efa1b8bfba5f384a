/*
 * Edits one line of text held as UTF-16 units in mTextBuffer, with a cursor, a selection, an undo
 * state and a history. Keys enter at onKeyDown and are sorted by modifier in handleKey; what no
 * key handler claims ends in commonTail, which types it. Mouse events set the cursor and
 * selection, onPreRender blinks the cursor and scrolls during a drag, and drawText turns buffer
 * positions into pixels. Positions count units, so code that moves or cuts steps by whole
 * characters to keep surrogate pairs together. Script callbacks may delete the control, hence the
 * SimObjectPtr tests after them.
 */
#include "gui/controls/guiTextEditCtrl.h"

#include "audio/audio.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/unicode.h"
#include "dgl/dgl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "math/mPixelMath.h"
#include "platform/platformInput.h"
#include "platform/timeManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

IMPLEMENT_CONOBJECT(GuiTextEditCtrl);

// Shared by all fields of the class: the first to wake turns the platform's text input on, and the
// last to sleep turns it off.
S32 GuiTextEditCtrl::smAwakeTextEdits = 0;

namespace {

/// The key code of a letter.
constexpr U8 letterKey(char letter)
{
  // Relies on the letter key codes being consecutive: 'c' gives KEY_A + 2.
  return U8(KEY_A + (letter - 'a'));
}

// A character beyond the first plane is stored as two units, a high one followed by a low one. The
// two ranges do not overlap, so a single unit tells which half it is.
bool isHighSurrogate(UTF16 unit)
{
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(UTF16 unit)
{
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

/// Writes the units as UTF-8 into the buffer of `size` bytes, whole characters only, and terminates it.
void unitsToUTF8(const UTF16* units, U32 count, char* destination, U32 size)
{
  // Without room for even the terminator the buffer is left untouched.
  if (size == 0)
    return;
  U32 written = 0;
  for (U32 i = 0; i < count && units[i];)
  {
    U32 taken = 1;
    // Clamping to the first plane means a character needs at most three bytes, which is the size
    // of `bytes`.
    const UTF32 codePoint = clampToBMP(oneUTF16toUTF32(units + i, &taken));
    UTF8 bytes[3];
    const U32 length = oneUTF32toUTF8(codePoint, bytes);
    // The extra 1 reserves the terminator. With size 4 and one byte written, a three-byte
    // character would need 5, so the loop stops and the result stays one byte long.
    if (written + length + 1 > size)
      break;
    std::memcpy(destination + written, bytes, length);
    written += length;
    // Moves on by at least one unit even if the conversion reports none, so the loop always ends.
    i += taken ? taken : 1;
  }
  destination[written] = 0;
}

ColorF toColorF(const ColorI& color)
{
  return ColorF(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, color.alpha / 255.0f);
}

} // namespace

GuiTextEditCtrl::GuiTextEditCtrl()
{
  mActive = true;
  mValidateCommand = StringTable::insert("");
  mEscapeCommand = StringTable::insert("");
  mPasswordMask = StringTable::insert("*");
  AudioProfile* denied = nullptr;
  // The sound is optional: when no such object exists the member is not assigned here.
  if (Sim::findObject("InputDeniedSound", denied))
    mDeniedSound = denied;
}

GuiTextEditCtrl::~GuiTextEditCtrl() = default;

void GuiTextEditCtrl::initPersistFields()
{
  Parent::initPersistFields();
  addField("validate", TypeString, Offset(mValidateCommand, GuiTextEditCtrl));
  addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiTextEditCtrl));
  addField("historySize", TypeS32, Offset(mHistorySize, GuiTextEditCtrl));
  addField("password", TypeBool, Offset(mPasswordText, GuiTextEditCtrl));
  addField("tabComplete", TypeBool, Offset(mTabComplete, GuiTextEditCtrl));
  addField("deniedSound", TypeAudioProfilePtr, Offset(mDeniedSound, GuiTextEditCtrl));
  addField("sinkAllKeyEvents", TypeBool, Offset(mSinkAllKeyEvents, GuiTextEditCtrl));
  addField("passwordMask", TypeString, Offset(mPasswordMask, GuiTextEditCtrl));
}

//---------------------------------------------------------------------------------------------------------------
// Life cycle

bool GuiTextEditCtrl::onAdd()
{
  // The script's "onAdd" runs inside the parent's and may delete the control: it is then done with.
  SimObjectPtr<GuiControl> self(this);
  if (!Parent::onAdd())
    return false;
  if (!self)
    return true;
  // An empty history has its last index at -1 and its current index at 0, one past the last. Up
  // and Down rely on that relation.
  mHistory.clear();
  mHistoryLast = -1;
  mHistoryIndex = 0;
  // The parent has put the initial text into mText only; setText carries it over into mTextBuffer,
  // which is what gets edited and drawn.
  if (mText[0])
  {
    const std::string initial(mText);
    setText(initial.c_str());
  }
  return true;
}

bool GuiTextEditCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  if (smAwakeTextEdits == 0)
    Platform::enableIME();
  ++smAwakeTextEdits;
  mCountedAwake = true;
  return true;
}

void GuiTextEditCtrl::onSleep()
{
  // Only a field whose own wake counted it is counted off (a script may delete or put it to sleep before that),
  // and the count is the class's: it goes down even when the field's "onSleep" deleted it.
  const bool counted = mCountedAwake;
  // Read and cleared before the parent's call, because members must not be touched after it. The
  // code below uses only the local and the static count.
  mCountedAwake = false;
  Parent::onSleep();
  if (!counted)
    return;
  if (--smAwakeTextEdits <= 0)
  {
    smAwakeTextEdits = 0;
    Platform::disableIME();
  }
}

void GuiTextEditCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
  Parent::parentResized(oldParentExtent, newParentExtent);
  // Makes the next drawText place the text afresh instead of keeping a scroll offset that belonged
  // to the old width.
  mTextOffsetReset = true;
}

//---------------------------------------------------------------------------------------------------------------
// Text

void GuiTextEditCtrl::setText(const char* text)
{
  SimObjectPtr<GuiControl> self(this);
  // The caller's pointer may lead into memory that the parent's setText changes, so both steps
  // below work from this copy.
  const std::string copy(text ? text : "");
  if (!copy.empty())
    GuiTextCtrl::setText(copy.c_str());
  if (!self)
    return;
  // The edit buffer takes the whole text, while the parent's mText holds at most 1024 bytes of it.
  mTextBuffer.set(copy.c_str());
  mCursorPos = S32(mTextBuffer.length());
  clearSelection();
  // Half a character typed before the text was replaced must not join a unit typed after it.
  mPendingHighSurrogate = 0;
}

void GuiTextEditCtrl::setText(const UTF16* text)
{
  SimObjectPtr<GuiControl> self(this);
  // The text may be a history entry or the buffer itself: take a copy before anything changes.
  const StringBuffer copy(text ? text : u"");
  if (copy.length() > 0)
  {
    // Three bytes is the most one unit can need, plus one for the terminator: 10 units get 31
    // bytes. A surrogate pair has six bytes set aside and uses at most three.
    std::vector<char> utf8(size_t(copy.length()) * 3 + 1);
    unitsToUTF8(copy.getPtr(), copy.length(), utf8.data(), U32(utf8.size()));
    GuiTextCtrl::setText(utf8.data());
  }
  else
    GuiTextCtrl::setText("");
  if (!self)
    return;
  // Assigned only after the parent's call, once the control is known to exist still.
  mTextBuffer = copy;
  mCursorPos = S32(mTextBuffer.length());
  clearSelection();
  mPendingHighSurrogate = 0;
}

void GuiTextEditCtrl::getText(char* destination, U32 size)
{
  unitsToUTF8(mTextBuffer.getPtr(), mTextBuffer.length(), destination, size);
}

const char* GuiTextEditCtrl::getScriptValue()
{
  // A copy of its own: the text comes back exactly as it stands, and nothing goes into the string table.
  const U32 size = mTextBuffer.length() * 3 + 1;
  char* buffer = Con::getReturnBuffer(size);
  unitsToUTF8(mTextBuffer.getPtr(), mTextBuffer.length(), buffer, size);
  return buffer;
}

void GuiTextEditCtrl::setScriptValue(const char* value)
{
  // Unlike setText, this fills the edit buffer alone and does not write the bound variable. The
  // parent's onWake uses it to load that variable's value.
  mTextBuffer.set(value ? value : "");
  mCursorPos = S32(mTextBuffer.length());
  clearSelection();
  mPendingHighSurrogate = 0;
}

void GuiTextEditCtrl::setCursorPos(S32 position)
{
  const S32 length = S32(mTextBuffer.length());
  // In a text of 5 units, 9 becomes 5 and -2 becomes 0. A position between the halves of a pair
  // moves back to the start of that pair.
  const S32 clamped = snapToBoundary(std::max(0, std::min(position, length)));
  if (clamped == mCursorPos)
    return;
  mCursorPos = clamped;
  setUpdate();
}

void GuiTextEditCtrl::selectAllText()
{
  // The cursor stays where it is; only the selection changes.
  mSelectionStart = 0;
  mSelectionEnd = S32(mTextBuffer.length());
  setUpdate();
}

void GuiTextEditCtrl::validate()
{
  if (!mValidateCommand || !*mValidateCommand)
    return;
  // The command is plain script text, so $ThisControl is how it learns which field is being
  // validated. It may delete the field, so callers must check before using it again.
  Con::setVariable("$ThisControl", getIdString());
  Con::evaluate(mValidateCommand, false);
}

void GuiTextEditCtrl::execConsoleCallback()
{
  SimObjectPtr<GuiControl> self(this);
  if (mConsoleCommand && *mConsoleCommand)
  {
    Con::setVariable("$ThisControl", getIdString());
    Con::evaluate(mConsoleCommand, false);
  }
  // The variable is written after the command has run, so it receives the text as the command left
  // it.
  if (self && mConsoleVariable && *mConsoleVariable)
  {
    std::vector<char> utf8(size_t(mTextBuffer.length()) * 3 + 1);
    unitsToUTF8(mTextBuffer.getPtr(), mTextBuffer.length(), utf8.data(), U32(utf8.size()));
    Con::setVariable(mConsoleVariable, utf8.data());
  }
}

void GuiTextEditCtrl::playDeniedSound()
{
  if (AudioProfile* profile = mDeniedSound)
  {
    // A zero handle means no source could be created, and nothing is played.
    if (AudioHandle handle = alxCreateSource(profile))
      alxPlay(handle);
  }
}

//---------------------------------------------------------------------------------------------------------------
// Characters

S32 GuiTextEditCtrl::previousBoundary(S32 position) const
{
  if (position <= 0)
    return 0;
  // With the units "a", high, low, going back from 3 gives 1, since both halves are stepped over,
  // and from 1 gives 0.
  S32 previous = position - 1;
  if (previous > 0 && isLowSurrogate(mTextBuffer.getChar(U32(previous))) &&
      isHighSurrogate(mTextBuffer.getChar(U32(previous - 1))))
    --previous;
  return previous;
}

S32 GuiTextEditCtrl::nextBoundary(S32 position) const
{
  const S32 length = S32(mTextBuffer.length());
  if (position >= length)
    return length;
  // The mirror of previousBoundary: with the units "a", high, low, going on from 1 gives 3. The
  // result never passes the length.
  S32 next = position + 1;
  if (next < length && isHighSurrogate(mTextBuffer.getChar(U32(position))) &&
      isLowSurrogate(mTextBuffer.getChar(U32(next))))
    ++next;
  return next;
}

S32 GuiTextEditCtrl::snapToBoundary(S32 position) const
{
  // Only a position between a high and a low unit is moved. An unpaired half counts as a character
  // of its own and stays reachable.
  if (position > 0 && position < S32(mTextBuffer.length()) && isLowSurrogate(mTextBuffer.getChar(U32(position))) &&
      isHighSurrogate(mTextBuffer.getChar(U32(position - 1))))
    return position - 1;
  return position;
}

UTF16 GuiTextEditCtrl::maskUnit() const
{
  // The mask's first character; an empty mask (or one that starts outside the first plane) draws "*".
  if (mPasswordMask && *mPasswordMask)
  {
    // A mask that decodes to zero or to the replacement character also falls through to the star.
    const UTF32 codePoint = oneUTF8toUTF32(reinterpret_cast<const UTF8*>(mPasswordMask));
    if (codePoint != 0 && codePoint <= 0xFFFF && codePoint != kReplacementChar)
      return UTF16(codePoint);
  }
  return u'*';
}

void GuiTextEditCtrl::buildDrawnString(std::vector<UTF16>& drawn, std::vector<U32>& drawnIndex) const
{
  const U32 length = mTextBuffer.length();
  drawn.clear();
  // drawnIndex maps a buffer position to its place in the drawn string, with one entry more than
  // there are units so that a cursor at the end has one too. For a password of "a" and a surrogate
  // pair, two masks are drawn and the entries are 0, 1, 1, 2.
  drawnIndex.assign(length + 1, 0);
  const UTF16* units = mTextBuffer.getPtr();
  const UTF16 mask = maskUnit();
  for (U32 i = 0; i < length;)
  {
    U32 next = U32(nextBoundary(S32(i)));
    for (U32 j = i; j < next; ++j)
      drawnIndex[j] = U32(drawn.size());
    if (mPasswordText)
      drawn.push_back(mask);
    else
      drawn.insert(drawn.end(), units + i, units + next);
    i = next;
  }
  drawnIndex[length] = U32(drawn.size());
  // The terminator is part of the vector, so drawText takes one off its size to get the drawn
  // length.
  drawn.push_back(0);
}

//---------------------------------------------------------------------------------------------------------------
// Editing

void GuiTextEditCtrl::saveUndo()
{
  // There is a single undo state, so each save replaces the one before. It must be taken before
  // the edit, while text, selection and cursor still belong together.
  mUndoText = mTextBuffer;
  mUndoBlockStart = mSelectionStart;
  mUndoBlockEnd = mSelectionEnd;
  mUndoCursorPos = mCursorPos;
}

void GuiTextEditCtrl::undo()
{
  // Swapping keeps the state being left, so a second undo brings it back.
  std::swap(mTextBuffer, mUndoText);
  std::swap(mSelectionStart, mUndoBlockStart);
  std::swap(mSelectionEnd, mUndoBlockEnd);
  std::swap(mCursorPos, mUndoCursorPos);
  mPendingHighSurrogate = 0;
  setUpdate();
}

void GuiTextEditCtrl::deleteSelection()
{
  if (!hasSelection())
    return;
  const S32 length = S32(mTextBuffer.length());
  // The bounds are held to the current length, because the text may have been replaced since the
  // selection was made.
  const S32 start = std::max(0, std::min(mSelectionStart, length));
  const S32 end = std::max(start, std::min(mSelectionEnd, length));
  mTextBuffer.cut(U32(start), U32(end - start));
  mCursorPos = start;
  clearSelection();
}

void GuiTextEditCtrl::copySelection(bool cut)
{
  // A password's text must not reach the clipboard, whether by copying or by cutting.
  if (mPasswordText || !hasSelection())
    return;
  const S32 length = S32(mTextBuffer.length());
  const S32 start = std::max(0, std::min(mSelectionStart, length));
  const S32 end = std::max(start, std::min(mSelectionEnd, length));
  saveUndo();
  std::vector<char> utf8(size_t(end - start) * 3 + 1);
  unitsToUTF8(mTextBuffer.getPtr() + start, U32(end - start), utf8.data(), U32(utf8.size()));
  Platform::setClipboard(utf8.data());
  if (cut)
  {
    mTextBuffer.cut(U32(start), U32(end - start));
    mCursorPos = start;
  }
  // The selection is dropped after a plain copy as well as after a cut.
  clearSelection();
}

bool GuiTextEditCtrl::acceptsNumberCharacter(UTF16 unit, S32 at) const
{
  // A minus sign may only stand first. When inserting, it is refused if the text already starts
  // with one; when overwriting, it would replace that one and is allowed.
  if (unit == u'-')
    return at == 0 && !(mInsertOn && mTextBuffer.getChar(0) == u'-');
  return unit >= u'0' && unit <= u'9';
}

void GuiTextEditCtrl::paste()
{
  const char* clipboard = Platform::getClipboard();
  if (!clipboard || !*clipboard)
    return;
  StringBuffer pasted(clipboard);

  // Saved before the selection goes, so one undo brings back both the replaced text and its
  // selection.
  saveUndo();
  deleteSelection();

  GuiControlProfile* profile = mProfile;
  if (profile && profile->mNumbersOnly)
  {
    // Pasting follows the rules of typing: what could not be typed here is left out.
    std::vector<UTF16> kept;
    bool refused = false;
    bool minusTaken = false;
    for (U32 i = 0; i < pasted.length(); ++i)
    {
      const UTF16 unit = pasted.getChar(i);
      // The place the unit would take, counting those already kept. Pasting "1-2" into an empty
      // field keeps "1", refuses the minus at place 1 and keeps "2", giving "12".
      const S32 at = mCursorPos + S32(kept.size());
      if (acceptsNumberCharacter(unit, at) && !(unit == u'-' && minusTaken))
      {
        minusTaken = minusTaken || unit == u'-';
        kept.push_back(unit);
      }
      else
        refused = true;
    }
    kept.push_back(0);
    pasted.set(kept.data());
    // One sound for the whole paste, however many units were left out.
    if (refused)
      playDeniedSound();
    if (pasted.length() == 0)
      return;
  }

  const S32 length = S32(mTextBuffer.length());
  const S32 limit = std::max(0, mMaxStrLen);
  U32 count = pasted.length();
  // The limit counts UTF-16 units here. With a limit of 10 and 8 units present, a paste of 5 is
  // cut to 2, or to 1 if the cut would fall inside a pair.
  if (length + S32(count) > limit)
  {
    count = U32(std::max(0, limit - length));
    // A character beyond the first plane is pasted whole or not at all.
    if (count > 0 && isHighSurrogate(pasted.getChar(count - 1)) && isLowSurrogate(pasted.getChar(count)))
      --count;
    pasted = pasted.substring(0, count);
  }
  if (count == 0)
    return;
  if (mCursorPos >= length)
    mTextBuffer.append(pasted);
  else
    mTextBuffer.insert(U32(mCursorPos), pasted);
  // The cursor ends up behind the pasted text.
  mCursorPos += S32(count);
}

bool GuiTextEditCtrl::typeCharacter(const UTF16* units, U32 count)
{
  GuiControlProfile* profile = mProfile;
  // Checked before anything changes, so a refused character leaves the selection and the undo
  // state alone. A surrogate pair has a count of 2 and is never a digit.
  if (profile && profile->mNumbersOnly && (count != 1 || !acceptsNumberCharacter(units[0], mCursorPos)))
  {
    playDeniedSound();
    return false;
  }

  saveUndo();
  deleteSelection();

  const S32 length = S32(mTextBuffer.length());
  const S32 limit = std::max(0, mMaxStrLen);
  // Inserting lengthens the text, while overwriting is judged by where the character ends. With
  // limit 5, length 5 and the cursor at 2, inserting needs 6 and is refused, but overwriting ends
  // at 3 and fits.
  const bool fits = mInsertOn ? length + S32(count) <= limit : mCursorPos + S32(count) <= limit;
  if (!fits)
  {
    playDeniedSound();
    return false;
  }
  // Overwriting removes the whole character at the cursor, both units if it is a pair. At the end
  // of the text there is nothing to replace.
  if (!mInsertOn && mCursorPos < length)
    mTextBuffer.cut(U32(mCursorPos), U32(nextBoundary(mCursorPos) - mCursorPos));
  // The third element always stays zero and ends the string, even for a pair.
  UTF16 character[3] = {units[0], count > 1 ? units[1] : UTF16(0), 0};
  if (mCursorPos >= S32(mTextBuffer.length()))
    mTextBuffer.append(character);
  else
    mTextBuffer.insert(U32(mCursorPos), character);
  mCursorPos += S32(count);
  return true;
}

void GuiTextEditCtrl::updateHistory(const StringBuffer& text, bool moveIndex)
{
  // Passwords are never remembered.
  if (mHistorySize <= 0 || mPasswordText)
    return;
  // A text equal to the newest entry is not stored again, so repeated calls with the same text add
  // nothing.
  const bool differs = mHistory.empty() || std::u16string_view(text.getPtr(), text.length()) !=
                                               std::u16string_view(mHistory.back().getPtr(), mHistory.back().length());
  if (differs)
  {
    // An entry keeps at most 1024 units, and never half of a character beyond the first plane.
    U32 keep = std::min<U32>(text.length(), HistoryUnits);
    if (keep < text.length() && isHighSurrogate(text.getChar(keep - 1)) && isLowSurrogate(text.getChar(keep)))
      --keep;
    StringBuffer entry = text.substring(0, keep);
    // This also handles a historySize lowered later: with 5 entries and a size of 3, 5 - 3 + 1 = 3
    // entries go, and the new one makes 3.
    if (S32(mHistory.size()) >= mHistorySize)
    {
      // Full: the oldest entry goes, the others move down by one.
      mHistory.erase(mHistory.begin(), mHistory.begin() + (S32(mHistory.size()) - mHistorySize + 1));
      if (mHistoryIndex > 0)
        --mHistoryIndex;
    }
    mHistory.push_back(entry);
    mHistoryLast = S32(mHistory.size()) - 1;
  }
  // One past the newest entry, so that the next Up shows the newest. Up and Down themselves pass
  // false in order to keep their place.
  if (moveIndex)
    mHistoryIndex = mHistoryLast + 1;
}

//---------------------------------------------------------------------------------------------------------------
// Keys

bool GuiTextEditCtrl::onKeyDown(const GuiEvent& event)
{
  if (!mActive)
    return false;
  setUpdate();
  return handleKey(event);
}

// Shift is tested before Ctrl, so with both held the Shift rules apply. Shift and plain keys that
// go unclaimed continue to commonTail, but Ctrl combinations do not, so they never type a
// character.
bool GuiTextEditCtrl::handleKey(const GuiEvent& event)
{
  const S32 length = S32(mTextBuffer.length());
  if (event.keyCode == KEY_BACKSPACE)
  {
    // An edit between the two halves of a character discards the waiting first half.
    mPendingHighSurrogate = 0;
    saveUndo();
    if (hasSelection())
      deleteSelection();
    else
    {
      if (mCursorPos <= 0)
        return true;
      const S32 previous = previousBoundary(std::min(mCursorPos, length));
      mTextBuffer.cut(U32(previous), U32(std::min(mCursorPos, length) - previous));
      mCursorPos = previous;
    }
    // Marks the text as changed since it was last put into the history, so that Up or Down stores
    // it before replacing it.
    mHistoryDirty = true;
    execConsoleCallback();
    return true;
  }

  bool handled = false;
  if (event.modifier & SI_SHIFT)
  {
    const bool result = handleShiftKey(event, handled);
    if (handled)
      return result;
    return commonTail(event);
  }
  if (event.modifier & SI_CTRL)
    return handleCtrlKey(event);
  const bool result = handlePlainKey(event, handled);
  if (handled)
    return result;
  return commonTail(event);
}

bool GuiTextEditCtrl::handleShiftKey(const GuiEvent& event, bool& handled)
{
  const S32 length = S32(mTextBuffer.length());
  handled = true;
  switch (event.keyCode)
  {
  case KEY_TAB:
    if (mTabComplete)
    {
      // The argument tells the script the direction: "1" with Shift held, "0" from commonTail
      // without it.
      Con::executef(this, 2, "onTabComplete", "1");
      return true;
    }
    handled = false;
    return false;
  case KEY_END:
    // Starts a new selection from the cursor to the end, whatever was selected before. Shift+Home
    // does the same towards the start.
    mSelectionStart = mCursorPos;
    mSelectionEnd = length;
    mCursorPos = length;
    return true;
  case KEY_HOME:
    mSelectionStart = 0;
    mSelectionEnd = mCursorPos;
    mCursorPos = 0;
    return true;
  case KEY_LEFT:
    if (mCursorPos > 0 && length > 0)
    {
      const S32 previous = previousBoundary(mCursorPos);
      // With the cursor at the right end of a selection, the selection shrinks: 1 to 4 becomes 1
      // to 3. Otherwise its left end moves, and without a selection one begins at the old cursor:
      // from 2 it becomes 1 to 2.
      if (hasSelection() && mCursorPos == mSelectionEnd)
      {
        mCursorPos = previous;
        mSelectionEnd = previous;
        if (mSelectionEnd <= mSelectionStart)
          clearSelection();
      }
      else
      {
        const bool hadSelection = hasSelection();
        const S32 old = mCursorPos;
        mCursorPos = previous;
        mSelectionStart = previous;
        if (!hadSelection)
          mSelectionEnd = old;
      }
    }
    return true;
  case KEY_RIGHT:
    if (mCursorPos < length)
    {
      const S32 next = nextBoundary(mCursorPos);
      // The mirror case: with the cursor at the left end the selection shrinks from that side;
      // otherwise its right end moves, so a cursor at 2 with nothing selected gives 2 to 3.
      if (hasSelection() && mCursorPos == mSelectionStart)
      {
        mCursorPos = next;
        mSelectionStart = next;
        if (mSelectionStart >= mSelectionEnd)
          clearSelection();
      }
      else
      {
        if (!hasSelection())
          mSelectionStart = mSelectionEnd = mCursorPos;
        mSelectionEnd = next;
        mCursorPos = next;
      }
    }
    return true;
  default:
    handled = false;
    return false;
  }
}

bool GuiTextEditCtrl::handleCtrlKey(const GuiEvent& event)
{
  // Runs the plain key a Ctrl letter stands for. Only the key code goes into the new event: with
  // Ctrl carried over, Ctrl+D would reach the KEY_DELETE case below and clear the whole text.
  auto again = [this](U8 keyCode) {
    GuiEvent plain;
    plain.keyCode = keyCode;
    return handleKey(plain);
  };
  switch (event.keyCode)
  {
  case KEY_DELETE:
  case letterKey('u'):
    mPendingHighSurrogate = 0;
    saveUndo();
    mTextBuffer.set(u"");
    mCursorPos = 0;
    clearSelection();
    execConsoleCallback();
    return true;
  case letterKey('a'): return again(KEY_HOME);
  case letterKey('b'): return again(KEY_LEFT);
  case letterKey('d'): return again(KEY_DELETE);
  case letterKey('e'): return again(KEY_END);
  case letterKey('f'): return again(KEY_RIGHT);
  case letterKey('n'): return again(KEY_DOWN);
  case letterKey('p'): return again(KEY_UP);
  case letterKey('c'):
    copySelection(false);
    return true;
  case letterKey('x'):
    copySelection(true);
    return true;
  case letterKey('v'):
    paste();
    execConsoleCallback();
    return true;
  case letterKey('z'):
    // Ignored while the mouse button is held, because the drag start is an index into the present
    // text.
    if (!mDragHit)
      undo();
    return true;
  default:
    return false;
  }
}

bool GuiTextEditCtrl::handlePlainKey(const GuiEvent& event, bool& handled)
{
  const S32 length = S32(mTextBuffer.length());
  SimObjectPtr<GuiControl> self(this);
  handled = true;
  switch (event.keyCode)
  {
  case KEY_RETURN:
  case KEY_NUMPADENTER:
  {
    GuiControlProfile* profile = mProfile;
    // Read once at the start, so the two steps that depend on it agree even if a script changes
    // the profile in between.
    const bool returnTab = profile && profile->mReturnTab;
    if (returnTab)
      onLoseFirstResponder();
    if (!self)
      return true;
    // If onLoseFirstResponder has just stored the same text, this adds no second entry; it stores
    // one only if validation changed the text.
    updateHistory(mTextBuffer, true);
    mHistoryDirty = false;
    execAltConsoleCallback();
    if (!self)
      return true;
    if (isMethod("onReturn"))
      Con::executef(this, 1, "onReturn");
    if (!self)
      return true;
    if (returnTab)
    {
      if (GuiCanvas* root = getRoot())
      {
        SimObjectPtr<GuiCanvas> canvas(root);
        root->tabNext();
        // When no other control took the focus, this one keeps it and still needs the text input.
        if (self && canvas && canvas->getFirstResponder() == this)
          Platform::enableIME();
      }
    }
    return true;
  }
  case KEY_ESCAPE:
    // An escape command replaces the default handling of the key.
    if (mEscapeCommand && *mEscapeCommand)
    {
      Con::evaluate(mEscapeCommand, false);
      return true;
    }
    return GuiControl::onKeyDown(event);
  case KEY_END:
    clearSelection();
    mCursorPos = length;
    return true;
  case KEY_HOME:
    clearSelection();
    mCursorPos = 0;
    return true;
  case KEY_LEFT:
    clearSelection();
    mCursorPos = previousBoundary(std::min(mCursorPos, length));
    return true;
  case KEY_RIGHT:
    clearSelection();
    mCursorPos = nextBoundary(std::max(0, mCursorPos));
    return true;
  case KEY_UP:
  case KEY_DOWN:
    // Without a history the arrows do nothing to the text.
    if (mHistorySize <= 0 || mPasswordText)
      return true;
    if (mHistoryDirty)
    {
      // The edited text becomes the newest entry without moving the index. With entries A and B,
      // index 2 and C typed, C is stored at 2; Up then shows B, and Down returns to C.
      updateHistory(mTextBuffer, false);
      mHistoryDirty = false;
    }
    if (event.keyCode == KEY_UP)
    {
      // Stops at the oldest entry, leaving the text as it is. With 3 entries and index 3, the
      // first Up gives entry 2, the newest.
      if (--mHistoryIndex < 0)
      {
        mHistoryIndex = 0;
        return true;
      }
      if (mHistoryIndex <= mHistoryLast)
        setText(mHistory[size_t(mHistoryIndex)].getPtr());
    }
    else
    {
      if (++mHistoryIndex > mHistoryLast)
      {
        // Going down past the newest entry empties the field, and the index rests one past the
        // last.
        mHistoryIndex = mHistoryLast + 1;
        setText(u"");
      }
      else
        setText(mHistory[size_t(mHistoryIndex)].getPtr());
    }
    return true;
  case KEY_INSERT:
    mInsertOn = !mInsertOn;
    return true;
  case KEY_DELETE:
    mPendingHighSurrogate = 0;
    saveUndo();
    if (hasSelection())
      deleteSelection();
    else
    {
      if (mCursorPos >= length)
        return true;
      const S32 start = std::max(0, mCursorPos);
      // Removes the whole character after the cursor, which itself does not move.
      mTextBuffer.cut(U32(start), U32(nextBoundary(start) - start));
    }
    mHistoryDirty = true;
    execConsoleCallback();
    return true;
  default:
    handled = false;
    return false;
  }
}

bool GuiTextEditCtrl::commonTail(const GuiEvent& event)
{
  switch (event.keyCode)
  {
  case KEY_TAB:
    if (mTabComplete)
    {
      Con::executef(this, 2, "onTabComplete", "0");
      return true;
    }
    return GuiControl::onKeyDown(event);
  // Without Shift these keys were already claimed by handlePlainKey, so only their Shift forms
  // arrive here.
  case KEY_ESCAPE:
  case KEY_UP:
  case KEY_DOWN:
    return GuiControl::onKeyDown(event);
  default:
    break;
  }

  const UTF16 unit = event.ascii;
  // A character beyond the first plane arrives as two units, one event each: the first waits for the second.
  if (isHighSurrogate(unit))
  {
    mPendingHighSurrogate = unit;
    return true;
  }
  UTF16 units[2] = {unit, 0};
  U32 count = 1;
  bool typeable = false;
  // A second half is typed only if a first half is waiting; alone it is not typeable. A pair is
  // accepted without asking the font, which is consulted for single units only.
  if (isLowSurrogate(unit))
  {
    if (mPendingHighSurrogate)
    {
      units[0] = mPendingHighSurrogate;
      units[1] = unit;
      count = 2;
      typeable = true;
    }
  }
  else if (GFont* font = mFont)
    typeable = unit != 0 && font->isValidChar(unit);
  // Cleared whatever arrived, so a first half joins only with the very next character event.
  mPendingHighSurrogate = 0;

  if (typeable)
  {
    typeCharacter(units, count);
    mHistoryDirty = true;
    execConsoleCallback();
    return true;
  }
  // With this set, keys the field has no use for stop here instead of going on to GuiControl.
  if (mSinkAllKeyEvents)
    return true;
  return GuiControl::onKeyDown(event);
}

//---------------------------------------------------------------------------------------------------------------
// Focus

void GuiTextEditCtrl::setFirstResponder()
{
  SimObjectPtr<GuiControl> self(this);
  Parent::setFirstResponder();
  // The control that had the focus turned the text input off when it lost it.
  if (self && isFirstResponder())
    Platform::enableIME();
}

void GuiTextEditCtrl::onLoseFirstResponder()
{
  // Validation runs script twice, first the command and then the onValidate method, and either may
  // delete the control. The history is updated before both, so it stores the text as the user left
  // it.
  SimObjectPtr<GuiControl> self(this);
  Platform::disableIME();
  updateHistory(mTextBuffer, true);
  validate();
  if (!self)
    return;
  if (isMethod("onValidate"))
    Con::executef(this, 1, "onValidate");
  if (self)
    setUpdate();
}

//---------------------------------------------------------------------------------------------------------------
// Mouse

S32 GuiTextEditCtrl::cursorIndexAt(const Point2I& globalPoint)
{
  // Returns -1 for a point left of the control and -2 for one at or past its right edge, values
  // callers must handle before using the result as an index.
  const Point2I origin = localToGlobalCoord(Point2I(0, 0));
  const S32 x = globalPoint.x - origin.x;
  setUpdate();
  if (x < 0)
    return -1;
  if (x >= mBounds.extent.x)
    return -2;
  const S32 length = S32(mTextBuffer.length());
  if (length == 0)
    return 0;
  GFont* font = mFont;
  if (!font)
    return length;
  // Measured from where the text was last drawn, scrolling included. With glyphs 10 wide, the text
  // at 103 and a click at 125, the target is 22; the sums run 10, 20, 30, and the third passes it,
  // so the index is 2, just before the clicked glyph.
  const S32 target = globalPoint.x - mTextOffset.x;
  const UTF16 mask = maskUnit();
  S32 sum = 0;
  for (S32 i = 0; i < length;)
  {
    const S32 next = nextBoundary(i);
    if (mPasswordText)
      sum += S32(font->getCharInfo(mask).xIncrement);
    else
    {
      const UTF16 unit = mTextBuffer.getChar(U32(i));
      // Surrogate pairs and characters the font lacks add no width here.
      if (next - i == 1 && font->isValidChar(unit))
        sum += S32(font->getCharInfo(unit).xIncrement);
    }
    if (sum > target)
      return i;
    i = next;
  }
  return length;
}

void GuiTextEditCtrl::onMouseDown(const GuiEvent& event)
{
  mDragHit = false;
  // A second click selects the whole text; the cursor is still placed where the click fell.
  if (event.mouseClickCount < 2)
    clearSelection();
  else
  {
    mSelectionStart = 0;
    mSelectionEnd = S32(mTextBuffer.length());
  }
  S32 index = cursorIndexAt(event.mousePoint);
  if (index == -1)
    index = 0;
  else if (index == -2)
    index = S32(mTextBuffer.length());
  mCursorPos = index;
  mMouseDragStart = index;
  // This lock is given back in onMouseUp.
  mouseLock();
  mDragHit = true;
  setFirstResponder();
}

void GuiTextEditCtrl::onMouseDragged(const GuiEvent& event)
{
  const S32 index = cursorIndexAt(event.mousePoint);
  // Outside the control the cursor is not set here. Only the direction is noted, and onPreRender
  // moves the cursor by one character a frame.
  if (index == -1)
    mScrollDir = -1;
  else if (index == -2)
    mScrollDir = 1;
  else
  {
    mScrollDir = 0;
    mCursorPos = index;
  }
  // Puts the ends in order whichever way the drag goes: from 5 back to 2 selects 2 to 5.
  mSelectionStart = std::max(0, std::min(mMouseDragStart, mCursorPos));
  mSelectionEnd = std::max(mMouseDragStart, mCursorPos);
  if (mSelectionEnd <= mSelectionStart)
    clearSelection();
}

void GuiTextEditCtrl::onMouseUp(const GuiEvent&)
{
  mDragHit = false;
  mScrollDir = 0;
  mouseUnlock();
}

//---------------------------------------------------------------------------------------------------------------
// Frames

void GuiTextEditCtrl::onPreRender()
{
  if (!isFirstResponder())
    return;
  ++mNumFramesElapsed;
  const U32 now = Platform::getVirtualMilliseconds();
  // Both enough time and enough frames must have passed before the cursor flips. The unsigned
  // difference stays right when the millisecond counter wraps round.
  if (now - mTimeLastCursorFlipped > BlinkMs && mNumFramesElapsed >= S32(BlinkFrames))
  {
    mCursorOn = !mCursorOn;
    mTimeLastCursorFlipped = now;
    mNumFramesElapsed = 0;
    setUpdate();
  }
  if (mDragHit)
  {
    if (mScrollDir < 0)
      mCursorPos = previousBoundary(mCursorPos);
    else if (mScrollDir > 0)
      mCursorPos = nextBoundary(mCursorPos);
  }
}

void GuiTextEditCtrl::onRender(Point2I offset, const RectI&)
{
  const RectI rect(offset, mBounds.extent);
  GuiControlProfile* profile = mProfile;
  if (!profile)
    return;
  const bool focused = isFirstResponder();
  if (profile->mOpaque)
    dglDrawRectFill(rect, focused ? profile->mFillColorHL : profile->mFillColor);
  if (profile->mBorder)
    renderBorder(rect, profile);
  drawText(rect, focused);
}

void GuiTextEditCtrl::drawText(const RectI& rect, bool focused)
{
  GuiControlProfile* profile = mProfile;
  GFont* font = mFont;
  if (!profile || !font)
    return;
  const S32 length = S32(mTextBuffer.length());
  // Must come before the lookup in drawnIndex, which has entries for 0 to length only.
  if (mCursorPos < 0 || mCursorPos > length)
    mCursorPos = length;

  std::vector<UTF16> drawn;
  std::vector<U32> drawnIndex;
  buildDrawnString(drawn, drawnIndex);
  const U32 drawnLength = U32(drawn.size() - 1);

  // The profile's text offset and the control's place and size may be any field value: positions are worked out
  // in 64 bits and held to the pixel range.
  const S64 inset = profile->mTextOffset.x ? profile->mTextOffset.x : 3;
  const S32 fontHeight = S32(font->getHeight());
  Point2I point = rect.point;
  // Centres the line vertically: at y 100 with height 30, font height 16 and no text offset, the
  // top is 100 + 14 / 2 = 107.
  point.y = mClampToS32(point.y + S64(profile->mTextOffset.y) +
                        ((S64(rect.extent.y) - 2 * S64(profile->mTextOffset.y) - fontHeight) >> 1));

  const S32 textWidth = S32(font->getStrNWidth(drawn.data(), drawnLength));
  // Justification applies only to text that fits. With width 200, inset 3 and text 100 wide, right
  // justification shifts it by 97 and centring by 50; longer text starts at the inset and scrolls.
  const bool fitsInside = textWidth < rect.extent.x - inset;
  S64 shift = inset;
  if (fitsInside)
  {
    switch (profile->mAlignment)
    {
    case GuiControlProfile::RightJustify: shift = rect.extent.x - inset - textWidth; break;
    case GuiControlProfile::CenterJustify: shift = (S64(rect.extent.x) - textWidth) / 2; break;
    default: break;
    }
  }
  point.x = mClampToS32(point.x + shift);

  const ColorI& textColor = mActive ? profile->mFontColors[0] : profile->mFontColors[2];
  // mTextOffset outlives the frame: its x is the scroll position, which cursorIndexAt also uses to
  // find the clicked character.
  mTextOffset.y = point.y;
  if (mTextOffsetReset)
  {
    mTextOffset.x = point.x;
    mTextOffsetReset = false;
  }
  const S64 rightEdge = S64(rect.point.x) + rect.extent.x - inset;
  if (fitsInside)
    mTextOffset.x = point.x;
  else if (profile->mAlignment == GuiControlProfile::RightJustify ||
           profile->mAlignment == GuiControlProfile::CenterJustify)
  {
    // Keeps long text from leaving a gap on the right after it gets shorter. With the edge at 197,
    // text 300 wide and the offset at -150, the text would end at 150, so the offset becomes -103.
    if (textWidth + S64(mTextOffset.x) < rightEdge)
      mTextOffset.x = mClampToS32(rightEdge - textWidth);
  }

  Point2I cursorTop, cursorBottom;
  if (focused)
  {
    const U32 cursorDrawn = drawnIndex[U32(mCursorPos)];
    const S32 before = cursorDrawn ? S32(font->getStrNWidth(drawn.data(), cursorDrawn)) : 0;
    S64 glyph = inset;
    if (mCursorPos < length)
    {
      // The width of the character after the cursor counts too, so that it is in view as well; at
      // the end of the text the inset stands in for it.
      const UTF16 unit = mPasswordText ? maskUnit() : mTextBuffer.getChar(U32(mCursorPos));
      glyph = S32(font->getCharInfo(unit).xIncrement);
    }
    const S64 quarter = rect.extent.x / 4;
    // Scrolls by a quarter of the width when the cursor leaves the view. With width 200, edge 197,
    // offset 3, 190 pixels before the cursor and a glyph of 8, 201 passes the edge: text 400 wide
    // moves to -47, while text 220 wide is set flush right at -23. Towards the left, it returns to
    // the start once less than a quarter lies before the cursor.
    if (glyph + mTextOffset.x + before >= rightEdge)
      mTextOffset.x = mClampToS32(textWidth < before + quarter ? rightEdge - textWidth : mTextOffset.x - quarter);
    else if (S64(mTextOffset.x) + before < S64(rect.point.x) + inset)
      mTextOffset.x = mClampToS32(before - quarter < 0 ? S64(rect.point.x) + inset : mTextOffset.x + quarter);

    const S32 cursorX = mAddSatS32(mTextOffset.x, before);
    // A font as tall as the control or taller gets a cursor line of the control's height instead
    // of its own.
    if (fontHeight < rect.extent.y)
    {
      cursorTop.set(cursorX, point.y);
      cursorBottom.set(cursorX, mAddSatS32(point.y, fontHeight));
    }
    else
    {
      cursorTop.set(cursorX, rect.point.y);
      cursorBottom.set(cursorX, mAddSatS32(rect.point.y, rect.extent.y));
    }
  }
  else
    clearSelection();

  // Must precede the lookups below: a selection left over from a longer text would index past the
  // end of drawnIndex.
  if (mSelectionStart > length || mSelectionEnd > length || mSelectionEnd < mSelectionStart)
    clearSelection();

  const ColorI* colorTable = profile->mFontColors;
  // The text is drawn in three runs: before, inside and after the selection. Of 10 characters with
  // 3 to 7 selected, these are 0 to 3, 3 to 7 and 7 to 10. Without a selection both bounds are the
  // full length, so the first run draws everything.
  const U32 selectionStart = hasSelection() ? drawnIndex[U32(mSelectionStart)] : drawnLength;
  const U32 selectionEnd = hasSelection() ? drawnIndex[U32(mSelectionEnd)] : drawnLength;
  Point2I at = mTextOffset;
  if (selectionStart > 0)
  {
    dglSetBitmapModulation(toColorF(textColor));
    at.x = mAddSatS32(at.x, S32(dglDrawTextN(font, at, drawn.data(), selectionStart, colorTable, 9)));
  }
  if (hasSelection())
  {
    const U32 count = selectionEnd - selectionStart;
    const S32 width = S32(font->getStrNWidth(drawn.data() + selectionStart, count));
    // The highlight goes down before the selected text, which would otherwise be covered by it.
    dglDrawRectFill(Point2I(at.x, rect.point.y),
                    Point2I(mAddSatS32(at.x, width), mClampToS32(S64(rect.point.y) + rect.extent.y - 1)),
                    profile->mFontColors[3]);
    dglSetBitmapModulation(toColorF(profile->mFontColors[1]));
    at.x = mAddSatS32(at.x, S32(dglDrawTextN(font, at, drawn.data() + selectionStart, count, colorTable, 9)));
  }
  if (selectionEnd < drawnLength)
  {
    dglSetBitmapModulation(toColorF(textColor));
    dglDrawTextN(font, at, drawn.data() + selectionEnd, drawnLength - selectionEnd, colorTable, 9);
  }

  // Drawn last, so that the line lies over the text and the highlight.
  if (focused && mCursorOn)
    dglDrawLine(cursorTop, cursorBottom, profile->mCursorColor);
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(GuiTextEditCtrl, getText, const char*, 2, 2,
              "() Get the contents of the textedit control\n@return Returns the current textedit buffer.")
{
  if (object->getEditBuffer().length() == 0)
    return "";
  // The result holds at most 1023 bytes and the terminator; a longer text is cut after a whole
  // character. getScriptValue sizes its buffer to the text instead.
  char* buffer = Con::getReturnBuffer(1024);
  object->getText(buffer, 1024);
  return buffer;
}

ConsoleMethod(GuiTextEditCtrl, getCursorPos, S32, 2, 2,
              "() Use the getCursorPos method to get the current position of the text cursor in the control.\n"
              "@return Returns the current position of the text cursor in the control, where 0 is at the beginning "
              "of the line, 1 is after the first letter, and so on.\n@sa setCursorPos")
{
  // Positions count UTF-16 units, so a character beyond the first plane takes up two.
  return object->getCursorPos();
}

ConsoleMethod(GuiTextEditCtrl, setCursorPos, void, 3, 3,
              "( newPos ) Use the setCursorPos method to set the current position of text cursor to newPos.\n"
              "If the requested position is beyond the end of text, the cursor will be placed after the last "
              "letter. If the value is less than zero, the cursor will be placed at the front of the entry.\n"
              "@param newPos The new position to place the cursor at, where 0 is at the beginning of the line, 1 is "
              "after the first letter, and so on.\n@return No return value.\n@sa getCursorPos")
{
  // An argument that is not a number is read as 0 and puts the cursor at the front.
  object->setCursorPos(std::atoi(argv[2]));
}

ConsoleMethod(GuiTextEditCtrl, selectAllText, void, 2, 2, "textEditCtrl.selectAllText()")
{
  object->selectAllText();
}

ConsoleMethod(GuiTextEditCtrl, forceValidateText, void, 2, 2, "textEditCtrl.forceValidateText()")
{
  // Runs the validate command only; the onValidate method is called when the field loses the
  // focus.
  object->validate();
}
