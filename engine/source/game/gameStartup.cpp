#include "game/gameStartup.h"

#include "game/game.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "platform/platformAssert.h"
#include "platform/platformCPU.h"
#include "platform/platformState.h"
#include "platform/timeManager.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Startup::StepObserver sObserver = nullptr;
Startup::ScriptEvaluator sEvaluator = nullptr;
std::string sMainScriptDirectory;

//-----------------------------------------------------------------------------
// Steps of this module

// Binds the time manager's preferences to their console variables.
bool initPlatformPreferences()
{
  Con::addVariable("Pref::backgroundSleepTime", TypeS32, &gBackgroundSleepTime);
  Con::addVariable("Pref::timeManagerProcessInterval", TypeS32, &gTimeManagerProcessInterval);
  return true;
}

bool initVideoStatistics()
{
  Con::setFloatVariable("Video::texResidentPercentage", -1.0f);
  Con::setIntVariable("Video::textureCacheMisses", -1);
  return true;
}

bool initGameVariables()
{
  Con::addVariable("timeScale", TypeF32, &gTimeScale);
  Con::addVariable("timeAdvance", TypeS32, &gTimeAdvance);
  Con::addVariable("frameSkip", TypeS32, &gFrameSkip);
  return true;
}

// The results of the platform's message boxes as script sees them.
bool initMessageBoxVars()
{
  Con::setIntVariable("$MROk", 1);
  Con::setIntVariable("$MRCancel", 2);
  Con::setIntVariable("$MRRetry", 3);
  Con::setIntVariable("$MRDontSave", 4);
  return true;
}

bool initTexelCounter()
{
  Con::addVariable("Video::numTexelsLoaded", TypeS32, &gTexelsLoaded);
  return true;
}

bool assertCreate()
{
  PlatformAssert::create();
  return true;
}

bool assertDestroy()
{
  PlatformAssert::destroy();
  return true;
}

bool consoleInit()
{
  Con::init();
  return true;
}

bool consoleShutdown()
{
  Con::shutdown();
  return true;
}

bool callOnExit()
{
  Con::executef(1, "onExit");
  return true;
}

// The scratch block of the frame allocator: 3 MB.
constexpr U32 FrameAllocatorSize = 3u * 1024u * 1024u;

bool frameAllocatorInit()
{
  FrameAllocator::init(FrameAllocatorSize);
  return true;
}

bool frameAllocatorDestroy()
{
  FrameAllocator::destroy();
  return true;
}

bool stringTableCreate()
{
  StringTable::create();
  return true;
}

bool stringTableDestroy()
{
  StringTable::destroy();
  return true;
}

bool processorInit()
{
  Processor::init();
  return true;
}

bool platformInit()
{
  Platform::init();
  return true;
}

bool platformShutdown()
{
  Platform::shutdown();
  return true;
}

StartupStep sLibraryInit[] = {
  {"Net::init", nullptr, "Network Error", "Unable to initialize the network... aborting."},
  {"PlatformAssert::create", &assertCreate, nullptr, nullptr},
  {"FrameAllocator::init", &frameAllocatorInit, nullptr, nullptr},
  {"StringTable::create", &stringTableCreate, nullptr, nullptr},
  {"TextureManager::create", nullptr, nullptr, nullptr},
  {"ResManager::create", nullptr, nullptr, nullptr},
  {"Con::init", &consoleInit, nullptr, nullptr},
  {"Platform preferences", &initPlatformPreferences, nullptr, nullptr},
  {"NetStringTable::create", nullptr, nullptr, nullptr},
  {"TelnetConsole::create", nullptr, nullptr, nullptr},
  {"TelnetDebugger::create", nullptr, nullptr, nullptr},
  {"Processor::init", &processorInit, nullptr, nullptr},
  {"Math::init", nullptr, nullptr, nullptr},
  {"Platform::init", &platformInit, nullptr, nullptr},
};

StartupStep sLibraryShutdown[] = {
  {"ResManager::purge", nullptr, nullptr, nullptr},
  {"RedBook::destroy", nullptr, nullptr, nullptr},
  {"TextureManager::preDestroy", nullptr, nullptr, nullptr},
  {"Platform::shutdown", &platformShutdown, nullptr, nullptr},
  {"TelnetDebugger::destroy", nullptr, nullptr, nullptr},
  {"TelnetConsole::destroy", nullptr, nullptr, nullptr},
  {"NetStringTable::destroy", nullptr, nullptr, nullptr},
  {"Con::shutdown", &consoleShutdown, nullptr, nullptr},
  {"ResManager::destroy", nullptr, nullptr, nullptr},
  {"TextureManager::destroy", nullptr, nullptr, nullptr},
  {"StringTable::destroy", &stringTableDestroy, nullptr, nullptr},
  {"FrameAllocator::destroy", &frameAllocatorDestroy, nullptr, nullptr},
  {"PlatformAssert::destroy", &assertDestroy, nullptr, nullptr},
  {"Net::shutdown", nullptr, nullptr, nullptr},
};

StartupStep sGameInit[] = {
  {"Video statistics variables", &initVideoStatistics, nullptr, nullptr},
  {"Time step variables", &initGameVariables, nullptr, nullptr},
  {"Message box variables", &initMessageBoxVars, nullptr, nullptr},
  {"Video::numTexelsLoaded", &initTexelCounter, nullptr, nullptr},
  {"ServerQuery::init", nullptr, nullptr, nullptr},
  {"Sim::init", nullptr, nullptr, nullptr},
  {"GlobalActionMap", nullptr, nullptr, nullptr},
  {"Chunk file mappings", nullptr, nullptr, nullptr},
};

