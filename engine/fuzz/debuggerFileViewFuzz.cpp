// Arbitrary file bytes through the debugger source pane's text work: the file cut into display lines (no tab,
// carriage return or newline may remain), the variable finder at every character of the first lines (a found name
// starts with its sigil and lies in the line), the character under a pixel offset, and the search for the file's
// first bytes walked from match to match, which must move forward and stop without wrapping round.
#include "gui/editor/dbgFileViewText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
  if (!condition)
    std::abort();
}

S32 fuzzCharWidth(const char* bytes, U32 length)
{
  return S32((U8(bytes[0]) % 9) + length - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 65536)
    return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::vector<std::string> lines = DbgFileViewText::splitLines(bytes, size);
  for (const std::string& line : lines)
    check(line.find_first_of("\t\r\n") == std::string::npos && line.find('\0') == std::string::npos);

  for (size_t l = 0; l < lines.size() && l < 8; ++l)
  {
    const std::string& line = lines[l];
    for (size_t i = 0; i < line.size() && i < 512; ++i)
    {
      S32 start = -7, end = -7;
      if (DbgFileViewText::findVariable(line, S32(i), start, end))
      {
        check(start >= 0 && size_t(start) <= i && end > start && size_t(end) <= line.size());
        check(line[size_t(start)] == '%' || line[size_t(start)] == '$');
      }
      else
        check(start == -7 && end == -7);
    }
    const S32 x = size > 0 ? S32(data[0]) - 20 : 0;
    const S32 under = DbgFileViewText::charUnderOffset(line, x, &fuzzCharWidth);
    check(under >= -1 && (under < 0 || size_t(under) < line.size()));
  }

  // The search text: the first one to four bytes of the file.
  const std::string text(bytes, size < 4 ? size : 4);
  S32 line = 0, position = -1, walked = 0;
  S32 fromLine = 0, fromChar = 0;
  while (DbgFileViewText::findText(lines, text, fromLine, fromChar, line, position))
  {
    check(line > fromLine || (line == fromLine && position >= fromChar));
    check(size_t(line) < lines.size() && size_t(position) + text.size() <= lines[size_t(line)].size());
    fromLine = line;
    fromChar = position + 1;
    if (++walked > 4096)
      break;
  }
  return 0;
}
