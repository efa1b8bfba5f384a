// Printing, the log buffer and log file, and calls of native console functions by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/consoleTestSupport.h"
#include "platform/platformFiles.h"

using ConsoleTest::Capture;

namespace {

// Written by recordArgs and read by the tests to learn whether, and with what, a native function
// was called. A test that expects no call sets the count to -1 first.
S32 gLastArgc = 0;
std::string gLastArgs;

// The function name is argv[0], so the joined text starts with it: a call with a and b gives
// "conTestRecord,a,b".
void recordArgs(S32 argc, const char** argv)
{
  gLastArgc = argc;
  gLastArgs.clear();
  for (S32 i = 0; i < argc; i++) {
    if (i) gLastArgs += ",";
    gLastArgs += argv[i];
  }
}

} // namespace

// The two numbers are the least and greatest argument count, with the function name included: 2, 2
// means exactly one argument after the name.
ConsoleFunction(conTestEcho, const char*, 2, 2, "conTestEcho(text)")
{
  return argv[1];
}

// Callbacks with a numeric or bool result are read back as text by the tests: 2 and 40 give "42"
// here.
ConsoleFunction(conTestAdd, S32, 3, 3, "conTestAdd(a, b)")
{
  return atoi(argv[1]) + atoi(argv[2]);
}

// Shows that a fraction survives the conversion to text: 3 gives "1.5".
ConsoleFunction(conTestHalf, F32, 2, 2, "conTestHalf(x)")
{
  return F32(atof(argv[1]) / 2.0);
}

ConsoleFunction(conTestIsEmpty, bool, 2, 2, "conTestIsEmpty(text)")
{
  return argv[1][0] == 0;
}

// With 0 as the greatest count there is no upper limit; the tests call this with three and four
// arguments.
ConsoleFunction(conTestRecord, void, 0, 0, "conTestRecord(...)")
{
  recordArgs(argc, argv);
}

// Records its call so that a test can prove the body did not run when the caller is outside of
// tools.
ConsoleToolFunction(conTestToolOnly, void, 1, 1, "conTestToolOnly()")
{
  recordArgs(argc, argv);
}

// Base fixture. The console is set up once per suite and keeps its state between tests, so a test
// that changes variables, frames or echo puts them back itself.
class ConsoleCore : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ConsoleTest::ensureConsole(); }
};

// The level comes from the function used, 0 for printf, 1 for warnf and 2 for errorf. Passing an
// entry type such as Script or Assert leaves it unchanged.
TEST_F(ConsoleCore, LevelsReachConsumersInOrder)
{
  Capture cap;
  Con::printf("plain %d", 1);
  Con::warnf("warn %s", "x");
  Con::errorf("error");
  Con::warnf(ConsoleLogEntry::Script, "script warn");
  Con::errorf(ConsoleLogEntry::Assert, "assert error");
  // A fatal check, because the lines below index into the captured list.
  ASSERT_EQ(cap.get().size(), 5u);
  EXPECT_EQ(cap.get()[0].level, 0);
  EXPECT_EQ(cap.get()[0].text, "plain 1");
  EXPECT_EQ(cap.get()[1].level, 1);
  EXPECT_EQ(cap.get()[1].text, "warn x");
  EXPECT_EQ(cap.get()[2].level, 2);
  EXPECT_EQ(cap.get()[3].level, 1);
  EXPECT_EQ(cap.get()[4].level, 2);
}

TEST_F(ConsoleCore, RemovedConsumerHearsNothing)
{
  // Declared outside the block so that the lines outlive the capture that collected them.
  std::vector<ConsoleTest::Line> before;
  {
    Capture cap;
    Con::printf("heard");
    before = cap.get();
  }
  Capture cap2;
  cap2.clear();
  Con::removeConsumer(nullptr); // removing something never added is harmless
  Con::printf("second");
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(cap2.get().size(), 1u);
}

