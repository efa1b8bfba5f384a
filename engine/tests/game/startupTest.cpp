#include "console/consoleTestSupport.h"
#include "game/demoGame.h"
#include "game/game.h"
#include "game/gameStartup.h"
#include "platform/platformFiles.h"
#include "platform/timeManager.h"
#include "VSX/vsxScriptRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs a shell command: what it printed, and its wait status (-1 when it could not be started).
std::string startupTestRun(const std::string& command, int& status)
{
  status = -1;
  FILE* p = popen(command.c_str(), "r");
  if (!p)
    return "";
  std::string out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof(buffer), p))
    out.append(buffer, n);
  status = pclose(p);
  return out;
}

std::vector<std::string> names(StartupTable t)
{
  std::vector<std::string> out;
  for (U32 i = 0; i < t.count; ++i)
    out.push_back(t.steps[i].name);
  return out;
}

std::vector<std::string> gRan;
void observe(const char* name) { gRan.push_back(name); }

std::string gEvaluatedText, gEvaluatedName;
int gEvaluations = 0;
void captureScript(const char* text, const char* name)
{
  gEvaluatedText = text;
  gEvaluatedName = name;
  ++gEvaluations;
}

std::string makeTempDir()
{
  char dir[] = "/tmp/vorant-startup-XXXXXX";
  const char* made = mkdtemp(dir);
  return made ? made : "/tmp";
}

void writeFile(const std::string& path, const std::string& text)
{
  std::ofstream(path) << text;
}

std::string cwd()
{
  char buffer[4096];
  return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

bool noop() { return true; }

StartupTable allTables[] = {Startup::libraryInitSteps(), Startup::libraryShutdownSteps(), Startup::gameInitSteps(),
                            Startup::gameShutdownSteps()};

// Runs start-up with a test's observer and evaluator, and puts back the working directory afterwards. The
// steps themselves are replaced by no-ops: the test process must keep its string table, console and the rest.
class StartupTest : public testing::Test
{
protected:
  void SetUp() override
  {
    for (StartupTable t : allTables)
      for (U32 i = 0; i < t.count; ++i)
      {
        mSaved.push_back(t.steps[i].run);
        t.steps[i].run = &noop;
      }
    mSavedCwd = cwd();
    gRan.clear();
    gEvaluations = 0;
    gEvaluatedText.clear();
    gEvaluatedName.clear();
    Startup::setStepObserver(&observe);
    Startup::setScriptEvaluator(&captureScript);
  }
  void TearDown() override
  {
    Startup::setStepObserver(nullptr);
    Startup::setScriptEvaluator(nullptr);
    size_t k = 0;
    for (StartupTable t : allTables)
      for (U32 i = 0; i < t.count; ++i)
        t.steps[i].run = mSaved[k++];
    if (chdir(mSavedCwd.c_str()) != 0)
      std::abort();
    gGame = mPrevious;
  }

  std::string mSavedCwd;
  GameInterface* mPrevious = gGame;
  std::vector<bool (*)()> mSaved;
};

// Replaces one step's function for the lifetime of the object.
struct StepOverride
{
  StepOverride(StartupTable t, const char* name, bool (*fn)())
  {
    for (U32 i = 0; i < t.count; ++i)
      if (std::string(t.steps[i].name) == name)
        step = &t.steps[i];
    if (step)
    {
      saved = step->run;
      step->run = fn;
    }
  }
  ~StepOverride()
  {
    if (step)
      step->run = saved;
  }
  StartupStep* step = nullptr;
  bool (*saved)() = nullptr;
};

bool fail() { return false; }

const char* kArgs[] = {"vorant"};

} // namespace

