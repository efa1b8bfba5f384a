// The text layout of the message vector control, kept free of fonts and GL so that it can be tested and fuzzed on
// its own: URL matching over a message, wrapping a message into physical lines against a width, and cutting the
// physical lines into plain and URL runs. Indexes are byte offsets into the message text, `last` inclusive.
#pragma once

#include "platform/types.h"

#include <functional>
#include <vector>

namespace MessageVectorLayout
{
/// The number of configurable URL schemes.
constexpr U32 MaxAllowedMatches = 16;
/// Longest scheme that is looked for (a longer one is cut).
constexpr U32 MaxSchemeLength = 500;

/// One physical line of a message: bytes first to last (last < first for an empty line).
struct LineWrap
{
  S32 first;
  S32 last;
};
/// One URL found in a message: the scheme's index among the allowed matches and its bytes.
struct UrlMatch
{
  S32 scheme;
  S32 first;
  S32 last;
};
/// A piece of a physical line drawn in one style: plain text (url -1) or the url-th match of the message.
struct TextRun
{
  S32 first;
  S32 last;
  S32 url;
};

/// The pixel advance of one character, given as its bytes (one UTF-8 sequence).
using CharAdvance = std::function<S32(const char* bytes, U32 length)>;

/// The URLs of the text, in text order: the earliest "<scheme>://" of any non-empty scheme (ignoring the text's
/// case; the lowest index wins a tie), up to the next blank, tab, newline or the end.
std::vector<UrlMatch> findUrls(const char* text, const char* const* schemes, U32 schemeCount);

/// The physical lines of the text against the width: hard lines at each newline (the newline itself belongs to
/// no line), each cut after the last blank (or, in a word with none before it, the last character) that fits.
/// Every line after the first is measured against width - continuedIndent, where it is drawn.
std::vector<LineWrap> wrapText(const char* text, S32 width, S32 continuedIndent, const CharAdvance& advance);

/// The runs of one physical line: plain text, split where it overlaps a URL.
std::vector<TextRun> buildRuns(const LineWrap& line, const std::vector<UrlMatch>& urls);

/// The length in bytes of the UTF-8 sequence that starts with the byte (1 for a stray continuation byte).
U32 sequenceLength(U8 lead);
} // namespace MessageVectorLayout