// Consumers and the buffer see the same print differently: the consumer gets one call with the raw
// text, while the buffer stores two entries with the tab shown as ^.
TEST_F(ConsoleCore, LogBufferSplitsLinesAndReplacesTabs)
{
  Con::cls();
  Capture cap;
  Con::printf("a\tb\nsecond");
  ASSERT_EQ(cap.get().size(), 1u);
  EXPECT_EQ(cap.get()[0].text, "a\tb\nsecond");

  ConsoleLogEntry* entries;
  U32 count;
  // The entries are read under the lock; the buffer is held still until unlockLog.
  Con::getLockLog(entries, count);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(entries[0].mString, "a^b");
  EXPECT_STREQ(entries[1].mString, "second");
  EXPECT_EQ(entries[1].mLevel, ConsoleLogEntry::Normal);

  // While locked, neither printing nor cls changes the buffer.
  Con::printf("while locked");
  Con::cls();
  ConsoleLogEntry* again;
  U32 count2;
  // Locking again while locked is allowed here, and the single unlock below releases it: the cls
  // after it does empty the buffer.
  Con::getLockLog(again, count2);
  EXPECT_EQ(count2, 2u);
  Con::unlockLog();

  Con::cls();
  Con::getLockLog(entries, count);
  Con::unlockLog();
  EXPECT_EQ(count, 0u);
}

TEST_F(ConsoleCore, TraceIndentsByFrameDepth)
{
  Capture cap;
  gEvalState.traceOn = true;
  // Two frames on the stack give an indent of six spaces.
  gEvalState.pushFrame(StringTable::insert("outer"), nullptr);
  gEvalState.pushFrame(StringTable::insert("inner"), nullptr);
  Con::printf("deep");
  // The frames and the trace flag are global, so they are undone before the first check that could
  // end the test early.
  gEvalState.popFrame();
  gEvalState.popFrame();
  gEvalState.traceOn = false;
  ASSERT_EQ(cap.get().size(), 1u);
  EXPECT_EQ(cap.get()[0].text, "      deep");
}

// The buffer size includes the terminator, so one character less than PrintBufferSize gets
// through.
TEST_F(ConsoleCore, LongOutputIsCut)
{
  Capture cap;
  std::string big(10000, 'x');
  Con::printf("%s", big.c_str());
  ASSERT_EQ(cap.get().size(), 1u);
  EXPECT_EQ(cap.get()[0].text.size(), size_t(Con::PrintBufferSize - 1));
}

