// Starting programs and the web browser: argument splitting, the wait and its callback, the working directory,
// what a child inherits, and which addresses reach the browser (through a stand-in xdg-open).
#include "platform/platformProcess.h"

#include "console/simBase.h"
#include "console/simTestSupport.h"
#include "platform/platformFiles.h"
#include "platform/tempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExecuteTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    // The callback appends its argument, so one report leaves "1" and a second one would leave
    // "11"; an empty value means that no callback ran.
    Con::evaluate("function onExecuteDone(%ok) { $execDone = $execDone @ %ok; }", false, nullptr);
    Con::setVariable("$execDone", "");
  }
  void TearDown() override
  {
    // Stops a waiter that a test left behind before the base fixture tears down, so that none
    // carries over into the next test.
    Platform::stopExecuteThreads();
    SimTest::TearDown();
  }

  // Advances the object system's clock (its events run) until done() holds; false when it never did.
  static bool waitFor(const std::function<bool()>& done)
  {
    // The limit is real time on a clock that never jumps back, so a child that hangs fails the
    // test after 60 seconds and does not block the run.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp)
        return false;
      // The child needs real time to finish, while the callback needs the object system's clock to
      // move, so each turn gives both.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      Sim::advanceTime(1);
    }
    return true;
  }
};

TEST_F(ExecuteTest, ProgramRunsWithItsArgumentsInItsDirectoryAndIsWaitedFor)
{
  TempDir dir;
  dir.writeFile("record.sh", "pwd > where.txt\nfor a in \"$@\"; do echo \"[$a]\"; done > args.txt\n");
  // Quotes around a whole argument are dropped, quotes inside one keep its space together but stay
  // in the text, and a bare pair gives an empty argument. The shell takes record.sh as its script,
  // found through the working directory, so the loop sees the four arguments after it.
  EXPECT_EQ(call("shellExecute", "/bin/sh", "record.sh \"two words\" plain a\"b c\"d \"\"", dir.path().c_str()), "1");
  ASSERT_TRUE(waitFor([] { return std::string(Con::getVariable("$execDone")) != ""; }));
  EXPECT_EQ(std::string(Con::getVariable("$execDone")), "1");
  EXPECT_EQ(readFile(dir / "args.txt"), "[two words]\n[plain]\n[a\"b c\"d]\n[]\n");
  char real[PATH_MAX];
  // The temporary path may lead through a link, and pwd can print the resolved form, so the
  // resolved path is what gets compared.
  ASSERT_NE(realpath(dir.path().c_str(), real), nullptr);
  EXPECT_EQ(readFile(dir / "where.txt"), std::string(real) + "\n");
  EXPECT_EQ(Platform::getExecuteThreadCount(), 0u); // the waiter is gone once it reported
}

TEST_F(ExecuteTest, ChildrenGetNoEngineDescriptors)
{
  TempDir dir;
  // A descriptor the engine left inheritable, as a library might.
  const int leaked = ::open("/dev/null", O_RDONLY);
  // Descriptors 0 to 2 are the standard streams, which a child has anyway; only a number from 3 up
  // can show a leak.
  ASSERT_GE(leaked, 3);
  // The quotes make the whole script one argument after -c. test leaves status 1 when the
  // descriptor is not open in the child, and cat ends only when its input does, so an input that
  // stayed open would keep the wait below from finishing.
  const std::string script = "-c \"test -e /proc/self/fd/" + std::to_string(leaked) +
                             "; echo $? > fd.txt; cat > stdin.txt\"";
  EXPECT_EQ(call("shellExecute", "/bin/sh", script.c_str(), dir.path().c_str()), "1");
  ASSERT_TRUE(waitFor([] { return std::string(Con::getVariable("$execDone")) != ""; }));
  ::close(leaked);
  EXPECT_EQ(readFile(dir / "fd.txt"), "1\n"); // not open in the child
  EXPECT_EQ(readFile(dir / "stdin.txt"), "");  // its input reads nothing
}

TEST_F(ExecuteTest, NothingStartedNoCallback)
{
  TempDir dir;
  EXPECT_EQ(call("shellExecute", (dir / "missing-program").c_str()), "0");
  EXPECT_EQ(call("shellExecute", "/bin/sh", "-c true", (dir / "missing-directory").c_str()), "0");
  EXPECT_EQ(call("shellExecute"), ""); // wrong argument count
  // Gives a callback that was queued by mistake several chances to run before $execDone is
  // checked.
  for (int i = 0; i < 5; ++i)
    Sim::advanceTime(1);
  EXPECT_EQ(std::string(Con::getVariable("$execDone")), "");
  EXPECT_EQ(Platform::getExecuteThreadCount(), 0u);
  EXPECT_EQ(call("isKoreanBuild"), "0");
}

