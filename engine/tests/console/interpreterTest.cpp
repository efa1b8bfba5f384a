// The interpreter's console messages, native-call paths and limits, the string stack and the tagged-string table.
#include <gtest/gtest.h>

#include "console/codeBlock.h"
#include "console/consoleInternal.h"
#include "console/stringStack.h"
#include "console/simTestSupport.h"
#include "scriptPathsTestSupport.h"
#include "sim/netStringTable.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

S32 gBoolCalls = 0;

ConsoleFunction(interpTestTrue, bool, 1, 1, "()")
{
  gBoolCalls++;
  return true;
}

ConsoleFunction(interpTestVoid, void, 1, 1, "()") {}

ConsoleFunction(interpTestTwo, S32, 2, 3, "(a [, b])") { return argc; }

ConsoleFunction(interpTestFloat, F32, 1, 1, "()") { return 2.5f; }

// Builds a long result in the return buffer and calls back into script while it keeps its own arguments.
ConsoleFunction(interpTestReenter, const char*, 2, 2, "(text)")
{
  const char* before = argv[1];
  std::string copy = before;
  Con::evaluate("$interpLong = strrepeat();", false, nullptr);
  // a nested script run that grows the string stack must not disturb our argument
  char* big = Con::getReturnBuffer(U32(copy.size() + 1));
  std::strcpy(big, std::strcmp(before, copy.c_str()) == 0 ? copy.c_str() : "clobbered");
  return big;
}

// Concatenates a long text so that the string stack must grow.
ConsoleFunction(strrepeat, const char*, 1, 1, "()")
{
  char* out = Con::getReturnBuffer(200001);
  std::memset(out, 'x', 200000);
  out[200000] = 0;
  return out;
}

class InterpreterTest : public ScriptPathsTest
{
protected:
  std::string evalFile(const char* text) { return Con::evaluate(text, false, "interp.cs"); }
  // The loaded code block whose file name holds `name`, or null.
  static CodeBlock* findBlock(const char* name)
  {
    for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
      if (walk->name && std::strstr(walk->name, name))
        return walk;
    return nullptr;
  }
};

TEST_F(InterpreterTest, MessagesOfFailedCalls)
{
  struct Case
  {
    const char* script;
    const char* message;
  } cases[] = {
      {"noSuchFunction();", "Unable to find function noSuchFunction"},
      {"NoNs::noSuchFunction();", "Unable to find function NoNs::noSuchFunction"},
      {"NoSuchObjectAnywhere.foo();", "Unable to find object: 'NoSuchObjectAnywhere' attempting to call function 'foo'"},
      {"interpTestTwo();", "::interpTestTwo - wrong number of arguments."},
      {"interpTestTwo();", "usage: (a [, b])"},
      {"%x = interpTestVoid();", "uses result of void function call."},
      {"RootGroup.noSuchMethod();", "Unknown command noSuchMethod."},
      {"RootGroup.noSuchMethod();", "  Object RootGroup(-1) RootGroup -> SimGroup -> SimSet -> SimObject"},
      {"new NoSuchClassAnywhere();", "Unable to instantiate non-conobject class NoSuchClassAnywhere."},
      {"new ScriptObject(A : NoParentAnywhere);", "Unable to find parent object NoParentAnywhere for ScriptObject."},
  };
  for (const Case& c : cases) {
    ConsoleCapture capture;
    eval(c.script);
    EXPECT_TRUE(capture.contains(c.message)) << c.script << " should print: " << c.message;
  }
}

TEST_F(InterpreterTest, VariableWarnings)
{
  {
    // a file run at top level has a frame; evaluated text without a caller's frame has none
    ConsoleCapture capture;
    eval("%local = 1;");
    EXPECT_TRUE(capture.contains("Accessing local variable in global scope... failed: %local"));
  }
  {
    ConsoleCapture capture;
    Con::setBoolVariable("$Con::warnUndefinedVariables", true);
    eval("$interpUnset = $interpNeverSet;");
    Con::setBoolVariable("$Con::warnUndefinedVariables", false);
    EXPECT_TRUE(capture.contains("Variable referenced before assignment: $interpNeverSet"));
  }
  {
    ConsoleCapture capture;
    EXPECT_EQ(evalFile("%ok = 5; return %ok;"), "5");
    EXPECT_FALSE(capture.contains("Accessing local variable"));
  }
}

TEST_F(InterpreterTest, NativeResultsSkipTextConversion)
{
  gBoolCalls = 0;
  EXPECT_EQ(eval("if (interpTestTrue()) return \"yes\"; return \"no\";"), "yes");
  EXPECT_EQ(gBoolCalls, 1);
  EXPECT_EQ(eval("return interpTestFloat() * 2;"), "5");
  EXPECT_EQ(eval("return interpTestFloat();"), "2.5");
  EXPECT_EQ(eval("return interpTestTwo(1, 2) + 1;"), "4");
  EXPECT_EQ(eval("return interpTestTrue() @ \"\";"), "1");
}

