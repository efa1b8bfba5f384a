// The script grammar: precedence and associativity, the trees the productions build, the statements the grammar
// refuses, and the syntax-error report.
#include "console/ast.h"
#include "console/compiler.h"
#include "console/lexer.h"
#include "consoleTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>

// Runs short scripts through the grammar and checks the parser's result, the tree it builds and
// the messages it logs. The fixture's parse() clears the compiler's state, hands the text to the
// scanner, calls vscparse and keeps a text dump of the tree for the test to compare. A result of 0
// means the text was parsed, 1 a syntax error and 2 nesting beyond the parser's stack. Tests that
// expect errors create a Capture before parsing, since the messages are logged during the parse.
int vscparse();

namespace {

class ScriptParserTest : public ::testing::Test
{
protected:
  void SetUp() override { ConsoleTest::ensureConsole(); }
  void TearDown() override { Compiler::consoleAllocReset(); }

  // Parses text; returns the parser's result and leaves the tree dump in tree.
  int parse(const char* text, const char* fileName = nullptr)
  {
    // A test may parse many texts, so the allocations of the previous one are dropped here. The
    // statement list is then set to null, as it would still refer to the old tree.
    Compiler::consoleAllocReset();
    Compiler::setStatementList(nullptr);
    // An earlier error would otherwise still be flagged and make a good text look refused.
    Compiler::gSyntaxError = false;
    ScriptLexer::setScanBuffer(text, fileName);
    ScriptLexer::restart(nullptr);
    int result = vscparse();
    // Taken after a failed parse too, so a test can see what was built before the error. The dump
    // is a string of its own and outlives the next reset.
    tree = dumpTree(Compiler::getStatementList());
    return result;
  }

