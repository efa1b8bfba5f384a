// The bookkeeping around every script call: call frames taken from and returned to the frame pool, and the
// string stack's argument frames. Every case runs with the interpreter's fast paths on and off.
#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "consoleTestSupport.h"
#include "scriptPathsTestSupport.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Frames pushed and popped around a full pool and a stack whose storage must grow while pooled frames wait: each
// push gives the new top of stack, named as asked and empty of what its last user left.
TEST(CallFrames, PooledFramesAcrossPoolLimitAndStackGrowth)
{
  ConsoleTest::ensureConsole();
  const StringTableEntry name = StringTable::insert("cbFrame");
  const StringTableEntry var = StringTable::insert("%cbVar");
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    {
      EvalState state;
      for (U32 round = 0; round < 3; round++) {
        // deeper than the pool holds, so that some frames are freed on the way back
        for (U32 i = 0; i < 100; i++) {
          VariableDictionary* frame = state.pushCallFrame(name, nullptr);
          ASSERT_EQ(frame, state.stack.last()) << fast;
          EXPECT_EQ(frame->scopeName, name) << fast;
          EXPECT_EQ(frame->lookup(var), nullptr) << fast << " depth " << i;
          frame->setVariable(var, "left");
        }
        // shared frames fill the stack's storage; the next pooled frames need it to grow
        for (U32 i = 0; i < 40; i++)
          state.pushFrameRef(S32(i));
        for (U32 i = 0; i < 40; i++) {
          VariableDictionary* frame = state.pushCallFrame(nullptr, nullptr);
          ASSERT_EQ(frame, state.stack.last()) << fast;
          EXPECT_EQ(frame->scopeName, nullptr) << fast;
          EXPECT_EQ(frame->lookup(var), nullptr) << fast;
          frame->setVariable(var, "left");
        }
        EXPECT_EQ(state.stack.size(), 180u) << fast;
        // the shared frames see the variables of the frames they were made from
        EXPECT_STREQ(state.stack[100]->getVariable(var), "left") << fast;
        while (state.stack.size())
          state.popFrame();
      }
    }
  }
  gScriptFastPaths = true;
}

// The argument vector of a call: the values pushed since the innermost frame, at most MaxArgs of them, and the
// frame popped afterwards when asked.
TEST(StringStackFrames, ArgumentVectors)
{
  StringStack stack;
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    for (U32 pushed : {0u, 1u, 2u, 3u, 5u, 20u, 21u, 25u}) {
      stack.setStringValue("outer");
      ASSERT_TRUE(stack.advanceChar(0));
      const StringStack::Mark before = stack.mark();
      ASSERT_TRUE(stack.pushFrame());
      for (U32 i = 0; i < pushed; i++) {
        stack.setIntValue(S32(i * 7));
        ASSERT_TRUE(stack.advanceChar(0));
      }
      U32 argc = 0;
      const char* argv[StringStack::MaxArgs + 1] = {};
      stack.getArgcArgv("fn", &argc, argv, true);
      const U32 expected = pushed < U32(StringStack::MaxArgs) ? pushed : U32(StringStack::MaxArgs);
      ASSERT_EQ(argc, expected + 1) << pushed;
      EXPECT_STREQ(argv[0], "fn");
      for (U32 i = 0; i < expected; i++)
        EXPECT_EQ(std::string(argv[i + 1]), std::to_string(i * 7)) << pushed << " " << i << " " << fast;
      // the frame is gone: the stack is where it was before the frame was pushed
      const StringStack::Mark after = stack.mark();
      EXPECT_EQ(after.start, before.start);
      EXPECT_EQ(after.startStackSize, before.startStackSize);
      EXPECT_EQ(after.numFrames, before.numFrames);
      stack.rewind();
      EXPECT_STREQ(stack.getStringValue(), "outer");
    }
  }
  gScriptFastPaths = true;
}