TEST_F(InterpreterTest, TraceShowsDeclaredParametersOnly)
{
  eval("function interpTraced(%a, %b) { return %a + %b; }");
  ConsoleCapture capture;
  gEvalState.traceOn = true;
  eval("interpTraced(1, 2, 3);");
  gEvalState.traceOn = false;
  EXPECT_TRUE(capture.contains("Entering interpTraced(1, 2)"));
  EXPECT_TRUE(capture.contains("Leaving interpTraced() - return 3"));
}

TEST_F(InterpreterTest, RunawayRecursionUnwindsAndLeavesStacksUsable)
{
  eval("function interpDeep(%n) { if (%n <= 0) return 0; return interpDeep(%n - 1) + 1; }");
  EXPECT_EQ(eval("return interpDeep(200);"), "200");
  const U32 frames = gEvalState.stack.size();
  {
    ConsoleCapture capture;
    EXPECT_EQ(eval("return interpDeep(1000000);"), "");
    EXPECT_TRUE(capture.contains("unwinding"));
  }
  EXPECT_EQ(gEvalState.stack.size(), frames);
  EXPECT_EQ(eval("return interpDeep(50) @ \"|\" @ (1 + 2);"), "50|3");
  // recursion through evaluation of text is bounded as well
  eval("function interpEvalDeep() { eval(\"interpEvalDeep();\"); }");
  {
    ConsoleCapture capture;
    eval("interpEvalDeep();");
    EXPECT_TRUE(capture.contains("unwinding"));
  }
  EXPECT_EQ(eval("return 6 * 7;"), "42");
}

// Recursion past the nesting limit in functions of numbers only, whose calls may run without the interpreter's
// records: the call unwinds as any other, the unwind ends at the top-level code even from inside an expression,
// and the next calls give their results. Breakpoints set in such a function,
// and trace, leave its results alone.
TEST_F(InterpreterTest, NumberFunctionsAtTheNestingLimitWithBreakpointsAndTrace)
{
  Con::evaluate("function ipNumDeep(%n)\n{\n   if (%n <= 0)\n      return 0;\n   return ipNumDeep(%n - 1) + 1;\n}\n"
                "function ipNumFib(%n)\n{\n   if (%n < 2)\n      return %n;\n"
                "   return ipNumFib(%n - 1) + ipNumFib(%n - 2);\n}\n",
                false, "interpNumDeep.cs");
  CodeBlock* block = findBlock("interpNumDeep.cs");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(eval("return ipNumDeep(10);"), "10");
  EXPECT_EQ(eval("return ipNumDeep(200);"), "200");
  const Case deep[] = {{"return ipNumDeep(1000);", ""},
                       {"return ipNumDeep(5000);", ""},
                       // the call too deep gives the empty text to the top-level expression, which goes on
                       {"return ipNumDeep(3) + ipNumDeep(100000) + 1;", "4"}};
  for (const Case& c : deep) {
    ConsoleCapture capture;
    EXPECT_EQ(eval(c.script), c.expected) << c.script;
    EXPECT_TRUE(capture.contains("; unwinding.")) << c.script;
  }
  EXPECT_EQ(eval("return ipNumDeep(40) @ \"|\" @ ipNumFib(20);"), "40|6765");
  block->setBreakpoint(4);
  block->setBreakpoint(10);
  EXPECT_EQ(eval("return ipNumFib(21) @ \"|\" @ ipNumDeep(30);"), "10946|30");
  block->clearAllBreaks();
  EXPECT_EQ(eval("return ipNumFib(19);"), "4181");
  block->setAllBreaks();
  EXPECT_EQ(eval("return ipNumFib(18);"), "2584");
  block->clearAllBreaks();
  {
    ConsoleCapture capture;
    gEvalState.traceOn = true;
    EXPECT_EQ(eval("return ipNumFib(3);"), "2");
    gEvalState.traceOn = false;
    EXPECT_TRUE(capture.contains("Entering ipNumFib(3)"));
    EXPECT_TRUE(capture.contains("Entering ipNumFib(0)"));
    EXPECT_TRUE(capture.contains("Leaving ipNumFib() - return 2"));
  }
}

TEST_F(InterpreterTest, NativeArgumentsSurviveNestedRunsThatGrowTheStack)
{
  EXPECT_EQ(eval("return interpTestReenter(\"keep\" @ \"me\");"), "keepme");
  EXPECT_EQ(Con::getVariable("$interpLong"), std::string(200000, 'x'));
}

TEST_F(InterpreterTest, TaggedStringsGetIdsOnce)
{
  eval("function interpTag() { return 'hello tag'; }");
  const std::string first = eval("return interpTag();");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0], '\x01');
  const U32 id = U32(std::stoul(first.substr(1)));
  EXPECT_STREQ(NetStringTable::lookupString(id), "hello tag");
  const U32 refs = NetStringTable::getRefCount(id);
  EXPECT_EQ(eval("return interpTag();"), first);
  EXPECT_EQ(NetStringTable::getRefCount(id), refs) << "a tagged literal is entered once";
}

