/*
 * Keeps an ordered list of tagged text lines and tells its spectators about every line that comes
 * or goes. Popping and clearing are built on deleteLine, and both it and insertLine change the
 * store first and announce the index afterwards. A spectator that joins is told of the existing
 * lines as insertions, and one that leaves is told of them as deletions, so it can maintain its
 * own view from the notifications alone. The console methods at the end convert their text
 * arguments and check ranges before they call the object.
 */
#include "gui/utility/messageVector.h"

#include "console/console.h"
#include "core/fileObject.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(MessageVector);

MessageVector::MessageVector() = default;

MessageVector::~MessageVector() = default;

// Lines are announced from the last to the first, so that each index still fits a spectator's own
// shrinking list: with three lines it hears 2, 1, 0.
void MessageVector::onRemove()
{
  // Spectators see every line go (the lines themselves stay until the object is destroyed), then the store.
  for (U32 n = getNumLines(); n-- > 0;)
    notifySpectators(LineDeleted, n);
  notifySpectators(VectorDeletion, 0);
  // With the list empty, a later change to the lines has nobody left to call.
  mSpectators.clear();
  Parent::onRemove();
}

void MessageVector::notifySpectators(MessageCode message, U32 index)
{
  // Indexed walk over the live list: a spectator that unsubscribes while being told is never called again.
  for (size_t i = 0; i < mSpectators.size(); ++i)
  {
    // Copied, because the callback may change the list and leave a reference into it dangling.
    const Spectator spectator = mSpectators[i];
    spectator.callback(spectator.key, message, index);
  }
}

// ---- lines -----------------------------------------------------------------------------------------------------

void MessageVector::insertLine(U32 index, const char* text, S32 tag)
{
  // An index past the end appends: with 3 lines, index 9 becomes 3. The console method refuses
  // such a position instead.
  if (index > getNumLines())
    index = getNumLines();
  MessageLine line;
  line.message = text ? text : "";
  line.messageTag = tag;
  mMessageLines.insert(mMessageLines.begin() + index, std::move(line));
  // Announced after the insertion, so that a spectator can already read the line at this index.
  notifySpectators(LineInserted, index);
}

void MessageVector::deleteLine(U32 index)
{
  if (index >= getNumLines())
    return;
  mMessageLines.erase(mMessageLines.begin() + index);
  // The line is gone by now: the index tells where it was, and may already belong to the line that
  // followed it.
  notifySpectators(LineDeleted, index);
}

bool MessageVector::popBackLine()
{
  // Tested first, because the count is unsigned and 0 - 1 would wrap to 4294967295.
  if (mMessageLines.empty())
    return false;
  deleteLine(getNumLines() - 1);
  return true;
}

bool MessageVector::popFrontLine()
{
  if (mMessageLines.empty())
    return false;
  deleteLine(0);
  return true;
}

void MessageVector::clear()
{
  // Removing from the back moves no other line. The loop tests the live list, so a line that a
  // callback adds meanwhile is removed as well.
  while (!mMessageLines.empty())
    deleteLine(getNumLines() - 1);
}

S32 MessageVector::findLineByTag(S32 tag) const
{
  // Tags need not be unique and the lowest index wins: with the tags 5, 7, 7, looking for 7 gives
  // 1.
  for (size_t i = 0; i < mMessageLines.size(); ++i)
    if (mMessageLines[i].messageTag == tag)
      return S32(i);
  return -1;
}

// ---- spectators ------------------------------------------------------------------------------------------------

void MessageVector::registerSpectator(SpectatorCallback callback, void* key)
{
  if (!callback)
    return;
  // The key alone identifies a subscription: a second call with the same key is ignored, even with
  // another callback, and replays nothing.
  for (const Spectator& spectator : mSpectators)
    if (spectator.key == key)
      return;
  mSpectators.push_back({callback, key});
  // Replayed in ascending order, so that each insertion lands at the end of the newcomer's view.
  for (U32 i = 0; i < getNumLines(); ++i)
    callback(key, LineInserted, i);
}

