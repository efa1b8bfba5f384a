// The remote script debugger over a real connection on 127.0.0.1. A client thread speaks the protocol while the
// main thread runs scripts; a stopped script waits inside the debugger until the client lets it go on.
#include "console/telnetDebugger.h"

#include "console/codeBlock.h"
#include "console/simTestSupport.h"
#include "platform/gameInterface.h"
#include "platform/netTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps the console lines the debugger posts for evaluation.
class ConsoleLineGame : public GameInterface
{
public:
  ConsoleLineGame() : mPrevious(gGame) {}
  ~ConsoleLineGame() override { gGame = mPrevious; }
  void processConsoleEvent(const ConsoleEvent* e) override { lines.push_back(e->data); }
  std::vector<std::string> lines;

private:
  GameInterface* mPrevious;
};

// One step of a scripted client: send a line (when not empty), then read up to the line that begins with expect
// (when not empty) and keep it. COUT lines and other unasked lines on the way are passed over.
struct Step
{
  std::string send;
  std::string expect;
};

class TelnetDebuggerTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    Net::init();
    TelnetDebugger::create();
    mPort = NetTest::freeLoopbackPort();
    TelDebugger->setDebugParameters(mPort, "secret", false);
    ASSERT_NE(TelDebugger->getServerSocket(), InvalidSocket);
  }
  void TearDown() override
  {
    if (mThread.joinable())
      mThread.join();
    mClient.reset();
    TelnetDebugger::destroy();
    EXPECT_FALSE(gDebuggerReportsCalls);
    Net::shutdown();
    SimTest::TearDown();
  }

  // Runs the debugger's main-loop step until done() holds; false when it never did.
  static bool pump(const std::function<bool()>& done)
  {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp)
        return false;
      TelDebugger->process();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // A client that has connected and given the right password.
  void login()
  {
    mClient = std::make_unique<NetTest::Client>(mPort);
    ASSERT_TRUE(mClient->connected());
    ASSERT_TRUE(pump([] { return TelDebugger->getState() == TelnetDebugger::PasswordTry; }));
    ASSERT_TRUE(mClient->send("secret\r\n"));
    ASSERT_TRUE(pump([] { return TelDebugger->getState() == TelnetDebugger::Connected; }));
    ASSERT_EQ(mClient->readLine(), "PASS Connected.");
  }

  // Starts the scripted client on its own thread. The steps before readyAfter are taken while the main thread
  // pumps the debugger (they set breakpoints before a script runs); the rest while the script runs.
  void startClient(std::vector<Step> steps, size_t readyAfter)
  {
    mReady = false;
    mReplies.clear();
    mSkipped.clear();
    mThread = std::thread([this, steps = std::move(steps), readyAfter] {
      for (size_t i = 0; i < steps.size(); ++i) {
        if (i == readyAfter)
          mReady = true;
        if (!steps[i].send.empty())
          mClient->send(steps[i].send + "\r\n");
        if (!steps[i].expect.empty())
          mReplies.push_back(mClient->readLineStartingWith(steps[i].expect, &mSkipped));
      }
      // Closing ends a stop the steps did not expect, so a failing test cannot hold the program.
      mClient->close();
      mReady = true;
    });
    ASSERT_TRUE(pump([this] { return mReady.load(); }));
  }
  std::vector<std::string> finishClient()
  {
    mThread.join();
    return mReplies;
  }

  // Runs a script file as exec does (a named code block).
  static std::string run(const char* text, const char* fileName)
  {
    return Con::evaluate(text, false, fileName);
  }

  U16 mPort = 0;
  std::unique_ptr<NetTest::Client> mClient;
  std::thread mThread;
  std::atomic<bool> mReady{false};
  std::vector<std::string> mReplies;
  std::vector<std::string> mSkipped; ///< lines passed over while looking for an expected one
};

