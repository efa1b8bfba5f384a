// The terminal console driven through a pseudo-terminal the test makes: raw mode while it is on and the
// terminal's settings back afterwards (also when a signal ends the process), the title and prompt, echo, lines
// posted as console events, history, tab completion, backspace over UTF-8, output drawn above the input line,
// the length bound, and no terminal at all.
#include "console/simTestSupport.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/winConsole.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace Con {
bool getStdoutEcho();
}

namespace {

class LineRecorder : public GameInterface
{
public:
  LineRecorder() : mPrevious(gGame) { gGame = this; }
  ~LineRecorder() override { gGame = mPrevious; }
  void processConsoleEvent(const ConsoleEvent* e) override
  {
    lines.push_back(e->data);
    sizes.push_back(e->size);
  }
  std::vector<std::string> lines;
  std::vector<U32> sizes;

private:
  GameInterface* mPrevious;
};

class TerminalConsoleTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    ASSERT_EQ(openpty(&mMaster, &mSlave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(mSlave, &mOriginal), 0);
    // The test's terminal is the controlling terminal of nobody: make this process its foreground group's
    // owner as far as the console's check goes.
    WinConsole::destroy();
    WinConsole::setDescriptors(mSlave, mSlave);
    WinConsole::create();
    Con::setVariable("$Con::Prompt", "% ");
    Con::setVariable("$Con::WindowTitle", "Vorant\x1b]evil");
    mEcho = Con::getStdoutEcho();
  }
  void TearDown() override
  {
    WinConsole::destroy();
    WinConsole::setDescriptors(-1, -1);
    close(mMaster);
    close(mSlave);
    Con::setStdoutEcho(mEcho);
    SimTest::TearDown();
  }

  bool enable()
  {
    WinConsole::enable(true);
    return WinConsole::isTerminalActive();
  }

  /// Types keys and lets the console read them (waiting, at most a few seconds, for the terminal to pass them).
  void type(const std::string& keys)
  {
    ASSERT_EQ(write(mMaster, keys.data(), keys.size()), ssize_t(keys.size()));
    pollfd p = {mSlave, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    WinConsole::process();
    game.processEvents();
  }

  /// What the console wrote to the terminal since the last call.
  std::string screen()
  {
    std::string out;
    char buffer[4096];
    for (;;)
    {
      pollfd p = {mMaster, POLLIN, 0};
      if (poll(&p, 1, out.empty() ? 2000 : 50) != 1)
        break;
      const ssize_t n = read(mMaster, buffer, sizeof(buffer));
      if (n <= 0)
        break;
      out.append(buffer, size_t(n));
    }
    return out;
  }

  int mMaster = -1, mSlave = -1;
  termios mOriginal{};
  bool mEcho = true;
  LineRecorder game;
};

bool sameSettings(const termios& a, const termios& b)
{
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

} // namespace

TEST_F(TerminalConsoleTest, RawWhileOnAndRestoredAfter)
{
  ASSERT_TRUE(enable()) << "a pseudo-terminal is a terminal";
  termios now{};
  ASSERT_EQ(tcgetattr(mSlave, &now), 0);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(now.c_lflag & ISIG, 0u) << "Ctrl+C still interrupts";
  EXPECT_FALSE(Con::getStdoutEcho()) << "lines are printed once, by the console";
  // The title carries no escape of the script's; then the prompt.
  EXPECT_EQ(screen(), "\x1b]0;Vorant]evil\x07% ");

  WinConsole::enable(false);
  ASSERT_EQ(tcgetattr(mSlave, &now), 0);
  EXPECT_TRUE(sameSettings(now, mOriginal));
  EXPECT_EQ(Con::getStdoutEcho(), mEcho);

  // Destroying an enabled console restores the terminal too.
  ASSERT_TRUE(enable());
  WinConsole::destroy();
  ASSERT_EQ(tcgetattr(mSlave, &now), 0);
  EXPECT_TRUE(sameSettings(now, mOriginal));
}

TEST_F(TerminalConsoleTest, ASignalThatEndsTheProcessRestoresTheTerminal)
{
  for (int signal : {SIGTERM, SIGINT})
  {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      WinConsole::enable(true);
      if (!WinConsole::isTerminalActive())
        _exit(3);
      raise(signal);
      _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal) << "the signal still ends the process";
    termios now{};
    ASSERT_EQ(tcgetattr(mSlave, &now), 0);
    EXPECT_TRUE(sameSettings(now, mOriginal)) << strsignal(signal);
  }
}

