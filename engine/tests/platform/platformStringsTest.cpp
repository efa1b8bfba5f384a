/*
 * Pins down the string helpers at their edges: numbers with trailing text or out of range, buffers
 * too small for the result, scans with too many conversions, and characters outside ASCII. Buffers
 * are filled with 'z' before many of the bounded writes, so a byte still holding 'z' shows where
 * writing stopped. The tokenize calls depend on each other, since a null text continues the
 * earlier list.
 */
#include "platform/platformStrings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

TEST(PlatformStrings, ParseBool)
{
  // A text is true if it spells "true" in any case or reads as a nonzero number, so "0.5" and "-2"
  // pass while "yes" does not. Truncating to an integer first would turn "0.5" into false.
  struct Case
  {
    const char* text;
    bool expected;
  };
  const Case cases[] = {{"true", true},   {"TRUE", true},   {"TrUe", true}, {"1", true},     {"0.5", true},
                        {"-2", true},     {"", false},      {"false", false}, {"yes", false}, {"0", false},
                        {"0.0", false},   {"  7", true}};
  for (const Case& c : cases)
    EXPECT_EQ(Platform::parseBool(c.text), c.expected) << c.text;
}

TEST(PlatformStrings, NumberParsing)
{
  EXPECT_EQ(Platform::parseInt("42abc"), 42);
  EXPECT_EQ(Platform::parseInt("  -17"), -17);
  EXPECT_EQ(Platform::parseInt("x"), 0);
  // Values beyond 32 bits stop at the limit instead of wrapping.
  EXPECT_EQ(Platform::parseInt("99999999999"), S32_MAX);
  EXPECT_EQ(Platform::parseInt("-99999999999"), S32_MIN);
  EXPECT_FLOAT_EQ(Platform::parseFloat("1.5e2xyz"), 150.0f);
  EXPECT_FLOAT_EQ(Platform::parseFloat("nothing"), 0.0f);

  // The decimal point is "." whatever the process locale says.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string it returned.
  std::string saved = old ? old : "C";
  // Both locales write a decimal comma; if neither is installed, the check is skipped.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    EXPECT_FLOAT_EQ(Platform::parseFloat("2.25"), 2.25f);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(PlatformStrings, BoundedFormattingAndConcat)
{
  char buf[16];
  std::memset(buf, 'z', sizeof(buf));
  // The size counts the terminator: "12-abc" in 4 bytes keeps "12-" and a zero, and the fifth byte
  // is not written.
  Platform::formatString(buf, 4, "%d-%s", 12, "abc");
  EXPECT_STREQ(buf, "12-");
  EXPECT_EQ(buf[4], 'z');

  std::memset(buf, 'z', sizeof(buf));
  Platform::formatString(buf, 0, "%s", "abc");
  EXPECT_EQ(buf[0], 'z');

  Platform::concatStrings(buf, 4, "ab", "cd", nullptr);
  EXPECT_STREQ(buf, "abc");
  // The null pointer ends the argument list; an empty string in the middle does not.
  Platform::concatStrings(buf, sizeof(buf), "ab", "", "cd", nullptr);
  EXPECT_STREQ(buf, "abcd");
  std::memset(buf, 'z', sizeof(buf));
  Platform::concatStrings(buf, 1, "ab", nullptr);
  EXPECT_STREQ(buf, "");
}

TEST(PlatformStrings, ScanStringCountsConversions)
{
  int a = 0, b = 0;
  EXPECT_EQ(Platform::scanString("5 6", "%d %d", &a, &b), 2);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(Platform::scanString("abc", "abc"), 0);
  EXPECT_EQ(Platform::scanString("x", "%d", &a), 0);
  // "%%d" holds one conversion by the counting rule (the second "%"), but scanf reads it as a literal "%d".
  EXPECT_EQ(Platform::scanString("%d", "%%d"), 0);

  // More than 20 conversions are refused without touching a pointer.
  int v[21] = {};
  EXPECT_EQ(Platform::scanString("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21",
                                 "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1],
                                 &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12],
                                 &v[13], &v[14], &v[15], &v[16], &v[17], &v[18], &v[19], &v[20]),
            0);
  EXPECT_EQ(v[0], 0);
}

TEST(PlatformStrings, CopyCompareAndSearch)
{
  char buf[8];
  std::memset(buf, 'z', sizeof(buf));
  Platform::copyStringN(buf, "ab", 5);
  // A short source is padded with zeros up to the count of 5, and the bytes after that stay as
  // they were.
  EXPECT_EQ(std::memcmp(buf, "ab\0\0\0zzz", 8), 0);
  std::memset(buf, 'z', sizeof(buf));
  Platform::copyStringN(buf, "abcdef", 3);
  EXPECT_EQ(std::memcmp(buf, "abczzzzz", 8), 0); // no terminator when the source is long
  Platform::copyStringBounded(buf, "abcdefghijk", sizeof(buf));
  EXPECT_STREQ(buf, "abcdefg");

  EXPECT_EQ(Platform::compareStringsNoCase("HeLLo", "hello"), 0);
  EXPECT_LT(Platform::compareStringsNoCase("abc", "ABD"), 0);
  EXPECT_GT(Platform::compareStringsNoCase("abcd", "ABC"), 0);
  EXPECT_EQ(Platform::compareStringsNNoCase("abcX", "ABCy", 3), 0);
  EXPECT_LT(Platform::compareStrings("a", "b"), 0);
  EXPECT_EQ(Platform::compareStringsUTF16(u"abc", u"abc"), 0);
  EXPECT_LT(Platform::compareStringsUTF16(u"ab", u"abc"), 0);
  // Code units compare as unsigned values, 0xE9 (233) above 'z' (122).
  EXPECT_GT(Platform::compareStringsUTF16(u"\xE9", u"z"), 0);

  char text[] = "MiXeD 1";
  EXPECT_STREQ(Platform::lowerString(text), "mixed 1");
  EXPECT_STREQ(Platform::upperString(text), "MIXED 1");
  EXPECT_EQ(Platform::spanNotIn("abc;def", ";,"), 3u);
  const char* path = "a/b/c";
  EXPECT_EQ(Platform::findLastChar(path, '/'), path + 3);
  EXPECT_EQ(Platform::findString(path, "b/"), path + 2);

  // Runs of delimiters yield no empty tokens, so "two,,three" gives two tokens and the leading
  // blanks none.
  char list[] = "  one, two,,three ";
  EXPECT_STREQ(Platform::tokenize(list, " ,"), "one");
  EXPECT_STREQ(Platform::tokenize(nullptr, " ,"), "two");
  EXPECT_STREQ(Platform::tokenize(nullptr, " ,"), "three");
  EXPECT_EQ(Platform::tokenize(nullptr, " ,"), nullptr);

  char* dup = Platform::duplicateString("copy me", __FILE__, __LINE__);
  EXPECT_STREQ(dup, "copy me");
  // The copy belongs to the caller and is released with delete[].
  delete[] dup;

  EXPECT_TRUE(Platform::isSpace('\t'));
  EXPECT_FALSE(Platform::isAlpha(0xE9));
  EXPECT_TRUE(Platform::isAlnum('7'));
}

TEST(PlatformStrings, CharSetNames)
{
  EXPECT_STREQ(getCharSetName(0), "ansi");
  EXPECT_STREQ(getCharSetName(4), "hangul");
  EXPECT_STREQ(getCharSetName(18), "baltic");
}
