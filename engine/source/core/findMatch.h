// Wildcard matching of names against expressions with "*" and "?".
//
// "?" matches any one character. "*" matches a run of characters that ends where the character after the star
// next occurs in the text (that character is searched for exactly, even in a case-insensitive match); a star
// needs at least one character of text left when it is reached, so "*" does not match the empty text and "a*"
// does not match "a". Other characters compare exactly, or ignoring ASCII case.
#pragma once

#include "core/tVector.h"
#include "platform/types.h"

class FindMatch
{
public:
  /// Texts longer than this do not match in findMatch.
  enum { MaxTextLength = 511 };

  explicit FindMatch(U32 maxMatches = 256);
  FindMatch(const char* expression, U32 maxMatches);
  ~FindMatch();
  FindMatch(const FindMatch&) = delete;
  FindMatch& operator=(const FindMatch&) = delete;

  /// Replaces the expression by a lower-cased copy of the new one.
  void setExpression(const char* expression);

  /// Matches text (lower-cased) against the expression; on a match appends the caller's text pointer to the list.
  /// False without matching when the list already holds maxMatches entries.
  bool findMatch(const char* text, bool caseSensitive = false);

  static bool isMatch(const char* expression, const char* text, bool caseSensitive = false);
  /// Expressions separated by tab characters; true as soon as one matches.
  static bool isMatchMultipleExprs(const char* expressions, const char* text, bool caseSensitive = false);

  U32 numMatches() const { return matchList.size(); }
  bool isFull() const { return matchList.size() >= maxMatches; }
  const char* getExpression() const { return expression; }

  /// The matched texts (the caller's pointers), in the order they matched.
  Vector<const char*> matchList;

private:
  char* expression = nullptr;
  U32 maxMatches;
};
