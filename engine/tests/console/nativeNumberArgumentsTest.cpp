// Whole-number arguments of console methods that read them only as numbers: the interpreter hands a script's
// whole number over without writing its text, and the method must read exactly what it reads from the text, for
// every kind of argument, on the fast and the plain paths, and across calls nested inside the method.
#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "console/simTestSupport.h"
#include "scriptPathsTestSupport.h"

#include <cstdio>
#include <string>

// Reads its first argument as a whole number after running the script in its second (if any), so that a call
// made in between is seen not to change what it reads.
ConsoleMethod(SimObject, nnaMarked, S32, 3, 4, "(n [, script])")
{
  if (argc == 4)
    Con::evaluate(argv[3], false, nullptr);
  return Con::parseInt(argv[2]);
}
ConsoleMethodNumberArguments(SimObject, nnaMarked, 2);

// The same reading of a text argument, unmarked: the reference.
ConsoleMethod(SimObject, nnaPlain, S32, 3, 3, "(n)") { return Con::parseInt(argv[2]); }

// Two marked arguments around a text one.
ConsoleMethod(SimObject, nnaPair, const char*, 5, 5, "(a, text, b)")
{
  char* out = Con::getReturnBuffer(96);
  std::snprintf(out, 96, "%d|%s|%d", Con::parseInt(argv[2]), argv[3], Con::parseInt(argv[4]));
  return out;
}
ConsoleMethodNumberArguments(SimObject, nnaPair, 2, 4);

namespace {

class NativeNumberArguments : public ScriptPathsTest
{
protected:
  void SetUp() override
  {
    ScriptPathsTest::SetUp();
    make<SimObject>("NnaObj");
  }
};

// Each argument expression, evaluated in a function whose parameters are numbers and texts, reaches the marked
// method as the value its text gives the unmarked one.
TEST_F(NativeNumberArguments, ReadAsTheTextReads)
{
  struct Arg
  {
    const char* expression;
    const char* value;
  };
  const Arg args[] = {
      {"0", "0"},
      {"7", "7"},
      {"-3", "-3"},
      {"%v", "41"},
      {"-%v", "-41"},
      {"%v + 1", "42"},
      {"%v - 41", "0"},
      {"%v * 1000", "41000"},
      {"%v * 24390", "999990"},       // six digits
      {"%v * 243902", "9"},           // a product's text past six digits is "9.99998e+06"
      {"%v * 243903", "1"},
      {"%v * -24390", "-999990"},
      {"%v * -24391", "-1"},
      {"%big", "12345678"},
      {"%f", "2"},                    // "2.5"
      {"%f * 2", "5"},
      {"%f * 0.2", "0"},              // "0.5"
      {"%s", "12"},                   // "12abc"
      {"%hex", "0"},                  // "0x10"
      {"\"0x10\"", "0"},
      {"1.9", "1"},
      {"\" 12\"", "12"},
      {"\"\"", "0"},
      {"\"abc\"", "0"},
      {"\"+5\"", "5"},
      {"\"-0\"", "0"},
      {"\"007\"", "7"},
      {"\"1e3\"", "1"},
      {"99999999999", "1215752191"},  // the literal keeps its low 32 bits
      {"-99999999999", "-1"},         // its negation is "-1e+11"
      {"\"99999999999\"", "2147483647"},
      {"\"-99999999999\"", "-2147483648"},
      {"%v @ \"\"", "41"},
      {"%v SPC %v", "41"},
      {"%v $= 41", "1"},
      {"%v < 3", "0"},
      {"NnaObj.nnaPlain(%v)", "41"},
  };
  std::vector<Case> cases;
  std::vector<std::string> scripts;
  for (const Arg& arg : args) {
    scripts.push_back(std::string("function nnaCase(%v, %f, %s, %big, %hex) { return NnaObj.nnaMarked(") +
                      arg.expression + ") @ \",\" @ NnaObj.nnaPlain(" + arg.expression +
                      "); } return nnaCase(41, 2.5, \"12abc\", 12345678, \"0x10\");");
  }
  std::vector<std::string> expected;
  for (const Arg& arg : args)
    expected.push_back(std::string(arg.value) + "," + arg.value);
  for (size_t i = 0; i < scripts.size(); i++)
    cases.push_back({scripts[i].c_str(), expected[i].c_str()});
  expectOnBothPaths(cases);

  // Texts given by the host read the same.
  EXPECT_EQ(callMethod(Sim::findObject("NnaObj"), "nnaMarked", "0x10"), "0");
  EXPECT_EQ(callMethod(Sim::findObject("NnaObj"), "nnaMarked", "-17"), "-17");
  EXPECT_EQ(callMethod(Sim::findObject("NnaObj"), "nnaMarked", " 8x"), "8");
}

// Numbers in a loop, several marked arguments in one call, the text between them, and marked methods called
// inside a marked method's run: each call reads its own arguments.
TEST_F(NativeNumberArguments, LoopsPairsAndNestedCalls)
{
  eval("function nnaLoop() { %r = \"\"; for (%i = -2; %i < 3; %i++) %r = %r @ NnaObj.nnaMarked(%i) @ \" \";"
       "  return %r; }"
       "function nnaPairs(%a) { return NnaObj.nnaPair(%a, %a + 1, %a * 2); }"
       "function nnaInner(%n) { $nnaInner = NnaObj.nnaMarked(%n + 1) @ \"/\" @ NnaObj.nnaPair(%n, \"t\", %n - 1); }"
       "function nnaOuter(%n) { return NnaObj.nnaMarked(%n * 2, \"nnaInner(4);\") @ \" \" @ $nnaInner; }"
       "function nnaDeep(%n) { return NnaObj.nnaMarked(%n, \"$nnaDeep = nnaOuter(\" @ %n + 10 @ \");\")"
       "  @ \" \" @ $nnaDeep; }");
  expectOnBothPaths({
      {"return nnaLoop();", "-2 -1 0 1 2 "},
      {"return nnaPairs(5);", "5|6|10"},
      {"return nnaPairs(-5);", "-5|-4|-10"},
      {"return NnaObj.nnaPair(1, 2, 3);", "1|2|3"},
      {"return nnaOuter(3);", "6 5/4|t|3"},
      {"return nnaDeep(7);", "7 34 5/4|t|3"},
      // too few or too many arguments: refused as before, and the next call reads its own
      {"NnaObj.nnaPair(1, 2); return NnaObj.nnaMarked(3);", "3"},
      {"NnaObj.nnaMarked(1, 2, 3); return NnaObj.nnaMarked(4);", "4"},
  });
  EXPECT_EQ(Con::gNativeNumbers, nullptr);
}

} // namespace
