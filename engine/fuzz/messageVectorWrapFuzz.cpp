// Arbitrary text and widths through the message vector control's layout: two bytes of width and one of indent
// (both signed), then the allowed URL schemes separated by commas up to the first zero byte, then the message text.
// Every character's advance comes from its first byte (some are zero). The physical lines must cover the text's
// bytes in order, newlines excepted; the URLs must lie in the text in order without overlapping; and each line's
// runs must cover the line exactly, every URL run inside its URL.
#include "gui/game/messageVectorLayout.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

S32 fuzzAdvance(const char* bytes, U32)
{
  const U8 b = U8(bytes[0]);
  return S32(b % 13) + ((b & 0x80) ? 20 : 0);
}

void check(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 3 || size > 16384)
    return 0;
  const S32 width = S32(int16_t(uint16_t(data[0] | (data[1] << 8))));
  const S32 indent = S32(int8_t(data[2]));
  const std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const size_t zero = rest.find('\0');
  std::vector<std::string> schemeTexts;
  std::string text;
  if (zero == std::string::npos)
    text = rest;
  else
  {
    const std::string list = rest.substr(0, zero);
    text = rest.substr(zero + 1);
    text = text.substr(0, text.find('\0'));
    size_t start = 0;
    while (schemeTexts.size() < MessageVectorLayout::MaxAllowedMatches)
    {
      const size_t comma = list.find(',', start);
      schemeTexts.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos)
        break;
      start = comma + 1;
    }
  }
  std::vector<const char*> schemes;
  for (const std::string& scheme : schemeTexts)
    schemes.push_back(scheme.c_str());

  const S32 length = S32(text.size());
  const std::vector<MessageVectorLayout::UrlMatch> urls =
    MessageVectorLayout::findUrls(text.c_str(), schemes.data(), U32(schemes.size()));
  S32 previousEnd = -1;
  for (const MessageVectorLayout::UrlMatch& url : urls)
  {
    check(url.scheme >= 0 && size_t(url.scheme) < schemes.size() && *schemes[size_t(url.scheme)]);
    check(url.first > previousEnd && url.first <= url.last && url.last < length);
    previousEnd = url.last;
  }

  const std::vector<MessageVectorLayout::LineWrap> lines =
    MessageVectorLayout::wrapText(text.c_str(), width, indent, &fuzzAdvance);
  check(!lines.empty());
  // Lines in order; what lies between two lines is a single newline or nothing.
  S32 next = 0;
  for (const MessageVectorLayout::LineWrap& line : lines)
  {
    check(line.first >= 0 && line.first <= length && line.last < length && line.last >= line.first - 1);
    check(line.first == next || (line.first == next + 1 && text[size_t(next)] == '\n'));
    for (S32 i = line.first; i <= line.last; ++i)
      check(text[size_t(i)] != '\n');
    next = line.last + 1;

    const std::vector<MessageVectorLayout::TextRun> runs = MessageVectorLayout::buildRuns(line, urls);
    check(!runs.empty() && runs.front().first == line.first && runs.back().last == line.last);
    for (size_t r = 0; r < runs.size(); ++r)
    {
      if (r > 0)
        check(runs[r].first == runs[r - 1].last + 1);
      if (runs[r].url >= 0)
      {
        check(size_t(runs[r].url) < urls.size());
        check(runs[r].first >= urls[size_t(runs[r].url)].first && runs[r].last <= urls[size_t(runs[r].url)].last);
      }
    }
  }
  check(next == length || (next == length - 1 && text[size_t(next)] == '\n'));
  return 0;
}