// Line numbers matter below: each script is written one statement per line.
const char* const kStepScript =
    "// stepping test\n"                 // 1
    "function dbgInner(%a)\n"            // 2
    "{\n"                                // 3
    "   %b = %a * 2;\n"                  // 4
    "   return %b;\n"                    // 5
    "}\n"                                // 6
    "function dbgOuter(%x)\n"            // 7
    "{\n"                                // 8
    "   %y = dbgInner(%x);\n"            // 9
    "   %z = %y + 1;\n"                  // 10
    "   return %z;\n"                    // 11
    "}\n"                                // 12
    "$dbgResult = dbgOuter(5);\n"        // 13
    "$dbgAfter = 1;\n";                  // 14

TEST_F(TelnetDebuggerTest, PasswordsAndASecondClient)
{
  // A wrong password is answered and the connection ends.
  {
    NetTest::Client wrong(mPort);
    ASSERT_TRUE(pump([] { return TelDebugger->getState() == TelnetDebugger::PasswordTry; }));
    ASSERT_TRUE(wrong.send("Secret\r\n"));
    ASSERT_TRUE(pump([] { return TelDebugger->getState() == TelnetDebugger::NotConnected; }));
    EXPECT_EQ(wrong.readLine(), "PASS WrongPassword.");
    EXPECT_EQ(wrong.readLine(), "<closed>");
  }

  // A long password counts whole: its first 32 characters are not enough.
  const std::string longPassword(40, 'k');
  TelDebugger->setDebugParameters(mPort, longPassword.c_str(), false);
  {
    NetTest::Client cut(mPort);
    ASSERT_TRUE(pump([] { return TelDebugger->getState() == TelnetDebugger::PasswordTry; }));
    ASSERT_TRUE(cut.send(longPassword.substr(0, 32) + "\n"));
    ASSERT_TRUE(pump([] { return TelDebugger->getState() == TelnetDebugger::NotConnected; }));
    EXPECT_EQ(cut.readLine(), "PASS WrongPassword.");
  }
  NetTest::Client whole(mPort);
  ASSERT_TRUE(pump([] { return TelDebugger->getState() == TelnetDebugger::PasswordTry; }));
  ASSERT_TRUE(whole.send("\r\n\r\n" + longPassword + "\r\n"));
  ASSERT_TRUE(pump([] { return TelDebugger->getState() == TelnetDebugger::Connected; }));
  EXPECT_EQ(whole.readLine(), "PASS Connected.");
  EXPECT_EQ(call("dbgIsConnected"), "1");
  EXPECT_TRUE(gDebuggerReportsCalls);

  // A second client while one is attached is closed at once; the first stays.
  NetTest::Client second(mPort);
  ASSERT_TRUE(second.connected());
  for (int i = 0; i < 5; ++i)
    TelDebugger->process();
  EXPECT_EQ(second.readToEnd(), "");
  EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::Connected);

  call("dbgDisconnect");
  EXPECT_EQ(call("dbgIsConnected"), "0");
  EXPECT_FALSE(gDebuggerReportsCalls);
  EXPECT_EQ(whole.readLine(), "<closed>");
}

