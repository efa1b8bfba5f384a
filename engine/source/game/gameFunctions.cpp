// Console functions of the game shell: journal control, clocks and version information.
#include "console/console.h"
#include "core/fileObjectPaths.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"
#include "platform/platformStrings.h"
#include "console/simBase.h"
#include "core/stringTable.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "platform/timeManager.h"

#include <cstdio>
#include <cstring>

namespace {

// The build's version string: the edition and its version, then the engine line it grew from and its version.
const char* const kVersionString = VORANT_PRODUCT_NAME " " VORANT_VERSION_STRING " (V2D 1.4)";

// __DATE__ reads "Mmm dd yyyy"; the build time is reported as "Mmm dd yyyy at hh:mm:ss".
const char* const kCompileTime = __DATE__ " at " __TIME__;

} // namespace

ConsoleFunctionGroupBegin(GameFunctions, "");

ConsoleFunction(saveJournal, void, 2, 2, "(namedFile)")
{
  char full[1024];
  if (!ResManager::mayWriteFile(argv[1], full, sizeof(full))) {
    Con::errorf("saveJournal: %s is not a file the game may write.", argv[1]);
    return;
  }
  // The journal's folders are made as for the game's other files.
  Platform::createPath(full);
  if (!gGame)
    return;
  gGame->saveJournal(full, argv[1]);
  // The journal is there under its name from now on, and a script finds it as it finds the game's other files.
  if (gGame->isJournalWriting())
    if (ResManager* resources = ResManager::get())
      resources->noteWrittenFile(full);
}

ConsoleFunction(playJournal, void, 2, 3, "(namedFile, doBreak = false)")
{
  const bool doBreak = argc > 2 && Con::parseBool(argv[2]);
  // Found as the game's other files are (the player's folder's first); a name leading out is refused, and the
  // playback then has nothing to play.
  char path[1024];
  FileObjectPaths::readPath(argv[1], path, sizeof(path));
  if (gGame)
    gGame->playJournal(path[0] ? path : nullptr, doBreak, argv[1]);
}

ConsoleFunction(setNetPort, bool, 2, 2, "(int port)")
{
  // A number past the port range would wrap to another port.
  const S32 port = Con::parseInt(argv[1]);
  if (port < 0 || port > 65535)
  {
    Con::errorf("setNetPort: %s is no port number.", argv[1]);
    return false;
  }
  return Net::openPort(port);
}

ConsoleFunction(getSimTime, S32, 1, 1, "()")
{
  return S32(Sim::getCurrentTime());
}

ConsoleFunction(getRealTime, S32, 1, 1, "()")
{
  return S32(Platform::getRealMilliseconds());
}

ConsoleFunctionGroupEnd(GameFunctions);

ConsoleFunctionGroupBegin(Platform, "General platform functions.");

ConsoleFunction(setCompanyAndProduct, void, 3, 3, "(company, product)")
{
  const char* company = StringTable::insert(argv[1]);
  const char* product = StringTable::insert(argv[2]);
  Con::setVariable("$Game::CompanyName", company);
  Con::setVariable("$Game::ProductName", product);

  // The user's data folder for this game is searched too (preferences and saved files live there).
  char path[1024];
  Platform::formatString(path, sizeof(path), "%s/%s/%s", Platform::getUserDataDirectory(), company, product);
  if (ResManager* rm = ResManager::get())
    rm->addPath(path);
}

ConsoleFunctionGroupEnd(Platform);

ConsoleFunctionGroupBegin(CompileInformation, "Functions to get version information about the current executable.");

ConsoleFunction(isDebugBuild, bool, 1, 1, "()")
{
  return false;
}

ConsoleFunction(getVersionNumber, S32, 1, 1, "()")
{
  return VORANT_VERSION_NUMBER;
}

ConsoleFunction(getVersionString, const char*, 1, 1, "()")
{
  return kVersionString;
}

ConsoleFunction(getCompileTimeString, const char*, 1, 1, "()")
{
  return kCompileTime;
}

ConsoleFunction(getBuildString, const char*, 1, 1, "()")
{
  return "Release";
}

ConsoleFunctionGroupEnd(CompileInformation);