void MessageVector::unregisterSpectator(void* key)
{
  for (size_t i = 0; i < mSpectators.size(); ++i)
  {
    if (mSpectators[i].key != key)
      continue;
    // Copied, because the callbacks below may change the list while the entry is in use.
    const Spectator spectator = mSpectators[i];
    // Only the leaving spectator is told, from the last line to the first; the store itself keeps
    // its lines.
    for (U32 n = getNumLines(); n-- > 0;)
      spectator.callback(key, LineDeleted, n);
    // The callbacks may have changed the list: look the entry up again.
    for (size_t j = 0; j < mSpectators.size(); ++j)
      if (mSpectators[j].key == key)
      {
        mSpectators.erase(mSpectators.begin() + j);
        break;
      }
    // A key occurs at most once in the list, so the search ends here, and the error below is
    // reached only when no entry matched.
    return;
  }
  Con::errorf("MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!");
}

// ---- dump ------------------------------------------------------------------------------------------------------

bool MessageVector::dump(const char* fileName, const char* header)
{
  // Null names are printed as empty text, since the null check on the file name comes only after
  // this message.
  Con::printf("Dumping message vector %s to %s...", getName() ? getName() : "", fileName ? fileName : "");
  if (!fileName)
    return false;
  FileObject file;
  if (!file.openForWrite(fileName))
    return false;
  if (header)
    file.writeLine(reinterpret_cast<const U8*>(header));
  char count[16];
  // An unsigned 32-bit count has at most ten digits, so it fits with its terminator.
  std::snprintf(count, sizeof count, "%u", getNumLines());
  file.writeLine(reinterpret_cast<const U8*>(count));
  std::string line;
  std::vector<char> escaped;
  for (const MessageLine& entry : mMessageLines)
  {
    // An escaped character takes at most four.
    escaped.assign(entry.message.size() * 4 + 1, 0);
    // Escaping writes a newline inside a message as a visible sequence, which keeps the entry on
    // one line of the file. The extra byte in the buffer is for the terminator: a message of 10
    // bytes gets 41.
    Con::expandEscape(escaped.data(), entry.message.c_str());
    // The tag comes first, followed by one blank: tag 3 with the text "hi" is written as "3 hi".
    line = std::to_string(entry.messageTag);
    line += ' ';
    line += escaped.data();
    file.writeLine(reinterpret_cast<const U8*>(line.c_str()));
  }
  file.close();
  return true;
}

// ---- console methods -------------------------------------------------------------------------------------------

ConsoleMethod(MessageVector, clear, void, 2, 2, "() Use the clear method to remove every line of the vector.\n"
              "@return No return value.")
{
  object->clear();
}

ConsoleMethod(MessageVector, pushBackLine, void, 4, 4,
              "( msg [ , tag ] ) Use the pushBackLine method to push a line onto the back of the list.\n"
              "@param msg The text of the new line.\n@param tag An integer tag kept with the line.\n"
              "@return No return value.")
{
  object->pushBackLine(argv[2], Con::parseInt(argv[3]));
}

ConsoleMethod(MessageVector, popBackLine, bool, 2, 2,
              "() Use the popBackLine method to remove the last line of the list.\n"
              "@return Returns true when a line was removed, false when the list was empty.")
{
  // Tested here only to report the underflow; the object's own method returns false without a
  // message.
  if (object->getNumLines() == 0)
  {
    Con::errorf("MessageVector::popBackLine(): underflow");
    return false;
  }
  return object->popBackLine();
}

ConsoleMethod(MessageVector, pushFrontLine, void, 3, 4,
              "( msg [ , tag ] ) Use the pushFrontLine method to push a line onto the front of the list.\n"
              "@param msg The text of the new line.\n@param tag An optional integer tag (0 when omitted).\n"
              "@return No return value.")
{
  object->pushFrontLine(argv[2], argc > 3 ? Con::parseInt(argv[3]) : 0);
}

ConsoleMethod(MessageVector, popFrontLine, bool, 2, 2,
              "() Use the popFrontLine method to remove the first line of the list.\n"
              "@return Returns true when a line was removed, false when the list was empty.")
{
  if (object->getNumLines() == 0)
  {
    Con::errorf("MessageVector::popFrontLine(): underflow");
    return false;
  }
  return object->popFrontLine();
}

