// Script functions that take strings apart and build them: comparisons, searches, trimming, case, substrings,
// replacement, word/field/record lists, tagged strings, a tokenizer and the escape conversions. Results are
// written into the console return buffer, sized to the result; the arguments are never changed.
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/stringUnit.h"
#include "platform/platformStrings.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

// Every string result that is not a literal "" passes through here. The view need not be
// terminated and may point into an argument, because the bytes are copied before the caller
// returns. A text over the limit throws instead of being cut short.
char* returnCopy(std::string_view text)
{
  // (a text built longer than a script string holds fails the call, before its length is cut to 32 bits)
  if (text.size() > Con::MaxScriptStringLength)
    throw std::bad_alloc();
  // One byte more than the text, for the terminator: "abc" asks for 4. The cast cannot lose bits,
  // because the length was checked above.
  char* ret = Con::getReturnBuffer(U32(text.size() + 1));
  // An empty view may carry a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!text.empty())
    std::memcpy(ret, text.data(), text.size());
  // A view cut from the middle of a text is followed by more characters, not by a zero, so the end
  // has to be written here.
  ret[text.size()] = 0;
  return ret;
}

// The one set of characters shared by ltrim, rtrim and trim. A carriage return is not in it, so
// rtrim turns "a\r\n" into "a\r".
bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Gives a view into the same text and copies nothing, so the result is valid only as long as the
// text passed in.
std::string_view trimLeft(std::string_view s)
{
  size_t i = 0;
  // The size test comes first, so a text of nothing but blanks stops with i equal to the size;
  // substr accepts that position and gives an empty view.
  while (i < s.size() && isTrimmed(s[i]))
    i++;
  return s.substr(i);
}

std::string_view trimRight(std::string_view s)
{
  size_t n = s.size();
  // n is a length, not an index: the last character kept is s[n - 1], and the n > 0 test keeps an
  // empty or all-blank text from being read before its start.
  while (n > 0 && isTrimmed(s[n - 1]))
    n--;
  return s.substr(0, n);
}

// Index arguments of the unit functions are read as unsigned: a negative index names no unit.
U32 unitIndex(const char* text) { return U32(Con::parseInt(text)); }

// Each character of a set is a separator by itself. The sets nest: what splits records also splits
// fields and words, and a tab splits fields and words. "a b\tc\nd" thus holds four words, three
// fields or two records.
const char* const kWordSet = " \t\n";
const char* const kFieldSet = "\t\n";
const char* const kRecordSet = "\n";

} // namespace

//-------------------------------------------------------------------------------------------------------------------
ConsoleFunctionGroupBegin(StringFunctions, "General string manipulation functions.");

// The two numbers are the least and the greatest argc, with the function name counted as argv[0].
// The script's arguments therefore start at argv[1], and a body tests argc only where the two
// numbers differ.
ConsoleFunction(strcmp, S32, 3, 3, "( string1 , string2 ) Compares two strings byte by byte, with case.\n"
                                  "@return A negative number, 0 or a positive number as string1 sorts before, "
                                  "equal to or after string2.")
{
  return Platform::compareStrings(argv[1], argv[2]);
}

ConsoleFunction(stricmp, S32, 3, 3, "( string1 , string2 ) Compares two strings byte by byte, ignoring case.\n"
                                   "@return A negative number, 0 or a positive number as string1 sorts before, "
                                   "equal to or after string2.")
{
  return Platform::compareStringsNoCase(argv[1], argv[2]);
}

ConsoleFunction(strlen, S32, 2, 2, "( string ) Counts the characters of a string.\n@return The length.")
{
  return S32(std::strlen(argv[1]));
}

ConsoleFunction(strstr, S32, 3, 3, "( sourceString , searchString ) Finds the first occurrence of searchString.\n"
                                  "@return Its index in sourceString, or -1 when it does not occur.")
{
  const char* found = std::strstr(argv[1], argv[2]);
  // The distance between the two pointers is the index. An empty searchString matches at once and
  // gives 0.
  return found ? S32(found - argv[1]) : -1;
}