TEST_F(TelnetDebuggerTest, CommandsWithoutAStoppedProgram)
{
  ConsoleLineGame game;
  login();
  // (a file that defines a function stays loaded)
  run("// listed\n\nfunction dbgListed()\n{\n   $dbgListedToo = 1;\n}\ndbgListed();\n", "dbgListed.cs");

  // Console lines reach the client, one COUT line per line of text.
  Con::printf("first\nsecond");
  EXPECT_EQ(mClient->readLine(), "COUT first");
  EXPECT_EQ(mClient->readLine(), "COUT second");

  CodeBlock* block = nullptr;
  for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
    if (walk->name && std::string(walk->name) == "dbgListed.cs")
      block = walk;
  ASSERT_NE(block, nullptr);
  std::string breakList = "BREAKLISTOUT dbgListed.cs " + std::to_string(block->breakListSize / 2);
  for (U32 i = 0; i < block->breakListSize; ++i)
    breakList += " " + std::to_string(block->breakList[i]);

  struct Case
  {
    const char* command;
    std::string reply;
  };
  const Case cases[] = {
      // breakpoints on a loaded file: moved to the next statement line, or dropped
      {"BRKSET dbgListed.cs 1 false 0 true", "BRKMOV dbgListed.cs 1 5"},
      {"BRKSET dbgListed.cs 2 false 0 true", "BRKCLR dbgListed.cs 2"}, // would land on the one at 5
      {"BRKSET dbgListed.cs 9 false 0 true", "BRKCLR dbgListed.cs 9"}, // no statement at or after it
      {"BRKVARSET $x 1 true", "addVariableBreakpoint"},
      {"BRKVARCLR $x", "removeVariableBreakpoint"},
      {"BREAKLIST dbgListed.cs", breakList},
      {"BREAKLIST nosuchfile.cs", "DBGERR No such file!"},
      {"EVAL 7 0 1 + 2", "EVALOUT 7 3"},
      {"EVAL 8 5 $dbgListedToo", "EVALOUT 8 1"}, // a frame beyond the stack is the outermost
      {"EVAL 9 0 \"\"", "EVALOUT 9 \"\""},
      {"BOGUS", "DBGERR Invalid command(BOGUS)!"},
      {"FILELIST extra", "DBGERR Invalid command(FILELIST extra)!"},
      {"BRKSET onlyafile", "DBGERR Invalid command(BRKSET onlyafile)!"},
  };
  std::vector<Step> steps;
  for (const Case& c : cases)
    steps.push_back({c.command, c.reply.substr(0, c.reply.find(' '))});
  // CEVAL posts the text as a console line for the game to evaluate; FILELIST names the loaded files.
  steps.push_back({"CEVAL echo(\"from the client\");", ""});
  steps.push_back({"FILELIST", "FILELISTOUT"});
  startClient(steps, steps.size());
  const std::vector<std::string> replies = finishClient();
  ASSERT_EQ(replies.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(replies[i], cases[i].reply) << cases[i].command;
  EXPECT_NE((" " + replies.back() + " ").find(" dbgListed.cs "), std::string::npos) << replies.back();
  game.processEvents();
  EXPECT_EQ(game.lines, std::vector<std::string>{"echo(\"from the client\");"});
}

TEST_F(TelnetDebuggerTest, BreakpointMovedStepOverAndOut)
{
  // A file name of its own: a file loaded before (an earlier repeat) would bind the breakpoint at once.
  static int runs = 0;
  const std::string file = "dbgStep" + std::to_string(++runs) + ".cs";
  login();
  startClient(
      {
          // set before the file is loaded: bound and moved when it is
          {"BRKSET " + file + " 8 false 0 true", ""},
          {"FILELIST", "FILELISTOUT"},
          {"", "BRKMOV"},
          {"", "BREAK"},
          {"EVAL 7 0 %x", "EVALOUT"},
          {"EVAL 8 1 %x", "EVALOUT"}, // the top-level frame has no %x
          {"STEPOVER", "RUNNING"},
          {"", "BREAK"},
          {"EVAL 9 0 %y", "EVALOUT"},
          {"STEPIN", "RUNNING"},
          {"", "BREAK"},
          {"STEPOUT", "RUNNING"},
          {"", "BREAK"},
          {"CONTINUE", "RUNNING"},
          {"", "COUT stepping done"},
      },
      2);
  run((std::string(kStepScript) + "echo(\"stepping done\");\n").c_str(), file.c_str());
  std::vector<std::string> replies = finishClient();
  ASSERT_FALSE(replies.empty());
  replies.erase(replies.begin()); // the file list
  const std::string outer = " dbgOuter " + file + " 13 <none>";
  const std::vector<std::string> expected = {
      "BRKMOV " + file + " 8 9",
      "BREAK " + file + " 9" + outer,
      "EVALOUT 7 5",
      "EVALOUT 8 \"\"",
      "RUNNING",
      // over the call: the next line of the same function, not inside the callee
      "BREAK " + file + " 10" + outer,
      "EVALOUT 9 10",
      "RUNNING",
      "BREAK " + file + " 11" + outer,
      "RUNNING",
      // out of the function: the caller's next statement
      "BREAK " + file + " 14 <none>",
      "RUNNING",
      "COUT stepping done",
  };
  EXPECT_EQ(replies, expected);
  EXPECT_EQ(Con::getVariable("$dbgResult"), std::string("11"));
  EXPECT_EQ(Con::getVariable("$dbgAfter"), std::string("1"));
}

const char* const kCountScript =
    "function dbgHit(%i)\n"            // 1
    "{\n"                              // 2
    "   $dbgHits = $dbgHits + 1;\n"    // 3
    "}\n"                              // 4
    "for ($n = 0; $n < 7; $n++)\n"     // 5
    "   dbgHit($n);\n"                 // 6
    "echo(\"count done\");\n";         // 7

TEST_F(TelnetDebuggerTest, PassCountsConditionsAndOneShotBreakpoints)
{
  struct Case
  {
    const char* breakpoint; // BRKSET's arguments after the file and line
    std::vector<std::string> stops;
  };
  const Case cases[] = {
      {"false 3 true", {"2", "5"}}, // every third hit, counting again from 0
      {"false 0 %i == 4", {"4"}},   // only when the condition holds
      {"true 0 true", {"0"}},       // removed at its first stop
      {"false 2 %i > 2", {"4", "6"}},
  };
  for (const Case& c : cases) {
    login();
    std::vector<Step> steps = {{std::string("BRKSET dbgCount.cs 3 ") + c.breakpoint, ""}, {"FILELIST", "FILELISTOUT"}};
    for (size_t i = 0; i < c.stops.size(); ++i) {
      steps.push_back({"", "BREAK"});
      steps.push_back({"EVAL " + std::to_string(i) + " 0 %i", "EVALOUT"});
      steps.push_back({"CONTINUE", "RUNNING"});
    }
    steps.push_back({"", "COUT count done"});
    startClient(steps, 2);
    Con::setVariable("$dbgHits", "0");
    run(kCountScript, "dbgCount.cs");
    const std::vector<std::string> replies = finishClient();
    std::vector<std::string> seen;
    for (const std::string& reply : replies)
      if (reply.rfind("EVALOUT ", 0) == 0)
        seen.push_back(reply.substr(reply.rfind(' ') + 1));
    EXPECT_EQ(seen, c.stops) << c.breakpoint;
    for (const std::string& line : mSkipped)
      EXPECT_NE(line.rfind("BREAK", 0), 0u) << c.breakpoint << ": unexpected " << line;
    EXPECT_EQ(Con::getVariable("$dbgHits"), std::string("7"));
    ASSERT_TRUE(pump([] { return TelDebugger->getState() == TelnetDebugger::NotConnected; }));
  }
}

// A recursive function of numbers only, whose calls could otherwise run without the interpreter's records: a
// breakpoint set in it before the call stops there on each call that reaches it, with that call's parameter.
const char* const kNumberScript =
    "function dbgFib(%n)\n"                        // 1
    "{\n"                                          // 2
    "   if (%n < 2)\n"                             // 3
    "      return %n;\n"                           // 4
    "   return dbgFib(%n - 1) + dbgFib(%n - 2);\n" // 5
    "}\n"                                          // 6
    "$dbgFibResult = dbgFib(6);\n"                 // 7
    "echo(\"fib done\");\n";                     // 8

TEST_F(TelnetDebuggerTest, BreakpointInRecursiveNumberFunction)
{
  login();
  // dbgFib(6) reaches line 4 with %n == 0 five times
  std::vector<Step> steps = {{"BRKSET dbgFib.cs 4 false 0 %n == 0", ""}, {"FILELIST", "FILELISTOUT"}};
  for (int i = 0; i < 5; ++i) {
    steps.push_back({"", "BREAK"});
    steps.push_back({"EVAL " + std::to_string(i) + " 0 %n", "EVALOUT"});
    steps.push_back({"CONTINUE", "RUNNING"});
  }
  steps.push_back({"", "COUT fib done"});
  startClient(steps, 2);
  run(kNumberScript, "dbgFib.cs");
  std::vector<std::string> values;
  for (const std::string& reply : finishClient())
    if (reply.rfind("EVALOUT ", 0) == 0)
      values.push_back(reply.substr(reply.rfind(' ') + 1));
  EXPECT_EQ(values, std::vector<std::string>(5, "0"));
  for (const std::string& line : mSkipped)
    EXPECT_NE(line.rfind("BREAK", 0), 0u) << "unexpected " << line;
  EXPECT_EQ(Con::getVariable("$dbgFibResult"), std::string("8"));
  ASSERT_TRUE(pump([] { return TelDebugger->getState() == TelnetDebugger::NotConnected; }));
}

TEST_F(TelnetDebuggerTest, ClientLeavingWhileStoppedLetsTheProgramGoOn)
{
  login();
  // The client stops the program, asks to stop at the next statement and goes away.
  startClient({{"BRKSET dbgCount.cs 3 false 0 true", ""}, {"FILELIST", "FILELISTOUT"}, {"", "BREAK"}}, 2);
  Con::setVariable("$dbgHits", "0");
  run(kCountScript, "dbgCount.cs");
  finishClient();
  EXPECT_EQ(Con::getVariable("$dbgHits"), std::string("7"));
  EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::NotConnected);
  EXPECT_FALSE(TelDebugger->isPaused());

  // Nothing is left in the code: the next run neither stops nor reports.
  run(kCountScript, "dbgCount.cs");
  EXPECT_EQ(Con::getVariable("$dbgHits"), std::string("14"));
}

