/*
 * Checks the process-level calls of the platform layer: recording a quit request, breaking into a
 * debugger, writing debug text and exiting at once.
 */
#include "platform/platformProcess.h"

#include <gtest/gtest.h>

TEST(Process, QuitRequestIsRecorded)
{
  // The request is process-wide state, so one left by another test has to be cleared first.
  Platform::clearQuitRequest();
  EXPECT_FALSE(Platform::isQuitRequested());
  Platform::postQuitMessage(3);
  EXPECT_TRUE(Platform::isQuitRequested());
  EXPECT_EQ(Platform::getQuitExitCode(), 3);
  Platform::clearQuitRequest();
  EXPECT_FALSE(Platform::isQuitRequested());
}

TEST(Process, DebugBreakWithoutDebuggerGoesOn)
{
  if (Platform::isDebuggerPresent())
    GTEST_SKIP() << "running under a debugger";
  Platform::debugBreak(); // would end the test runner with SIGTRAP if it raised the signal
  SUCCEED();
}

TEST(Process, DebugOutputGoesToStderr)
{
  testing::internal::CaptureStderr();
  Platform::outputDebugString("hello debugger");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "hello debugger\n");
}

TEST(ProcessDeathTest, ForceShutdownExitsWithCode)
{
  // The exit happens in a child process, so the test runner survives it.
  EXPECT_EXIT(Platform::forceShutdown(7), testing::ExitedWithCode(7), "");
}