ConsoleFunction(strpos, S32, 3, 4, "( sourceString , searchString [ , offset ] ) Finds the first occurrence of "
                                  "searchString at or after offset (default 0).\n"
                                  "@return Its index in sourceString, or -1 when it does not occur.")
{
  // argc is 4 only when the script passed an offset; argv[3] must not be read otherwise.
  const S32 offset = argc > 3 ? Con::parseInt(argv[3]) : 0;
  // A negative offset is refused here, before the conversion to size_t would turn it into a huge
  // position.
  if (offset < 0)
    return -1;
  const size_t sourceLen = std::strlen(argv[1]);
  const size_t searchLen = std::strlen(argv[2]);
  // The bound lets a match end exactly at the end of the source and keeps memcmp inside it. An
  // offset past the end, or a search text longer than what remains, skips the loop. In "abcabc",
  // searching "c" from offset 3 tries 3 and 4 and returns 5, counted from the start of the source
  // and not from the offset. An empty searchString matches at the offset itself if that is within
  // the text.
  for (size_t i = size_t(offset); i + searchLen <= sourceLen; i++)
    if (std::memcmp(argv[1] + i, argv[2], searchLen) == 0)
      return S32(i);
  return -1;
}

ConsoleFunction(ltrim, const char*, 2, 2, "( sourceString ) Removes leading blanks, tabs and newlines.\n"
                                         "@return The trimmed text.")
{
  return returnCopy(trimLeft(argv[1]));
}

ConsoleFunction(rtrim, const char*, 2, 2, "( sourceString ) Removes trailing blanks, tabs and newlines.\n"
                                         "@return The trimmed text.")
{
  return returnCopy(trimRight(argv[1]));
}

ConsoleFunction(trim, const char*, 2, 2, "( sourceString ) Removes leading and trailing blanks, tabs and newlines.\n"
                                        "@return The trimmed text.")
{
  // Both trims work on views, so only the final text is copied.
  return returnCopy(trimRight(trimLeft(argv[1])));
}

ConsoleFunction(stripChars, const char*, 3, 3, "( sourceString , chars ) Removes every character that occurs in "
                                              "chars.\n@return The remaining text.")
{
  std::string out;
  // The loop ends before the terminator is tested; strchr would find a zero byte in any string,
  // even in an empty chars. With empty chars nothing is removed.
  for (const char* p = argv[1]; *p; p++)
    if (!std::strchr(argv[2], *p))
      out.push_back(*p);
  return returnCopy(out);
}

ConsoleFunction(stripColorCodes, const char*, 2, 2, "(stringtoStrip) Removes colour codes and other control bytes.\n"
                                                   "@return The cleaned text.")
{
  // The stripping works in place, so it is given the copy and not the argument. The copy has room
  // for the full text, the most that can remain.
  char* ret = returnCopy(argv[1]);
  Con::stripColorCodes(ret);
  return ret;
}

ConsoleFunction(strlwr, const char*, 2, 2, "( sourceString ) Lowers the case of the ASCII letters.\n"
                                          "@return The lowered text.")
{
  // The case change is made on the copy in the return buffer, which leaves the argument as it was.
  return Platform::lowerString(returnCopy(argv[1]));
}

ConsoleFunction(strupr, const char*, 2, 2, "( sourceString ) Raises the case of the ASCII letters.\n"
                                          "@return The raised text.")
{
  return Platform::upperString(returnCopy(argv[1]));
}

ConsoleFunction(strchr, const char*, 3, 3, "( sourceString , char ) Finds the first occurrence of the first "
                                          "character of char.\n@return The text from there on, or an empty string.")
{
  // Only the first character of the second argument counts. The result includes the character
  // found: "a/b/c" with "/" gives "/b/c". An empty char searches for the terminator and so gives
  // an empty text.
  const char* found = std::strchr(argv[1], argv[2][0]);
  return found ? returnCopy(found) : "";
}

ConsoleFunction(strrchr, const char*, 3, 3, "( sourceString , char ) Finds the last occurrence of the first "
                                           "character of char.\n@return The text from there on, or an empty string.")
{
  // The same as strchr but from the last occurrence: "a/b/c" with "/" gives "/c".
  const char* found = std::strrchr(argv[1], argv[2][0]);
  return found ? returnCopy(found) : "";
}

