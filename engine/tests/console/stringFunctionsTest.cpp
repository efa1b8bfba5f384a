/*
 * Calls the console's string functions by name and compares the text they return with tables of
 * expected results. Each row holds a whole argument list, function name first; run walks the rows
 * and hands each list to call, which makes sure a console exists before it executes the function.
 * Numbers come back as text too, so a count is compared as "2". Checks that do not fit a row, such
 * as signs, printed errors, console variables and very long texts, stand outside the tables.
 */
#include "console/consoleTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// The count passed on includes the function name in argv[0]. The returned std::string owns its
// characters, so a later call cannot change an earlier result.
std::string call(std::initializer_list<const char*> args)
{
  ConsoleTest::ensureConsole();
  std::vector<const char*> argv(args);
  return Con::execute(S32(argv.size()), argv.data());
}

// An initializer_list does not own its elements: the array behind it lives as long as the local
// table it was written in, so a Case must not be copied out to outlive that table.
struct Case {
  std::initializer_list<const char*> call;
  const char* result;
};

void run(const Case* begin, const Case* end)
{
  for (const Case* c = begin; c != end; c++) {
    std::string what;
    for (const char* a : c->call)
      what += std::string("[") + a + "]";
    EXPECT_EQ(call(c->call), c->result) << what;
  }
}

} // namespace

TEST(StringFunctions, SearchTrimCase)
{
  // An empty search text is found at any offset up to the length: 5 in "hello" gives 5, but 6
  // gives -1. Literals such as "\x01" "b" are split because a hex escape takes in every hex digit
  // that follows. The UTF-8 rows check that bytes above 0x7f survive while the control bytes
  // between them go.
  const Case cases[] = {
      {{"strcmp", "abc", "abc"}, "0"},
      {{"strlen", "hello"}, "5"},
      {{"strlen", ""}, "0"},
      {{"strstr", "hello", "ll"}, "2"},
      {{"strstr", "hello", "x"}, "-1"},
      {{"strpos", "hello", "l"}, "2"},
      {{"strpos", "hello", "l", "3"}, "3"},
      {{"strpos", "hello", "l", "4"}, "-1"},
      {{"strpos", "hello", "", "0"}, "0"},
      {{"strpos", "hello", "", "5"}, "5"},
      {{"strpos", "hello", "", "6"}, "-1"},
      {{"strpos", "hello", "h", "-1"}, "-1"},
      {{"strpos", "hello", "lo", "1000000"}, "-1"},
      {{"ltrim", " \t\nab c \n"}, "ab c \n"},
      {{"rtrim", " ab c \t\n"}, " ab c"},
      {{"trim", "  ab  "}, "ab"},
      {{"trim", " \t "}, ""},
      {{"stripChars", "a-b_c-d", "-_"}, "abcd"},
      {{"stripColorCodes", "a\x01" "b\x0f" "c"}, "abc"},
      {{"stripColorCodes", "\x01" "d\xc3\xa9j\xc3\xa0 \xe4\xb8\xad\x03\xe6\x96\x87"}, "d\xc3\xa9j\xc3\xa0 \xe4\xb8\xad\xe6\x96\x87"},
      {{"strlwr", "HeLLo 1"}, "hello 1"},
      {{"strupr", "HeLLo 1"}, "HELLO 1"},
      {{"strchr", "a/b/c", "/"}, "/b/c"},
      {{"strrchr", "a/b/c", "/"}, "/c"},
      {{"strchr", "abc", "x"}, ""},
      {{"stripTrailingSpaces", "name_ _  "}, "name"},
      {{"stripTrailingSpaces", "a b"}, "a b"},
  };
  run(std::begin(cases), std::end(cases));
  EXPECT_LT(std::stoi(call({"strcmp", "ABC", "abc"})), 0);
  EXPECT_GT(std::stoi(call({"strcmp", "b", "a"})), 0);
  EXPECT_EQ(call({"stricmp", "ABC", "abc"}), "0");
  // Shows that case is folded before ordering: by plain character codes 'a' (97) would come after
  // 'B' (66).
  EXPECT_LT(std::stoi(call({"stricmp", "a", "B"})), 0);
}

TEST(StringFunctions, ReplaceAndSubstrings)
{
  // Matches are taken from left to right without overlap, so "aaaa" holds "aa" twice, and inserted
  // text is not searched again. An empty search text changes nothing. A length past the end is cut
  // to what is left.
  const Case cases[] = {
      {{"strreplace", "a.b.c", ".", "::"}, "a::b::c"},
      {{"strreplace", "aaaa", "aa", "b"}, "bb"},
      {{"strreplace", "abc", "abc", "abc"}, "abc"},
      {{"strreplace", "abc", "", "x"}, "abc"},
      {{"strreplace", "abcabc", "c", ""}, "abab"},
      {{"getSubStr", "hello", "1", "3"}, "ell"},
      {{"getSubStr", "hello", "3", "100"}, "lo"},
      {{"getSubStr", "hello", "5", "1"}, ""},
      {{"getSubStr", "hello", "9", "1"}, ""},
  };
  run(std::begin(cases), std::end(cases));

  ConsoleTest::Capture capture;
  EXPECT_EQ(call({"getSubStr", "hello", "-1", "2"}), "");
  EXPECT_TRUE(capture.contains(
      "getSubStr(...): error, starting position and desired length must be >= 0: (-1, 2)"));

  // A replacement that grows the text far beyond any fixed buffer.
  const std::string many(3000, 'x');
  EXPECT_EQ(call({"strreplace", many.c_str(), "x", "yz"}).size(), 6000u);
}