TEST_F(TelnetDebuggerTest, OverlongLinesEndTheConnection)
{
  login();
  ASSERT_TRUE(mClient->send(std::string(3000, 'a')));
  ASSERT_TRUE(pump([] { return TelDebugger->getState() == TelnetDebugger::NotConnected; }));
  EXPECT_EQ(mClient->readLine(), "<closed>");

  // A line that fills the buffer exactly, its end included, is still a line.
  login();
  const std::string word(2036, 'b');
  startClient({{"EVAL 1 0 \"" + word + "\"", "EVALOUT"}}, 1);
  EXPECT_EQ(finishClient(), std::vector<std::string>{"EVALOUT 1 " + word});
}

TEST_F(TelnetDebuggerTest, WaitingForTheClient)
{
  // Without a port there is nobody to wait for.
  TelDebugger->setDebugParameters(0, "secret", true);
  EXPECT_EQ(TelDebugger->getServerSocket(), InvalidSocket);

  const U16 port = NetTest::freeLoopbackPort();
  std::vector<std::string> heard;
  std::thread client([&] {
    // the debugger starts listening inside the call below: try until it does
    std::unique_ptr<NetTest::Client> c;
    for (int attempt = 0; attempt < 2000; ++attempt) {
      c = std::make_unique<NetTest::Client>(port);
      if (c->connected())
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    c->send("secret\n");
    heard.push_back(c->readLine());
    c->send("CONTINUE\n");
    heard.push_back(c->readLine()); // the held program goes on without a reply: then the test closes it
  });
  TelDebugger->setDebugParameters(port, "secret", true);
  EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::Connected);
  TelDebugger->disconnect();
  client.join();
  EXPECT_EQ(heard, (std::vector<std::string>{"PASS Connected.", "<closed>"}));
}

} // namespace