// Values pushed with no frame at all are the arguments from the bottom of the stack; frames and starts are refused
// (changing nothing) once either count reaches MaxStackDepth.
TEST(StringStackFrames, NoFrameAndDepthLimits)
{
  {
    StringStack stack;
    for (const char* value : {"a", "bc"}) {
      stack.setStringValue(value);
      ASSERT_TRUE(stack.advanceChar(0));
    }
    U32 argc = 0;
    const char* argv[StringStack::MaxArgs + 1] = {};
    stack.getArgcArgv("fn", &argc, argv, false);
    ASSERT_EQ(argc, 3u);
    EXPECT_STREQ(argv[1], "a");
    EXPECT_STREQ(argv[2], "bc");
  }
  for (U32 starts : {0u, 1000u, 1023u, 1024u}) {
    StringStack stack;
    for (U32 i = 0; i < starts; i++)
      ASSERT_TRUE(stack.advance());
    U32 frames = 0;
    while (stack.pushFrame())
      frames++;
    EXPECT_EQ(frames, StringStack::MaxStackDepth - starts) << starts;
    const StringStack::Mark full = stack.mark();
    EXPECT_FALSE(stack.advance());
    EXPECT_EQ(stack.mark().startStackSize, full.startStackSize);
    for (U32 i = 0; i < frames; i++)
      stack.popFrame();
    EXPECT_EQ(stack.mark().numFrames, 0u);
    EXPECT_EQ(stack.mark().startStackSize, starts);
  }
  {
    // frames whose own starts were taken back: the frame count reaches the limit first
    StringStack stack;
    for (U32 i = 0; i < StringStack::MaxStackDepth; i++) {
      ASSERT_TRUE(stack.pushFrame()) << i;
      stack.rewind();
    }
    EXPECT_FALSE(stack.pushFrame());
    EXPECT_EQ(stack.mark().numFrames, U32(StringStack::MaxStackDepth));
    EXPECT_EQ(stack.mark().startStackSize, 0u);
  }
}

// A function's whole-number result left without its text: it comes down through the frame's pop as the number,
// its text is what setIntValue writes once something settles it (also after it waited below a frame that a
// damaged file rewinds over), and anything written over it drops it.
TEST(StringStackFrames, ResultNumberWithoutText)
{
  gScriptFastPaths = true;
  for (S32 value : {0, 7, -1, 10, 99, 12345, -999999, 999999, 1234567}) {
    const std::string text = std::to_string(value);
    StringStack stack;
    stack.setStringValue("outer");
    ASSERT_TRUE(stack.advanceChar(0));
    const StringStack::Mark before = stack.mark();
    ASSERT_TRUE(stack.pushFrame());
    stack.setIntValue(3);
    ASSERT_TRUE(stack.advanceChar(0));
    ASSERT_TRUE(stack.deferNumber(value));
    S32 number = 0;
    ASSERT_TRUE(stack.deferredNumber(number));
    EXPECT_EQ(number, value);
    number = 0;
    ASSERT_TRUE(stack.popFrameKeepingNumber(number));
    EXPECT_EQ(number, value);
    EXPECT_EQ(stack.mark().start, before.start);
    EXPECT_EQ(stack.mark().numFrames, before.numFrames);
    stack.settle();
    EXPECT_EQ(std::string(stack.getStringValue()), text);
    EXPECT_EQ(stack.getLength(), text.size());
    S32 known = 0;
    EXPECT_TRUE(stack.knownNumber(stack.getStringValue(), known) && known == value) << value;
    EXPECT_FALSE(stack.deferredNumber(number));
    EXPECT_FALSE(stack.popFrameKeepingNumber(number)); // written: a pop no longer carries it

    // waiting below a frame, its text is written by a rewind over the frame's start
    ASSERT_TRUE(stack.deferNumber(value));
    ASSERT_TRUE(stack.pushFrame());
    stack.setStringValue("inner");
    stack.rewind();
    EXPECT_EQ(std::string(stack.getStringValue()), text);
    EXPECT_EQ(stack.getLength(), text.size());

    // the readers out of the loop write it; whatever replaces it drops it
    ASSERT_TRUE(stack.deferNumber(value));
    EXPECT_EQ(std::string(stack.getSTValue()), text);
    ASSERT_TRUE(stack.deferNumber(value));
    stack.setStringValue("x");
    EXPECT_FALSE(stack.deferredNumber(number));
    stack.settle();
    EXPECT_STREQ(stack.getStringValue(), "x");
    ASSERT_TRUE(stack.deferNumber(value));
    stack.popFrame();
    EXPECT_FALSE(stack.deferredNumber(number));
  }
}

