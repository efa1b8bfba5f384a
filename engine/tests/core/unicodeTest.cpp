/*
 * Checks the conversions between UTF-8, UTF-16 and single code points, then the StringBuffer class
 * that offers text in both encodings. The single-character tests fix what each sequence decodes to
 * and how much input it uses up; the string tests build on that with destination limits, round
 * trips and long texts. Code points above 0xFFFF are expected to turn into the replacement
 * character U+FFFD, as broken input does. Strings returned by the creating functions belong to the
 * caller, so the tests free them with delete[].
 */
#include "core/frameAllocator.h"
#include "core/stringBuffer.h"
#include "core/unicode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Copies up to the zero terminator so that gtest can compare by value; null becomes an empty
// string.
std::u16string units(const UTF16* p) { return p ? std::u16string(p) : std::u16string(); }
} // namespace

TEST(Unicode, DecodeUTF8Sequences)
{
  struct Case
  {
    const char* bytes;
    UTF32 expected;
    U32 length;
  };
  // Literals such as "\xC3" "A" are split because A is a hex digit and would otherwise join the
  // escape. For C3 A9 the result is (0x03 << 6) | 0x29 = 0xE9. A sequence cut short uses up one
  // byte only, so the byte after it is decoded in its own right.
  const Case cases[] = {
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xC3", 0xFFFD, 1},            // cut short by the terminator
      {"\xC3" "A", 0xFFFD, 1},        // followed by an ordinary byte
      {"\x80", 0xFFFD, 1},            // lone continuation byte
      {"\xFE", 0xFFFD, 1},            // never valid
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xF0\x9F\x98\x80", 0xFFFD, 4}, // above the BMP: consumed whole
      {"\xED\xA0\x80", 0xFFFD, 3},     // the surrogate 0xD800
      {"\xC0\xAF", 0xFFFD, 2},         // overlong "/"
      {"\xE0\x80\x80", 0xFFFD, 3},     // overlong NUL
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a call that leaves the length unset fails.
    U32 length = 99;
    EXPECT_EQ(U32(oneUTF8toUTF32(c.bytes, &length)), U32(c.expected)) << c.bytes;
    EXPECT_EQ(length, c.length) << c.bytes;
  }
}

TEST(Unicode, DecodeUTF16AndEncodeUTF8)
{
  struct Case16
  {
    UTF16 u[3];
    UTF32 expected;
    U32 length;
  };
  // A proper surrogate pair is consumed as two units, even though its result is U+FFFD; a lone
  // surrogate uses up one, so the letter after it survives.
  const Case16 cases16[] = {{{0x41, 0, 0}, 0x41, 1},
                            {{0xD83D, 0xDE00, 0}, 0xFFFD, 2},
                            {{0xDC00, 0x41, 0}, 0xFFFD, 1},
                            {{0xD800, 0x41, 0}, 0xFFFD, 1},
                            {{0xD800, 0, 0}, 0xFFFD, 1},
                            {{0xFFFF, 0, 0}, 0xFFFF, 1}};
  for (const Case16& c : cases16) {
    U32 length = 99;
    EXPECT_EQ(U32(oneUTF16toUTF32(c.u, &length)), U32(c.expected));
    EXPECT_EQ(length, c.length);
  }

  struct Case8
  {
    UTF32 cp;
    const char* bytes;
  };
  // The values sit on the length boundaries: 0x7F is the last one-byte code, 0x7FF the last with
  // two bytes, 0x800 the first with three. Surrogates and codes above 0xFFFF are written as EF BF
  // BD, which is U+FFFD.
  const Case8 cases8[] = {{0x7F, "\x7F"},          {0x80, "\xC2\x80"},        {0x7FF, "\xDF\xBF"},
                          {0x800, "\xE0\xA0\x80"}, {0x20AC, "\xE2\x82\xAC"}, {0xD800, "\xEF\xBF\xBD"},
                          {0x1F600, "\xEF\xBF\xBD"}};
  for (const Case8& c : cases8) {
    char out[4] = {};
    const U32 n = oneUTF32toUTF8(c.cp, out);
    EXPECT_EQ(n, std::strlen(c.bytes)) << std::hex << U32(c.cp);
    EXPECT_EQ(std::memcmp(out, c.bytes, n), 0) << std::hex << U32(c.cp);
  }
}

