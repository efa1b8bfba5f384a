/*
 * Tests the unit functions directly, without a console: reading, counting, cutting out, replacing
 * and removing the parts of a separated text. The caller passes the separators as a set of
 * characters, any one of which ends a unit. Tables cover short texts and edge indices, and the
 * last test covers long lists and the limit on padding.
 */
#include "console/stringUnit.h"

#include <gtest/gtest.h>

using namespace StringUnits;

namespace {
const char* const kWords = " \t\n";
}

TEST(StringUnits, UnitAtAndCount)
{
  struct Case {
    const char* text;
    U32 index;
    const char* unit;
  };
  const Case at[] = {
      {"a b", 0, "a"}, {"a b", 1, "b"}, {"a b", 2, ""}, {"a  b", 1, ""}, {"a  b", 2, "b"},
      {"", 0, ""},     {"a\tb\nc", 2, "c"}, {"a b", 4000000000u, ""},
  };
  for (const Case& c : at)
    EXPECT_EQ(unitAt(c.text, c.index, kWords), c.unit) << "[" << c.text << "] " << c.index;

  struct Count {
    const char* text;
    U32 count;
  };
  // The count is the number of separators, plus one if text follows the last: "a b " has two and
  // nothing after them, giving 2, while "a  b" gives 2 + 1 = 3.
  const Count counts[] = {{"a b", 2}, {"a b ", 2}, {"a  b", 3}, {"", 0}, {" ", 1}, {"a", 1}, {"\n\n", 2}};
  for (const Count& c : counts)
    EXPECT_EQ(unitCount(c.text, kWords), c.count) << "[" << c.text << "]";

  // Fields keep blanks inside a unit.
  EXPECT_EQ(unitCount("a b\tc", "\t\n"), 2u);
  EXPECT_EQ(unitAt("a b\tc", 0, "\t\n"), "a b");
}

TEST(StringUnits, Range)
{
  struct Case {
    const char* text;
    U32 start, end;
    const char* range;
  };
  // Both ends are inclusive and an end past the list is cut back. Units 1 to 2 of "a  b" are an
  // empty one, its separator and b, hence " b".
  const Case cases[] = {
      {"a b c d", 1, 2, "b c"},   {"a b", 0, 1000000, "a b"}, {"a b ", 0, 1, "a b"}, {"a b c", 2, 1, ""},
      {"a b c d", 3, 1000000, "d"}, {"a b c", 5, 6, ""},      {"a b c", 0, 0, "a"},  {"a b c", 1, 1, "b"},
      {"a  b", 1, 2, " b"},       {"a b ", 0, 1000000, "a b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(unitRange(c.text, c.start, c.end, kWords), c.range) << "[" << c.text << "] " << c.start;
}

TEST(StringUnits, SetAndRemove)
{
  struct Case {
    const char* text;
    U32 index;
    const char* result;
  };
  const Case sets[] = {
      {"a b c", 1, "a x c"}, {"a", 3, "a   x"}, {"a", 2, "a  x"}, {"", 0, "x"}, {"a b c", 2, "a b x"},
      {"a b c", 0, "x b c"}, {"a  b", 1, "a x b"},
  };
  for (const Case& c : sets)
    EXPECT_EQ(setUnit(c.text, c.index, "x", kWords), c.result) << "[" << c.text << "] " << c.index;

  // A removed unit takes the separator after it along, or the one before it when it is last. Index
  // 2 of "a b " is the empty place after the final blank, so that blank goes.
  const Case removes[] = {
      {"a b c", 1, "a c"}, {"a b c", 2, "a b"}, {"a", 0, ""}, {"a b", 5, "a b"},
      {"a b c", 0, "b c"}, {"a b ", 2, "a b"},
  };
  for (const Case& c : removes)
    EXPECT_EQ(removeUnit(c.text, c.index, kWords), c.result) << "[" << c.text << "] " << c.index;
}

TEST(StringUnits, LongListsAndHugeIndices)
{
  // Results are not limited to any fixed buffer size.
  std::string list;
  for (int i = 0; i < 2000; i++)
    list += "word" + std::to_string(i) + " ";
  EXPECT_EQ(unitCount(list.c_str(), kWords), 2000u);
  const std::string_view all = unitRange(list.c_str(), 0, 1000000, kWords);
  EXPECT_EQ(all.size(), list.size() - 1);
  const std::string replaced = setUnit(list.c_str(), 1999, "end", kWords);
  EXPECT_EQ(unitAt(replaced.c_str(), 1999, kWords), "end");
  // "word1999" has 8 characters and "end" has 3; the trailing blank stays. Below, removing "word0"
  // and its blank takes 6.
  EXPECT_EQ(replaced.size(), list.size() - 8 + 3);
  EXPECT_EQ(removeUnit(list.c_str(), 0, kWords).size(), list.size() - 6);

  // Padding is capped: an index far beyond the list (a negative index read as unsigned) changes nothing.
  EXPECT_EQ(setUnit("a b", 0xFFFFFFFFu, "x", kWords), "a b");
  // "a b" already has one separator, so this index would need MaxPadding + 1 more, one over the
  // cap.
  EXPECT_EQ(setUnit("a b", StringUnits::MaxPadding + 2, "x", kWords), "a b");
  EXPECT_EQ(setUnit("a", 1000, "x", kWords).size(), 1u + 1000u + 1u);
}