// Every case runs with the fast paths on and off; both must give the expected result. The cases aim at what the
// fast paths keep on the side: slot-cached variables, pooled frames and entries, lazily read numbers and the
// direct number texts.
TEST_F(InterpreterTest, FastAndPlainPathsAgree)
{
  eval("function ipToken() { nextToken(\"a b\", \"tok\", \" \"); return %tok; }"
       "function ipRecurse(%n) { if (%n < 1) return 0; %v = %n; ipRecurse(%n - 1); return %v; }"
       "function ipMaybe(%set) { if (%set) %v = 5; return %v; }"
       "function ipEvalLocal() { %x = 3; eval(\"%x = %x + 1;\"); return %x; }"
       "function ipSame(%a, %a) { return %a; }"
       "function ipGlobal() { return $ipGlobal; }"
       "function ipArray() { %a0 = 5; %a[1] = 6; return %a[0] @ %a1; }"
       "function ipNumbers(%t) { return (%t + 1) @ \"|\" @ (%t | 0) @ \"|\" @ %t; }"
       "function ipUnset(%a, %b) { return %b @ \"|\" @ %a; }"
       "function ipBind(%a, %b, %c) { %r = (%a + 1) @ \"|\" @ %b @ \"|\" @ %c; %c = %c @ %a; return %r @ \"|\" @ %c; }"
       "function ipArith(%a, %b) { return (%a - %b) @ \"|\" @ (%a / %b) @ \"|\" @ (%b + (%a < %b ? %a : %b * 2))"
       "  @ \"|\" @ (%a * %u) @ \"|\" @ (%a >= %b) @ \"|\" @ ((%a < %b ? %a : %b) - 1) @ \"|\" @ ((%b > %a ? %b : %a) - 1); }"
       "function ipImplicit(%o) { %a = %o.v + 1; }"
       "function ipHeld() { %o = new ScriptObject() { v = 4; }; %n = -1; %z = 0;"
       "  %r = %o.v @ \"|\" @ %n.v @ \"|\" @ %z.v @ \"|\" @ (ipImplicit(%o) $= %o) @ \"|\"; %o.v = 5;"
       "  %r = %r @ %o.v; %o.delete(); return %r @ \"|\" @ %o.v; }"
       "function ipObjects() { %o = new ScriptObject() { v = 2; }; %r = %o.v @ (\"00\" @ %o).v @ (%o @ \"x\").v;"
       "  %o.v = 3; %id = %o.getId(); %r = %r @ %id.v; %o.delete();"
       "  return %r @ \"|\" @ %id.v @ %id.getId(); }"
       // a number made integer as the left operand of integer operations, also where a ternary's jump lands on
       // the operation after the conversion
       "function ipIntOps(%a, %b) { return ((%a + 0.5) % %b) @ \"|\" @ ((%a * 2) ^ %b) @ \"|\" @ ((%a - 1) & %b)"
       "  @ \"|\" @ ((%a + 0) | %b) @ \"|\" @ ((%a + 1) << %b) @ \"|\" @ ((%a + 1) >> %b) @ \"|\""
       "  @ ((%a < %b ? %a + 1 : %b - 1) % 3) @ \"|\" @ ((%a - 0.5) % 0); }"
       // arithmetic saved straight back into its variable: the value dropped or used by the expression around it,
       // on a variable not set before, and counting a loop
       "function ipAssignOps(%a, %b) { %x = %a; %x += %b; %r = %x; %x -= 1; %r = %r @ \"|\" @ %x; %x *= %b;"
       "  %r = %r @ \"|\" @ %x; %x /= 4; %r = %r @ \"|\" @ %x @ \"|\" @ (%x += 0.1) @ \"|\" @ %x; %u += %b;"
       "  for (%i = 0; %i < 3; %i++) %n--; return %r @ \"|\" @ (%x++) @ \"|\" @ %x @ \"|\" @ %u @ \"|\" @ %n @ %i; }"
       "function IpM::who(%this) { return \"m\"; }"
       "function IpN::who(%this) { return \"n\"; }"
       "package ipPkg { function IpM::who(%this) { return \"p\"; } };"
       // one call site meeting objects of two classes and a package switched on and off between calls; another
       // calling a method that only exists from the third call on (a fresh class each run); an object without it
       "function ipMethods() { %m = new ScriptObject() { class = IpM; }; %n = new ScriptObject() { class = IpN; };"
       "  %cls = \"IpLate\" @ $ipLateRuns++; %l = new ScriptObject() { class = %cls; }; %r = \"\";"
       "  for (%i = 0; %i < 6; %i++) { %o = %i % 2 ? %n : %m; %r = %r @ %o.who() @ %l.late() @ \",\";"
       "    if (%i == 1) activatePackage(ipPkg); if (%i == 3) deactivatePackage(ipPkg);"
       "    if (%i == 1) eval(\"function \" @ %cls @ \"::late(%this) { return 1; }\"); }"
       "  %s = new ScriptObject(); %r = %r @ %s.who(); %m.delete(); %n.delete(); %l.delete(); %s.delete(); return %r; }");
  const Case cases[] = {
      {"return ipToken();", "a"},                       // a variable a native added to the frame
      {"return ipRecurse(5);", "5"},                    // each activation keeps its own variables
      {"ipMaybe(1); return ipMaybe(0);", ""},           // a reused frame holds nothing of the last call
      {"return ipEvalLocal();", "4"},                   // evaluated text works on the caller's variables
      {"return ipSame(1, 2);", "2"},                    // repeated parameter names
      {"$ipGlobal = 1; ipGlobal(); deleteVariables(\"$ipGlobal\"); $ipGlobal = 7; return ipGlobal();", "7"},
      {"return ipArray();", "56"},                      // computed names meet the slot-cached ones
      {"return ipNumbers(\"12abc\");", "13|12|12abc"}, // numbers read from a text when used
      {"return ipNumbers(\"-0\");", "1|0|-0"},
      {"return ipNumbers(\"2147483648\");", "2.14748e+09|2147483647|2147483648"},
      {"return ipNumbers(\" 7\");", "8|7| 7"},
      {"return ipUnset(1);", "|1"},                     // a parameter not passed is no variable
      // parameter texts that fit a pooled entry's buffer, empty ones and ones that need a larger buffer
      {"return ipBind(\"41\", \"\", \"0123456789abcdef\");", "42||0123456789abcdef|0123456789abcdef41"},
      {"return ipBind(ipBind(1, 2, 3), \"x\", \"y\");", "3|x|y|y2|2|3|31"},
      {"return 1000000 * 1;", "1e+06"},
      {"return 1 / 3;", "0.333333"},
      {"return 0.1 + 0.2;", "0.3"},
      {"return -1 * 0;", "-0"},
      {"return 123456.5 + 0;", "123456"},
      {"return 1e-5 + 0;", "1e-05"},
      {"return 1 / 0;", "inf"},
      // objects by id text: padded ids, ids followed by other text, and an id whose object is gone
      {"return ipObjects();", "2223|"},
      // objects held by number: negative and zero ids, the id text left as the value a function ends with
      {"return ipHeld();", "4|||1|5|"},
      // a loaded variable as the left operand, also where a jump lands on the operation after the load
      {"return ipArith(7, 2);", "5|3.5|6|0|1|1|6"},
      {"return ipArith(1, 0);", "1|inf|0|0|1|-1|0"},
      {"return ipArith(2, 7);", "-5|0.285714|9|0|0|1|6"},
      {"return ipMethods();", "m,n,p1,n1,m1,n1,"},
      {"return ipIntOps(7, 3);", "1|13|2|7|64|1|2|0"},
      {"return ipIntOps(-7.5, 4);", "-3|-11|0|-3|-96|-1|0|0"},
      {"return ipIntOps(1, 3);", "1|1|0|3|16|0|2|0"},
      {"return ipAssignOps(1, 2);", "3|2|4|1|1.1|1.1|2.1|2.1|2|-33"},
      {"return ipAssignOps(0.3, -0.7);", "-0.4|-1.4|0.98|0.245|0.345|0.345|1.345|1.345|-0.7|-33"},
  };
  expectOnBothPaths(cases, std::size(cases));
}