  std::string tree;
};

// Identifiers are interned case-folded: the spelling kept is the first one the table saw, which depends on
// what ran before. Trees are compared ignoring case.
std::string lower(std::string text)
{
  // Changes the by-value copy in place. The cast to unsigned char matters because tolower is
  // undefined for negative values other than EOF.
  for (char& c : text)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(ScriptParserTest, AcceptsAndRefuses)
{
  struct Case
  {
    const char* text;
    bool accepted;
  };
  // Some rules the pairs pin down: "do ... while (...)" takes no semicolon after it, a lone ";" is
  // refused, an object's fields come before its sub-objects, a datablock without a parent needs at
  // least one field, and "default" needs a case before it and comes last.
  const Case cases[] = {
    {"do { %i++; } while (%i < 3)", true},
    {"do { %i++; } while (%i < 3);", false},
    {"%r = 5 && 7;", true},
    {"%a + 1;", false},
    {";", false},
    {"new ScriptObject() { a = 1; new SimSet(); };", true},
    {"new ScriptObject() { new SimSet(); a = 1; };", false},
    {"new ScriptObject(Name : Parent, 1, 2) { a[1, 2] = 3; datablock = 4; };", true},
    {"new (%cls)([%internal]);", true},
    {"newmsg Msg(Name : Super) { text = 1; };", true},
    {"newmsg Msg() {};", true},
    {"datablock X(Y) {};", false},
    {"datablock X(Y) { a = 1; };", true},
    {"datablock X(Y : Z) { a = 1; };", true},
    {"switch (%a) { default: x(); }", false},
    {"switch (%a) { default: x(); case 1: y(); }", false},
    {"switch$ (%a) { case \"a\" or \"b\": x(); case \"c\": y(); default: z(); }", true},
    {"namespace;", false},
    {"function namespace() {}", false},
    {"package P { /// doc\nfunction f() {} };", false},
    {"package P { function f() {} function g() {} };", true},
    {"package P { %a = 1; };", false},
    {"/// doc\nfunction f() { /// inner\n return; }", true},
    {"function A::b(%x, %y) { return %x @ %y; }", true},
    {"if (%a) { } else { }", true},
    {"for (;;) break;", true},
    {"for (%i = 0; %i < 3; %i++) { continue; }", true},
    {"%o.f[1] = { 1, 2, 3 };", true},
    {"%o->child.value += 2;", true},
    {"%o-->(%name).x = 1;", true},
    {"%x = break;", true},
    {"%x = *%y;", true},
    {"%a++;", true},
    {"++%a;", false},
    {"%x = $ y;", false},
    {"%x = \"bad\\xZZ\";", false},
  };
  for (const Case& c : cases) {
    // Collects the messages of the refused texts, one fresh capture for each case.
    ConsoleTest::Capture quiet;
    int result = parse(c.text);
    // Both signs are needed: the scanner can raise the error flag by itself, as it does for an
    // unclosed comment, while tokens still end normally.
    EXPECT_EQ(result == 0 && !Compiler::gSyntaxError, c.accepted) << c.text;
  }
}

TEST_F(ScriptParserTest, PrecedenceAndAssociativity)
{
  struct Case
  {
    const char* text;
    const char* tree;
  };
  // Where this differs from C: a chained conditional groups to the left, so "%a ? %b : %c ? %d :
  // %e" reads as (%a ? %b : %c) ? %d : %e. An assignment may stand as the right operand, so "%a +
  // %b = 1" adds %a to the result of %b = 1. Joining binds looser than arithmetic: 1 + 2 * 3 @ 4
  // computes the sum first. The number after Strcat is the code of the joining character, 0 for @
  // and 32 for SPC.
  const Case cases[] = {
    {"%x = 1 + 2 * 3 @ 4;",
     "Assign %x\n"
     "  Strcat 0\n"
     "    FloatBinary +\n"
     "      Int 1\n"
     "      FloatBinary *\n"
     "        Int 2\n"
     "        Int 3\n"
     "    Int 4\n"},
    {"%x = 1 == 2 < 3;",
     "Assign %x\n"
     "  IntBinary ==\n"
     "    Int 1\n"
     "    IntBinary <\n"
     "      Int 2\n"
     "      Int 3\n"},
    {"%x = %a ? %b : %c ? %d : %e;",
     "Assign %x\n"
     "  Conditional\n"
     "    Conditional\n"
     "      Var %a\n"
     "      Var %b\n"
     "      Var %c\n"
     "    Var %d\n"
     "    Var %e\n"},
    {"%x = %a ? %b : %c + 1;",
     "Assign %x\n"
     "  Conditional\n"
     "    Var %a\n"
     "    Var %b\n"
     "    FloatBinary +\n"
     "      Var %c\n"
     "      Int 1\n"},
    {"%a = %b = 1;",
     "Assign %a\n"
     "  Assign %b\n"
     "    Int 1\n"},
    {"%c = %a + %b = 1;",
     "Assign %c\n"
     "  FloatBinary +\n"
     "    Var %a\n"
     "    Assign %b\n"
     "      Int 1\n"},
    {"%x = -%a.b;",
     "Assign %x\n"
     "  FloatUnary -\n"
     "    Slot .b\n"
     "      Var %a\n"},
    {"%x = 1 - 2 - 3;",
     "Assign %x\n"
     "  FloatBinary -\n"
     "    FloatBinary -\n"
     "      Int 1\n"
     "      Int 2\n"
     "    Int 3\n"},
    {"%x = %a || %b && %c | %d ^ %e & %f;",
     "Assign %x\n"
     "  IntBinary ||\n"
     "    Var %a\n"
     "    IntBinary &&\n"
     "      Var %b\n"
     "      IntBinary |\n"
     "        Var %c\n"
     "        IntBinary ^\n"
     "          Var %d\n"
     "          IntBinary &\n"
     "            Var %e\n"
     "            Var %f\n"},
    {"%x = 1 << 2 $= 3 SPC 4;",
     "Assign %x\n"
     "  Strcat 32\n"
     "    Streq $=\n"
     "      IntBinary <<\n"
     "        Int 1\n"
     "        Int 2\n"
     "      Int 3\n"
     "    Int 4\n"},
    {"%x = !%a * ~%b % 2;",
     "Assign %x\n"
     "  IntBinary %\n"
     "    FloatBinary *\n"
     "      IntUnary !\n"
     "        Var %a\n"
     "      IntUnary ~\n"
     "        Var %b\n"
     "    Int 2\n"},
    {"$x[1, 2] = 3;",
     "Assign $x\n"
     "  index\n"
     "    CommaCat\n"
     "      Int 1\n"
     "      Int 2\n"
     "  Int 3\n"},
  };
  for (const Case& c : cases) {
    // The report goes on after a mismatch, so one run shows each wrong case of the table.
    EXPECT_EQ(parse(c.text), 0) << c.text;
    EXPECT_EQ(lower(tree), lower(c.tree)) << c.text;
  }
}

TEST_F(ScriptParserTest, StatementTrees)
{
  struct Case
  {
    const char* text;
    const char* tree;
  };
  // An else belongs to the nearest if. A switch becomes a chain of ifs that repeats the subject in
  // each comparison: "case 1 or 2" turns into %s == 1 || %s == 2, and the default is the last
  // else. An empty test in a for loop becomes the constant 1. The do loop carries the line of its
  // "while", 5, not that of "do", 3. "Parent" is recognised in either case.
  const Case cases[] = {
    {"if (%a) if (%b) x(); else y();",
     "If line 1\n"
     "  Var %a\n"
     "  then\n"
     "    If line 1\n"
     "      Var %b\n"
     "      then\n"
     "        Call x function\n"
     "      else\n"
     "        Call y function\n"},
    {"Parent::onAdd(%this);\nparent::onAdd(%this);\nA::b();\n%o.m(1);",
     "Call Parent::onAdd parent\n"
     "  Var %this\n"
     "Call parent::onAdd parent\n"
     "  Var %this\n"
     "Call A::b function\n"
     "Call m method\n"
     "  Var %o\n"
     "  Int 1\n"},
    {"switch (%s) { case 1 or 2: a(); case 3: b(); default: c(); }",
     "If line 1 (case)\n"
     "  IntBinary ||\n"
     "    IntBinary ==\n"
     "      Var %s\n"
     "      Int 1\n"
     "    IntBinary ==\n"
     "      Var %s\n"
     "      Int 2\n"
     "  then\n"
     "    Call a function\n"
     "  else\n"
     "    If line 1\n"
     "      IntBinary ==\n"
     "        Var %s\n"
     "        Int 3\n"
     "      then\n"
     "        Call b function\n"
     "      else\n"
     "        Call c function\n"},
    {"switch$ (%s) { case \"a\": x(); }",
     "If line 1\n"
     "  Streq $=\n"
     "    Var %s\n"
     "    Str \"a\"\n"
     "  then\n"
     "    Call x function\n"},
    {"for (;;) {}",
     "Loop line 1\n"
     "  test\n"
     "    Int 1\n"},
    {"\n\ndo\n x();\nwhile (%a)",
     "DoLoop line 5\n"
     "  test\n"
     "    Var %a\n"
     "  body\n"
     "    Call x function\n"},
    {"package P { function A::f(%a) {} };",
     "Function A::f package P\n"
     "  params\n"
     "    Var %a\n"},
    {"datablock D(N : P) { f = 1; };",
     "Object parent=P datablock\n"
     "  Const D\n"
     "  Const N\n"
     "  fields\n"
     "    SlotAssign .f\n"
     "      Int 1\n"},
    {"new C() { datablock = 1; };",
     "Object parent=\n"
     "  Const C\n"
     "  Str \"\"\n"
     "  fields\n"
     "    SlotAssign .datablock\n"
     "      Int 1\n"},
    {"%x = break;",
     "Assign %x\n"
     "  Const break\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse(c.text), 0) << c.text;
    EXPECT_EQ(lower(tree), lower(c.tree)) << c.text;
  }
}

TEST_F(ScriptParserTest, ItemsBeforeAnErrorStayInTheRoot)
{
  ConsoleTest::Capture quiet;
  // The parser halts at the ";" inside c( and does not recover, so d() is not reached, while the
  // two complete calls stay in the list.
  EXPECT_EQ(parse("a();\nb();\nc(;\nd();"), 1);
  EXPECT_EQ(tree, "Call a function\nCall b function\n");
}

TEST_F(ScriptParserTest, NestingTooDeepGivesResultTwo)
{
  std::string text = "%a = ";
  // 20000 open brackets go past the parser's stack limit, which gives result 2 in place of the 1
  // of a plain syntax error.
  text += std::string(20000, '(') + "1" + std::string(20000, ')') + ";";
  ConsoleTest::Capture capture;
  EXPECT_EQ(parse(text.c_str()), 2);
  EXPECT_TRUE(Compiler::gSyntaxError);
  EXPECT_TRUE(capture.contains("parser stack overflow"));

  // nesting within the stack limit still parses
  std::string fits = "%a = " + std::string(3000, '(') + "1" + std::string(3000, ')') + ";";
  // Together the two depths place the limit somewhere between 3000 and 20000 brackets; a smaller
  // stack would fail here.
  EXPECT_EQ(parse(fits.c_str()), 0);
}

TEST_F(ScriptParserTest, ErrorReport)
{
  // Reports are appended to this variable, so it is emptied first to let the exact comparison
  // below hold.
  Con::setVariable("$ScriptError", "");
  ConsoleTest::Capture capture;
  EXPECT_EQ(parse("x();\ny();\nz(;\nw();\n", "a.cs"), 1);
  std::vector<std::string> expected = {
    "a.cs Line: 3 - parse error",
    ">>> Advanced script error report.  Line 3.",
    ">>> Some error context, with ## on sides of error halt:",
    "x();\ny();\nz(##;##\nw();\n",
    ">>> Error report complete.\n",
  };
  // Stops on a wrong number of messages, since the loop and the level checks index into the list.
  ASSERT_EQ(capture.get().size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++)
    EXPECT_EQ(capture.get()[i].text, expected[i]);
  // The error line and the excerpt are logged at level 2, the heading between them at level 1.
  EXPECT_EQ(capture.get()[0].level, 2);
  EXPECT_EQ(capture.get()[1].level, 1);
  EXPECT_EQ(capture.get()[3].level, 2);
  EXPECT_STREQ(Con::getVariable("$ScriptError"), "a.cs Line: 3 - Syntax error.");
  // The number goes on from errors of earlier tests, so only its lower bound and its later step of
  // one are checked.
  S32 hash = Con::getIntVariable("$ScriptErrorHash");
  EXPECT_GE(hash, 1000);

  // The text ends where more was needed. The second report goes on a new line after the first and
  // raises the hash by one.
  EXPECT_EQ(parse("namespace", "b.cs"), 1);
  EXPECT_STREQ(Con::getVariable("$ScriptError"), "a.cs Line: 3 - Syntax error.\nb.cs Line: 1 - Syntax error.");
  EXPECT_EQ(Con::getIntVariable("$ScriptErrorHash"), hash + 1);
}

// The marks stand on the token the parser halted on, on the line the report names.
TEST_F(ScriptParserTest, ErrorMarkStandsOnTheFaultyToken)
{
  struct Case
  {
    const char* text;
    const char* line;    // the report's first line
    const char* excerpt; // the excerpt line
  };
  const Case cases[] = {
    {"%a = 1;\n%b = 2 3;\n%c = 4;\n", "c.cs Line: 2 - parse error", "%a = 1;\n%b = 2 ##3##;\n%c = 4;\n"},
    {"%a = 1 +;\n\n%b = 2;\n", "c.cs Line: 1 - parse error", "%a = 1 +##;##\n\n%b = 2;\n"},
    {"function f()\n{\n   return 1\n}\n", "c.cs Line: 4 - parse error", "function f()\n{\n   return 1\n##}##\n"},
    {"%a = 1;\n   if (%a\n", "c.cs Line: 3 - parse error", "%a = 1;\n   if (%a\n####"},
  };
  for (const Case& c : cases) {
    ConsoleTest::Capture capture;
    EXPECT_EQ(parse(c.text, "c.cs"), 1) << c.text;
    // A report with a file name is five messages; index 3 is the excerpt.
    ASSERT_EQ(capture.get().size(), 5u) << c.text;
    EXPECT_EQ(capture.get()[0].text, c.line) << c.text;
    EXPECT_EQ(capture.get()[3].text, c.excerpt) << c.text;
  }
}

TEST_F(ScriptParserTest, ErrorWithoutFileIsOneLine)
{
  ConsoleTest::Capture capture;
  // No file name is passed, so parse() hands null to the scanner and the report shrinks to the
  // bare message, without line number or excerpt.
  EXPECT_EQ(parse("%a + 1;"), 1);
  ASSERT_EQ(capture.get().size(), 1u);
  EXPECT_EQ(capture.get()[0].text, "parse error");
}

TEST_F(ScriptParserTest, ErrorExcerptLimits)
{
  // the back part stops after a line end more than 256 characters back; the forward part at one further on
  std::string text = "first line\n" + std::string(300, 'a') + "\n" + std::string(10, 'b') + "X" +
                     std::string(300, 'c') + "\nlast";
  // Works out as 11 + 300 + 1 + 10 = 322, the offset of X from the start of the text.
  U32 pos = U32(text.find('X'));
  std::string excerpt = Compiler::errorExcerpt(text.c_str(), U32(text.size()), pos);
  // Going back, the newline 11 characters before X is passed over as too near, and the one 312
  // before it ends the part, so "first line" is left out. Going forward, the newline after the 300
  // c's is beyond 256 and ends the excerpt without being included.
  EXPECT_EQ(excerpt, std::string(300, 'a') + "\n" + std::string(10, 'b') + "##X##" + std::string(300, 'c'));

  // a lone carriage return reads as a newline; at the end of the text nothing stands between the marks
  std::string cr = "a\rb";
  // The position equals the length, 3, so it points past the last character.
  EXPECT_EQ(Compiler::errorExcerpt(cr.c_str(), 3, 3), "a\nb####");
  // back part at most 1015 characters
  std::string longLine(3000, 'z');
  // back part at most 1015 characters, and then no room is left for the forward part
  EXPECT_EQ(Compiler::errorExcerpt(longLine.c_str(), 3000, 2000), std::string(1015, 'z') + "##z##");
  // From position 100 the whole front of the line fits, and with no line end ahead the forward
  // part is cut at 511 of the 2899 characters that follow.
  EXPECT_EQ(Compiler::errorExcerpt(longLine.c_str(), 3000, 100), std::string(100, 'z') + "##z##" +
                                                                  std::string(511, 'z'));
}

} // namespace
