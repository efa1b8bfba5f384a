#include "gui/game/messageVectorLayout.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace MessageVectorLayout
{

U32 sequenceLength(U8 lead)
{
  if (lead >= 0xF0 && lead < 0xF8)
    return 4;
  if (lead >= 0xE0 && lead < 0xF0)
    return 3;
  if (lead >= 0xC0 && lead < 0xE0)
    return 2;
  return 1;
}

std::vector<UrlMatch> findUrls(const char* text, const char* const* schemes, U32 schemeCount)
{
  std::vector<UrlMatch> urls;
  if (!text || !schemes)
    return urls;
  std::string lowered(text);
  for (char& c : lowered)
    c = char(std::tolower(U8(c)));

  std::string patterns[MaxAllowedMatches];
  const U32 count = std::min(schemeCount, MaxAllowedMatches);
  for (U32 i = 0; i < count; ++i)
    if (schemes[i] && *schemes[i])
      patterns[i] = std::string(schemes[i], std::min<size_t>(std::strlen(schemes[i]), MaxSchemeLength)) + "://";

  size_t position = 0;
  while (position < lowered.size())
  {
    size_t best = std::string::npos;
    S32 bestScheme = -1;
    for (U32 i = 0; i < count; ++i)
    {
      if (patterns[i].empty())
        continue;
      const size_t hit = lowered.find(patterns[i], position);
      if (hit < best)
      {
        best = hit;
        bestScheme = S32(i);
      }
    }
    if (bestScheme < 0)
      break;
    size_t end = best;
    while (end < lowered.size() && lowered[end] != '\t' && lowered[end] != '\n' && lowered[end] != ' ')
      ++end;
    // A scheme that begins with a blank, tab or newline makes an empty match: it is no URL, and the search
    // moves on past it instead of finding it again forever.
    if (end > best)
      urls.push_back({bestScheme, S32(best), S32(end) - 1});
    position = std::max(end, best + 1);
  }
  return urls;
}

std::vector<LineWrap> wrapText(const char* text, S32 width, S32 continuedIndent, const CharAdvance& advance)
{
  std::vector<LineWrap> lines;
  if (!text)
    text = "";
  const S32 length = S32(std::strlen(text));

  // Hard lines.
  S32 start = 0;
  for (S32 i = 0; i < length; ++i)
    if (text[i] == '\n')
    {
      lines.push_back({start, i - 1});
      start = i + 1;
    }
  if (start < length || lines.empty())
    lines.push_back({start, length - 1});

  // Each character's advance, on the first byte of its sequence (the others count nothing), so that a line is
  // never cut inside a character.
  std::vector<S32> advances(size_t(length), 0);
  for (S32 i = 0; i < length;)
  {
    const U32 n = std::min<U32>(sequenceLength(U8(text[i])), U32(length - i));
    advances[size_t(i)] = advance ? advance(text + i, n) : 0;
    i += S32(n);
  }
  std::vector<S64> prefix(size_t(length) + 1, 0);
  for (S32 i = 0; i < length; ++i)
    prefix[size_t(i) + 1] = prefix[size_t(i)] + advances[size_t(i)];
  auto spanWidth = [&](S32 first, S32 last) { return prefix[size_t(last) + 1] - prefix[size_t(first)]; };

  S64 available = width;
  for (size_t index = 0; index < lines.size(); ++index)
  {
    if (index == 1)
      available -= continuedIndent;
    const LineWrap line = lines[index];
    if (line.first >= line.last || spanWidth(line.first, line.last) <= available)
      continue;
    // The smallest n whose first n + 1 characters are too wide; the last one that fits is n - 1.
    const S32 count = line.last - line.first + 1;
    S64 sum = 0;
    S32 n = 0;
    for (; n < count; ++n)
    {
      sum += advances[size_t(line.first + n)];
      if (sum > available)
        break;
    }
    S32 candidate = n > 0 ? n - 1 : 0;
    // A zero-width tail (continuation bytes) belongs to the character before it.
    while (candidate + 1 < count && (U8(text[line.first + candidate + 1]) & 0xC0) == 0x80)
      ++candidate;
    S32 cut = candidate;
    if (text[line.first + candidate] != ' ')
    {
      // Back to a tab at the candidate itself, or to a blank before it; none before the start cuts the word.
      for (S32 j = candidate;;)
      {
        if (text[line.first + j] == '\t')
        {
          cut = j;
          break;
        }
        if (--j <= 0)
        {
          cut = candidate;
          break;
        }
        if (text[line.first + j] == ' ')
        {
          cut = j;
          break;
        }
      }
    }
    if (line.first + cut >= line.last)
      continue; // one character (or a blank at the end) cannot be cut any shorter
    lines[index].last = line.first + cut;
    lines.insert(lines.begin() + index + 1, LineWrap{line.first + cut + 1, line.last});
  }
  return lines;
}

std::vector<TextRun> buildRuns(const LineWrap& line, const std::vector<UrlMatch>& urls)
{
  std::vector<TextRun> runs;
  runs.push_back({line.first, line.last, -1});
  for (size_t r = 0; r < runs.size(); ++r)
  {
    const TextRun run = runs[r];
    if (run.url >= 0 || run.first > run.last)
      continue;
    for (size_t u = 0; u < urls.size(); ++u)
    {
      const UrlMatch& url = urls[u];
      if (url.first > run.last || url.last < run.first)
        continue;
      std::vector<TextRun> pieces;
      if (run.first < url.first)
        pieces.push_back({run.first, url.first - 1, -1});
      pieces.push_back({std::max(run.first, url.first), std::min(run.last, url.last), S32(u)});
      if (url.last < run.last)
        pieces.push_back({url.last + 1, run.last, -1});
      runs.erase(runs.begin() + S64(r));
      runs.insert(runs.begin() + S64(r), pieces.begin(), pieces.end());
      // The URL part is next; the plain text after it is tested in turn when the walk reaches it.
      if (pieces.front().url < 0)
        ++r;
      break;
    }
  }
  return runs;
}

} // namespace MessageVectorLayout