// A local variable with a constant as the right operand runs in one step once the variable's slot is filled: the
// arithmetic with its result used, saved back or both, the compares with their value used or branched on, and the
// integer operations (`||` and `&&` jump instead: `||` gives its left operand's integer).
TEST_F(InterpreterTest, VariableOpConstantAgrees)
{
  eval("function ipConst(%a) { %r = (%a + 2) @ \"|\" @ (%a - 2) @ \"|\" @ (%a * 2.5) @ \"|\" @ (%a / 4) @ \"|\";"
       "  %r = %r @ (%a < 3) @ (%a > 3) @ (%a <= 3) @ (%a >= 3) @ (%a == 3) @ (%a != 3) @ \"|\";"
       "  if (%a < 3) %r = %r @ \"lt\"; else %r = %r @ \"ge\";"
       "  %x = %a; %x += 3; %y = %a; %r = %r @ \"|\" @ %x @ \"|\" @ (%y -= 0.5) @ \"|\" @ %y;"
       "  for (%i = 0; %i < 4; %i++) %s = %s @ %i * 2; %k = 5; while (%k > 1) %k--;"
       "  return %r @ \"|\" @ %s @ \"|\" @ %k @ \"|\" @ (%u + 1) @ \"|\" @ (%u < 1) @ \"|\" @ ipIntConst(%a); }"
       "function ipIntConst(%a) { return (%a % 3) @ \",\" @ (%a & 6) @ \",\" @ (%a | 1) @ \",\" @ (%a ^ 5) @ \",\""
       "  @ (%a << 2) @ \",\" @ (%a >> 1) @ \",\" @ (%a && 0) @ \",\" @ (%a || 0) @ \",\" @ (%a % 0); }");
  const Case cases[] = {
      {"return ipConst(3);", "5|1|7.5|0.75|001110|ge|6|2.5|2.5|0246|1|1|1|0,2,3,6,12,1,0,3,0"},
      {"return ipConst(-1.5);", "0.5|-3.5|-3.75|-0.375|101001|lt|1.5|-2|-2|0246|1|1|1|-1,6,-1,-6,-4,-1,0,-1,0"},
      {"return ipConst(\"7x\");", "9|5|17.5|1.75|010101|ge|10|6.5|6.5|0246|1|1|1|1,6,7,2,28,3,0,7,0"},
      {"return ipConst(\"\");", "2|-2|0|0|101001|lt|3|-0.5|-0.5|0246|1|1|1|0,0,1,5,0,0,0,0,0"},
      // the same code again: now every slot is filled before its first use
      {"ipConst(1); return ipConst(4);", "6|2|10|1|010101|ge|7|3.5|3.5|0246|1|1|1|1,4,5,1,16,2,0,4,0"},
  };
  expectOnBothPaths(cases, std::size(cases));
}