// Numbers written at every place up to the end of the buffer (so that some writes must grow it first) read back
// as the same texts on both paths, and only whole numbers written by the fast paths are known as numbers.
TEST(StringStackFrames, NumbersWrittenNearTheBufferEnd)
{
  struct Written
  {
    F64 value;
    bool isFloat;
    const char* text;
    bool known;
  } writes[] = {
      {0, false, "0", true},           {9, false, "9", true},
      {10, false, "10", true},         {0, true, "0", true},
      {9, true, "9", true},            {-1, true, "-1", true},
      {5, false, "5", true},           {-5, false, "-5", true},
      {1234567, false, "1234567", true}, {-123456, false, "-123456", true},
      {12345678, false, "12345678", false}, {5, true, "5", true},
      {-999999, true, "-999999", true}, {0.5, true, "0.5", false},
      {-0.0, true, "-0", false},       {1000000, true, "1e+06", false},
      {999999, true, "999999", true},  {-1000000, true, "-1e+06", false},
      {3e9, true, "3e+09", false},     {-2147483648.0, true, "-2.14748e+09", false},
      {std::numeric_limits<F64>::quiet_NaN(), true, "nan", false},
  };
  for (bool fast : {true, false}) {
    gScriptFastPaths = fast;
    for (const Written& w : writes) {
      StringStack stack;
      const std::string filler(StringStack::InitialBufferSize - 48, 'x');
      stack.setStringValue(filler.c_str());
      ASSERT_TRUE(stack.advance());
      for (U32 step = 0; step < 48; step++) {
        if (w.isFloat)
          stack.setFloatValue(w.value);
        else
          stack.setIntValue(S32(w.value));
        EXPECT_STREQ(stack.getStringValue(), w.text) << step << (fast ? " fast" : " plain");
        EXPECT_EQ(stack.getLength(), U32(std::strlen(w.text)));
        S32 number = 0;
        EXPECT_EQ(stack.knownNumber(stack.getStringValue(), number), fast && w.known) << w.text << " " << step;
        if (fast && w.known) {
          EXPECT_EQ(number, S32(w.value));
        }
        stack.setStringValue("y");
        ASSERT_TRUE(stack.advance());
      }
    }
  }
  gScriptFastPaths = true;
}

// A noted number is known only while its text and terminator are unchanged; the bytes after the terminator may
// change (the next value is written there). Every length from 1 to 7 characters: the note's mask covers exactly
// the text and its terminator.
TEST(StringStackFrames, NumberNotesCoverTextAndTerminator)
{
  StringStack stack;
  for (S32 value : {0, 7, 9, -7, 10, 42, -42, 999, -9999, 12345, -12345, 999999, -999999, 1234567}) {
    stack.setIntValue(value);
    char* text = const_cast<char*>(stack.getStringValue());
    const U32 len = stack.getLength();
    S32 number = 0;
    ASSERT_TRUE(stack.knownNumber(text, number)) << value;
    EXPECT_EQ(number, value);
    if (len < 7) {
      text[len + 1] = 'z';
      EXPECT_TRUE(stack.knownNumber(text, number)) << value;
    }
    text[len] = '0';
    EXPECT_FALSE(stack.knownNumber(text, number)) << value;
    text[len] = 0;
    text[len - 1] = text[len - 1] == '1' ? '2' : '1';
    EXPECT_FALSE(stack.knownNumber(text, number)) << value;
    EXPECT_FALSE(stack.knownNumber(text + 1, number)) << value;
  }
}

// The digit writers take numbers below a million from the front by fixed-point steps whose rounding must never
// reach a digit: every one of them, both signs, written as "%d" writes them, by formatDecimal and (for texts of up
// to seven characters) shortDecimalWord; longer numbers around every length.
TEST(StringStackFrames, DecimalDigitsLikePrintf)
{
  std::vector<S64> values;
  for (S64 v = 0; v <= 1000100; v++)
    values.push_back(v);
  for (S64 power = 1000000; power <= 1000000000; power *= 10)
    for (S64 v : {power - 1, power, power + 1, 2 * power - 1, 9 * power + 99, power + power / 10 + 7})
      values.push_back(v);
  values.push_back(S64(S32_MAX));
  values.push_back(-S64(S32_MIN));
  char expected[24], actual[24];
  for (S64 v : values) {
    for (S64 n : {v, -v}) {
      if (n > S32_MAX || n < S32_MIN)
        continue;
      std::snprintf(expected, sizeof(expected), "%d", S32(n));
      std::memset(actual, 'x', sizeof(actual));
      const char* end = ScriptNumbers::formatDecimal(actual, S32(n));
      ASSERT_STREQ(actual, expected);
      ASSERT_EQ(end, actual + std::strlen(expected)) << expected;
      if (!ScriptNumbers::isShortDecimal(S32(n)))
        continue;
      U64 word = ~0ull;
      const U32 length = ScriptNumbers::shortDecimalWord(S32(n), word);
      std::memset(actual, 0, sizeof(actual));
      std::memcpy(actual, &word, 8);
      ASSERT_STREQ(actual, expected);
      ASSERT_EQ(length, U32(std::strlen(expected))) << expected;
    }
  }
}

