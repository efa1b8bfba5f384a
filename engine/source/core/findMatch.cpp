// Wildcard matcher.
#include "core/findMatch.h"

#include <cstring>

namespace {

inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c; }

char* lowerCopy(const char* text)
{
  if (!text)
    text = "";
  const std::size_t len = std::strlen(text);
  char* copy = new char[len + 1];
  for (std::size_t i = 0; i <= len; i++)
    copy[i] = (text[i] >= 'A' && text[i] <= 'Z') ? char(text[i] + ('a' - 'A')) : text[i];
  return copy;
}

} // namespace

FindMatch::FindMatch(U32 max) : maxMatches(max)
{
  matchList.reserve(max);
}

FindMatch::FindMatch(const char* expr, U32 max) : maxMatches(max)
{
  setExpression(expr);
  matchList.reserve(max);
}

FindMatch::~FindMatch() { delete[] expression; }

void FindMatch::setExpression(const char* expr)
{
  delete[] expression;
  expression = lowerCopy(expr);
}

bool FindMatch::findMatch(const char* text, bool caseSensitive)
{
  if (isFull() || !text || !expression)
    return false;
  const std::size_t len = std::strlen(text);
  if (len > MaxTextLength)
    return false;
  char copy[MaxTextLength + 1];
  for (std::size_t i = 0; i <= len; i++)
    copy[i] = (text[i] >= 'A' && text[i] <= 'Z') ? char(text[i] + ('a' - 'A')) : text[i];
  if (!isMatch(expression, copy, caseSensitive))
    return false;
  matchList.push_back(text);
  return true;
}

// Walks expression and text together. On a mismatch only the most recent star is retried with its next
// occurrence: any match that a later occurrence of an earlier star would give, the later star can give too
// (it reaches that star with text left, and can then take any later occurrence), so the walk never needs more
// than one star of backtracking and stays linear per retry instead of exponential in the number of stars.
bool FindMatch::isMatch(const char* expr, const char* text, bool caseSensitive)
{
  if (!expr || !text)
    return false;
  const char* e = expr;
  const char* t = text;
  const char* starExpr = nullptr; // the star being retried
  const char* starText = nullptr; // where its current occurrence starts

  for (;;) {
    if (*e == '*') {
      // A star needs text left; its run ends at the next exact occurrence of the following character (the
      // terminator counts as an occurrence at the end).
      const char* p = *t ? std::strchr(t, e[1]) : nullptr;
      if (p) {
        starExpr = e;
        starText = p;
        e++;
        t = p;
        continue;
      }
    } else if (*e == 0) {
      if (*t == 0)
        return true;
    } else if (*t != 0 && (*e == '?' || *e == *t || (!caseSensitive && upperAscii(*e) == upperAscii(*t)))) {
      e++;
      t++;
      continue;
    }

    // Mismatch: try the next occurrence for the most recent star.
    if (!starExpr || starExpr[1] == 0)
      return false;
    const char* p = std::strchr(starText + 1, starExpr[1]);
    if (!p)
      return false;
    starText = p;
    e = starExpr + 1;
    t = p;
  }
}

bool FindMatch::isMatchMultipleExprs(const char* expressions, const char* text, bool caseSensitive)
{
  if (!expressions || !text)
    return false;
  const char* start = expressions;
  for (;;) {
    const char* end = std::strchr(start, '\t');
    const std::size_t len = end ? std::size_t(end - start) : std::strlen(start);
    char small[256];
    char* expr = len < sizeof(small) ? small : new char[len + 1];
    std::memcpy(expr, start, len);
    expr[len] = 0;
    const bool match = isMatch(expr, text, caseSensitive);
    if (expr != small)
      delete[] expr;
    if (match)
      return true;
    if (!end)
      return false;
    start = end + 1;
  }
}