TEST_F(ConsoleCore, StripColorCodes)
{
  // Hex escapes take in as many hex digits as follow, so literals are split where a letter such as
  // b or c comes next: "\x01b" would be one character. Tab, newline, carriage return and backspace
  // are kept, as is \x12, which lies just past the colour codes.
  struct Case
  {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {std::string("a\x01" "b\x07" "c"), "abc"},
      {std::string("t\tn\nr\rb\b"), std::string("t\tn\nr\rb\b")},
      {std::string("\x0b\x0c\x0e\x0f\x10\x11" "x\x12"), std::string("x\x12")},
      // UTF-8 text stays whole: accented, CJK and four-byte characters, with colour codes between them
      {std::string("caf\xc3\xa9 \x01na\xc3\xafve"), "caf\xc3\xa9 na\xc3\xafve"},
      {std::string("\xe6\x97\xa5\x02\xe6\x9c\xac\xe8\xaa\x9e"), "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
      {std::string("\xf0\x9f\x8e\xae!"), "\xf0\x9f\x8e\xae!"},
      // bytes that are no UTF-8 go: a lone continuation, a cut sequence, overlong and surrogate forms
      {std::string("a\x80" "b\xc3" "c\xe6\x97" "d"), "abcd"},
      {std::string("\xc0\xaf\xe0\x80\xaf\xed\xa0\x80" "x\xf5\x80\x80\x80"), "x"},
  };
  for (const Case& c : cases) {
    // The stripping works in place, hence the copy. The std::string keeps its old length
    // afterwards, so the result is read through c_str() up to the new terminator.
    std::string buf = c.in;
    Con::stripColorCodes(buf.data());
    EXPECT_EQ(std::string(buf.c_str()), c.out) << c.in;
  }
}

// The log buffer keeps the newest lines up to $pref::Con::logBufferSize bytes of text: a program that prints for
// weeks holds a bounded log, and what the on-screen console shows is always the latest.
TEST_F(ConsoleCore, LogBufferKeepsTheNewestLinesUpToItsSize)
{
  // Copied into a std::string because the variable is overwritten below and has to be restored at
  // the end.
  const std::string before = Con::getVariable("$pref::Con::logBufferSize");
  EXPECT_EQ(before, "4194304");
  Con::setStdoutEcho(false);
  struct Case
  {
    const char* limit;
    U32 lines;
    U32 atMostBytes; // text bytes the buffer may hold at the end, 0 for no bound
  };
  // Each bounded case prints far more than fits. With 100, the last lines have 29 characters and a
  // terminator, 30 bytes, so at most three of them stay.
  const Case cases[] = {{"4096", 5000, 4096}, {"65536", 20000, 65536}, {"100", 300, 100}, {"0", 3000, 0}};
  for (const Case& c : cases) {
    // Without this, lines of the previous case would break the numbering and the exact count
    // expected for size 0.
    Con::cls();
    Con::setVariable("$pref::Con::logBufferSize", c.limit);
    for (U32 i = 0; i < c.lines; i++) Con::printf("Got message: churn object %u", i);
    ConsoleLogEntry* entries;
    U32 count;
    Con::getLockLog(entries, count);
    U64 bytes = 0;
    // Starts as false for an empty buffer, so that a log which lost all its lines does not pass.
    bool inOrder = count > 0;
    for (U32 i = 0; i < count; i++) {
      bytes += std::strlen(entries[i].mString) + 1;
      // The kept lines must be the tail of the run: with 3 of 300 left, entries 0 to 2 have to end
      // in 297, 298 and 299.
      inOrder = inOrder && std::string(entries[i].mString) ==
                             "Got message: churn object " + std::to_string(c.lines - count + i);
    }
    Con::unlockLog();
    EXPECT_TRUE(inOrder) << c.limit << ": the newest lines, in order, end with the last one printed";
    if (c.atMostBytes)
      EXPECT_LE(bytes, c.atMostBytes) << c.limit;
    else
      EXPECT_EQ(count, c.lines) << "a size of 0 keeps every line";
  }
  // A line longer than the whole size is still kept, alone.
  Con::cls();
  // "short" fits with 6 bytes, but the next line needs 36. It pushes out the older one and stays
  // although it exceeds the limit by itself.
  Con::setVariable("$pref::Con::logBufferSize", "16");
  Con::printf("short");
  Con::printf("a line longer than the whole buffer");
  ConsoleLogEntry* entries;
  U32 count;
  Con::getLockLog(entries, count);
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(entries[0].mString, "a line longer than the whole buffer");
  Con::unlockLog();
  Con::setVariable("$pref::Con::logBufferSize", before.c_str());
  Con::setStdoutEcho(true);
  Con::cls();
}

// Checks that no line is lost when four threads print at once: 4 x 200 = 800 in both the consumer
// and the buffer. The order between threads is not fixed, so only counts are compared.
TEST_F(ConsoleCore, PrintingFromThreadsIsSafe)
{
  Con::cls();
  Con::setStdoutEcho(false);
  Capture cap;
  std::vector<std::thread> threads;
  // t is captured by value, because the loop goes on changing it while the threads run.
  for (int t = 0; t < 4; t++)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; i++) Con::printf("thread %d line %d", t, i);
    });
  // The joins must come before the capture is read, since the threads still add to it until then.
  for (auto& th : threads) th.join();
  Con::setStdoutEcho(true);
  EXPECT_EQ(cap.get().size(), 800u);
  ConsoleLogEntry* entries;
  U32 count;
  Con::getLockLog(entries, count);
  Con::unlockLog();
  EXPECT_EQ(count, 800u);
  Con::cls();
}

// ---- Log file ----------------------------------------------------------------------------------------------------