// A function's result that is the number just written, unchanged, comes down to the caller's place as that number
// (text, length and note); a changed or other text is refused with nothing changed.
TEST(StringStackFrames, NumberResultsComeDownWithTheirNote)
{
  gScriptFastPaths = true;
  struct Result
  {
    F64 value;
    bool isFloat;
    const char* text;
  } results[] = {{0, false, "0"},       {7, false, "7"},         {42, false, "42"},  {-5, false, "-5"},
                 {999999, false, "999999"}, {-999999, false, "-999999"}, {1234567, false, "1234567"},
                 {5, true, "5"},         {-123, true, "-123"}};
  for (const Result& r : results) {
    for (int change : {0, 1, 2}) {
      StringStack stack;
      stack.setStringValue("caller's value, longer than a word");
      ASSERT_TRUE(stack.pushFrame());
      // the callee's result, on its part of the stack
      if (r.isFloat)
        stack.setFloatValue(r.value);
      else
        stack.setIntValue(S32(r.value));
      char* result = const_cast<char*>(stack.getStringValue());
      if (change == 1)
        result[0] = result[0] == '1' ? '2' : '1'; // the text changed after it was written
      stack.popFrame();
      const StringStack::Mark before = stack.mark();
      S32 number = 12345;
      const bool taken = stack.setNumberFromAbove(change == 2 ? result + 1 : result, number);
      if (change != 0) {
        EXPECT_FALSE(taken) << r.text << " " << change;
        EXPECT_EQ(stack.mark().len, before.len);
        EXPECT_EQ(number, 12345);
        EXPECT_EQ(std::string(stack.getStringValue()).substr(0, 8), "caller's");
        continue;
      }
      ASSERT_TRUE(taken) << r.text;
      EXPECT_EQ(number, S32(r.value));
      EXPECT_STREQ(stack.getStringValue(), r.text);
      EXPECT_EQ(stack.getLength(), U32(std::strlen(r.text)));
      // the note came along: the copy is known as the number, the old place is not
      S32 again = 0;
      EXPECT_TRUE(stack.knownNumber(stack.getStringValue(), again)) << r.text;
      EXPECT_EQ(again, S32(r.value));
      EXPECT_FALSE(stack.knownNumber(result, again)) << r.text;
    }
  }
}

class CallBookkeepingTest : public ScriptPathsTest
{
};

// Recursion deeper than the frame pool, then shallower calls with other names and argument counts: every
// activation sees its own arguments.
TEST_F(CallBookkeepingTest, DeepRecursionAroundThePool)
{
  eval("function cbSum(%n) { if (%n <= 0) return 0; return cbSum(%n - 1) + %n; }"
       "function cbPair(%a, %b) { if (%a <= 0) return %b; return cbPair(%a - 1, %b @ %a); }"
       "function cbLocal(%n) { %m = %n * 2; if (%n <= 0) return %m; return cbLocal(%n - 1) + %m; }");
  expectOnBothPaths({
      {"return cbSum(100);", "5050"},
      {"return cbSum(150) @ \"|\" @ cbSum(3);", "11325|6"},
      {"return strlen(cbPair(70, \"x\")) @ \"|\" @ cbPair(12, \"x\");", "132|x121110987654321"},
      {"cbSum(90); return cbPair(2, \"y\") @ cbSum(2) @ cbPair(0);", "y213"},
      {"return cbLocal(80) @ \"|\" @ cbSum(80);", "6480|3240"},
  });
}

} // namespace
