/*
 * Checks the wildcard matcher in two ways: a table of patterns with known answers, and thousands
 * of random pairs compared with a slow recursive matcher kept here as the reference. The remaining
 * tests cover a pattern built to make backtracking explode, tab-separated pattern lists, and the
 * FindMatch object, which collects matching text pointers up to a fixed maximum.
 */
#include "core/findMatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {
// The matching rules written out as plain recursion: the reference the matcher must agree with.
bool referenceMatch(const char* e, const char* t, bool cs)
{
  if (*e == 0)
    return *t == 0;
  // Tested before the star branch, so a star never matches empty text: "a*" rejects "a" but
  // accepts "ab".
  if (*t == 0)
    return false;
  if (*e == '*') {
    // A star jumps to each exact occurrence of the character after it, even when cs is false, and
    // may skip nothing: "a*c" accepts "ac". For a trailing star, e[1] is 0 and strchr finds the
    // terminator, so the rest of the text matches; the loop must then stop, because p + 1 would
    // lie past the string.
    for (const char* p = std::strchr(t, e[1]); p; p = e[1] ? std::strchr(p + 1, e[1]) : nullptr)
      if (referenceMatch(e + 1, p, cs))
        return true;
    return false;
  }
  auto up = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; };
  if (*e != '?' && (cs ? *e != *t : up(*e) != up(*t)))
    return false;
  return referenceMatch(e + 1, t + 1, cs);
}
} // namespace

TEST(FindMatch, IsMatchCases)
{
  struct Case
  {
    const char* expr;
    const char* text;
    bool caseSensitive;
    bool expected;
  };
  const Case cases[] = {
      {"*.cs", "main.cs", false, true},
      {"*.cs", "main.cs.dso", false, false},
      {"*.cs", "MAIN.CS", false, true},
      {"*c", "ABC", false, false}, // the character after a star is searched exactly
      {"*C", "ABC", false, true},
      {"m*.CS", "main.cs", false, true},
      {"?", "a", false, true},
      {"?", "", false, false},
      {"?", "ab", false, false},
      {"a?c", "abc", false, true},
      {"a?c", "ac", false, false},
      {"a*c", "abc", false, true},
      {"a*c", "ac", false, true},
      {"a*", "a", false, false},
      {"a*", "ab", false, true},
      {"*", "", false, false},
      {"*", "x", false, true},
      {"", "", false, true},
      {"", "a", false, false},
      {"abc", "ABC", false, true},
      {"abc", "ABC", true, false},
      {"*b*d", "abcbd", false, true},
      {"*a", "bab", false, false},
      {"data/*/*.png", "data/ui/button.png", false, true},
      {"data/*/*.png", "data/ui/button.jpg", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindMatch::isMatch(c.expr, c.text, c.caseSensitive), c.expected)
        << "'" << c.expr << "' vs '" << c.text << "'";
}

TEST(FindMatch, AgreesWithReferenceOnRandomPatterns)
{
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(12345);
  const char alphabet[] = "abAB.*?";
  for (int round = 0; round < 20000; round++) {
    std::string expr, text;
    const int elen = int(rng() % 7), tlen = int(rng() % 9);
    for (int i = 0; i < elen; i++)
      expr += alphabet[rng() % 7];
    for (int i = 0; i < tlen; i++)
      text += alphabet[rng() % 5];
    const bool cs = rng() & 1;
    ASSERT_EQ(FindMatch::isMatch(expr.c_str(), text.c_str(), cs), referenceMatch(expr.c_str(), text.c_str(), cs))
        << "'" << expr << "' vs '" << text << "' cs=" << cs;
  }
}

TEST(FindMatch, ManyStarsStayFast)
{
  // Plain recursion over every occurrence of every star takes exponential time on this.
  std::string text(400, 'a');
  // The text has no 'b', so no placement of the earlier stars can succeed and a plain search would
  // try them all.
  EXPECT_FALSE(FindMatch::isMatch("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", text.c_str()));
}

TEST(FindMatch, MultipleExpressions)
{
  EXPECT_TRUE(FindMatch::isMatchMultipleExprs("*.png\t*.jpg", "a.jpg"));
  EXPECT_TRUE(FindMatch::isMatchMultipleExprs("*.png\t*.jpg", "a.png"));
  EXPECT_FALSE(FindMatch::isMatchMultipleExprs("*.png\t*.jpg", "a.gif"));
  EXPECT_TRUE(FindMatch::isMatchMultipleExprs("*.gif", "a.gif"));
  EXPECT_FALSE(FindMatch::isMatchMultipleExprs("", "a.gif"));
}

TEST(FindMatch, CollectsUpToTheMaximum)
{
  // Lower-casing both sides matters because the character after a star is compared exactly.
  FindMatch fm("*.CS", 2);
  EXPECT_STREQ(fm.getExpression(), "*.cs");
  const char* names[] = {"one.cs", "two.txt", "Three.CS", "four.cs"};
  EXPECT_TRUE(fm.findMatch(names[0]));
  EXPECT_FALSE(fm.findMatch(names[1]));
  EXPECT_TRUE(fm.findMatch(names[2])) << "the text is lower-cased before matching";
  // "four.cs" fits the pattern, so only the limit of 2 can reject it.
  EXPECT_FALSE(fm.findMatch(names[3])) << "the list is full";
  ASSERT_EQ(fm.numMatches(), 2u);
  EXPECT_EQ(fm.matchList[0], names[0]) << "the caller's pointer is kept, not a copy";
  EXPECT_EQ(fm.matchList[1], names[2]);

  // "*" accepts any non-empty text, which leaves length as the only reason to refuse.
  FindMatch any("*", 10);
  std::string longText(600, 'x');
  EXPECT_FALSE(any.findMatch(longText.c_str())) << "texts over 511 characters do not match";
  std::string limit(511, 'x');
  EXPECT_TRUE(any.findMatch(limit.c_str()));
  any.setExpression("Y*");
  EXPECT_TRUE(any.findMatch("yes"));
}
