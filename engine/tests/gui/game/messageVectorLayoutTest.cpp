// The message vector control's text layout without a font: every character 10 pixels wide except "W" (30), a tab
// (10) and the two-byte "é" (50), so that each wrapping rule shows in a short text; the URL matcher over texts
// with schemes in other cases, ties and ends; and the runs a physical line is cut into.
#include "gui/game/messageVectorLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MessageVectorLayout::LineWrap;
using MessageVectorLayout::TextRun;
using MessageVectorLayout::UrlMatch;

S32 layoutTestAdvance(const char* bytes, U32 length)
{
  if (length == 2 && std::string(bytes, 2) == "\xC3\xA9")
    return 50;
  return bytes[0] == 'W' ? 30 : 10;
}

std::string wrapsOf(const char* text, S32 width, S32 indent)
{
  std::string out;
  for (const LineWrap& line : MessageVectorLayout::wrapText(text, width, indent, &layoutTestAdvance))
    out += "(" + std::to_string(line.first) + "," + std::to_string(line.last) + ")";
  return out;
}

std::string runsOf(const std::vector<TextRun>& runs)
{
  std::string out;
  for (const TextRun& run : runs)
    out += "[" + std::to_string(run.first) + "," + std::to_string(run.last) + ":" + std::to_string(run.url) + "]";
  return out;
}

} // namespace

TEST(MessageVectorLayout, WrapsAtBlanksWordsAndNewlines)
{
  struct Case
  {
    const char* what;
    const char* text;
    S32 width, indent;
    const char* lines;
  } cases[] = {
    {"empty text", "", 100, 10, "(0,-1)"},
    {"fits", "hello", 50, 10, "(0,4)"},
    {"a final newline adds no line", "ab\n", 100, 10, "(0,1)"},
    {"empty hard lines", "\n\nx", 100, 10, "(0,-1)(1,0)(2,2)"},
    // The blank that breaks stays at the end of the first part.
    {"at a blank", "hello world", 60, 10, "(0,5)(6,10)"},
    // A word with no blank before it is cut after its last character that fits.
    {"over-long word", "abcdefghij", 35, 0, "(0,2)(3,5)(6,8)(9,9)"},
    // A single character is never cut, however wide; nor is a two-byte one.
    {"one over-wide character", "W", 20, 0, "(0,0)"},
    {"one over-wide two-byte character", "\xC3\xA9", 20, 0, "(0,1)"},
    {"an over-wide first character", "Wa", 20, 0, "(0,0)(1,1)"},
    // A tab at the scan's position breaks after it.
    {"at a tab", "abc\tdefgh", 50, 0, "(0,3)(4,8)"},
    // Every line after the first is measured against the width less the indent: the second hard line fits 90
    // but not 80.
    {"newline with continuation indent", "aaaa bbbb\ncccc dddd", 90, 10, "(0,8)(10,14)(15,18)"},
    {"a soft line is indented too", "aaaa bbbb cccc", 90, 40, "(0,4)(5,9)(10,13)"},
    // No width at all: one character per line, and no endless loop.
    {"no width", "abc", 0, 0, "(0,0)(1,1)(2,2)"},
    {"negative width", "ab cd", -5, 3, "(0,0)(1,1)(2,2)(3,3)(4,4)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wrapsOf(c.text, c.width, c.indent), c.lines) << c.what;
}

TEST(MessageVectorLayout, FindsUrlsOfTheAllowedSchemes)
{
  const char* const httpOnly[] = {"http"};
  const char* const withGaps[] = {"ftp", "", "http", nullptr};
  const char* const tie[] = {"ttp", "http"};
  const char* const none[] = {"", nullptr};
  const char* const blankFirst[] = {" http", "ftp"};

  struct Case
  {
    const char* what;
    const char* text;
    const char* const* schemes;
    U32 count;
    std::vector<S32> found; // scheme, first, last per URL
  } cases[] = {
    {"upper-case scheme between words", "see HTTP://Example.com/x now", httpOnly, 1, {0, 4, 23}},
    {"at the very start and end", "http://a", httpOnly, 1, {0, 0, 7}},
    {"ends at a tab or newline", "http://a\tb http://c\nd", httpOnly, 1, {0, 0, 7, 0, 11, 18}},
    {"several schemes in text order", "get http://b or ftp://a", withGaps, 4, {2, 4, 11, 0, 16, 22}},
    // "ttp://" is found inside "http://" one character later: the earlier hit wins.
    {"the earliest hit wins", "http://x", tie, 2, {1, 0, 7}},
    {"no scheme separator", "http:/x http//y", httpOnly, 1, {}},
    {"no schemes", "http://x", none, 2, {}},
    // A scheme that starts with a blank finds empty matches, which are skipped (the search still ends).
    {"a scheme starting with a blank", "a http://x ftp://y", blankFirst, 2, {1, 11, 17}},
  };
  for (const Case& c : cases)
  {
    std::vector<S32> got;
    for (const UrlMatch& url : MessageVectorLayout::findUrls(c.text, c.schemes, c.count))
      got.insert(got.end(), {url.scheme, url.first, url.last});
    EXPECT_EQ(got, c.found) << c.what;
  }

  // A scheme longer than the limit is cut: the first 500 characters are what is looked for.
  const std::string longScheme(600, 'a');
  const char* const longOne[] = {longScheme.c_str()};
  const std::string text = "x " + std::string(500, 'A') + "://y";
  const std::vector<UrlMatch> cut = MessageVectorLayout::findUrls(text.c_str(), longOne, 1);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].first, 2);
}

TEST(MessageVectorLayout, RunsSplitAtUrls)
{
  const std::vector<UrlMatch> urls = {{0, 4, 10}, {0, 14, 20}};
  struct Case
  {
    LineWrap line;
    const char* runs;
  } cases[] = {
    {{0, 25}, "[0,3:-1][4,10:0][11,13:-1][14,20:1][21,25:-1]"},
    {{0, 5}, "[0,3:-1][4,5:0]"},                // a URL cut by the end of a soft line
    {{6, 12}, "[6,10:0][11,12:-1]"},            // and its rest on the next line
    {{5, 9}, "[5,9:0]"},                        // a line wholly inside a URL
    {{22, 25}, "[22,25:-1]"},
    {{0, -1}, "[0,-1:-1]"},                     // an empty line keeps its one empty run
  };
  for (const Case& c : cases)
    EXPECT_EQ(runsOf(MessageVectorLayout::buildRuns(c.line, urls)), c.runs)
      << c.line.first << ".." << c.line.last;
}
