#include "game/gameStartup.h"

#include "game/game.h"
#include "game/net/serverQuery.h"
#include "audio/audio.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"
#include "console/telnetConsole.h"
#include "console/telnetDebugger.h"
#include "sim/actionMap.h"
#include "sim/netStringTable.h"
#include "core/chunkFile.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "dgl/gTexManager.h"
#include "platform/redbook.h"
#include "platform/platformAssert.h"
#include "math/mMath.h"
#include "platform/platformBlit.h"
#include "platform/platformCPU.h"
#include "platform/platformFiles.h"
#include "platform/platformNet.h"
#include "platform/platformProcess.h"
#include "platform/platformState.h"
#include "platform/timeManager.h"
#include "ts/tsShape.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

Startup::StepObserver sObserver = nullptr;
Startup::ScriptEvaluator sEvaluator = nullptr;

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

bool initChunkMappings()
{
  ChunkFile::initChunkMappings();
  return true;
}

// The global action map: the first member of the active set, asked before every pushed map.
bool createGlobalActionMap()
{
  ActionMap* map = new ActionMap;
  if (!map->registerObject("GlobalActionMap"))
  {
    delete map;
    return false;
  }
  Sim::getActiveActionMapSet()->pushObject(map);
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

bool netStringTableCreate()
{
  NetStringTable::create();
  return true;
}

bool netStringTableDestroy()
{
  NetStringTable::destroy();
  return true;
}

bool simInit()
{
  Sim::init();
  return true;
}

bool simShutdown()
{
  // The waiters of started processes hand their results to the object system: they end first.
  Platform::stopExecuteThreads();
  Sim::shutdown();
  return true;
}

// Sounds stop and the OpenAL device closes once the objects that hold sounds are gone.
bool audioShutdown()
{
  OpenALShutdown();
  return true;
}

bool netInit()
{
  return Net::init();
}

bool netShutdown()
{
  Net::shutdown();
  return true;
}

bool telnetConsoleCreate()
{
  TelnetConsole::create();
  return true;
}

bool telnetConsoleDestroy()
{
  TelnetConsole::destroy();
  return true;
}

bool telnetDebuggerCreate()
{
  TelnetDebugger::create();
  return true;
}

bool telnetDebuggerDestroy()
{
  TelnetDebugger::destroy();
  return true;
}

bool callOnExit()
{
  // A game need not define onExit: without one there is nothing to call, and nothing to report.
  if (Con::isFunction("onExit"))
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

bool textureManagerCreate()
{
  TextureManager::create();
  return true;
}

bool textureManagerPreDestroy()
{
  if (TextureManager::isCreated())
    TextureManager::preDestroy();
  return true;
}

bool textureManagerDestroy()
{
  if (TextureManager::isCreated())
    TextureManager::destroy();
  return true;
}

bool resManagerCreate()
{
  ResManager::create();
  // The create functions by file extension: the image formats first.
  registerBitmapResourceTypes(ResManager::get());
  ResManager::get()->registerExtension(".uft", &constructFont);
  ResManager::get()->registerExtension(".dts", &constructTSShape);
  return true;
}

bool resManagerPurge()
{
  if (ResManager::get())
    ResManager::get()->purge();
  return true;
}

bool resManagerDestroy()
{
  ResManager::destroy();
  return true;
}

bool processorInit()
{
  Processor::init();
  // The mip-level routines depend on what the processor offers.
  PlatformBlitInit();
  return true;
}

bool mathInit()
{
  Math::init(0);
  return true;
}

bool platformInit()
{
  Platform::init();
  return true;
}

bool redBookDestroy()
{
  RedBook::destroy();
  return true;
}

bool platformShutdown()
{
  Platform::shutdown();
  return true;
}

StartupStep sLibraryInit[] = {
  {"Net::init", &netInit, "Network Error", "Unable to initialize the network... aborting."},
  {"PlatformAssert::create", &assertCreate, nullptr, nullptr},
  {"FrameAllocator::init", &frameAllocatorInit, nullptr, nullptr},
  {"StringTable::create", &stringTableCreate, nullptr, nullptr},
  {"TextureManager::create", &textureManagerCreate, nullptr, nullptr},
  {"ResManager::create", &resManagerCreate, nullptr, nullptr},
  {"Con::init", &consoleInit, nullptr, nullptr},
  {"Platform preferences", &initPlatformPreferences, nullptr, nullptr},
  {"NetStringTable::create", &netStringTableCreate, nullptr, nullptr},
  {"TelnetConsole::create", &telnetConsoleCreate, nullptr, nullptr},
  {"TelnetDebugger::create", &telnetDebuggerCreate, nullptr, nullptr},
  {"Processor::init", &processorInit, nullptr, nullptr},
  {"Math::init", &mathInit, nullptr, nullptr},
  {"Platform::init", &platformInit, nullptr, nullptr},
};

StartupStep sLibraryShutdown[] = {
  {"ResManager::purge", &resManagerPurge, nullptr, nullptr},
  {"RedBook::destroy", &redBookDestroy, nullptr, nullptr},
  {"TextureManager::preDestroy", &textureManagerPreDestroy, nullptr, nullptr},
  {"Platform::shutdown", &platformShutdown, nullptr, nullptr},
  {"TelnetDebugger::destroy", &telnetDebuggerDestroy, nullptr, nullptr},
  {"TelnetConsole::destroy", &telnetConsoleDestroy, nullptr, nullptr},
  {"NetStringTable::destroy", &netStringTableDestroy, nullptr, nullptr},
  {"Con::shutdown", &consoleShutdown, nullptr, nullptr},
  {"ResManager::destroy", &resManagerDestroy, nullptr, nullptr},
  {"TextureManager::destroy", &textureManagerDestroy, nullptr, nullptr},
  {"StringTable::destroy", &stringTableDestroy, nullptr, nullptr},
  {"FrameAllocator::destroy", &frameAllocatorDestroy, nullptr, nullptr},
  {"PlatformAssert::destroy", &assertDestroy, nullptr, nullptr},
  {"Net::shutdown", &netShutdown, nullptr, nullptr},
};

bool serverQueryInit()
{
  ServerQuery::init();
  return true;
}

StartupStep sGameInit[] = {
  {"Video statistics variables", &initVideoStatistics, nullptr, nullptr},
  {"Time step variables", &initGameVariables, nullptr, nullptr},
  {"Message box variables", &initMessageBoxVars, nullptr, nullptr},
  {"Video::numTexelsLoaded", &initTexelCounter, nullptr, nullptr},
  {"ServerQuery::init", &serverQueryInit, nullptr, nullptr},
  {"Sim::init", &simInit, nullptr, nullptr},
  {"GlobalActionMap", &createGlobalActionMap, nullptr, nullptr},
  {"Chunk file mappings", &initChunkMappings, nullptr, nullptr},
};

StartupStep sGameShutdown[] = {
  {"onExit", &callOnExit, nullptr, nullptr},
  {"Sim::shutdown", &simShutdown, nullptr, nullptr},
  {"OpenALShutdown", &audioShutdown, nullptr, nullptr},
};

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

// Whether a command-line word names a script file: it ends in ".cs" (compiled ".cs.dso" files are not entry scripts).
bool isEntryScriptName(const char* word)
{
  const size_t length = std::strlen(word);
  return length > 3 && strcasecmp(word + length - 3, ".cs") == 0;
}

bool runEntryScript(S32 argc, const char** argv)
{
  // "-project <dir>" as the first two arguments makes that directory current and drops both arguments.
  if (argc > 2 && argv[1] && strcasecmp(argv[1], "-project") == 0)
  {
    char dir[1024];
    Platform::makeFullPathName(argv[2] ? argv[2] : "", dir, sizeof(dir), Platform::getCurrentDirectory());
    if (!dir[0] || !Platform::isDirectory(dir) || !Platform::setCurrentDirectory(dir))
    {
      // Carrying on in the current directory would run (and index) whatever happens to be there.
      Con::errorf("Unable to change to the project directory %s", argv[2] ? argv[2] : "");
      return false;
    }
    argc -= 2;
    argv += 2;
  }

  // argv[1] is the entry script when it opens as a file; otherwise "main.cs".
  const char* scriptName = nullptr;
  FileStream str;
  if (argc > 1 && argv[1] && argv[1][0] && str.open(argv[1], FileStream::Read))
    scriptName = argv[1];
  else
  {
    // A script named on the command line that is not there is said: main.cs running in its place would otherwise
    // pass for the named one. Other words there (a game's own options) are no script and go unremarked.
    if (argc > 1 && argv[1] && isEntryScriptName(argv[1]))
      Con::warnf("Entry script \"%s\" not found: running main.cs instead.", argv[1]);
    scriptName = "main.cs";
    if (!str.open(scriptName, FileStream::Read))
    {
      char message[1024];
      std::snprintf(message, sizeof(message), "Failed to open \"%s\".", scriptName);
      Platform::AlertOK("Error", message);
      return false;
    }
  }

  // The whole file, terminated with a zero byte.
  const U32 size = str.getStreamSize();
  char* script = static_cast<char*>(std::malloc(size_t(size) + 1));
  if (!script)
    return false;
  const bool read = size == 0 || str.read(size, script);
  str.close();
  script[read ? size : 0] = 0;
  if (!read)
    Con::errorf("Unable to read the whole of %s", scriptName);

  // The project directory is where scripts and data are found and the only place scripts may write. It is
  // indexed only once its entry script is known to be there: a wrong directory (a start from "/") fails at once.
  const char* projectDirectory = Platform::getCurrentDirectory();

  // The entry script's directory becomes the main script directory and the current directory.
  char full[1024];
  Platform::makeFullPathName(scriptName, full, sizeof(full), projectDirectory);
  char* slash = std::strrchr(full, '/');
  if (slash)
  {
    if (slash == full)
      slash[1] = 0;
    else
      *slash = 0;
    Platform::setMainScriptDirectory(full);
  }

  // Indexed with both folders known, so that links inside them that lead out are passed over; a quit signal
  // during the scan ends the start there.
  if (ResManager* rm = ResManager::get())
  {
    rm->setWriteablePath(projectDirectory);
    rm->addPath(projectDirectory, false, true);
  }
  if (Platform::isQuitRequested())
  {
    std::free(script);
    Con::printf("Asked to quit during start-up: %s is not run.", scriptName);
    return true;
  }
  if (slash)
    Platform::setCurrentDirectory(full);

  (sEvaluator ? sEvaluator : &evaluateWithConsole)(script, scriptName);
  std::free(script);
  return true;
}