TEST_F(ExecuteTest, ShutdownStopsWaitersWithoutCallbacks)
{
  // The child sleeps far longer than the next lines take, so its waiter is still there to be
  // counted and stopped.
  EXPECT_EQ(call("shellExecute", "/bin/sleep", "1"), "1");
  EXPECT_EQ(Platform::getExecuteThreadCount(), 1u);
  Platform::stopExecuteThreads();
  EXPECT_EQ(Platform::getExecuteThreadCount(), 0u);
  Sim::advanceTime(1);
  EXPECT_EQ(std::string(Con::getVariable("$execDone")), "");
}

// A stand-in xdg-open on PATH records each address it is given.
class BrowserTest : public ExecuteTest
{
protected:
  void SetUp() override
  {
    ExecuteTest::SetUp();
    // Each argument gets its own bracketed line, so an address split at a space would show as two
    // lines. The log is appended to, so it holds the calls of the whole test in order.
    mDir.writeFile("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done >> \"$VORANT_TEST_OPEN_LOG\"\n");
    ::chmod((mDir / "bin/xdg-open").c_str(), 0755);
    mLog = mDir / "opened.txt";
    const char* path = std::getenv("PATH");
    mSavedPath = path ? path : "";
    ::setenv("PATH", (mDir / "bin:" + mSavedPath).c_str(), 1);
    ::setenv("VORANT_TEST_OPEN_LOG", mLog.c_str(), 1);
    // One test moves into a folder below mDir; teardown goes back while mDir still exists.
    mSavedDirectory = Platform::getCurrentDirectory();
  }
  void TearDown() override
  {
    Platform::setCurrentDirectory(mSavedDirectory.c_str());
    ::setenv("PATH", mSavedPath.c_str(), 1);
    ::unsetenv("VORANT_TEST_OPEN_LOG");
    ExecuteTest::TearDown();
  }
  // The addresses opened so far, once every started stand-in has ended.
  std::string opened()
  {
    waitFor([] { return Platform::getExecuteThreadCount() == 0; });
    return readFile(mLog);
  }

  TempDir mDir;
  std::string mLog, mSavedPath, mSavedDirectory;
};

TEST_F(BrowserTest, AddressesReachTheBrowserAsOneArgument)
{
  mDir.writeFile("site/page.html", "<html></html>");
  Platform::setCurrentDirectory((mDir / "site").c_str());
  struct Case
  {
    const char* address;
    std::string opened;
  };
  // Read back from the platform because its spelling of the directory can differ from mDir's, for
  // instance through a link.
  const std::string here = Platform::getCurrentDirectory();
  const Case cases[] = {
      {"https://example.com/a b?c=1&d=2", "https://example.com/a b?c=1&d=2"},
      {"example.com", "http://example.com"},
      {"page.html", "file://" + here + "/page.html"}, // an existing file
      {"FILE:///tmp/x", "FILE:///tmp/x"},
  };
  std::string expected;
  for (const Case& c : cases) {
    EXPECT_EQ(call("gotoWebPage", c.address), "1") << c.address;
    // The log keeps growing, so the expected text does too: after the second case it must hold the
    // first two lines.
    expected += "[" + c.opened + "]\n";
    EXPECT_EQ(opened(), expected) << c.address;
  }
}

TEST_F(BrowserTest, HostileAddressesAreRefused)
{
  ConsoleCapture capture;
  // The list covers schemes that are not opened, text that starts with a dash and could be read as
  // an option by the program started, and an http address with a line break in it.
  for (const char* address : {"javascript://alert(1)", "ftp://example.com", "--help", "-http://x",
                              "http://x\n--new-window", "ssh://host", "mailto:someone@example.com"}) {
    EXPECT_FALSE(Platform::openWebBrowser(address)) << address;
  }
  EXPECT_EQ(call("gotoWebPage", "javascript://alert(1)"), "0");
  EXPECT_EQ(call("gotoWebPage", std::string(3000, 'a').c_str()), "0"); // too long to open unchanged
  EXPECT_TRUE(capture.contains("refused"));
  EXPECT_FALSE(capture.contains("\n--new-window")); // control characters are not printed either
  EXPECT_EQ(opened(), "");
}

} // namespace
