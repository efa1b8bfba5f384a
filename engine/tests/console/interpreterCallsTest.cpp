// Script-to-script calls: argument binding, reused call frames, results passed back as texts and as numbers,
// recursion, name look-ups of parameters from inside the callee, unwinding and trace output. Every case runs with
// the interpreter's fast paths on and off, and both must give the same results.
#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "console/simTestSupport.h"
#include "scriptPathsTestSupport.h"

#include <string>
#include <vector>

namespace {

// A native reading and writing the calling script function's variables by name.
ConsoleFunction(callsTestGetLocal, const char*, 2, 2, "(name)") { return Con::getLocalVariable(argv[1]); }
ConsoleFunction(callsTestSetLocal, void, 3, 3, "(name, value)") { Con::setLocalVariable(argv[1], argv[2]); }

class InterpreterCallsTest : public ScriptPathsTest
{
};

TEST_F(InterpreterCallsTest, ArgumentsBindToParameters)
{
  eval("function icTwo(%a, %b) { return %a @ \"|\" @ %b; }"
       "function icOne(%a) { return %a; }"
       "function icNone() { return \"none\"; }"
       "function icSame(%a, %a) { return %a; }"
       "function icTwoB(%b, %a) { return %a @ \"|\" @ %b; }"
       "function icDefined(%a, %b) { return callsTestGetLocal(\"a\") @ \"|\" @ callsTestGetLocal(\"b\"); }"
       "function icSwapped(%b, %a) { return callsTestGetLocal(\"a\") @ \"|\" @ callsTestGetLocal(\"b\"); }"
       "function icCount(%a, %b) { return icLocals(%a, %b); }"
       "function icLocals(%a, %b) { %list = \"\"; if (%a !$= \"\") %list = %list @ \"a\";"
       "  if (%b !$= \"\") %list = %list @ \"b\"; return %list @ %c; }");
  expectOnBothPaths({
      {"return icTwo(1, 2);", "1|2"},
      {"return icTwo(1, 2, 3);", "1|2"},   // more arguments than parameters: the rest is dropped
      {"return icTwo(1);", "1|"},          // fewer: the missing parameter is no variable
      {"return icTwo();", "|"},
      {"return icNone(1, 2);", "none"},
      {"return icSame(1, 2);", "2"},       // a repeated name takes the last value
      {"return icSame(1);", "1"},
      // frames left by a call of the same function with more, fewer or other arguments
      {"icTwo(1, 2); return icTwo(3);", "3|"},
      {"icTwo(1); return icTwo(3, 4);", "3|4"},
      {"icOne(5); return icTwo(6);", "6|"},
      {"icTwo(7, 8); return icOne(9);", "9"},
      {"icTwo(1, 2); return icTwoB(3, 4);", "4|3"}, // same names, other order
      {"icSame(1, 2); return icTwo(3, 4);", "3|4"},
      {"icTwo(1, 2); return icSame(3, 4);", "4"},
      {"icDefined(1, 2); return icDefined(3);", "3|"},
      {"icDefined(1, 2); return icSwapped(3, 4);", "4|3"},
      {"return icCount(\"x\", \"y\") @ icCount(\"x\") @ icCount();", "aba"},
  });
}

TEST_F(InterpreterCallsTest, ReusedFramesHoldNothingOfTheLastCall)
{
  eval("function icNone() { return \"none\"; }"
       "function icLocal(%a, %set) { if (%set) %v = %a; return %a @ \"|\" @ %v; }"
       "function icEval(%a, %set) { if (%set) eval(\"%e = %a;\"); return %a @ \"|\" @ %e; }"
       "function icNative(%a, %set) { if (%set) callsTestSetLocal(\"n\", %a); return %a @ \"|\" @ %n; }"
       "function icToken(%a, %set) { if (%set) nextToken(\"t u\", \"tok\", \" \"); return %a @ \"|\" @ %tok; }"
       "function icTokenOnly() { nextToken(\"t u\", \"tok\", \" \"); return %tok; }"
       "function icTyped(%a) { %r = %a; %a = %a * 2; return %r @ \"|\" @ %a; }"
       "function icLong(%a) { %a = %a @ \"0123456789abcdef\"; return %a; }"
       "function icSetParam(%a) { %a = \"\"; return %a; }");
  expectOnBothPaths({
      {"icLocal(1, 1); return icLocal(2, 0);", "2|"},
      {"icEval(1, 1); return icEval(2, 0);", "2|"},
      {"return icEval(3, 1);", "3|3"},
      {"icNative(1, 1); return icNative(2, 0);", "2|"},
      {"return icNative(4, 1);", "4|4"},
      {"icToken(1, 1); return icToken(2, 0);", "2|"},
      {"return icToken(5, 1);", "5|t"},
      // a frame that kept another function's parameters, emptied for a call that binds none: natives still see
      // it as a function's frame
      {"icToken(6, 0); return icTokenOnly();", "t"},
      {"icToken(7, 0); return icNone() @ icTokenOnly();", "nonet"},
      // a parameter turned into a number, a long text or an empty one, then bound again by the next call
      {"icTyped(3); return icTyped(\"x\");", "x|0"},
      {"icTyped(2.5); return icTyped(7);", "7|14"},
      {"icLong(1); return icLong(2);", "20123456789abcdef"},
      {"icLong(\"0123456789abcdef\"); return icTyped(4) @ icLong(5);", "4|850123456789abcdef"},
      {"icSetParam(1); return icTyped(6) @ icSetParam(2);", "6|12"},
      {"icTyped(\"0123456789abcdefg\"); return icTyped(\"ab\");", "ab|0"},
  });
}

TEST_F(InterpreterCallsTest, ParametersAreVisibleByName)
{
  eval("function icByName(%p, %q) { return callsTestGetLocal(\"p\") @ \"|\" @ callsTestGetLocal(\"q\"); }"
       "function icEvalParam(%p) { eval(\"%p = %p + 1;\"); return %p; }"
       "function icSetByName(%p) { callsTestSetLocal(\"p\", \"set\"); return %p; }"
       "function icNumberThenName(%p) { %x = %p + 1; return callsTestGetLocal(\"p\") @ \"|\" @ %x; }"
       "function IcObj::byName(%this, %v)"
       "  { return callsTestGetLocal(\"v\") @ (callsTestGetLocal(\"this\") $= %this); }");
  expectOnBothPaths({
      {"return icByName(1, 2) @ icByName(3, 4);", "1|23|4"},
      {"return icEvalParam(5) @ icEvalParam(7);", "68"},
      {"return icSetByName(1) @ icSetByName(2);", "setset"},
      {"return icNumberThenName(\"41\") @ icNumberThenName(\"x\");", "41|42x|1"},
      {"$icO = new ScriptObject() { class = IcObj; }; $icR = $icO.byName(1) @ $icO.byName(2); $icO.delete();"
       "return $icR;", "1121"},
  });
}

TEST_F(InterpreterCallsTest, NumbersPassedAndReturned)
{
  eval("function icId(%a) { return %a; }"
       "function icPlus(%a) { return %a + 1; }"
       "function icImplicit(%a) { %x = icId(%a) + 1; }"
       "function icFib(%n) { if (%n < 2) return %n; return icFib(%n - 1) + icFib(%n - 2); }");
  // each text goes in as an argument, comes back as a result and is then used as a number and as a text
  struct Value
  {
    const char* text;
    const char* plusOne;
  } values[] = {
      {"0", "1"},          {"7", "8"},           {"-7", "-6"},        {"-0", "1"},
      {"0.5", "1.5"},      {"-0.25", "0.75"},    {"1e+06", "1e+06"},  {"123456789", "1.23457e+08"},
      {"2147483648", "2.14748e+09"},            {"123456789012345", "1.23457e+14"},
      {"1234567890123456", "1.23457e+15"},      {"12abc", "13"},     {"", "1"},
      {" 7", "8"},         {"007", "8"},         {"-", "1"},          {"1.", "2"},
      {"abcdefghijklmno", "1"},                 {"abcdefghijklmnop", "1"},
  };
  std::vector<std::pair<std::string, std::string>> texts;
  for (const Value& v : values) {
    const std::string quoted = std::string("\"") + v.text + "\"";
    texts.push_back({"return icId(" + quoted + ");", v.text});
    texts.push_back({"return icId(" + quoted + ") + 1;", v.plusOne});
    texts.push_back({"return icPlus(" + quoted + ");", v.plusOne});
    texts.push_back({"return icId(icId(" + quoted + ")) @ \"|\";", std::string(v.text) + "|"});
    // a function without a return statement gives the last text value it made: the callee's result here
    texts.push_back({"return icImplicit(" + quoted + ");", v.text});
  }
  std::vector<Case> cases;
  for (const auto& t : texts)
    cases.push_back({t.first.c_str(), t.second.c_str()});
  cases.push_back({"return icFib(15);", "610"});
  cases.push_back({"return icFib(1) + icFib(0) + icFib(-3);", "-2"});
  expectOnBothPaths(cases);
}

TEST_F(InterpreterCallsTest, ComputedNumbersAsArgumentsAndResults)
{
  eval("function icUse(%a) { return (%a * 2) @ \"|\" @ %a; }"
       "function icHalf(%a) { return %a / 2; }"
       "function icPlusOne(%a) { return %a + 1; }"
       "function icText(%a) { return %a; }"
       // locals and globals given a function's result, then read by slot, by name, as texts and as numbers
       "function icHold(%v) { %n = icPlusOne(%v); %c = %n; return %n @ \"|\" @ callsTestGetLocal(\"n\") @ \"|\""
       "  @ eval(\"return %n;\") @ \"|\" @ icText(%n) @ \"|\" @ (%n + 0.5) @ \"|\" @ (%c @ \"a\"); }"
       "function icRetype(%v) { %n = icPlusOne(%v); %n = %n @ \"a\"; %n = icPlusOne(%n); return %n; }"
       "function IcCounter::bump(%this, %n) { return %n + 1; }"
       "function icCount(%times) { %o = new ScriptObject() { class = IcCounter; }; %n = 0;"
       "  for (%i = 0; %i < %times; %i++) %n = %o.bump(%n); %o.delete(); return %n; }");
  expectOnBothPaths({
      {"return icUse(20 + 1);", "42|21"},
      {"return icUse(0 - 7);", "-14|-7"},
      {"return icUse(-1 * 0);", "-0|-0"},
      {"return icUse(999998 + 1);", "2e+06|999999"},
      {"return icUse(-999998 - 1);", "-2e+06|-999999"},
      {"return icUse(999999 + 1);", "2e+06|1e+06"},
      {"return icUse(0.25 + 0.25);", "1|0.5"},
      {"return icHalf(icPlusOne(6)) + 0;", "3.5"},
      {"return icPlusOne(icPlusOne(icPlusOne(-2)));", "1"},
      // a text written where a computed number was, sharing its first characters, is read as itself
      {"icText(11 + 1); return icPlusOne(\"123\");", "124"},
      {"icText(11 + 1); return icPlusOne(\"12x\");", "13"},
      {"icText(-99999 - 1); return icUse(\"-1000001\");", "-2e+06|-1000001"},
      {"return icHold(4);", "5|5|5|5|5.5|5a"},
      {"return icHold(-1);", "0|0|0|0|0.5|0a"},
      {"return icHold(-2);", "-1|-1|-1|-1|-0.5|-1a"},
      {"return icHold(999998);", "999999|999999|999999|999999|1e+06|999999a"},
      {"return icHold(-999999);", "-999998|-999998|-999998|-999998|-999998|-999998a"},
      {"return icHold(999999);", "1e+06|1e+06|1e+06|1e+06|1e+06|1e+06a"},
      {"return icHold(0.5);", "1.5|1.5|1.5|1.5|2|1.5a"},
      {"return icRetype(1);", "3"},
      {"return icCount(7);", "7"},
      {"$icGlobal = icPlusOne(4); return $icGlobal @ \"|\" @ ($icGlobal + 1);", "5|6"},
  });
}

// Method calls find their object by the id text they are given: the same object again, padded and suffixed
// texts, another object in between, a deleted object and a new one made after it.
TEST_F(InterpreterCallsTest, MethodCallsFindTheirObjectByIdText)
{
  eval("function IcM::who(%this) { return \"m\" @ %this.tag; }"
       "function icIds() { %a = new ScriptObject() { class = IcM; tag = 1; };"
       "  %b = new ScriptObject() { class = IcM; tag = 2; };"
       "  %r = %a.who() @ %a.who() @ (\"0\" @ %a).who() @ %b.who() @ %a.who() @ (%a @ \" \").who() @ \",\""
       "  @ (%a @ \"9\").who();"
       "  %ida = %a.getId(); %a.delete(); %r = %r @ \"|\" @ %ida.who() @ \"|\";"
       "  %c = new ScriptObject() { class = IcM; tag = 3; };"
       "  %r = %r @ %c.who() @ (%c @ \"\").who() @ %b.who() @ %c.getId().who();"
       "  %b.delete(); %c.delete(); return %r; }");
  expectOnBothPaths({{"return icIds();", "m1m1m1m2m1m,||m3m3m2m3"}});
}

TEST_F(InterpreterCallsTest, RecursionKeepsEachActivationsVariables)
{
  eval("function icDepth(%n, %acc) { if (%n <= 0) return %acc; %mine = %n; %r = icDepth(%n - 1, %acc @ %n);"
       "  return %r @ \":\" @ %mine @ %n; }"
       "function icMutual(%n) { if (%n <= 0) return \"e\"; return icOther(%n - 1) @ %n; }"
       "function icOther(%n) { if (%n <= 0) return \"o\"; return icMutual(%n - 1) @ %n; }");
  expectOnBothPaths({
      {"return icDepth(3, \"\");", "321:11:22:33"},
      {"return icMutual(5);", "o12345"},
      {"return icMutual(4) @ icOther(3);", "e1234e123"},
  });
}

// The running code stays alive while the functions it came from are redefined: a function calling another from
// its own file, which replaces both, returns normally and the new definitions are used from then on.
TEST_F(InterpreterCallsTest, FunctionsRedefinedWhileRunning)
{
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    eval("function icOuter(%n) { return icInner(%n) @ \"|\" @ %n; }"
         "function icInner(%n) { eval(\"function icOuter(%n) { return \\\"new\\\" @ %n; }"
         "function icInner(%n) { return \\\"newInner\\\"; }\"); return \"old\" @ %n; }");
    EXPECT_EQ(eval("return icOuter(1);"), "old1|1") << fast;
    EXPECT_EQ(eval("return icOuter(2) @ icInner(3);"), "new2newInner") << fast;
  }
  gScriptFastPaths = true;
}

