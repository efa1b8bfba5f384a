// The locale-independent number reader behind script constants.
#include "console/numberParse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks how much of a text the NumberParse readers take as a number, what value it gives, and
// what becomes of values too large or too small.
TEST(NumberParse, LeadingFloat)
{
  struct Case
  {
    const char* text;
    F64 value;
    int consumed;
  };
  // Leading blanks count as consumed, but a text without a number consumes 0. An unfinished
  // exponent is given back, so "1e+" consumes 1, and "0x1p3" stops after its 0.
  const Case cases[] = {
    {"1.5", 1.5, 3},       {"  -2.25e2x", -225.0, 9}, {".5", 0.5, 2},        {"5.", 5.0, 2},
    {"+7", 7.0, 2},        {"1e", 1.0, 1},            {"1e+", 1.0, 1},       {"abc", 0.0, 0},
    {"0x1p3", 0.0, 1},     {"inf", 0.0, 0},           {"nan", 0.0, 0},       {".", 0.0, 0},
    {"-", 0.0, 0},         {"12abc", 12.0, 2},        {"0.1", 0.1, 3},       {"1e-400", 0.0, 6},
    {"\t\n 3", 3.0, 4},    {"", 0.0, 0},
  };
  for (const Case& c : cases) {
    const char* end = nullptr;
    EXPECT_EQ(NumberParse::parseFloat(c.text, &end), c.value) << c.text;
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
  }
  // Overflow gives infinity, whereas underflow, as in "1e-400" above, gives 0 with the whole text
  // consumed.
  EXPECT_TRUE(std::isinf(NumberParse::parseFloat("1e400")));
  EXPECT_TRUE(std::isinf(NumberParse::parseFloat("-1e400")));
  EXPECT_EQ(NumberParse::parseFloat("0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                                    "1"),
            0.0);
  EXPECT_EQ(NumberParse::parseFloat(nullptr), 0.0);
}

TEST(NumberParse, IntegersKeepTheirLow32Bits)
{
  EXPECT_EQ(NumberParse::parseInt("42"), 42);
  EXPECT_EQ(NumberParse::parseInt(" -17z"), -17);
  // Wraps instead of clamping: 4294967295 has all 32 bits set, which is -1 as a signed value, and
  // one more leaves 0.
  EXPECT_EQ(NumberParse::parseInt("4294967295"), -1);
  EXPECT_EQ(NumberParse::parseInt("4294967296"), 0);
  EXPECT_EQ(NumberParse::parseInt("x1"), 0);
  EXPECT_EQ(NumberParse::decimalDigits("2147483648", 10), 2147483648u);
  EXPECT_EQ(NumberParse::hexDigits("fF", 2), 255u);
  // Nine digits need 36 bits, so the leading 1 is lost.
  EXPECT_EQ(NumberParse::hexDigits("123456789", 9), 0x23456789u);
}

} // namespace
