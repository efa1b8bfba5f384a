/*
 * Works on plain byte strings and keeps no state between calls. splitLines cuts the bytes into
 * lines, and the other functions take such lines; their indices count bytes within a line, after
 * tabs were widened and carriage returns dropped. A failed search leaves its output parameters as
 * they were.
 */
#include "gui/editor/dbgFileViewText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace DbgFileViewText
{

namespace {

bool isNameChar(char c)
{
  // The cast matters: isalnum is undefined for the negative values a plain char can hold.
  return std::isalnum(U8(c)) || c == '_' || c == ':';
}

U32 sequenceLength(U8 lead)
{
  // Continuation bytes and leads from 0xF8 up fall through to 1, so a scan over malformed text
  // still advances.
  if (lead >= 0xF0 && lead < 0xF8)
    return 4;
  if (lead >= 0xE0 && lead < 0xF0)
    return 3;
  if (lead >= 0xC0 && lead < 0xE0)
    return 2;
  return 1;
}

} // namespace

std::vector<std::string> splitLines(const char* data, size_t size)
{
  std::vector<std::string> lines;
  if (!data)
    return lines;
  const void* zero = std::memchr(data, 0, size);
  if (zero)
    size = size_t(static_cast<const char*>(zero) - data);
  std::string line;
  size_t start = 0;
  auto store = [&](size_t from, size_t to) {
    line.clear();
    for (size_t i = from; i < to; ++i)
    {
      if (data[i] == '\t')
        line += "   ";
      else if (data[i] != '\r')
        line += data[i];
    }
    lines.push_back(line);
  };
  for (size_t i = 0; i < size; ++i)
    if (data[i] == '\n')
    {
      store(start, i);
      start = i + 1;
    }
  // "a\n" gives one line, because start then equals size; "a\n\n" gives "a" and an empty line.
  if (start < size)
    store(start, size);
  return lines;
}

bool findVariable(const std::string& line, S32 index, S32& start, S32& end)
{
  if (index < 0 || size_t(index) >= line.size())
    return false;
  S32 i = index;
  // In "x = %foo;" index 6 walks left to the sigil at 4, giving start 4 and end 8. An index on the
  // sigil itself stops at once and matches too.
  while (i >= 0 && isNameChar(line[size_t(i)]))
    --i;
  if (i < 0 || (line[size_t(i)] != '%' && line[size_t(i)] != '$'))
    return false;
  S32 j = i + 1;
  while (size_t(j) < line.size() && isNameChar(line[size_t(j)]))
    ++j;
  start = i;
  end = j;
  return true;
}

S32 charUnderOffset(const std::string& line, S32 x, const CharAdvance& advance)
{
  S64 width = 0;
  for (size_t i = 0; i < line.size();)
  {
    // A sequence cut off by the end of the line is shortened to the bytes left, so the callback
    // gets no length past the end.
    const U32 n = U32(std::min<size_t>(sequenceLength(U8(line[i])), line.size() - i));
    width += advance ? advance(line.data() + i, n) : 0;
    // With characters 10 wide, x 9 gives the first character and x 10 the second.
    if (width > x)
      return S32(i);
    i += n;
  }
  return -1;
}

bool findText(const std::vector<std::string>& lines, const std::string& text, S32 fromLine, S32 fromChar,
              S32& line, S32& position)
{
  if (text.empty() || fromLine < 0)
    return false;
  for (size_t l = size_t(fromLine); l < lines.size(); ++l)
  {
    const std::string& candidate = lines[l];
    // fromChar counts for the first line only; later lines are searched from their start.
    size_t pos = l == size_t(fromLine) && fromChar > 0 ? size_t(fromChar) : 0;
    for (; pos + text.size() <= candidate.size(); ++pos)
    {
      size_t k = 0;
      while (k < text.size() && std::tolower(U8(candidate[pos + k])) == std::tolower(U8(text[k])))
        ++k;
      if (k == text.size())
      {
        line = S32(l);
        position = S32(pos);
        return true;
      }
    }
  }
  return false;
}

} // namespace DbgFileViewText
