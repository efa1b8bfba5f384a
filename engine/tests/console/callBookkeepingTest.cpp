// The bookkeeping around every script call: call frames taken from and returned to the frame pool, and the
// string stack's argument frames. Every case runs with the interpreter's fast paths on and off.
#include <gtest/gtest.h>

#include "console/consoleInternal.h"
#include "consoleTestSupport.h"
#include "scriptPathsTestSupport.h"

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