TEST(Unicode, StringConversionsRespectDestinationLength)
{
  UTF16 dst16[8];
  // The filler shows how far a conversion really writes.
  std::fill(std::begin(dst16), std::end(dst16), UTF16(0x7777));
  // The length counts the terminator: 3 units hold two letters and the zero, and the fourth unit
  // keeps its filler.
  EXPECT_EQ(convertUTF8toUTF16("abcde", dst16, 3), 2u);
  EXPECT_EQ(units(dst16), u"ab");
  EXPECT_EQ(dst16[3], 0x7777);
  EXPECT_EQ(convertUTF8toUTF16("abcde", dst16, 0), 0u);
  EXPECT_EQ(dst16[0], u'a') << "a length of 0 writes nothing";
  // Seven bytes in characters of 1, 2, 3 and 1 bytes become four units.
  EXPECT_EQ(convertUTF8toUTF16("h\xC3\xA9\xE2\x82\xAC!", dst16, 8), 4u);
  EXPECT_EQ(units(dst16), u"h\u00E9\u20AC!");

  char dst8[8];
  std::memset(dst8, 'z', sizeof(dst8));
  EXPECT_EQ(convertUTF16toUTF8(u"\u20ACabc", dst8, 4), 3u) << "only the first character fits with room to spare";
  EXPECT_STREQ(dst8, "\xE2\x82\xAC");
  // The text and its terminator would fill the 4 bytes exactly, yet one letter is expected: the
  // conversion stops early instead of using the last bytes.
  EXPECT_EQ(convertUTF16toUTF8(u"abc", dst8, 4), 1u);
  EXPECT_STREQ(dst8, "a");
  std::memset(dst8, 'z', sizeof(dst8));
  // One byte has room for the terminator alone, so the result is an empty string, unlike length 0,
  // which leaves the buffer untouched.
  EXPECT_EQ(convertUTF16toUTF8(u"abc", dst8, 1), 0u);
  EXPECT_EQ(dst8[0], 0);
  EXPECT_EQ(dst8[1], 'z');
  dst8[0] = 'q';
  EXPECT_EQ(convertUTF16toUTF8(u"abc", dst8, 0), 0u);
  EXPECT_EQ(dst8[0], 'q');
}

TEST(Unicode, RoundTripsAndInvalidInput)
{
  const char* texts[] = {"", "plain ascii", "caf\xC3\xA9 \xE2\x82\xAC\xE4\xB8\xAD\xE6\x96\x87", "\xEF\xBF\xBF"};
  for (const char* text : texts) {
    UTF16* wide = convertUTF8toUTF16_create(text);
    UTF8* back = convertUTF16toUTF8_create(wide);
    EXPECT_STREQ(back, text);
    delete[] wide;
    delete[] back;
  }
  // Broken sequences become one replacement character each, and the rest survives.
  UTF16* wide = convertUTF8toUTF16_create("a\x80" "b\xC3" "c\xF0\x9F\x98\x80" "d");
  EXPECT_EQ(units(wide), u"a\uFFFDb\uFFFDc\uFFFDd");
  delete[] wide;
  // The lone surrogates stand before a letter and before the terminator; neither may swallow what
  // follows it.
  const UTF16 lone[] = {u'x', 0xD800, u'y', 0xDC00, 0};
  UTF8* narrow = convertUTF16toUTF8_create(lone);
  EXPECT_STREQ(narrow, "x\xEF\xBF\xBDy\xEF\xBF\xBD");
  delete[] narrow;
  EXPECT_EQ(convertUTF8toUTF16_create(nullptr), nullptr);
}

TEST(Unicode, LongTextsPassTheScratchBlock)
{
  // Longer than the whole scratch block: the conversion must not write past it.
  FrameAllocator::init(4096);
  // 2000 characters make 6000 bytes of UTF-8, well over the 4096-byte block set up above.
  std::string big;
  for (int i = 0; i < 2000; i++)
    big += "\xE2\x82\xAC"; // 3 bytes each
  UTF16* wide = convertUTF8toUTF16_create(big.c_str());
  EXPECT_EQ(UTF16Length(wide), 2000u);
  UTF8* back = convertUTF16toUTF8_create(wide);
  EXPECT_EQ(big, back);
  // A water mark of 0 shows that the conversions gave back whatever scratch memory they took.
  EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
  delete[] wide;
  delete[] back;
  // Sets the allocator up again with its default size, so the small block does not carry over to
  // later tests.
  FrameAllocator::init();
}