TEST_F(StartupTest, LibrariesComeUpAndGoDownInTheirFixedOrder)
{
  EXPECT_EQ(names(Startup::libraryInitSteps()),
            (std::vector<std::string>{"Net::init", "PlatformAssert::create", "FrameAllocator::init",
                                      "StringTable::create", "TextureManager::create", "ResManager::create",
                                      "Con::init", "Platform preferences", "NetStringTable::create",
                                      "TelnetConsole::create", "TelnetDebugger::create", "Processor::init",
                                      "Math::init", "Platform::init"}));
  // The platform goes before the console and the resource manager; the socket layer goes last.
  EXPECT_EQ(names(Startup::libraryShutdownSteps()),
            (std::vector<std::string>{"ResManager::purge", "RedBook::destroy", "TextureManager::preDestroy",
                                      "Platform::shutdown", "TelnetDebugger::destroy", "TelnetConsole::destroy",
                                      "NetStringTable::destroy", "Con::shutdown", "ResManager::destroy",
                                      "TextureManager::destroy", "StringTable::destroy", "FrameAllocator::destroy",
                                      "PlatformAssert::destroy", "Net::shutdown"}));
  EXPECT_EQ(names(Startup::gameInitSteps()),
            (std::vector<std::string>{"Video statistics variables", "Time step variables", "Message box variables",
                                      "Video::numTexelsLoaded", "ServerQuery::init", "Sim::init",
                                      "GlobalActionMap", "Chunk file mappings"}));
  EXPECT_EQ(names(Startup::gameShutdownSteps()),
            (std::vector<std::string>{"onExit", "Sim::shutdown", "OpenALShutdown"}));
}

TEST_F(StartupTest, NetworkFailureStopsBeforeAnythingElseStarts)
{
  StepOverride net(Startup::libraryInitSteps(), "Net::init", &fail);
  DemoGame game;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(game.main(1, kArgs));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Network Error: Unable to initialize the network... aborting.\n");
  EXPECT_EQ(gRan, (std::vector<std::string>{"Net::init"})); // and nothing is shut down
  EXPECT_EQ(gEvaluations, 0);
}

TEST_F(StartupTest, MissingEntryScriptShutsEverythingDown)
{
  const std::string dir = makeTempDir();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  DemoGame game;
  testing::internal::CaptureStderr();
  EXPECT_EQ(game.run(1, kArgs), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Failed to open \"main.cs\".\nError: Failed to initialize game, shutting down.\n");

  std::vector<std::string> expected = names(Startup::libraryInitSteps());
  for (StartupTable t : {Startup::gameInitSteps(), Startup::gameShutdownSteps(), Startup::libraryShutdownSteps()})
    for (const std::string& n : names(t))
      expected.push_back(n);
  EXPECT_EQ(gRan, expected);
  EXPECT_EQ(gEvaluations, 0);
}

TEST_F(StartupTest, FailingGameStepStopsGameStartupAndShutsDown)
{
  StepOverride sim(Startup::gameInitSteps(), "Sim::init", &fail);
  DemoGame game;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(game.main(1, kArgs));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Failed to initialize game, shutting down.\n");
  ASSERT_FALSE(gRan.empty());
  EXPECT_EQ(gRan.back(), "Net::shutdown");
  EXPECT_EQ(std::count(gRan.begin(), gRan.end(), std::string("GlobalActionMap")), 0);
  EXPECT_EQ(std::count(gRan.begin(), gRan.end(), std::string("onExit")), 1);
  EXPECT_EQ(gEvaluations, 0);
}

