#include "platform/platformAssert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// A handler whose boxes answer from a script and record what they were shown.
struct ScriptedHandler : PlatformAssert {
  std::vector<bool> boxAnswers;     // answers of displayMessageBox, in order
  bool debuggerReply = false;
  std::vector<std::string> shown;   // "box:<title>|<retry>" and "ask:<title>"
  bool processingDuringBox = false;

  bool displayMessageBox(const char* title, const char* message, bool retry) override
  {
    (void)message;
    processingDuringBox = PlatformAssert::isProcessing();
    shown.push_back(std::string("box:") + title + "|" + (retry ? "retry" : "ok"));
    const bool answer = boxAnswers.empty() ? false : boxAnswers.front();
    if (!boxAnswers.empty())
      boxAnswers.erase(boxAnswers.begin());
    return answer;
  }
  bool askDebugger(const char* title, const char* message) override
  {
    shown.push_back(std::string("ask:") + title);
    lastQuestion = message;
    return debuggerReply;
  }
  std::string lastQuestion;
};

class AssertTest : public testing::Test
{
protected:
  void SetUp() override
  {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("VORANT_HEADLESS", "1", 1);
  }
  void TearDown() override { PlatformAssert::destroy(); }
};

TEST_F(AssertTest, TypeNames)
{
  EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::Unknown), "Unknown");
  EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::Fatal_ISV), "Fatal-ISV");
  EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::Fatal), "Fatal");
  EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::Warning), "Warning");
}

TEST_F(AssertTest, WithoutHandlerWarningsGoOnAndFatalsStop)
{
  bool reached = false;
  AssertWarn(false, "only a warning");
  reached = true;
  EXPECT_TRUE(reached);
  EXPECT_EXIT(AssertFatal(false, "stops here"), testing::ExitedWithCode(1), "");
  EXPECT_EXIT(AssertISV(1 + 1 == 3, "stops here too"), testing::ExitedWithCode(1), "");
}

TEST_F(AssertTest, DefaultHandlerShowsTheBoxAndExits)
{
  PlatformAssert::create();
  EXPECT_EXIT(AssertISV(false, "the message text"), testing::ExitedWithCode(1),
              "Fatal-ISV: \\(.*assertTest.cpp @ [0-9]+\\): the message text");
  // Headless, nobody can answer Retry: plain fatal assertions end the process too.
  EXPECT_EXIT(AssertFatal(false, "fatal text"), testing::ExitedWithCode(1), "Fatal: \\(.*\\): fatal text");
  // Warnings neither show a box nor stop.
  EXPECT_TRUE(PlatformAssert::processAssert(PlatformAssert::Warning, "file.cpp", 3, "warned"));
  EXPECT_FALSE(PlatformAssert::isProcessing());
}

TEST_F(AssertTest, CreateKeepsTheFirstHandler)
{
  auto* first = new ScriptedHandler;
  PlatformAssert::create(first);
  PlatformAssert::create(new ScriptedHandler);  // refused and deleted
  first->boxAnswers = {true};
  EXPECT_FALSE(PlatformAssert::processAssert(PlatformAssert::Fatal, "a.cpp", 1, "x"));
  EXPECT_EQ(first->shown.size(), 2u);
}

// The debugger question is asked once; its answer holds for the rest of the run. Run in a child process so
// that the remembered answer does not leak into other tests. The child's exit code says what went wrong.
TEST_F(AssertTest, RetryAndTheDebuggerQuestion)
{
  auto scenario = [] {
    auto* h = new ScriptedHandler;
    PlatformAssert::create(h);
    h->boxAnswers = {true, true};
    h->debuggerReply = false;
    // Retry: the question is asked (Cancel), no break.
    if (PlatformAssert::processAssert(PlatformAssert::Fatal, "a.cpp", 10, "first"))
      std::_Exit(10);
    if (!h->processingDuringBox || PlatformAssert::isProcessing())
      std::_Exit(11);
    if (h->shown != std::vector<std::string>{"box:Fatal: (a.cpp @ 10)|retry", "ask:Use debugger?"})
      std::_Exit(12);
    if (h->lastQuestion.find("with message\n\nfirst\n\nWould you like to use the debugger?") == std::string::npos)
      std::_Exit(13);
    // Retry again: continues without asking and without a break.
    h->debuggerReply = true;
    if (PlatformAssert::processAssert(PlatformAssert::Fatal, "b.cpp", 20, "second"))
      std::_Exit(14);
    if (h->shown.size() != 3 || h->shown[2] != "box:Fatal: (b.cpp @ 20)|retry")
      std::_Exit(15);
    // Fatal-ISV shows an OK box, whose result ends the process.
    PlatformAssert::processAssert(PlatformAssert::Fatal_ISV, "c.cpp", 30, "third");
    std::_Exit(16);
  };
  EXPECT_EXIT(scenario(), testing::ExitedWithCode(1), "");
}

TEST_F(AssertTest, DebuggerAnswerOkAsksForABreak)
{
  auto scenario = [] {
    auto* h = new ScriptedHandler;
    PlatformAssert::create(h);
    h->boxAnswers = {true, true};
    h->debuggerReply = true;
    const bool first = PlatformAssert::processAssert(PlatformAssert::Fatal, "a.cpp", 1, "m");
    h->debuggerReply = false;
    const bool second = PlatformAssert::processAssert(PlatformAssert::Fatal, "a.cpp", 2, "m");
    std::_Exit(first && second && h->shown.size() == 3 ? 0 : 20);
  };
  EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), "");
}

TEST(FormatTemp, FormatsIntoABufferPerThread)
{
  EXPECT_STREQ(Platform::formatTemp("%s @ %d", "file", 12), "file @ 12");
  const std::string longText(5000, 'x');
  EXPECT_EQ(std::string(Platform::formatTemp("%s", longText.c_str())).size(), 4095u);

  const char* mine = Platform::formatTemp("main %d", 1);
  std::thread([] { Platform::formatTemp("worker %d", 2); }).join();
  EXPECT_STREQ(mine, "main 1");
}

} // namespace