TEST(Unicode, UTF16SearchAndUTF8Advance)
{
  const UTF16* text = u"a/b/c";
  EXPECT_EQ(UTF16FindFirst(text, u'/'), text + 1);
  EXPECT_EQ(UTF16FindLast(text, u'/'), text + 3);
  EXPECT_EQ(UTF16FindFirst(text, u'z'), nullptr);
  EXPECT_EQ(UTF16FindLast(text, u'z'), nullptr);
  // Searching for 0 finds the terminator itself, at offset 5, instead of returning null.
  EXPECT_EQ(UTF16FindFirst(text, 0), text + 5);
  EXPECT_EQ(UTF16FindLast(text, 0), text + 5);
  EXPECT_EQ(UTF16FindFirst(nullptr, u'a'), nullptr);
  EXPECT_EQ(UTF16Length(text), 5u);

  const char* utf8 = "h\xC3\xA9\xE2\x82\xAC!";
  // Counts characters, not bytes: widths 1, 2, 3 and 1 put the stops at offsets 1, 3, 6 and 7, and
  // a larger count stops at the terminator.
  EXPECT_EQ(UTF8Advance(utf8, 0), utf8);
  EXPECT_EQ(UTF8Advance(utf8, 1), utf8 + 1);
  EXPECT_EQ(UTF8Advance(utf8, 2), utf8 + 3);
  EXPECT_EQ(UTF8Advance(utf8, 3), utf8 + 6);
  EXPECT_EQ(UTF8Advance(utf8, 100), utf8 + 7);
}

TEST(StringBuffer, EditingAndUTF8Copy)
{
  StringBuffer empty("");
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_STREQ(empty.getPtr8(), "");

  StringBuffer sb("abcde");
  // An insert position past the end appends.
  sb.insert(100, u"XY");
  EXPECT_STREQ(sb.getPtr8(), "abcdeXY");
  sb.cut(1, 2);
  EXPECT_STREQ(sb.getPtr8(), "adeXY");
  sb.insert(1, "\xC3\xA9");
  EXPECT_STREQ(sb.getPtr8(), "a\xC3\xA9" "deXY");
  // Length counts UTF-16 units: six here, though the UTF-8 form takes seven bytes.
  EXPECT_EQ(sb.length(), 6u);
  EXPECT_EQ(sb.getChar(1), 0xE9);
  EXPECT_EQ(sb.getChar(6), 0);
  EXPECT_EQ(sb.getChar(600), 0);
  sb.cut(4, 100); // as much as there is
  EXPECT_STREQ(sb.getPtr8(), "a\xC3\xA9" "de");
  sb.cut(10, 1); // past the end: nothing
  EXPECT_EQ(sb.length(), 4u);
  // The source is the buffer being changed, so the units must stay readable while the storage
  // grows.
  sb.append(sb); // appending itself
  EXPECT_STREQ(sb.getPtr8(), "a\xC3\xA9" "dea\xC3\xA9" "de");
  sb.insert(0, sb.getPtr() + 4); // units from its own storage
  // Eight units plus the last four of them inserted at the front.
  EXPECT_EQ(sb.length(), 12u);
  EXPECT_STREQ(sb.getPtr8(), "a\xC3\xA9" "dea\xC3\xA9" "dea\xC3\xA9" "de");

  StringBuffer copy(sb);
  // Changing the copy must leave the original alone, so the two may not share storage.
  copy.set("new");
  EXPECT_STREQ(copy.getPtr8(), "new");
  EXPECT_EQ(sb.length(), 12u);
  copy = sb;
  EXPECT_EQ(copy.length(), 12u);
}

TEST(StringBuffer, CopiesAndSubstrings)
{
  StringBuffer sb("abcde");
  // The count is cut to what is left: from index 3 of five units, two remain.
  StringBuffer sub = sb.substring(3, 10);
  EXPECT_STREQ(sub.getPtr8(), "de");
  EXPECT_EQ(sb.substring(5, 1).length(), 0u);
  EXPECT_EQ(sb.substring(1, 0).length(), 0u);
  UTF8* sub8 = sb.createSubstring8(1, 2);
  EXPECT_STREQ(sub8, "bc");
  delete[] sub8;
  UTF8* all8 = sb.createCopy8();
  EXPECT_STREQ(all8, "abcde");
  delete[] all8;

  UTF16 small[4];
  // The size includes the terminator, so 4 units hold three letters.
  sb.getCopy(small, 4);
  EXPECT_EQ(units(small), u"abc");
  UTF16 big[10];
  sb.getCopy(big, 10);
  EXPECT_EQ(units(big), u"abcde");
  char small8[5];
  // Five bytes yield two letters, following the same early stop as convertUTF16toUTF8.
  sb.getCopy8(small8, 5);
  EXPECT_STREQ(small8, "ab");

  // Read as signed char, 0xE9 would widen to 0xFFE9.
  const U8 latin1[] = {'c', 'a', 'f', 0xE9, 0};
  StringBuffer widened(latin1);
  EXPECT_EQ(widened.getChar(3), 0xE9) << "bytes widen as unsigned values";
  EXPECT_STREQ(widened.getPtr8(), "caf\xC3\xA9");

  StringBuffer fromWide(u"\u20AC1");
  EXPECT_EQ(fromWide.length(), 2u);
  EXPECT_STREQ(fromWide.getPtr8(), "\xE2\x82\xAC" "1");
}