// Arithmetic whose result is wanted as text right away (an argument, a part of a concatenation, a result) is
// written without going through the float stack: whole numbers, fractions, large values and texts that read as 0.
TEST_F(InterpreterTest, ArithmeticResultsAsText)
{
  eval("function ipText(%a, %b) { return ((%a + 1) + (%b * 2)) @ \"|\" @ ((%a - %b) / 2) @ \"|\""
       "  @ ipTextArg((%a + 1) * (%b - 1)) @ \"|\" @ ((%a + 0.5) - 0.5); }"
       "function ipTextArg(%x) { return %x; }");
  const Case cases[] = {
      {"return ipText(3, 4);", "12|-0.5|12|3"},
      {"return ipText(\"\", \"x\");", "1|0|-1|0"},
      {"return ipText(999999, 1);", "1e+06|499999|0|999999"},
      {"return ipText(-2.25, 0.5);", "-0.25|-1.375|0.625|-2.25"},
  };
  expectOnBothPaths(cases, std::size(cases));
}

// Breakpoints replace instruction words; a run stopping at them (here without a debugger attached, so it goes
// straight on) must still find its variables through the slots kept beside the opcodes.
TEST_F(InterpreterTest, BreakpointsKeepVariableSlots)
{
  // line 4 is a method call: its site record sits beside the patched instruction word
  Con::evaluate("function ipBreak(%a)\n{\n   %b = %a + 1;\n   %c = $ipBreakObj.twice(%b);\n   return %c - %a;\n}\n"
                "function IpBreak::twice(%this, %v) { return %v * 2; }\n",
                false, "interpBreak.cs");
  eval("$ipBreakObj = new ScriptObject() { class = IpBreak; };");
  CodeBlock* block = findBlock("interpBreak.cs");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(eval("return ipBreak(5);"), "7");
  for (U32 line : {3u, 4u, 5u})
    EXPECT_TRUE(block->setBreakpoint(line)) << line;
  EXPECT_EQ(eval("return ipBreak(5);"), "7");
  block->setAllBreaks();
  EXPECT_EQ(eval("return ipBreak(6);"), "8");
  block->clearAllBreaks();
  EXPECT_EQ(eval("return ipBreak(7);"), "9");
  eval("$ipBreakObj.delete();");
}

// Statements of numbers only run as translated steps: the block's listing still shows the compiled code, and
// breakpoints on those statements (set before or after the first run, then cleared) leave their results alone.
TEST_F(InterpreterTest, NumericRunsKeepListingAndBreakpoints)
{
  Con::evaluate("function ipRuns(%n)\n{\n   %s = 0;\n   for (%i = 0; %i < %n; %i++)\n"
                "      %s = (%s + %i * 3) % 1000003;\n   $ipRunsTotal = $ipRunsTotal + %s;\n   return %s;\n}\n",
                false, "interpRuns.cs");
  CodeBlock* block = findBlock("interpRuns.cs");
  ASSERT_NE(block, nullptr);
  const std::string listing = block->disassemble();
  block->setAllBreaks();
  eval("$ipRunsTotal = 0;");
  EXPECT_EQ(eval("return ipRuns(10);"), "135");
  block->clearAllBreaks();
  EXPECT_EQ(block->disassemble(), listing);
  if (gScriptFastPaths) {
    EXPECT_FALSE(block->mNumericRuns.empty());
  }
  EXPECT_EQ(eval("return ipRuns(1000);"), "498497");
  for (U32 line : {3u, 4u, 5u, 6u})
    EXPECT_TRUE(block->setBreakpoint(line)) << line;
  EXPECT_EQ(eval("return ipRuns(2000);"), "996985");
  block->clearAllBreaks();
  EXPECT_EQ(eval("return ipRuns(7);"), "63");
  EXPECT_EQ(eval("return $ipRunsTotal;"), "1.49568e+06");
  EXPECT_EQ(block->disassemble(), listing);
}