class ConsoleLogFile : public ConsoleCore
{
protected:
  // The log is read as console.log in the current directory, so each test moves into a new empty
  // one. Mode 0 at the start means that the next switch-on owes a header.
  void SetUp() override
  {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vorant-conlog-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    mDir = tmpl;
    ASSERT_NE(getcwd(mOldDir, sizeof(mOldDir)), nullptr);
    ASSERT_EQ(chdir(mDir.c_str()), 0);
    Con::setLogMode(0);
  }
  // The order counts: logging stops before the file is deleted, and the directory is left and
  // emptied before rmdir, which refuses a directory with content.
  void TearDown() override
  {
    Con::setLogMode(0);
    std::remove((mDir + "/console.log").c_str());
    EXPECT_EQ(chdir(mOldDir), 0);
    rmdir(mDir.c_str());
  }
  static std::string readLog()
  {
    // Binary mode keeps the \r\n pairs as written, which the tests compare byte by byte.
    std::ifstream in("console.log", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static int countHeaders(const std::string& log)
  {
    int n = 0;
    // Stepping on by one character is enough: the pattern begins with //, so the same header is
    // not found twice.
    for (size_t pos = 0; (pos = log.find("//--------------------------", pos)) != std::string::npos; pos++) n++;
    return n;
  }

  std::string mDir;
  char mOldDir[4096];
};

TEST_F(ConsoleLogFile, AppendModeWritesHeaderOnceAndCrLfLines)
{
  Con::setLogMode(1);
  Con::printf("first\tline");
  Con::printf("second");
  std::string log = readLog();
  EXPECT_EQ(countHeaders(log), 1);
  EXPECT_NE(log.find(" -----\r\nfirst^line\r\nsecond\r\n"), std::string::npos) << log;
  // "second\r\n" is 8 bytes long, so finding it at size - 8 proves that nothing follows it.
  EXPECT_EQ(log.rfind("second\r\n"), log.size() - 8);
}

TEST_F(ConsoleLogFile, HeaderOnlyWhenSwitchedOnFromOff)
{
  Con::setLogMode(1);
  Con::printf("one");
  Con::setLogMode(2); // from 1 to 2: the file is emptied, no new header is due
  Con::printf("two");
  Con::setLogMode(0);
  // Going to mode 2 dropped "one" together with the header written for it, and the change from 1
  // to 2 did not pass through 0, so "two" stands alone.
  std::string log = readLog();
  EXPECT_EQ(countHeaders(log), 0) << log;
  EXPECT_EQ(log, "two\r\n");

  Con::setLogMode(1); // from 0: a header is due again
  Con::printf("three");
  log = readLog();
  EXPECT_EQ(countHeaders(log), 1) << log;
  EXPECT_NE(log.find("three\r\n"), std::string::npos);
}

TEST_F(ConsoleLogFile, SameLowBitsChangeNothing)
{
  Con::setLogMode(1);
  // 5 is 4 + 1, and its low bits equal the current mode 1, so the whole call is ignored, the dump
  // bit included.
  Con::setLogMode(5);
  EXPECT_EQ(Con::getLogMode(), 1);
}

TEST_F(ConsoleLogFile, DumpBitWritesLogBufferOnce)
{
  Con::cls();
  Con::printf("earlier");
  // Bit 4 asks for the buffered lines to be written too, which is how "earlier", printed before
  // logging began, gets into the file. The later prints must not repeat it.
  Con::setLogMode(2 | 4);
  Con::printf("now");
  Con::printf("later");
  Con::setLogMode(0);
  std::string log = readLog();
  EXPECT_NE(log.find(" -----\r\nearlier\r\nnow\r\nlater\r\n"), std::string::npos) << log;
  EXPECT_EQ(countHeaders(log), 1);
}

TEST_F(ConsoleLogFile, FormatOfHeader)
{
  Con::setLogMode(1);
  Con::printf("x");
  std::string log = readLog();
  int mon, day, year, h, m, s;
  // The result 6 means that the date and the time were both parsed; a changed separator would stop
  // the scan earlier.
  ASSERT_EQ(std::sscanf(log.c_str(), "//-------------------------- %d/%d/%d -- %d:%d:%d -----", &mon, &day, &year, &h,
                        &m, &s),
            6)
      << log;
  EXPECT_GE(mon, 1);
  EXPECT_LE(mon, 12);
  EXPECT_GE(year, 2000);
}

// ---- Calls -------------------------------------------------------------------------------------------------------

TEST_F(ConsoleCore, ResultsOfEachCallbackKind)
{
  // Covers one callback of each result type. The upper-case entry shows that names are looked up
  // without regard to case, and the void function yields an empty string.
  struct Case
  {
    std::vector<const char*> argv;
    const char* result;
  } cases[] = {
      {{"conTestEcho", "hello"}, "hello"},
      {{"conTestAdd", "2", "40"}, "42"},
      {{"conTestHalf", "3"}, "1.5"},
      {{"conTestIsEmpty", ""}, "1"},
      {{"conTestIsEmpty", "x"}, "0"},
      {{"CONTESTECHO", "case"}, "case"},
      {{"conTestRecord", "a", "b"}, ""},
  };
  for (Case& c : cases) EXPECT_STREQ(Con::execute(S32(c.argv.size()), c.argv.data()), c.result) << c.argv[0];
  // Relies on conTestRecord being the last entry of the table.
  EXPECT_EQ(gLastArgs, "conTestRecord,a,b");
}

TEST_F(ConsoleCore, WrongArgumentCountWarnsWithUsage)
{
  Capture cap;
  // Two entries with the name, where conTestAdd requires three: the call is refused with an empty
  // result and two warning lines.
  const char* argv[] = {"conTestAdd", "1"};
  EXPECT_STREQ(Con::execute(2, argv), "");
  ASSERT_EQ(cap.get().size(), 2u);
  EXPECT_EQ(cap.get()[0].level, 1);
  EXPECT_EQ(cap.get()[0].text, "::conTestAdd - wrong number of arguments.");
  EXPECT_EQ(cap.get()[1].text, "usage: conTestAdd(a, b)");
}

TEST_F(ConsoleCore, UnknownAndToolsOnlyFunctions)
{
  Capture cap;
  const char* unknown[] = {"conTestNoSuchFunction"};
  EXPECT_STREQ(Con::execute(1, unknown), "");
  EXPECT_TRUE(cap.contains("conTestNoSuchFunction: Unknown command."));

  cap.clear();
  // A value no real call leaves behind: had the tools function run, the count would be 1.
  gLastArgc = -1;
  const char* tool[] = {"conTestToolOnly"};
  EXPECT_STREQ(Con::execute(1, tool), "");
  EXPECT_EQ(gLastArgc, -1);
  ASSERT_EQ(cap.get().size(), 1u);
  EXPECT_EQ(cap.get()[0].level, 2);
  EXPECT_EQ(cap.get()[0].text, "::conTestToolOnly - attempting to call tools only function from outside of tools");

  EXPECT_STREQ(Con::execute(0, unknown), "");
}

TEST_F(ConsoleCore, ExecutefPassesItsStrings)
{
  // The count covers the function name as well, so three arguments need 4.
  Con::executef(4, "conTestRecord", "x", "y", "z");
  EXPECT_EQ(gLastArgc, 4);
  EXPECT_EQ(gLastArgs, "conTestRecord,x,y,z");
  EXPECT_TRUE(Con::isFunction("conTestRecord"));
  EXPECT_FALSE(Con::isFunction("conTestNeverInternedName12345"));
}

TEST_F(ConsoleCore, ArgumentAndReturnBuffers)
{
  char* a = Con::getIntArg(-17);
  char* b = Con::getFloatArg(0.25);
  // Checked after the second buffer was filled, so the two results must not share storage.
  EXPECT_STREQ(a, "-17");
  EXPECT_STREQ(b, "0.25");
  // The size includes the terminator: 4999 characters and the zero at index 4999 fill it exactly.
  char* big = Con::getReturnBuffer(5000);
  std::memset(big, 'q', 4999);
  big[4999] = 0;
  EXPECT_EQ(strlen(big), 4999u);
}

TEST_F(ConsoleCore, EvaluateRunsScriptAndEchoesWithThePrompt)
{
  if (!Con::getScriptHooks().compileExec) GTEST_SKIP() << "no script compiler is linked in";
  Capture cap;
  // With echo on, the source line is printed behind the prompt "% " before its effect is checked.
  Con::evaluate("$conEvalX = 3 + 4;", true);
  EXPECT_STREQ(Con::getVariable("conEvalX"), "7");
  ASSERT_GE(cap.get().size(), 1u);
  EXPECT_EQ(cap.get()[0].text, "% $conEvalX = 3 + 4;");
  // Long formatted scripts must arrive whole. The temporary string lives until the call has
  // returned.
  Con::evaluatef("$conEvalY = \"%s\";", std::string(5000, 'y').c_str());
  EXPECT_EQ(strlen(Con::getVariable("conEvalY")), 5000u);
}

TEST_F(ConsoleCore, StartupVariables)
{
  EXPECT_STREQ(Con::getVariable("Con::prompt"), "% ");
  EXPECT_STREQ(Con::getVariable("$Con::logBufferEnabled"), "1");
  EXPECT_STREQ(Con::getVariable("$Con::printLevel"), "10");
  EXPECT_STREQ(Con::getVariable("$Con::warnUndefinedVariables"), "0");
  EXPECT_TRUE(Con::isActive());
  EXPECT_TRUE(Con::isMainThread());
  // Starts as true so that the check passes only if the thread really ran and stored false.
  bool other = true;
  std::thread([&] { other = Con::isMainThread(); }).join();
  EXPECT_FALSE(other);
}

// The engine sets globals by name every frame ($Sim::Time): numbers read as printf writes them, and a name buffer
// reused for other names sets those.
TEST_F(ConsoleCore, GlobalsSetByNameFromTheEngine)
{
  // Includes the points where "%g" changes its form: 999999 stays as it is, 1e6 becomes 1e+06 and
  // 1234567 is rounded to 1.23457e+06. Negative zero keeps its sign.
  const F32 floats[] = {0.0f, -0.0f, 1.5f, 0.1f, 16.016f, -3.25e-7f, 999999.0f, 1e6f, 1234567.0f, 1e30f,
                        HUGE_VALF, -HUGE_VALF, std::nanf("")};
  for (F32 value : floats) {
    char want[64];
    std::snprintf(want, sizeof(want), "%g", double(value));
    Con::setFloatVariable("conTestSetFloat", value);
    EXPECT_STREQ(Con::getVariable("$conTestSetFloat"), want);
  }
  // The lowest value is written as a subtraction because 2147483648 does not fit an int literal.
  const S32 ints[] = {0, -1, 7, 1000000, 2147483647, -2147483647 - 1};
  for (S32 value : ints) {
    Con::setIntVariable("conTestSetInt", value);
    EXPECT_EQ(std::string(Con::getVariable("conTestSetInt")), std::to_string(value));
  }

  // One array holds the names in turn, so the address stays the same while the text changes. A
  // lookup that remembered the address alone would set the wrong variable.
  char name[32];
  const char* const names[] = {"conTestNameA", "conTestNameB", "CONTESTNAMEA", "$conTestNameB", "conTestNameA", ""};
  for (S32 i = 0; i < 6; i++) {
    std::snprintf(name, sizeof(name), "%s", names[i]);
    Con::setIntVariable(name, i);
    EXPECT_EQ(std::string(Con::getVariable(name)), std::to_string(i)) << names[i];
  }
  // Indexes 0, 2 and 4 all name the first variable, through case folding, and 1 and 3 the second,
  // with or without the $. The last write to each wins, giving 4 and 3.
  EXPECT_STREQ(Con::getVariable("$conTestNameA"), "4");
  EXPECT_STREQ(Con::getVariable("conTestNameB"), "3");
}

TEST_F(ConsoleCore, ModNameFromPath)
{
  // Absolute paths are measured from this directory without regard to case:
  // /games/demo/tools/gui/x.gui leaves tools/gui/x.gui, whose first directory is the mod. A path
  // outside it, or a file with no directory in front, has none.
  Platform::setMainScriptDirectory("/games/Demo");
  struct Case
  {
    const char* path;
    const char* mod;
  } cases[] = {
      {"game/scripts/main.cs", "game"},
      {"main.cs", nullptr},
      {"", nullptr},
      {"/games/demo/tools/gui/x.gui", "tools"},
      {"/games/Demo/onlyfile.cs", nullptr},
      {"/elsewhere/mod/x.cs", nullptr},
      {"C:/games/mod/x.cs", nullptr},
  };
  for (const Case& c : cases) {
    StringTableEntry mod = Con::getModNameFromPath(c.path);
    // Names are compared as pointers, which works because equal texts share one entry in the
    // string table.
    if (!c.mod)
      EXPECT_EQ(mod, nullptr) << c.path;
    else
      EXPECT_EQ(mod, StringTable::insert(c.mod)) << c.path;
  }
  EXPECT_EQ(Con::getModNameFromPath(nullptr), nullptr);
}
