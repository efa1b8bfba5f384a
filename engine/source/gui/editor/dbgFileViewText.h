// The text work of the debugger's source pane, kept free of fonts and GL so that it can be tested and fuzzed on
// its own: a script file cut into display lines, the variable name around a character, the character under a
// pixel offset, and the case-blind search through the lines. Lines are byte strings of any length.
#pragma once

#include "platform/types.h"

#include <functional>
#include <string>
#include <vector>

namespace DbgFileViewText
{
/// The display lines of a file's bytes: split at each newline (a last piece only when it holds something), each
/// tab shown as three spaces, carriage returns dropped. The text ends at its first zero byte.
std::vector<std::string> splitLines(const char* data, size_t size);

/// The "%" or "$" variable name that the character at index belongs to: walking left over name characters
/// (letters, digits, "_" and ":") must reach the sigil. Returns false, leaving start and end alone, when there is
/// none; otherwise the name runs from start (the sigil) to end (exclusive).
bool findVariable(const std::string& line, S32 index, S32& start, S32& end);

/// The pixel width of one character, given as its bytes.
using CharAdvance = std::function<S32(const char* bytes, U32 length)>;
/// The index of the first character whose right edge lies beyond x; -1 for an empty line or one not wider than x.
S32 charUnderOffset(const std::string& line, S32 x, const CharAdvance& advance);

/// Searches the lines for the text ignoring case, from the character `fromChar` of line `fromLine` onwards, line
/// after line without wrapping round. On a match sets line and position and returns true.
bool findText(const std::vector<std::string>& lines, const std::string& text, S32 fromLine, S32 fromChar,
              S32& line, S32& position);
} // namespace DbgFileViewText
