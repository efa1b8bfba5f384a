// The pieces the script writers build their files from: string literals that read back byte for byte, plain names,
// and global variable names of any text.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/consoleTestSupport.h"
#include "console/scriptText.h"

namespace {

/// What the compiler makes of a literal: assigned to a global by a compiled statement and read back.
std::string scriptTextCompiledBack(const std::string& literal)
{
  Con::setVariable("$scriptTextTest::back", "(not assigned)");
  Con::evaluate(("$scriptTextTest::back = " + literal + ";").c_str());
  return Con::getVariable("$scriptTextTest::back");
}

} // namespace

TEST(ScriptText, QuotedReadsBackEveryByteAnywhere)
{
  ConsoleTest::ensureConsole();
  for (int byte = 1; byte < 256; byte++) {
    const char c = char(byte);
    for (const std::string& text : {std::string(1, c), std::string(1, c) + "x", "x" + std::string(1, c),
                                    std::string(2, c) + "\"" + std::string(1, c)}) {
      const std::string literal = ScriptText::quoted(text.c_str());
      EXPECT_EQ(scriptTextCompiledBack(literal), text) << "byte " << byte << " in " << literal;
    }
  }
  // the colour bytes 2 then 1 at the start stay two bytes, and a long text is written whole
  EXPECT_EQ(scriptTextCompiledBack(ScriptText::quoted("\x02\x01z")), "\x02\x01z");
  const std::string longText(10000, '"');
  EXPECT_EQ(scriptTextCompiledBack(ScriptText::quoted(longText.c_str())), longText);
  EXPECT_EQ(ScriptText::quoted(nullptr), "\"\"");
}

TEST(ScriptText, PlainNames)
{
  struct Case
  {
    const char* name;
    bool plain;
  };
  const Case cases[] = {
    {"jump", true},     {"_x1", true},     {"If", true},      {"Foo_Bar9", true}, {"", false},
    {"9lives", false},  {"a b", false},    {"a::b", false},   {"if", false},      {"new", false},
    {"datablock", false}, {"true", false}, {"false", false},  {"NL", false},      {"TAB", false},
    {"SPC", false},     {"a\"b", false},   {"a;b", false},    {"\xc3\xa9", false}, {"switch", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScriptText::isPlainName(c.name), c.plain) << c.name;
  EXPECT_FALSE(ScriptText::isPlainName(nullptr));
}

TEST(ScriptText, VariableNamesOfAnyTextNameTheSameVariable)
{
  ConsoleTest::ensureConsole();
  struct Case
  {
    const char* name;
    const char* written; // nullptr: cannot be written
  };
  const Case cases[] = {
    {"$pref::Video::res", "$pref::Video::res"},
    {"$Scoreeve = 0; quit(); $x", "$Scoreeve[\" = 0; quit(); $x\"]"},
    {"$Name\"o", "$Name[\"\\\"o\"]"},
    {"$a::", "$a[\"::\"]"},
    {"$a:::b c", "$a:::b[\" c\"]"},
    {"$x\n", "$x[\"\\n\"]"},
    {"$9", nullptr},
    {"$", nullptr},
    {"plain", nullptr},
  };
  for (const Case& c : cases) {
    std::string out;
    const bool written = ScriptText::appendVariableName(out, c.name);
    EXPECT_EQ(written, c.written != nullptr) << c.name;
    if (!c.written) {
      EXPECT_EQ(out, "");
      continue;
    }
    EXPECT_EQ(out, c.written);
    // run as script, the written name sets exactly the variable of that name
    Con::setVariable(c.name, "");
    Con::evaluate((out + " = \"set\";").c_str());
    EXPECT_STREQ(Con::getVariable(c.name), "set") << c.name;
  }
}