TEST_F(TerminalConsoleTest, LinesEchoHistoryAndEditing)
{
  ASSERT_TRUE(enable());
  screen();
  Con::evaluate("function zzUniqueCompletion() {}");
  auto erased = [](int characters) {
    std::string s;
    for (int i = 0; i < characters; ++i)
      s += "\b \b";
    return s;
  };

  // Plain lines: the batch is echoed at once, then the prompt comes back.
  type("echo(1);\r");
  EXPECT_EQ(screen(), "echo(1);\r\n% ");
  type("b\r");
  EXPECT_EQ(screen(), "b\r\n% ");

  // History: up shows b, up again the line before, down b again; entered, it is posted again.
  type("\x1b[A");
  EXPECT_EQ(screen(), "b");
  type("\x1b[A");
  EXPECT_EQ(screen(), erased(1) + "echo(1);");
  type("\x1bOB"); // the other form of the down arrow
  EXPECT_EQ(screen(), erased(8) + "b");
  type("\r");
  screen();

  // An empty line is posted too, as a record of size 5.
  type("\r");
  EXPECT_EQ(screen(), "\r\n% ");

  // Tab completes the typed name.
  type("zzUniqueC");
  screen();
  type("\t");
  EXPECT_EQ(screen(), erased(9) + "zzUniqueCompletion");
  type("\r");
  screen();

  // Backspace takes one character, however many bytes it is.
  type("x\xc3\xa9\xe2\x82\xac");
  EXPECT_EQ(screen(), "x\xc3\xa9\xe2\x82\xac");
  type("\x7f\x7f");
  EXPECT_EQ(screen(), erased(2));
  type("\r");
  screen();

  EXPECT_EQ(game.lines, (std::vector<std::string>{"echo(1);", "b", "b", "", "zzUniqueCompletion", "x"}));
  EXPECT_EQ(game.sizes[0], 4u + 8u + 1u);
  EXPECT_EQ(game.sizes[3], 5u);
}

TEST_F(TerminalConsoleTest, OutputGoesAboveTheInputLine)
{
  ASSERT_TRUE(enable());
  screen();
  type("ab");
  EXPECT_EQ(screen(), "ab");
  Con::printf("hello\tworld");
  EXPECT_EQ(screen(), "\r\x1b[Khello^world\r\n% ab");
}

TEST_F(TerminalConsoleTest, InputBeyondTheLineIsDropped)
{
  ASSERT_TRUE(enable());
  screen();
  type(std::string(WinConsole::MaxLineLength - 1, 'x') + "\xe2\x82\xac" + "yz\r");
  screen();
  ASSERT_EQ(game.lines.size(), 1u);
  EXPECT_EQ(game.lines[0], std::string(WinConsole::MaxLineLength - 1, 'x') + "y")
    << "a character that does not fit whole is dropped, and what follows the end";
}

TEST_F(TerminalConsoleTest, NotATerminalLeavesStandardInputAlone)
{
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  WinConsole::destroy();
  WinConsole::setDescriptors(fds[0], fds[1]);
  WinConsole::create();
  WinConsole::enable(true);
  EXPECT_TRUE(WinConsole::isEnabled());
  EXPECT_FALSE(WinConsole::isTerminalActive());
  EXPECT_EQ(Con::getStdoutEcho(), mEcho);
  Con::evaluate("enableWinConsole(false);");
  EXPECT_FALSE(WinConsole::isEnabled());
  close(fds[0]);
  close(fds[1]);
}