ConsoleFunction(strreplace, const char*, 4, 4, "( sourceString , from , to ) Replaces every occurrence of from, "
                                              "left to right and not overlapping, by to.\n@return The new text.")
{
  // The views measure each argument once; they point into argv and own nothing.
  const std::string_view source(argv[1]), from(argv[2]), to(argv[3]);
  // An empty from would be found at every position without moving the search on, so both loops
  // below would never end. The source is returned unchanged instead.
  if (from.empty())
    return returnCopy(source);
  // The length of the result first: one longer than a string holds fails before it is built.
  size_t length = source.size();
  // This must step through the same hits as the building loop below, each search starting after
  // the previous hit. Subtracting before adding cannot go below zero, since each hit covers its
  // own from.size() characters of the source. For "aaa" with "aa" replaced by "b" there is one
  // hit, at 0, and the length is 3 - 2 + 1 = 2.
  for (size_t at = source.find(from); at != std::string_view::npos; at = source.find(from, at + from.size()))
    length = length - from.size() + to.size();
  if (length > Con::MaxScriptStringLength)
    throw std::bad_alloc();
  std::string out;
  // With the exact length reserved, the appends below need no further allocation.
  out.reserve(length);
  size_t pos = 0;
  for (;;) {
    const size_t hit = source.find(from, pos);
    if (hit == std::string_view::npos)
      break;
    // The untouched text between the previous hit and this one goes in first, then the
    // replacement. Inserted text is never searched again, so a to that contains from does not
    // repeat.
    out.append(source.substr(pos, hit - pos));
    out.append(to);
    pos = hit + from.size();
  }
  // What follows the last hit, or the whole source when there was none. In the "aaa" example pos
  // is 2, and the last "a" completes "ba".
  out.append(source.substr(pos));
  return returnCopy(out);
}

ConsoleFunction(getSubStr, const char*, 4, 4, "( sourceString , start , count ) Takes count characters from "
                                             "position start (fewer at the end of the text).\n"
                                             "@return The substring, or an empty string.")
{
  const S32 start = Con::parseInt(argv[2]);
  const S32 count = Con::parseInt(argv[3]);
  // Checked while the numbers are still signed; as size_t a negative count would mean "to the
  // end".
  if (start < 0 || count < 0) {
    Con::errorf(ConsoleLogEntry::Script,
                "getSubStr(...): error, starting position and desired length must be >= 0: (%d, %d)", start, count);
    return "";
  }
  const std::string_view source(argv[1]);
  // substr throws when the start lies past the end, so that case is answered here. A start equal
  // to the length is allowed and gives an empty text.
  if (size_t(start) > source.size())
    return "";
  // substr shortens a count that reaches past the end: "hello" from 3 with count 10 gives "lo".
  return returnCopy(source.substr(size_t(start), size_t(count)));
}

ConsoleFunction(stripTrailingSpaces, const char*, 2, 2, "( string ) Removes trailing blanks and underscores.\n"
                                                       "@return The trimmed text.")
{
  std::string_view s(argv[1]);
  // Blanks and underscores may be mixed: "name_ _" becomes "name". Tabs and newlines are not in
  // this set and stop the loop, unlike in rtrim. The empty test has to come first, because back()
  // needs a character.
  while (!s.empty() && (s.back() == ' ' || s.back() == '_'))
    s.remove_suffix(1);
  return returnCopy(s);
}

ConsoleFunctionGroupEnd(StringFunctions);

//-------------------------------------------------------------------------------------------------------------------
ConsoleFunctionGroupBegin(FieldManipulators, "Functions to manipulate data returned in the form of \"x y z\".");

ConsoleFunction(getWord, const char*, 3, 3, "( sourceString ,index ) Takes one word of a blank, tab or newline "
                                           "separated list.\n@return The word, or an empty string.")
{
  // The unit is copied within the same expression, so it does not matter whether unitAt gives a
  // view or a temporary string. The other unit functions below rely on the same pattern.
  return returnCopy(StringUnits::unitAt(argv[1], unitIndex(argv[2]), kWordSet));
}

ConsoleFunction(getWords, const char*, 3, 4, "( sourceString ,index [,endindex]) Takes the words index to endindex "
                                            "(default: to the end).\n@return The words, or an empty string.")
{
  // Without endindex a large index stands for the end, which saves counting the list first. A
  // given endindex goes through unitIndex, so -1 becomes 4294967295.
  const U32 end = argc > 3 ? unitIndex(argv[3]) : 1000000;
  return returnCopy(StringUnits::unitRange(argv[1], unitIndex(argv[2]), end, kWordSet));
}