TEST(StringFunctions, WordsFieldsRecords)
{
  // Two neighbouring separators enclose an empty unit, so "a  b" has three words, but one trailing
  // separator adds none. Setting past the end pads with separators: record 3 of "a\nb" needs two
  // more newlines before x. A range without an end index runs to the last unit.
  const Case cases[] = {
      {{"getWord", "a b", "1"}, "b"},
      {{"getWord", "a b", "2"}, ""},
      {{"getWord", "a  b", "1"}, ""},
      {{"getWord", "a  b", "2"}, "b"},
      {{"getWord", "a b", "-1"}, ""},
      {{"getWordCount", "a b"}, "2"},
      {{"getWordCount", "a b "}, "2"},
      {{"getWordCount", "a  b"}, "3"},
      {{"getWordCount", ""}, "0"},
      {{"setWord", "a", "2", "x"}, "a  x"},
      {{"setWord", "a b c", "1", "x"}, "a x c"},
      {{"setWord", "a b", "-1", "x"}, "a b"},
      {{"removeWord", "a b c", "2"}, "a b"},
      {{"removeWord", "a b c", "5"}, "a b c"},
      {{"getWords", "a b c d", "1", "2"}, "b c"},
      {{"getWords", "a b c d", "3"}, "d"},
      {{"getFieldCount", "a b\tc"}, "2"},
      {{"getField", "a b\tc", "0"}, "a b"},
      {{"getFields", "a\tb\tc", "1"}, "b\tc"},
      {{"setField", "a\tb", "1", "x y"}, "a\tx y"},
      {{"removeField", "a\tb\tc", "0"}, "b\tc"},
      {{"getRecordCount", "a b\tc\nd"}, "2"},
      {{"getRecord", "a b\tc\nd", "0"}, "a b\tc"},
      {{"getRecords", "a\nb\nc", "0", "1"}, "a\nb"},
      {{"setRecord", "a\nb", "3", "x"}, "a\nb\n\nx"},
      {{"removeRecord", "a\nb\nc", "1"}, "a\nc"},
      {{"firstWord", "one two three"}, "one"},
      {{"firstWord", "one"}, "one"},
      {{"restWords", "one two three"}, "two three"},
      {{"restWords", "one"}, ""},
  };
  run(std::begin(cases), std::end(cases));

  // Lists longer than any fixed result buffer come back whole.
  std::string list;
  for (int i = 0; i < 500; i++)
    list += "item" + std::to_string(i) + " ";
  // The list ends in a blank, which the range leaves out and the count below does not take for a
  // 501st word.
  EXPECT_EQ(call({"getWords", list.c_str(), "0"}), list.substr(0, list.size() - 1));
  EXPECT_EQ(call({"getWord", list.c_str(), "499"}), "item499");
  EXPECT_EQ(call({"getWordCount", list.c_str()}), "500");
}

TEST(StringFunctions, NextToken)
{
  ConsoleTest::ensureConsole();
  // The variable is named without its $ and read back with it. Separators before the token are
  // skipped, and so is the whole run after it, which is why " x  y" leaves "y".
  const std::string rest = call({"NextToken", ",,a,b,c", "tok", ","});
  EXPECT_EQ(rest, "b,c");
  EXPECT_STREQ(Con::getVariable("$tok"), "a");
  EXPECT_EQ(call({"NextToken", "last", "tok", ","}), "");
  EXPECT_STREQ(Con::getVariable("$tok"), "last");
  EXPECT_EQ(call({"NextToken", " x  y", "tok", " "}), "y");
  EXPECT_STREQ(Con::getVariable("$tok"), "x");
}

TEST(StringFunctions, Tags)
{
  // A tagged text is byte 1, the tag, a blank and the words. Without the blank detag has nothing
  // to return, while text that lacks the leading byte passes through both functions unchanged.
  const Case cases[] = {
      {{"detag", "\x01" "12 hello world"}, "hello world"},
      {{"detag", "\x01" "12"}, ""},
      {{"detag", "plain text"}, "plain text"},
      {{"getTag", "\x01" "12 hello"}, "12"},
      {{"getTag", "\x01" "12"}, "12"},
      {{"getTag", "plain"}, "plain"},
  };
  run(std::begin(cases), std::end(cases));
}

TEST(StringFunctions, Escapes)
{
  // A malformed hex escape ends the collapsed text: what stood before it is kept, and "rest" is
  // dropped with it.
  const Case cases[] = {
      {{"expandEscape", "a\nb\"c"}, "a\\nb\\\"c"},
      {{"expandEscape", "tab\there"}, "tab\\there"},
      {{"collapseEscape", "a\\nb\\\"c"}, "a\nb\"c"},
      {{"collapseEscape", "\\x41\\x42"}, "AB"},
      {{"collapseEscape", "ok\\xZZrest"}, "ok"},
  };
  run(std::begin(cases), std::end(cases));

  // Every byte of a long control-character text expands to a four-character escape.
  const std::string controls(1000, '\x13');
  EXPECT_EQ(call({"expandEscape", controls.c_str()}).size(), 4000u);
}