// Calls whose arguments are all worked out as numbers are marked when the block first runs (only those), and
// give the same results with breakpoints on their statements, whose first instruction the call's start is.
TEST_F(InterpreterTest, NumberCallsMarkedAndBreakable)
{
  Con::evaluate("function ipNum(%a, %b)\n{\n   return %a * 10 + %b;\n}\n"
                "function ipNumCalls(%n)\n{\n   ipNum(%n - 1, %n + 1);\n"
                "   %r = ipNum(%n, 1) + ipNum(%n + 0.5, 2);\n"
                "   %r = %r + ipNum(strlen(%n), 1) + ipNum();\n"
                "   return %r @ \"|\" @ ipNum(\"7\", %n - 1) @ \"|\" @ ipNum(ipNum(%n - 2, 1) / 2);\n}\n",
                false, "interpNum.cs");
  CodeBlock* block = findBlock("interpNum.cs");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(eval("return ipNumCalls(3);"), "79|72|55");
  if (gScriptFastPaths) {
    // ipNum(%n - 1, %n + 1), strlen(%n) (a variable's text, pushed as the number it holds) and ipNum(); not the
    // ones with a constant's text, nor one with a call among its arguments
    U32 marked = 0;
    for (U32 ip = 0; ip < block->codeSize;) {
      const U32 op = block->compiledWord(ip) & 0xFFFFFFFFu;
      ASSERT_LT(op, U32(Compiler::OP_BREAK)) << ip;
      if (op == Compiler::OP_PUSH_FRAME && (Compiler::wordExtra(block->code[ip]) & Compiler::kNumberCall))
        marked++;
      ip += op == Compiler::OP_FUNC_DECL ? 7 + U32(block->code[ip + 6]) : 1 + Compiler::kOperandCount[op];
    }
    EXPECT_EQ(marked, 3u);
  }
  for (U32 line : {7u, 8u, 9u, 10u})
    EXPECT_TRUE(block->setBreakpoint(line)) << line;
  EXPECT_EQ(eval("return ipNumCalls(5);"), "119|74|155");
  block->clearAllBreaks();
  EXPECT_EQ(eval("return ipNumCalls(-2);"), "-11|67|-195");
  block->setAllBreaks();
  EXPECT_EQ(eval("return ipNumCalls(0.5);"), "49|69.5|-70");
  block->clearAllBreaks();
}

TEST(ScriptNumbersTest, TextsMatchPrintf)
{
  std::vector<F64> values = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1e-5, 1e-4, 123456.0, 999999.0, 999999.5, 1e6,
                             1234567.0, 3.14159265, 2.5e-300, 1.7e308, -2147483648.0, 4294967296.0};
  // and a spread of values around every magnitude, as doubles and as the 32-bit floats variables hold
  U64 seed = 12345;
  for (int i = 0; i < 20000; i++) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    F64 mantissa = F64(seed >> 11) / F64(1ull << 53);
    F64 value = std::ldexp(mantissa, int((seed >> 3) % 200) - 100) * ((seed & 1) ? -1 : 1);
    values.push_back(value);
    values.push_back(F64(F32(value)));
  }
  char expected[64], actual[64];
  for (F64 v : values) {
    std::snprintf(expected, sizeof(expected), "%g", v);
    ScriptNumbers::formatFloat(actual, v);
    ASSERT_STREQ(actual, expected) << "value " << v;
  }
  // integers: both sides of every change of length, the extremes and a spread of others
  std::vector<S32> integers = {0, 42, S32_MAX, S32_MIN, S32_MIN + 1};
  for (S64 power = 1; power <= 1000000000; power *= 10)
    for (S64 v : {power - 1, power, power + 1})
      integers.insert(integers.end(), {S32(v), S32(-v)});
  for (int i = 0; i < 5000; i++) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    integers.push_back(S32(U32(seed >> 32) >> (seed % 32)) * ((seed & 2) ? -1 : 1));
  }
  for (S32 v : integers) {
    std::snprintf(expected, sizeof(expected), "%d", v);
    ScriptNumbers::formatInt(actual, v);
    ASSERT_STREQ(actual, expected) << "value " << v;
  }
  // the register-built texts of short whole numbers: every value of up to five digits, both sides of every change
  // of length up to the limits, and a spread of others
  std::vector<S32> shortOnes = {-999999, -999998, 9999999, 9999998};
  for (S32 v = -99999; v <= 99999; v++)
    shortOnes.push_back(v);
  for (S32 power = 10; power <= 1000000; power *= 10)
    for (S32 v : {power - 1, power, power + 1})
      shortOnes.insert(shortOnes.end(), {v, -v});
  for (S32 v = 100000; v < 10000000; v += 997)
    shortOnes.insert(shortOnes.end(), {v, -(v % 1000000)});
  for (S32 v : shortOnes) {
    U64 word;
    const U32 length = ScriptNumbers::shortDecimalWord(v, word);
    char text[9] = {};
    std::memcpy(text, &word, 8);
    std::snprintf(expected, sizeof(expected), "%d", v);
    ASSERT_STREQ(text, expected) << "value " << v;
    ASSERT_EQ(length, std::strlen(expected)) << "value " << v;
  }
}