TEST_F(StartupTest, EntryScriptArguments)
{
  // root/main.cs, root/project/main.cs, root/project/other.cs, root/project/sub/deep.cs, root/project/adir/
  const std::string root = makeTempDir();
  const std::string project = root + "/project";
  ASSERT_EQ(mkdir(project.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((project + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((project + "/adir").c_str(), 0755), 0);
  writeFile(root + "/main.cs", "// root main");
  writeFile(project + "/main.cs", "// project main");
  writeFile(project + "/other.cs", "// other");
  writeFile(project + "/sub/deep.cs", "// deep");

  struct Case
  {
    const char* where; // working directory, relative to root
    std::vector<std::string> args;
    const char* text;  // the script evaluated
    const char* name;  // the file name it is evaluated under
    const char* dir;   // the main script directory afterwards, relative to root
  } cases[] = {
    {".", {"vorant", "-project", "project"}, "// project main", "main.cs", "/project"},
    {".", {"vorant", "-PROJECT", project, "other.cs"}, "// other", "other.cs", "/project"},
    {".", {"vorant", "-project", "project", "missing.cs"}, "// project main", "main.cs", "/project"},
    {".", {"vorant", "-project", "project", "sub/deep.cs"}, "// deep", "sub/deep.cs", "/project/sub"},
    {".", {"vorant", "-project"}, "// root main", "main.cs", ""}, // taken as a script name; falls back
    {".", {"vorant", ""}, "// root main", "main.cs", ""},           // an empty argument is no script name
    {"project", {"vorant", "adir"}, "// project main", "main.cs", "/project"}, // a directory is no script
    {"project", {"vorant", "../main.cs"}, "// root main", "../main.cs", ""},
    {"project/sub", {"vorant", "-project", "..", "./other.cs"}, "// other", "./other.cs", "/project"},
  };
  for (const Case& c : cases)
  {
    ASSERT_EQ(chdir((root + "/" + c.where).c_str()), 0);
    std::vector<const char*> argv;
    for (const std::string& a : c.args)
      argv.push_back(a.c_str());
    gEvaluations = 0;
    EXPECT_TRUE(runEntryScript(S32(argv.size()), argv.data())) << c.args.back();
    EXPECT_EQ(gEvaluations, 1);
    EXPECT_EQ(gEvaluatedText, c.text) << c.args.back();
    EXPECT_EQ(gEvaluatedName, c.name) << c.args.back();
    EXPECT_EQ(std::string(Platform::getMainScriptDirectory()), root + c.dir) << c.args.back();
    EXPECT_EQ(cwd(), root + c.dir) << c.args.back();
  }
}

TEST_F(StartupTest, CommandLineIsPublishedUnchanged)
{
  ConsoleTest::ensureConsole();
  const std::string root = makeTempDir();
  writeFile(root + "/main.cs", "// main");
  const char* argv[] = {"vorant", "-project", root.c_str(), "extra"};
  DemoGame game;
  EXPECT_TRUE(game.main(4, argv));
  EXPECT_EQ(Con::getIntVariable("Game::argc"), 4);
  EXPECT_STREQ(Con::getVariable("Game::argv0"), "vorant");
  EXPECT_STREQ(Con::getVariable("Game::argv1"), "-project");
  EXPECT_STREQ(Con::getVariable("Game::argv2"), root.c_str());
  EXPECT_STREQ(Con::getVariable("Game::argv3"), "extra");
  EXPECT_EQ(gEvaluatedText, "// main");
}

TEST(GameVariables, BoundToTheirNativeStorage)
{
  ConsoleTest::ensureConsole();
  for (StartupTable t : {Startup::libraryInitSteps(), Startup::gameInitSteps()})
    for (U32 i = 0; i < t.count; ++i)
    {
      const std::string name = t.steps[i].name;
      if (name == "Platform preferences" || name == "Time step variables" || name == "Message box variables")
      {
        EXPECT_TRUE(t.steps[i].run());
      }
    }
  Con::setVariable("timeScale", "0.5");
  Con::setVariable("timeAdvance", "20");
  Con::setVariable("Pref::backgroundSleepTime", "40");
  EXPECT_FLOAT_EQ(gTimeScale, 0.5f);
  EXPECT_EQ(gTimeAdvance, 20);
  EXPECT_EQ(Platform::getBackgroundSleepTime(), 40);
  EXPECT_EQ(Con::getIntVariable("$MRDontSave"), 4);
  gTimeScale = 1.0f;
  gTimeAdvance = 0;
  gBackgroundSleepTime = 25;
}

TEST(GameFunctions, VersionAndJournalFunctions)
{
  ConsoleTest::ensureConsole();
  const char* version[] = {"getVersionNumber"};
  EXPECT_STREQ(Con::execute(1, version), "1430");
  const char* build[] = {"getBuildString"};
  EXPECT_STREQ(Con::execute(1, build), "Release");
  const char* debug[] = {"isDebugBuild"};
  EXPECT_STREQ(Con::execute(1, debug), "0");
  const char* compiled[] = {"getCompileTimeString"};
  EXPECT_NE(std::string(Con::execute(1, compiled)).find(" at "), std::string::npos);

  struct JournalGame : GameInterface
  {
    GameInterface* previous = nullptr;
    ~JournalGame() override { gGame = previous; }
  };
  GameInterface* previous = gGame;
  JournalGame game;
  game.previous = previous;
  // The journal lies in the current folder: a journal is read, as other files, only where the game's are.
  const std::string oldDirectory = Platform::getCurrentDirectory();
  Platform::setCurrentDirectory(makeTempDir().c_str());
  const char* save[] = {"saveJournal", "j.jrn"};
  Con::execute(2, save);
  EXPECT_TRUE(game.isJournalWriting());
  const char* play[] = {"playJournal", "j.jrn", "1"};
  Con::execute(3, play);
  Platform::setCurrentDirectory(oldDirectory.c_str());
  EXPECT_TRUE(game.isJournalReading());
  game.journalProcess(); // empty journal with the break flag: the game stops
  EXPECT_FALSE(game.isRunning());
}

// A start without a project to run fails at once with its message and a non-zero exit: an empty folder, a
// -project folder that does not exist, and a start from the root of the file system, which must not index the
// whole tree before it finds that there is no entry script.
TEST(Program, NoEntryScriptOrProjectFailsAtOnceWithItsMessage)
{
  char dir[] = "/tmp/vorant-noscript-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  struct Case
  {
    const char* what;
    std::string where, args, message;
  };
  const Case cases[] = {
    {"empty folder", dir, "", "Failed to open \"main.cs\"."},
    {"missing project folder", dir, " -project /nonexistent-vorant-project",
     "Unable to change to the project directory /nonexistent-vorant-project"},
    {"start from the root", "/", "", "Failed to open \"main.cs\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A hang would show as the hang detector's exit status 124.
    const std::string command = "cd " + c.where + " && VORANT_HEADLESS=1 " + vsxScriptRun::hangLimit(20) +
                                VORANT_BINARY + c.args + " </dev/null 2>&1";
    int status = 0;
    const std::string out = startupTestRun(command, status);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(WEXITSTATUS(status), 124) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_NE(out.find("Failed to initialize game, shutting down."), std::string::npos) << out;
  }
}

// A missing file the player named, or a missing hook, is said in one line and the run goes on as it may: a script
// named on the command line that is not there (main.cs runs instead), a game without onExit (nothing to say), a
// journal to play that is not there (the run ends with a failure status), and a journal whose folders are not
// there yet (they are made).
TEST(Program, AMissingFileIsSaidAndTheRunGoesOnAsItMay)
{
  struct Case
  {
    const char* what;
    std::string script, args;
    int status;
    std::vector<std::string> printed, notPrinted;
    std::string made;
  };
  const Case cases[] = {
    {"a named entry script that is not there", "echo(\"main ran\"); quit();", " nosuch.cs", 0,
     {"Entry script \"nosuch.cs\" not found: running main.cs instead.", "main ran"}, {}, ""},
    {"a game's own option is no script", "echo(\"main ran\"); quit();", " -level 2", 0, {"main ran"},
     {"Entry script"}, ""},
    {"a game without onExit", "echo(\"main ran\"); noSuchFunction(); quit();", "", 0,
     {"main ran", "main.cs (1): Unable to find function noSuchFunction"}, {"onExit: Unknown command."}, ""},
    {"a journal to play that is not there", "playJournal(\"missing.jrn\");", "", 1,
     {"Journal: unable to open \"missing.jrn\" for reading: there is nothing to play back, the run ends."}, {}, ""},
    {"a journal in folders not made yet", "saveJournal(\"runs/today/run.jrn\"); quit();", "", 0, {},
     {"Journal: unable to open"}, "runs/today/run.jrn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = makeTempDir();
    {
      std::ofstream main(dir + "/main.cs");
      main << c.script << "\n";
    }
    // The player's folder lies outside the game's, as on a player's machine; a hang shows as status 124.
    const std::string command = "cd " + dir + " && XDG_DATA_HOME=" + dir + "-home VORANT_HEADLESS=1 " +
                                vsxScriptRun::hangLimit(30) + VORANT_BINARY + " -project " + dir + c.args +
                                " </dev/null 2>&1";
    int status = 0;
    const std::string out = startupTestRun(command, status);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << out;
    for (const std::string& line : c.printed)
      EXPECT_NE(out.find(line + "\n"), std::string::npos) << line << "\n" << out;
    for (const std::string& text : c.notPrinted)
      EXPECT_EQ(out.find(text), std::string::npos) << text << "\n" << out;
    if (!c.made.empty()) {
      struct stat info;
      EXPECT_EQ(stat((dir + "/" + c.made).c_str(), &info), 0) << c.made;
    }
  }
}