TEST_F(InterpreterCallsTest, StackFaultUnwindsAndCallsWorkAfter)
{
  eval("function icRunaway(%n) { return icRunaway(%n + 1) @ %n; }"
       "function icAfter(%a, %b) { %c = %a + %b; return %a @ %b @ %c; }");
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    {
      ConsoleCapture capture;
      EXPECT_EQ(eval("icAfter(1, 2); return icRunaway(0);"), "") << fast;
      EXPECT_TRUE(capture.contains("unwinding")) << fast;
    }
    // the frames and variables of the unwound activations are gone: the next calls bind afresh
    EXPECT_EQ(eval("return icAfter(3, 4) @ icAfter(5);"), "34755") << fast;
    EXPECT_EQ(gEvalState.stack.size(), 0u) << fast;
  }
  gScriptFastPaths = true;
}

// A script function calling one of its own file runs it in the same interpreter loop: everything the caller holds
// between instructions (the object being built, the object and field being stored to, the variable whose
// component is set, its many variables, its %this) must be as it was when the call returns.
TEST_F(InterpreterCallsTest, CallerStateSurvivesCallsInTheSameLoop)
{
  std::string many = "function icMany(%n) { ";
  for (int i = 0; i < 40; i++)
    many += "%v" + std::to_string(i) + " = %n + " + std::to_string(i) + "; ";
  many += "if (%n > 0) %r = icMany(%n - 1); return %r @ \",\" @ %v0 + %v39; }";
  eval(many.c_str());
  // the same with a call that never ends: every level holds more variables than fit its record
  std::string runaway = "function icRunawayMany(%n) { ";
  for (int i = 0; i < 40; i++)
    runaway += "%w" + std::to_string(i) + " = %n; ";
  runaway += "return icRunawayMany(%n + 1) @ %w39; }";
  eval(runaway.c_str());
  eval("function icVal(%x) { return %x * 2; }"
       "function icBuild() { %o = new ScriptObject() { a = icVal(2); b = icVal(3); };"
       "  %r = %o.a @ %o.b; %o.delete(); return %r; }"
       "function icStore() { %o = new ScriptObject(); %o.f = icVal(5); %o.g[icVal(1)] = icVal(2);"
       "  %o.h = icVal(1) @ icVal(icVal(1)); %r = %o.f @ %o.g2 @ %o.h; %o.delete(); return %r; }"
       "function icPart() { %v = \"1 2 3\"; %v.y = icVal(4); return %v; }"
       "function IcS::m(%this, %n) { %t = %this.tag; if (%n > 0) %this.next.m(%n - 1); return %t @ %this.tag; }"
       "function icThis() { %a = new ScriptObject() { class = IcS; tag = \"a\"; };"
       "  %b = new ScriptObject() { class = IcS; tag = \"b\"; next = %a; }; %a.next = %b;"
       "  %r = %b.m(3); %a.delete(); %b.delete(); return %r; }"
       "function icViaEval(%n) { if (%n <= 0) return \"x\"; return eval(\"return icViaEval(\" @ %n - 1 @ \");\") @ %n; }"
       "function icSwitch(%n) { switch$ (icVal(%n)) { case \"4\": return \"four\"; default: return \"other\"; } }"
       "function icRunaway2(%n) { return icRunaway2(%n + 1) @ %n; }");
  expectOnBothPaths({
      {"return icBuild();", "46"},
      {"return icStore();", "10424"},
      {"return icPart();", "1 8 3"},
      {"return icThis();", "bb"},
      {"return icViaEval(3);", "x123"},
      {"return icSwitch(2) @ icSwitch(3);", "fourother"},
      {"return icMany(3);", ",39,41,43,45"},
  });
  // a fault deep in calls made in one loop unwinds them all; the top-level code that made the first call goes on
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    ConsoleCapture capture;
    EXPECT_EQ(eval("%x = icRunaway2(0); return \"went on\" @ %x @ icVal(2);"), "went on4") << fast;
    EXPECT_EQ(eval("return icRunawayMany(0) @ icMany(1);"), ",39,41") << fast;
    EXPECT_TRUE(capture.contains("unwinding")) << fast;
    EXPECT_EQ(gEvalState.stack.size(), 0u) << fast;
  }
  gScriptFastPaths = true;
}

TEST_F(InterpreterCallsTest, TraceShowsCallsAndResults)
{
  eval("function icTraced(%a, %b) { return %a + %b; }"
       "function IcTr::m(%this, %x) { return icTraced(%x, 1); }"
       "$icO = new ScriptObject() { class = IcTr; };");
  std::vector<std::string> seen[2];
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    ConsoleCapture capture;
    eval("trace(1); $icR = $icO.m(41); $icS = icTraced(1, 2, 3); trace(0);");
    seen[fast ? 0 : 1] = ConsoleCapture::lines();
    EXPECT_TRUE(capture.contains("Entering icTraced(41, 1)")) << fast;
    EXPECT_TRUE(capture.contains("Leaving icTraced() - return 42")) << fast;
    EXPECT_TRUE(capture.contains("Entering icTraced(1, 2)")) << fast;
  }
  gScriptFastPaths = true;
  eval("$icO.delete();");
  EXPECT_EQ(seen[0], seen[1]);
}

} // namespace