ConsoleFunction(setWord, const char*, 4, 4, "( sourceString ,index,replace) Replaces one word, padding the list "
                                           "when it is shorter.\n@return The new list.")
{
  return returnCopy(StringUnits::setUnit(argv[1], unitIndex(argv[2]), argv[3], kWordSet));
}

ConsoleFunction(removeWord, const char*, 3, 3, "( sourceString ,index) Removes one word.\n@return The new list.")
{
  return returnCopy(StringUnits::removeUnit(argv[1], unitIndex(argv[2]), kWordSet));
}

ConsoleFunction(getWordCount, S32, 2, 2, "( sourceString ) Counts the words of a list.\n@return The count.")
{
  return S32(StringUnits::unitCount(argv[1], kWordSet));
}

// The field functions mirror the word functions and differ only in the separator set. A blank is
// ordinary text here: field 0 of "a b\tc" is "a b".
ConsoleFunction(getField, const char*, 3, 3, "( sourceString , index ) Takes one field of a tab or newline "
                                            "separated list.\n@return The field, or an empty string.")
{
  return returnCopy(StringUnits::unitAt(argv[1], unitIndex(argv[2]), kFieldSet));
}

ConsoleFunction(getFields, const char*, 3, 4, "( sourceString , index [ , endindex ] ) Takes the fields index to "
                                             "endindex (default: to the end).\n"
                                             "@return The fields, or an empty string.")
{
  const U32 end = argc > 3 ? unitIndex(argv[3]) : 1000000;
  return returnCopy(StringUnits::unitRange(argv[1], unitIndex(argv[2]), end, kFieldSet));
}

ConsoleFunction(setField, const char*, 4, 4, "( sourceString , index , replace ) Replaces one field, padding the "
                                            "list when it is shorter.\n@return The new list.")
{
  return returnCopy(StringUnits::setUnit(argv[1], unitIndex(argv[2]), argv[3], kFieldSet));
}

ConsoleFunction(removeField, const char*, 3, 3, "( sourceString , index ) Removes one field.\n@return The new list.")
{
  return returnCopy(StringUnits::removeUnit(argv[1], unitIndex(argv[2]), kFieldSet));
}

ConsoleFunction(getFieldCount, S32, 2, 2, "( sourceString ) Counts the fields of a list.\n@return The count.")
{
  return S32(StringUnits::unitCount(argv[1], kFieldSet));
}

// Records are split at newlines only, so a record can itself hold a list of fields or words:
// record 0 of "a\tb\nc" is "a\tb".
ConsoleFunction(getRecord, const char*, 3, 3, "( sourceString , index ) Takes one record of a newline separated "
                                             "list.\n@return The record, or an empty string.")
{
  return returnCopy(StringUnits::unitAt(argv[1], unitIndex(argv[2]), kRecordSet));
}

ConsoleFunction(getRecords, const char*, 3, 4, "( sourceString , index [ , endindex ] ) Takes the records index to "
                                              "endindex (default: to the end).\n"
                                              "@return The records, or an empty string.")
{
  const U32 end = argc > 3 ? unitIndex(argv[3]) : 1000000;
  return returnCopy(StringUnits::unitRange(argv[1], unitIndex(argv[2]), end, kRecordSet));
}

ConsoleFunction(setRecord, const char*, 4, 4, "( sourceString , index , replace ) Replaces one record, padding "
                                             "the list when it is shorter.\n@return The new list.")
{
  return returnCopy(StringUnits::setUnit(argv[1], unitIndex(argv[2]), argv[3], kRecordSet));
}

ConsoleFunction(removeRecord, const char*, 3, 3, "( sourceString , index ) Removes one record.\n"
                                                "@return The new list.")
{
  return returnCopy(StringUnits::removeUnit(argv[1], unitIndex(argv[2]), kRecordSet));
}

ConsoleFunction(getRecordCount, S32, 2, 2, "( sourceString ) Counts the records of a list.\n@return The count.")
{
  return S32(StringUnits::unitCount(argv[1], kRecordSet));
}