ConsoleMethod(MessageVector, insertLine, bool, 4, 5,
              "( pos , msg [ , tag ] ) Use the insertLine method to insert a line at a position of the list; "
              "later lines move down by one.\n@param pos The index of the new line (the line count appends).\n"
              "@param msg The text of the new line.\n@param tag An optional integer tag (0 when omitted).\n"
              "@return Returns true when the line was inserted, false for a position past the end.")
{
  // A negative position turns into a huge unsigned one (-1 becomes 4294967295), so the single
  // comparison refuses it too.
  const U32 position = U32(Con::parseInt(argv[2]));
  if (position > object->getNumLines())
    return false;
  object->insertLine(position, argv[3], argc > 4 ? Con::parseInt(argv[4]) : 0);
  return true;
}

ConsoleMethod(MessageVector, deleteLine, bool, 3, 3,
              "( lineIndex ) Use the deleteLine method to remove a line of the list; later lines move up by one.\n"
              "@param lineIndex The index of the line.\n"
              "@return Returns true when the line was removed, false for an index outside the list.")
{
  // Negative indexes wrap and are refused as in insertLine, but here the line count itself is out
  // of range as well.
  const U32 index = U32(Con::parseInt(argv[2]));
  if (index >= object->getNumLines())
    return false;
  object->deleteLine(index);
  return true;
}

ConsoleMethod(MessageVector, dump, bool, 3, 4,
              "( filename [ , header ] ) Use the dump method to write the lines to a file: the optional header, "
              "the line count, then one line per entry with its tag and its text.\n"
              "@param filename The file to write.\n@param header An optional first line.\n"
              "@return Returns true when the file was written.")
{
  // The script's arguments start at argv[2], so a fourth entry means that a header was given.
  return object->dump(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(MessageVector, getNumLines, S32, 2, 2,
              "() Use the getNumLines method to count the lines of the list.\n@return The number of lines.")
{
  return S32(object->getNumLines());
}

ConsoleMethod(MessageVector, getLineTextByTag, const char*, 3, 3,
              "( tag ) Use the getLineTextByTag method to find the text of the first line with a tag.\n"
              "@param tag The integer tag to look for.\n@return The line's text, or an empty string when no line "
              "has the tag.")
{
  const S32 index = object->findLineByTag(Con::parseInt(argv[2]));
  // A line with empty text gives the same result as a missing tag; getLineIndexByTag tells the two
  // apart.
  if (index < 0)
    return "";
  const std::string& text = object->getLine(U32(index)).message;
  // Copied into the console's buffer, so that the result does not depend on the line staying in
  // the store. The extra byte takes the terminator.
  char* buffer = Con::getReturnBuffer(U32(text.size() + 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

ConsoleMethod(MessageVector, getLineIndexByTag, S32, 3, 3,
              "( tag ) Use the getLineIndexByTag method to find the index of the first line with a tag.\n"
              "@param tag The integer tag to look for.\n@return The line's index, or -1 when no line has the tag.")
{
  return object->findLineByTag(Con::parseInt(argv[2]));
}

ConsoleMethod(MessageVector, getLineText, const char*, 3, 3,
              "( index ) Use the getLineText method to read the text of a line.\n@param index The line's index.\n"
              "@return The line's text, or an empty string for an index outside the list.")
{
  const U32 index = U32(Con::parseInt(argv[2]));
  // A negative index wraps to a large value and is reported here too.
  if (index >= object->getNumLines())
  {
    Con::errorf("MessageVector::getLineText(con): out of bounds line");
    return "";
  }
  const std::string& text = object->getLine(index).message;
  char* buffer = Con::getReturnBuffer(U32(text.size() + 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

ConsoleMethod(MessageVector, getLineTag, S32, 3, 3,
              "(line) Use the getLineTag method to read the tag of a line.\n@param line The line's index.\n"
              "@return The line's tag, or 0 for an index outside the list.")
{
  const U32 index = U32(Con::parseInt(argv[2]));
  if (index >= object->getNumLines())
  {
    Con::errorf("MessageVector::getLineTag(con): out of bounds line");
    // Zero is also a valid tag, so only the console error marks a bad index.
    return 0;
  }
  return object->getLine(index).messageTag;
}