TEST(ScriptNumbersTest, SmallIntegersReadLikeTheConsoleReaders)
{
  // accepted texts read as Con::parseInt and Con::parseFloat read them; the rest is left to those readers
  for (const char* text : {"0", "7", "-7", "123456789", "-123456789", "0007"}) {
    S32 value = 0;
    ASSERT_TRUE(ScriptNumbers::readSmallInteger(text, value)) << text;
    EXPECT_EQ(value, Con::parseInt(text)) << text;
    EXPECT_EQ(F32(value), Con::parseFloat(text)) << text;
  }
  for (const char* text : {"", "-", "-0", "1234567890", " 1", "1 ", "+1", "1.5", "1e3", "0x10", "12abc"}) {
    S32 value = 0;
    EXPECT_FALSE(ScriptNumbers::readSmallInteger(text, value)) << text;
  }
}

TEST(ScriptNumbersTest, ParseIntReadsPlainDecimalsAsTheCLibraryDoes)
{
  // plain decimals are read without the C library when the fast paths are on; every text gives what strtoll
  // gives, held to the S32 range, on both paths
  struct Case
  {
    const char* text;
    S32 value;
  };
  const Case cases[] = {
      {"0", 0},
      {"-0", 0},
      {"42", 42},
      {"-42", -42},
      {"0007", 7},
      {"2147483647", S32_MAX},
      {"2147483648", S32_MAX},
      {"-2147483648", S32_MIN},
      {"-2147483649", S32_MIN},
      {"123456789012345678", S32_MAX},       // 18 digits: the most read without the C library
      {"-1234567890123456789", S32_MIN},     // 19 digits: the C library's
      {"99999999999999999999999", S32_MAX},  // beyond 64 bits
      {"", 0},
      {"-", 0},
      {" 12", 12},
      {"+12", 12},
      {"12 ", 12},
      {"12abc", 12},
      {"1.9", 1},
      {"0x10", 0},
      {"abc", 0},
  };
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    for (const Case& c : cases)
      EXPECT_EQ(Con::parseInt(c.text), c.value) << '"' << c.text << '"' << (fast ? " fast" : " plain");
  }
  gScriptFastPaths = true;
  EXPECT_EQ(Con::parseInt(nullptr), 0);
}

TEST(NetStringTableTest, AddGlobalString)
{
  NetStringTable::create();
  const U32 a = NetStringTable::addGlobalString("Alpha");
  const U32 b = NetStringTable::addGlobalString("alpha");
  EXPECT_GE(a, 1u);
  EXPECT_NE(a, b) << "texts compare with case";
  EXPECT_EQ(NetStringTable::addGlobalString("Alpha"), a);
  EXPECT_EQ(NetStringTable::getRefCount(a), 2u);
  EXPECT_EQ(NetStringTable::getRefCount(b), 1u);
  EXPECT_STREQ(NetStringTable::lookupString(b), "alpha");
  EXPECT_EQ(NetStringTable::lookupString(0), nullptr);
  NetStringTable::destroy();
  EXPECT_EQ(NetStringTable::lookupString(a), nullptr);
}

TEST(StringStackTest, GrowthKeepsEarlierPointersReadable)
{
  StringStack stack;
  ASSERT_TRUE(stack.pushFrame());
  stack.setStringValue("first");
  ASSERT_TRUE(stack.advanceChar(0));
  stack.setStringValue("second");
  ASSERT_TRUE(stack.advanceChar(0));
  const char* argv[StringStack::MaxArgs + 1];
  U32 argc = 0;
  stack.getArgcArgv("fn", &argc, argv, false);
  ASSERT_EQ(argc, 3u);
  // a value far larger than the buffer forces it to grow
  std::string big(100000, 'y');
  stack.setStringValue(big.c_str());
  EXPECT_STREQ(argv[1], "first");
  EXPECT_STREQ(argv[2], "second");
  EXPECT_EQ(std::string(stack.getStringValue()), big);
  char* large = stack.getReturnBuffer(5000);
  std::memset(large, 'z', 4999);
  large[4999] = 0;
  stack.getReturnBuffer(50000);
  EXPECT_EQ(std::strlen(large), 4999u) << "a grown return buffer leaves the old one readable";
  stack.popFrame();
}