ConsoleFunction(firstWord, const char*, 2, 2, "( sourceString ) Takes the text up to the first blank.\n"
                                             "@return The first word, or the whole text when it has no blank.")
{
  // Only a blank ends the word here, not a tab or newline as in getWord: "a\tb c" gives "a\tb". A
  // text that starts with a blank gives an empty word.
  const char* blank = std::strchr(argv[1], ' ');
  return returnCopy(blank ? std::string_view(argv[1], size_t(blank - argv[1])) : std::string_view(argv[1]));
}

ConsoleFunction(restWords, const char*, 2, 2, "( sourceString ) Takes the text after the first blank.\n"
                                             "@return The rest, or an empty string when the text has no blank.")
{
  const char* blank = std::strchr(argv[1], ' ');
  // Exactly one blank is dropped, so "a  b" with two blanks gives " b". Together with firstWord
  // this splits a text at the same place.
  return blank ? returnCopy(blank + 1) : "";
}

ConsoleFunction(NextToken, const char*, 4, 4, "( tokenList , tokenVar , delimeter ) Takes the first token of "
                                             "tokenList and stores it in the variable named tokenVar (local inside "
                                             "a function, else global).\n@return The rest of the list.")
{
  const char* delimiters = argv[3];
  const char* p = argv[1];
  // Leading delimiters are skipped, so no empty token comes from them. The *p test is needed
  // because strchr also matches the terminator and would carry p past the end.
  while (*p && std::strchr(delimiters, *p))
    p++;
  // The token runs to the next delimiter or the end of the text. With empty delimiters it is the
  // whole list, and the rest is empty.
  const size_t tokenLen = std::strcspn(p, delimiters);
  // The token is followed by a delimiter, not a zero, inside the argument. The copy supplies the
  // terminator that the variable setters need without writing into argv.
  const std::string token(p, tokenLen);
  p += tokenLen;
  // Delimiters after the token are dropped too: "a,,b,c" with "," stores "a" and returns "b,c".
  // The last token therefore comes with an empty rest, and a caller must use the variable before
  // it stops on that.
  while (*p && std::strchr(delimiters, *p))
    p++;

  // The size is tested before last() is called, as there may be no frame at all. A frame without a
  // scopeName counts as global code.
  const bool inFunction = gEvalState.stack.size() && gEvalState.stack.last()->scopeName;
  if (inFunction)
    Con::setLocalVariable(argv[2], token.c_str());
  else
    Con::setVariable(argv[2], token.c_str());
  return returnCopy(p);
}

ConsoleFunctionGroupEnd(FieldManipulators);

//-------------------------------------------------------------------------------------------------------------------
ConsoleFunctionGroupBegin(TaggedStrings, "Functions dealing with tagging/detagging strings.");

ConsoleFunction(detag, const char*, 2, 2, "( tagID ) Removes the tag from a tagged string.\n"
                                         "@return The text after the tag, or the argument when it is not tagged.")
{
  // A tagged string starts with a byte of value 1, followed by the tag, a blank and the text.
  // Anything else is returned whole, even if it contains blanks.
  if (argv[1][0] != 1)
    return returnCopy(argv[1]);
  const char* blank = std::strchr(argv[1], ' ');
  // "\x01" followed by "12 hello" gives "hello". A tag with no blank after it has no text, so the
  // result is empty.
  return blank ? returnCopy(blank + 1) : "";
}

ConsoleFunction(getTag, const char*, 2, 2, "( taggedString ) Takes the tag number of a tagged string.\n"
                                          "@return The tag, or the argument when it is not tagged.")
{
  if (argv[1][0] != 1)
    return returnCopy(argv[1]);
  // Steps over the marker byte, so that it does not become part of the tag.
  const char* tag = argv[1] + 1;
  const char* blank = std::strchr(tag, ' ');
  // The tag ends at the first blank, or at the end of the string if there is none: the marker
  // followed by "12 hello" or by "12" gives "12" both times. The tag is returned as text and is
  // not checked to be a number.
  return returnCopy(blank ? std::string_view(tag, size_t(blank - tag)) : std::string_view(tag));
}

ConsoleFunctionGroupEnd(TaggedStrings);
