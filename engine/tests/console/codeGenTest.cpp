// Code generation: the code each node emits, the constant tables, the warnings, and the size pass agreeing with
// the emit pass over a corpus of scripts.
#include "compilerTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>

namespace {

using CompilerTest::compileBytes;
using CompilerTest::disassemble;
using CompilerTest::load;

// Identifiers are interned case-folded; the spelling shown is the first one the table saw.
std::string lower(std::string text)
{
  // The cast matters where char is signed: std::tolower is undefined for negative values other
  // than EOF, which bytes of 0x80 and up would become.
  for (char& c : text)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Fixture of the code generation tests. They share the process-wide string table, so the spelling
// of an identifier in one test can depend on a text compiled earlier.
class CodeGenTest : public ::testing::Test
{
protected:
  void SetUp() override { ConsoleTest::ensureConsole(); }
};

// Each text goes through the whole path: it is compiled to file bytes, loaded into a fresh block
// and disassembled. A wrong opcode, operand or address therefore shows up as a difference in the
// listing.
TEST_F(CodeGenTest, EmittedCode)
{
  struct Case
  {
    const char* text;
    // Whole expected listing, or "(failed)" when compiling or loading yields no block.
    const char* code;
  };
  // Addresses count code words, operands included: LoadImmedUInt 3 at 0 takes two words, so the
  // next instruction is at 2. Jump operands are absolute addresses. The while case tests its
  // condition twice: JmpIfFalse 24 skips the loop before the first round, and JmpIfTrue 8 repeats
  // the body from the copy at the bottom. LoadImmedStr takes a byte offset into the string table:
  // in the first array case "1" is at 3 and, with its terminator, fills two bytes, so "2" is at 5.
  const Case cases[] = {
    {"",
     "    0: Return\n"},
    {"$x[1, 2] = 3;",
     "    0: LoadImmedUInt 3\n"
     "    2: LoadImmedIdent '$x'\n"
     "    4: AdvanceStr\n"
     "    5: LoadImmedStr 3\n"
     "    7: AdvanceStrComma\n"
     "    8: LoadImmedStr 5\n"
     "   10: RewindStr\n"
     "   11: RewindStr\n"
     "   12: SetCurVarArrayCreate\n"
     "   13: SaveVarUInt\n"
     "   14: UIntToNone\n"
     "   15: Return\n"},
    {"%a = 5 && 7;",
     "    0: LoadImmedUInt 5\n"
     "    2: JmpIfFalseNoPop 6\n"
     "    4: LoadImmedUInt 7\n"
     "    6: SetCurVarCreate '%a'\n"
     "    8: SaveVarUInt\n"
     "    9: UIntToNone\n"
     "   10: Return\n"},
    {"$s = \"x\" @ $t;",
     "    0: LoadImmedStr 3\n"
     "    2: AdvanceStr\n"
     "    3: SetCurVar '$t'\n"
     "    5: LoadVarStr\n"
     "    6: RewindStr\n"
     "    7: SetCurVarCreate '$s'\n"
     "    9: SaveVarStr\n"
     "   10: StrToNone\n"
     "   11: Return\n"},
    {"$y[$i] = \"v\";",
     "    0: LoadImmedStr 3\n"
     "    2: AdvanceStr\n"
     "    3: LoadImmedIdent '$y'\n"
     "    5: AdvanceStr\n"
     "    6: SetCurVar '$i'\n"
     "    8: LoadVarStr\n"
     "    9: RewindStr\n"
     "   10: SetCurVarArrayCreate\n"
     "   11: TerminateRewindStr\n"
     "   12: SaveVarStr\n"
     "   13: StrToNone\n"
     "   14: Return\n"},
    {"while ($a < 3) $a++;",
     "    0: LoadImmedFlt 0\n"
     "    2: SetCurVar '$a'\n"
     "    4: LoadVarFlt\n"
     "    5: CmpLess\n"
     "    6: JmpIfFalse 24\n"
     "    8: LoadImmedFlt 1\n"
     "   10: SetCurVarCreate '$a'\n"
     "   12: LoadVarFlt\n"
     "   13: Add\n"
     "   14: SaveVarFlt\n"
     "   15: FltToNone\n"
     "   16: LoadImmedFlt 0\n"
     "   18: SetCurVar '$a'\n"
     "   20: LoadVarFlt\n"
     "   21: CmpLess\n"
     "   22: JmpIfTrue 8\n"
     "   24: Return\n"},
    {"do { $a = 1; } while ($a);", "(failed)"},
    {"do { $a = 1; } while ($a)",
     "    0: LoadImmedUInt 1\n"
     "    2: SetCurVarCreate '$a'\n"
     "    4: SaveVarUInt\n"
     "    5: UIntToNone\n"
     "    6: SetCurVar '$a'\n"
     "    8: LoadVarFlt\n"
     "    9: JmpIfFloatTrue 0\n"
     "   11: Return\n"},
    {"if ($a) f(); else g(1);",
     "    0: SetCurVar '$a'\n"
     "    2: LoadVarFlt\n"
     "    3: JmpIfFloatFalse 13\n"
     "    5: PushFrame\n"
     "    6: CallFuncResolve 'f' null 0\n"
     "   10: StrToNone\n"
     "   11: Jmp 22\n"
     "   13: PushFrame\n"
     "   14: LoadImmedStr 7\n"
     "   16: Push\n"
     "   17: CallFuncResolve 'g' null 0\n"
     "   21: StrToNone\n"
     "   22: Return\n"},
    {"function N::f(%p, %q) { return %p; }",
     "    0: FuncDecl 'f' 'N' null 1 14 2 '%p' '%q'\n"
     "    9: SetCurVar '%p'\n"
     "   11: LoadVarStr\n"
     "   12: Return\n"
     "   13: Return\n"
     "   14: Return\n"},
    {"%o.m(1); Parent::g();",
     "    0: PushFrame\n"
     "    1: SetCurVar '%o'\n"
     "    3: LoadVarStr\n"
     "    4: Push\n"
     "    5: LoadImmedStr 5\n"
     "    7: Push\n"
     "    8: CallFunc 'm' null 1\n"
     "   12: StrToNone\n"
     "   13: PushFrame\n"
     "   14: CallFunc 'g' 'Parent' 2\n"
     "   18: StrToNone\n"
     "   19: Return\n"},
    {"%o.f[%i] = %o.g + 1;",
     "    0: LoadImmedFlt 0\n"
     "    2: SetCurVar '%o'\n"
     "    4: LoadVarStr\n"
     "    5: SetCurObject\n"
     "    6: SetCurField 'g'\n"
     "    8: LoadFieldFlt\n"
     "    9: Add\n"
     "   10: FltToStr\n"
     "   11: AdvanceStr\n"
     "   12: SetCurVar '%i'\n"
     "   14: LoadVarStr\n"
     "   15: AdvanceStr\n"
     "   16: SetCurVar '%o'\n"
     "   18: LoadVarStr\n"
     "   19: SetCurObject\n"
     "   20: SetCurField 'f'\n"
     "   22: TerminateRewindStr\n"
     "   23: SetCurFieldArray\n"
     "   24: TerminateRewindStr\n"
     "   25: SaveFieldStr\n"
     "   26: StrToNone\n"
     "   27: Return\n"},
    {"%o.n |= 4;",
     "    0: LoadImmedUInt 4\n"
     "    2: SetCurVar '%o'\n"
     "    4: LoadVarStr\n"
     "    5: SetCurObject\n"
     "    6: SetCurField 'N'\n"
     "    8: LoadFieldUInt\n"
     "    9: BitOr\n"
     "   10: SaveFieldUInt\n"
     "   11: UIntToNone\n"
     "   12: Return\n"},
    {"%x = %s->kid;",
     "    0: SetCurVar '%s'\n"
     "    2: LoadVarStr\n"
     "    3: SetCurObject\n"
     "    4: LoadImmedIdent 'kid'\n"
     "    6: SetCurObjectInternal 0\n"
     "    8: SetCurVarCreate '%x'\n"
     "   10: SaveVarUInt\n"
     "   11: UIntToNone\n"
     "   12: Return\n"},
    {"new SimSet(S : P) { f = 1; new SimSet(); };",
     "    0: LoadImmedUInt 0\n"
     "    2: PushFrame\n"
     "    3: LoadImmedIdent 'SimSet'\n"
     "    5: Push\n"
     "    6: LoadImmedIdent 'S'\n"
     "    8: Push\n"
     "    9: CreateObject 'P' 0 0 0 45\n"
     "   15: LoadImmedStr 13\n"
     "   17: AdvanceStr\n"
     "   18: SetCurObjectNew\n"
     "   19: SetCurField 'f'\n"
     "   21: TerminateRewindStr\n"
     "   22: SaveFieldStr\n"
     "   23: StrToNone\n"
     "   24: AddObject 1\n"
     "   26: PushFrame\n"
     "   27: LoadImmedIdent 'SimSet'\n"
     "   29: Push\n"
     "   30: LoadImmedStr 15\n"
     "   32: Push\n"
     "   33: CreateObject '' 0 0 0 43\n"
     "   39: AddObject 0\n"
     "   41: EndObject 0\n"
     "   43: EndObject 1\n"
     "   45: UIntToNone\n"
     "   46: Return\n"},
    {"%t = 'tag' $= -1.5;",
     "    0: TagToStr 3\n"
     "    2: AdvanceStrNul\n"
     "    3: LoadImmedFlt 0\n"
     "    5: Neg\n"
     "    6: FltToStr\n"
     "    7: CompareStr\n"
     "    8: SetCurVarCreate '%t'\n"
     "   10: SaveVarUInt\n"
     "   11: UIntToNone\n"
     "   12: Return\n"},
    {"%z = !\"a\" ? ~2 : 3.7;",
     "    0: LoadImmedFlt 0\n"
     "    2: NotFloat\n"
     "    3: JmpIfFalse 10\n"
     "    5: LoadImmedUInt 2\n"
     "    7: OnesComplement\n"
     "    8: Jmp 12\n"
     "   10: LoadImmedUInt 3\n"
     "   12: SetCurVarCreate '%z'\n"
     "   14: SaveVarUInt\n"
     "   15: UIntToNone\n"
     "   16: Return\n"},
  };
  // Lives across the whole loop, and what it collects is not checked: the listings alone decide
  // this test.
  ConsoleTest::Capture quiet;
  // Both sides are lowered, because a listing shows the first spelling interned. The field written
  // as %o.n appears as 'N' once N has been seen, and a different test order could change that.
  for (const Case& c : cases)
    EXPECT_EQ(lower(disassemble(c.text)), lower(c.code)) << c.text;
}

// Scripts that exercise every node kind, every requested type and the constant tables; the size pass must
// count exactly what the emit pass writes, and the result must pass the loader's checks.
TEST_F(CodeGenTest, SizePassMatchesEmitPass)
{
  // New scripts go before the last entry: the loop below accepts an empty result for that position
  // alone. A text that is not meant to compile would fail the test anywhere else.
  const char* corpus[] = {
    "",
    "%a = 1; $b = 2.5; $c = \"s\"; $d = 'tag'; $e = ident; $f = true;",
    "for (%s @ %t; %i < 1; %i++) { if (%i == 2) break; else continue; }",
    "for (;;) {} for (%i = 0;;) {} for (; %i;) {} for (;; %i--) {}",
    "while (%a) { %a--; } do { %b += 2; } while (%b < 10)",
    "switch (%x) { case 1 or 2: a(); case 3: break; default: b(); }",
    "switch$ (%x) { case \"a\": a(); case \"b\" or \"c\": b(); }",
    "function f(%a, %b, %c) { return %a + %b * %c; } function g() {} function N::h() { return; }",
    "package P { function f() { Parent::f(); } function N::g(%x) { %x.y = 1; } };",
    "%r = %a ? %b : %c; %s = %a ? 1 : 2.5; %t = (%a ? \"x\" : \"y\") @ 1;",
    "%x = %o.f; %x = %o.f[1]; %x = %o.f[1, 2] + 1; %o.f = 1; %o.f[1] = 2; %o.f += 1; %o.f[2] <<= 3;",
    "%v = %o->a; %v = %o-->(%n) + 1; %v = %o->a @ \"x\"; %o->a.b = 1;",
    "%v = new ScriptObject(Name : Par, 1, 2) { f = 1; g[1] = 2; datablock = 3; new SimSet(); new SimGroup(G) { "
    "h = 4; }; };",
    "datablock D(N) { a = 1; b = \"x\"; }; newmsg M(n) { t = 1; }; newmsg M2();",
    "new ScriptObject([internal]); %o = new (%cls)(%name);",
    "%a = 1 ^ 2 % 3 & 4 | 5 << 6 >> 7; %b = 1 < 2 > 3 <= 4 >= 5 == 6 != 7; %c = !%a; %d = ~%b; %e = -%c;",
    "%a = 1 @ 2 NL 3 TAB 4 SPC 5; %b = %x $= %y; %c = %x !$= %y; %d = *%p; %e = break;",
    "%a *= 2; %a /= 2; %a %= 2; %a &= 2; %a ^= 2; %a |= 2; %a >>= 2; %a[1] -= 2; %a[1, %b] = %c[2, 3];",
    "/// a doc\nfunction documented() { /// inner doc\n }",
    "%s = \"\\c0colour\\x41\"; %n = 0x7fffffff + 4294967295 + 2147483648; %f = 1.5e300 * 1e-300;",
    "if (%a && (%b || %c)) { %x = 1; } else if (%d) { %x = 2; } else { %x = 3; }",
    "%o.m(%a, %b @ %c, f(g(h(1))), %x = 2); Ns::call(1, 2); %r = -%o.f.g;",
    "%v.x = 5; %obj.position.y = 2; %w = %v.z;",
    "%a = \"abc\" + 1; %b = foo * 2; %c = false + 0;",
    "%x = %a ? (%b ? 1 : 2) : (%c ? 3 : 4); %y = (%a, %b);",
  };
  ConsoleTest::Capture capture;
  for (const char* text : corpus) {
    // Emptied per script so that a message left by an earlier text is not blamed on this one.
    capture.clear();
    std::vector<U8> bytes = compileBytes(text);
    if (bytes.empty()) {
      // the last corpus entry holds a syntax error on purpose: nothing is written
      EXPECT_STREQ(text, corpus[std::size(corpus) - 1]);
      continue;
    }
    // The two passes disagreeing is looked for in the console output, since the bytes are returned
    // either way.
    EXPECT_FALSE(capture.contains("mismatch")) << text;
    // Loading runs the reader over the bytes just written; a null block means that it refused
    // them.
    EXPECT_NE(load(bytes), nullptr) << text;
  }
}

// Reads the raw tables of a loaded block rather than its listing, since sharing of constants and
// the place of each table do not show in the emitted code.
TEST_F(CodeGenTest, ConstantTables)
{
  // function constants go to the function tables; one text is stored once per flavour; a tagged text owns
  // at least 7 bytes
  std::vector<U8> bytes =
    compileBytes("function f() { %a = \"ab\"; %b = \"ab\"; %c = 'ab'; %d = 2.5; %e = 2.5; } $g = \"top\";");
  // The function body repeats "ab" and 2.5 on purpose, to show that equal constants are merged,
  // while $g puts one string outside the function.
  auto block = load(bytes);
  ASSERT_NE(block, nullptr);
  // "ab" with its terminator takes 3 bytes, once for both %a and %b. The tagged 'ab' would need 3
  // as well but gets the minimum of 7, so the total is 10.
  EXPECT_EQ(block->functionStringsSize, 3u + 7u);
  EXPECT_STREQ(block->functionStrings, "ab");
  // The tagged copy starts right behind the plain one, at offset 3, and is not merged with it
  // although the text is equal.
  EXPECT_STREQ(block->functionStrings + 3, "ab");
  // Two uses of 2.5 share one slot, and the check on the global count shows that function floats
  // do not leak into the global table.
  EXPECT_EQ(block->functionFloatCount, 1u);
  EXPECT_EQ(block->functionFloats[0], 2.5);
  EXPECT_EQ(block->globalFloatCount, 0u);
  // the global strings hold the top-level constant and every identifier
  std::string globals(block->globalStrings, block->globalStringsSize);
  // The explicit lengths keep the terminator in the searched text. Built from the bare literal,
  // the string would stop at the zero byte, and "f" would match inside longer names.
  EXPECT_NE(globals.find(std::string("top\0", 4)), std::string::npos);
  EXPECT_NE(globals.find(std::string("f\0", 2)), std::string::npos);
  EXPECT_NE(globals.find(std::string("%a\0", 3)), std::string::npos);

  // string constants are case-sensitive; numbers as text use "%d" and "%g"
  block = load(compileBytes("$a = \"Ab\" @ \"ab\" @ 7 @ 0.1 @ 1e20;"));
  ASSERT_NE(block, nullptr);
  std::string strings(block->globalStrings, block->globalStringsSize);
  // The strings lie back to back in order of use: 3 + 3 + 2 + 4 + 6 = 18 bytes with terminators.
  // The literal is cut after "\0" where a digit follows, because "\0" directly before 7 would be
  // read as the single octal escape \07. "Ab" and "ab" both appear, so they were not folded
  // together.
  EXPECT_NE(strings.find(std::string("Ab\0ab\0" "7\0" "0.1\0" "1e+20\0", 18)), std::string::npos);
}

// Checks the compile-time warnings in both directions: the doubtful scripts must name their line,
// and the harmless ones must print nothing.
TEST_F(CodeGenTest, Warnings)
{
  struct Case
  {
    const char* text;
    const char* warning; // null: no warning at all
  };
  const Case cases[] = {
    {"%v = \"abc\" + 1;", "w.cs (1): string always evaluates to 0."},
    {"%v = \"false\" + 1;", nullptr},
    {"%v = \"true\" + 1;", nullptr},
    {"%v = \" 12abc\" + 1;", nullptr},
    {"\nswitch (%a) { case 1: break; }", "w.cs (2): break outside of loop... ignoring."},
    {"function f() { continue; }", "w.cs (1): continue outside of loop... ignoring."},
    {"while (%a) { switch (%b) { case 1: break; } }", nullptr},
  };
  for (const Case& c : cases) {
    // A fresh capture per case, since the null cases require that no line at all was printed.
    ConsoleTest::Capture capture;
    // A warning does not stop compilation, so bytes are expected for each case. The file name
    // given here is the prefix of the expected messages.
    EXPECT_FALSE(compileBytes(c.text, "w.cs").empty()) << c.text;
    // In the else branch the first captured line is read only when the check fails, which means
    // that there is one.
    if (c.warning)
      EXPECT_TRUE(capture.contains(c.warning)) << c.text;
    else
      EXPECT_TRUE(capture.get().empty()) << c.text << ": " << capture.get()[0].text;
  }
}

TEST_F(CodeGenTest, BreakInsideLoopLeavesTheLoop)
{
  std::string code = disassemble("while (%a) { break; }");
  // The condition takes words 0 to 4, the break sits at 5 and the repeated condition at 7 to 11.
  // The jump must skip that second test and land on 12, the first word after the loop.
  EXPECT_NE(code.find("    5: Jmp 12"), std::string::npos) << code;
  EXPECT_NE(code.find("   12: Return"), std::string::npos) << code;
}

} // namespace
