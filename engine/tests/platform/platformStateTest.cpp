/*
 * Feeds a pipe to the stdin console, posts a quit request and raises alerts in headless mode, then
 * checks what comes out. In the first two tests the platform step turns outside input into queued
 * events, and console lines reach the game object when processEvents runs. The third test installs
 * an alert box that counts its calls, to show that headless alerts bypass it.
 */
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platform/platformState.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

class LineGame : public GameInterface
{
public:
  LineGame() : mPrevious(gGame) {}
  ~LineGame() override { gGame = mPrevious; }
  void processConsoleEvent(const ConsoleEvent* e) override { lines.push_back(e->data); }
  std::vector<std::string> lines;

private:
  GameInterface* mPrevious;
};

} // namespace

TEST(StdinConsole, CompleteLinesBecomeConsoleEvents)
{
  LineGame game;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  StdinConsole::setInputDescriptor(fds[0]);

  // One write carries two finished lines, an empty one and a fragment. The carriage return before
  // a newline is dropped, and "part" is held back until its newline arrives.
  const std::string first = "echo(1);\nfoo();\r\n\npart";
  ASSERT_EQ(write(fds[1], first.data(), first.size()), ssize_t(first.size()));
  StdinConsole::process();
  game.processEvents();
  EXPECT_EQ(game.lines, (std::vector<std::string>{"echo(1);", "foo();"})); // empty lines are skipped

  // The rest of a line arrives later; the end of input posts a last line without its newline.
  const std::string second = "ial();\nlast";
  ASSERT_EQ(write(fds[1], second.data(), second.size()), ssize_t(second.size()));
  // With the write end closed a read can report end of input, which lets "last" through without a
  // newline.
  close(fds[1]);
  StdinConsole::process();
  StdinConsole::process();
  game.processEvents();
  EXPECT_EQ(game.lines, (std::vector<std::string>{"echo(1);", "foo();", "partial();", "last"}));

  close(fds[0]);
  StdinConsole::setInputDescriptor(-1);
}

TEST(PlatformQuit, RequestBecomesAQuitEventWithItsExitCode)
{
  LineGame game;
  Platform::processHeadless();
  EXPECT_EQ(game.getPendingEventCount(), 0u);
  Platform::postQuitMessage(7);
  Platform::processHeadless();
  EXPECT_EQ(game.getPendingEventCount(), 1u);
  EXPECT_EQ(game.getExitCode(), 7);
  Platform::processHeadless(); // taken once
  EXPECT_EQ(game.getPendingEventCount(), 1u);
}

TEST(PlatformAlerts, HeadlessAlertsPrintAndTakeTheDefault)
{
  static int boxes = 0;
  Platform::setAlertBox([](Platform::AlertButtons, const char*, const char*) {
    ++boxes;
    // The box would answer false, so a true retry can come only from the headless default.
    return false;
  });
  setenv("VORANT_HEADLESS", "1", 1);
  testing::internal::CaptureStderr();
  Platform::AlertOK("Error", "Something broke.");
  const bool retry = Platform::AlertRetry("Disk", "Try again?");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Error: Something broke.\nDisk: Try again?\n");
  EXPECT_TRUE(retry);
  EXPECT_EQ(boxes, 0);
  Platform::setAlertBox(nullptr);
}