// Values set from text that overlaps the destination (a value set to a part of itself or of the text just
// before it), in both modes: the short-text copies must not read bytes they have already overwritten.
TEST(StringStackTest, OverlappingTextsCopyWhole)
{
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    StringStack stack;
    stack.setStringValue("abcdef");
    stack.setStringValue(stack.getStringValue() + 2);
    EXPECT_STREQ(stack.getStringValue(), "cdef");
    stack.setStringValue("0123456789");
    ASSERT_TRUE(stack.advance());
    // the text begins four bytes below the destination and runs into it
    stack.setStringValue(stack.getStringValue() - 4);
    EXPECT_STREQ(stack.getStringValue(), "6789");
    stack.rewind();
    EXPECT_STREQ(stack.getStringValue(), "01234567896789");

    VariableDictionary dict;
    VariableDictionary::Entry* entry = dict.add(StringTable::insert("%interpOverlap"));
    entry->setStringValue("hello world");
    entry->setStringValue(entry->getStringValue() + 6);
    EXPECT_STREQ(entry->getStringValue(), "world");
    entry->setStringValue(entry->getStringValue());
    EXPECT_STREQ(entry->getStringValue(), "world");
    EXPECT_EQ(entry->getIntValue(), 0);
  }
  gScriptFastPaths = true;
}

TEST(StringStackTest, ConcatenationCompareAndLimits)
{
  StringStack stack;
  stack.setStringValue("ab");
  ASSERT_TRUE(stack.advance());
  stack.setStringValue("cd");
  stack.rewind();
  EXPECT_STREQ(stack.getStringValue(), "abcd");
  ASSERT_TRUE(stack.advanceChar(' '));
  stack.setStringValue("e");
  stack.rewind();
  EXPECT_STREQ(stack.getStringValue(), "abcd e");
  ASSERT_TRUE(stack.advance());
  stack.setStringValue("dropped");
  stack.rewindTerminate();
  EXPECT_STREQ(stack.getStringValue(), "abcd e");
  ASSERT_TRUE(stack.advanceChar(0));
  stack.setStringValue("ABCD E");
  EXPECT_TRUE(stack.compare());
  EXPECT_STREQ(stack.getStringValue(), "");

  // more than the argument limit: the first ones reach the callee
  ASSERT_TRUE(stack.pushFrame());
  for (int i = 0; i < 25; i++) {
    stack.setIntValue(i);
    ASSERT_TRUE(stack.advanceChar(0));
  }
  const char* argv[StringStack::MaxArgs + 1];
  U32 argc = 0;
  stack.getArgcArgv("fn", &argc, argv, true);
  EXPECT_EQ(argc, U32(StringStack::MaxArgs + 1));
  EXPECT_STREQ(argv[20], "19");

  // a full start stack refuses more instead of writing past it
  U32 pushed = 0;
  while (stack.advance() && pushed < 5000)
    pushed++;
  EXPECT_EQ(pushed, U32(StringStack::MaxStackDepth));
  EXPECT_FALSE(stack.pushFrame());
}


// A rewind gives the joined value's length without measuring it (fast paths): it must be the measured one in
// every join (a plain advance, a character between, a terminator between, a terminated rewind, nested joins).
TEST(StringStackTest, RewindLengthsMatchTheText)
{
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    StringStack stack;
    const auto expectMeasured = [&](const char* want) {
      EXPECT_STREQ(stack.getStringValue(), want) << (fast ? "fast" : "slow");
      EXPECT_EQ(stack.getLength(), std::strlen(stack.getStringValue())) << want << (fast ? " fast" : " slow");
    };
    stack.setStringValue("left");
    ASSERT_TRUE(stack.advance());
    stack.setIntValue(42);
    ASSERT_TRUE(stack.advanceChar(' '));
    stack.setFloatValue(1.5);
    stack.rewind();
    expectMeasured("42 1.5");
    stack.rewind();
    expectMeasured("left42 1.5");
    ASSERT_TRUE(stack.advanceChar(0));
    stack.setStringValue("an argument past a terminator");
    stack.rewind();
    expectMeasured("left42 1.5");
    ASSERT_TRUE(stack.advanceChar('\t'));
    stack.setStringValue("dropped");
    stack.rewindTerminate();
    expectMeasured("left42 1.5\t");
    ASSERT_TRUE(stack.advance());
    stack.setStringValue("dropped");
    stack.rewindTerminate();
    expectMeasured("left42 1.5\t");
    // texts of a known length: a short one copied as a word, a longer one the usual way; the value below stays
    for (const char* text : {"2047", "1234567", "12345678901"}) {
      char padded[16] = {};
      std::strcpy(padded, text);
      ASSERT_TRUE(stack.advance());
      stack.setTextOfKnownLength(padded, U32(std::strlen(text)));
      EXPECT_STREQ(stack.getStringValue(), text);
      EXPECT_EQ(stack.getLength(), std::strlen(text));
      stack.rewindTerminate();
    }
    expectMeasured("left42 1.5\t");
    ASSERT_TRUE(stack.advance());
    stack.setStringValue(std::string(300, 'x').c_str());
    stack.rewind();
    EXPECT_EQ(stack.getLength(), 11u + 300u);
    EXPECT_EQ(stack.getLength(), std::strlen(stack.getStringValue()));
    // a frame's start is measured
    ASSERT_TRUE(stack.pushFrame());
    stack.setStringValue("inside");
    stack.rewind();
    EXPECT_EQ(stack.getLength(), std::strlen(stack.getStringValue()));
  }
  gScriptFastPaths = true;
}

} // namespace