StartupStep sGameShutdown[] = {
  {"onExit", &callOnExit, nullptr, nullptr},
  {"Sim::shutdown", nullptr, nullptr, nullptr},
};

//-----------------------------------------------------------------------------
// Paths of the entry script

std::string currentDirectory()
{
  char buffer[4096];
  if (!getcwd(buffer, sizeof(buffer)))
    return "/";
  return buffer;
}

// The full path of a name against a base directory, with "." and ".." components resolved and "\" read as "/".
std::string makeFullPath(const char* name, const std::string& base)
{
  std::string path(name);
  for (char& c : path)
    if (c == '\\')
      c = '/';
  if (path.empty() || path[0] != '/')
    path = base + "/" + path;

  std::string out;
  size_t i = 0;
  while (i <= path.size())
  {
    size_t end = path.find('/', i);
    if (end == std::string::npos)
      end = path.size();
    const std::string part = path.substr(i, end - i);
    if (part == "..")
    {
      const size_t slash = out.rfind('/');
      out.erase(slash == std::string::npos ? 0 : slash);
    }
    else if (!part.empty() && part != ".")
      out += "/" + part;
    i = end + 1;
  }
  return out.empty() ? "/" : out;
}

// Opens a regular file for reading (a directory does not count as a script); -1 when it does not open.
int openScriptFile(const char* name)
{
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
  {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads the whole file into a zero-terminated text; false when a read fails.
bool readWholeFile(int fd, std::string& text)
{
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size < 0)
    return false;
  text.assign(size_t(st.st_size), '\0');
  size_t done = 0;
  while (done < text.size())
  {
    const ssize_t n = read(fd, &text[done], text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += size_t(n);
  }
  text.resize(done);
  return true;
}

void evaluateWithConsole(const char* text, const char* fileName)
{
  Con::evaluate(text, false, fileName);
}

} // namespace

namespace Startup {

StartupTable libraryInitSteps() { return {sLibraryInit, arraySize(sLibraryInit)}; }
StartupTable libraryShutdownSteps() { return {sLibraryShutdown, arraySize(sLibraryShutdown)}; }
StartupTable gameInitSteps() { return {sGameInit, arraySize(sGameInit)}; }
StartupTable gameShutdownSteps() { return {sGameShutdown, arraySize(sGameShutdown)}; }

bool runSteps(StartupTable table)
{
  for (U32 i = 0; i < table.count; ++i)
  {
    const StartupStep& step = table.steps[i];
    if (sObserver)
      sObserver(step.name);
    if (step.run && !step.run())
    {
      if (step.failureTitle)
        Platform::AlertOK(step.failureTitle, step.failureText);
      return false;
    }
  }
  return true;
}

void setStepObserver(StepObserver observer)
{
  sObserver = observer;
}

void setScriptEvaluator(ScriptEvaluator evaluator)
{
  sEvaluator = evaluator;
}

const char* getMainScriptDirectory()
{
  return sMainScriptDirectory.c_str();
}

} // namespace Startup

bool initLibraries()
{
  return Startup::runSteps(Startup::libraryInitSteps());
}

void shutdownLibraries()
{
  Startup::runSteps(Startup::libraryShutdownSteps());
}

bool initGame(S32 argc, const char** argv)
{
  if (!Startup::runSteps(Startup::gameInitSteps()))
    return false;
  return runEntryScript(argc, argv);
}

void shutdownGame()
{
  Startup::runSteps(Startup::gameShutdownSteps());
}

bool runEntryScript(S32 argc, const char** argv)
{
  // "-project <dir>" as the first two arguments makes that directory current and drops both arguments.
  if (argc > 2 && argv[1] && strcasecmp(argv[1], "-project") == 0)
  {
    const std::string dir = makeFullPath(argv[2] ? argv[2] : "", currentDirectory());
    if (chdir(dir.c_str()) != 0)
      Con::errorf("Unable to change to the project directory %s", dir.c_str());
    argc -= 2;
    argv += 2;
  }

  const char* scriptName = nullptr;
  int fd = -1;
  if (argc > 1 && argv[1] && argv[1][0])
  {
    fd = openScriptFile(argv[1]);
    if (fd >= 0)
      scriptName = argv[1];
  }
  if (fd < 0)
  {
    scriptName = "main.cs";
    fd = openScriptFile(scriptName);
    if (fd < 0)
    {
      char message[1024];
      std::snprintf(message, sizeof(message), "Failed to open \"%s\".", scriptName);
      Platform::AlertOK("Error", message);
      return false;
    }
  }

  std::string text;
  const bool read = readWholeFile(fd, text);
  close(fd);
  if (!read)
  {
    char message[1024];
    std::snprintf(message, sizeof(message), "Failed to open \"%s\".", scriptName);
    Platform::AlertOK("Error", message);
    return false;
  }

  // The entry script's directory becomes the main script directory and the current directory.
  std::string full = makeFullPath(scriptName, currentDirectory());
  const size_t slash = full.rfind('/');
  sMainScriptDirectory = slash == 0 ? "/" : full.substr(0, slash);
  if (chdir(sMainScriptDirectory.c_str()) != 0)
    Con::errorf("Unable to change to the script directory %s", sMainScriptDirectory.c_str());

  (sEvaluator ? sEvaluator : &evaluateWithConsole)(text.c_str(), scriptName);
  return true;
}
