/*
 * Copies console lines into files, one file for each attached logger. The console knows a single
 * shared consumer, which passes a line on to the loggers in one list, and a logger drops lines
 * below its own level. Creating a logger from script attaches it at once; attaching settles the
 * path, opens the stream and joins the list, while detaching closes the stream and leaves the
 * list. The destructor detaches too, so the list keeps no pointer to a dead logger.
 */
#include "console/consoleLogger.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/fileObjectPaths.h"
#include "core/resManager.h"

#include <cstring>

IMPLEMENT_CONOBJECT(ConsoleLogger);

namespace
{
// Holds plain pointers without owning them; a logger is in here exactly while its mAttached is
// true.
Vector<ConsoleLogger*> gActiveLoggers;
// Stays true once set, so attaching again does not register the callback twice and lines do not
// reach a file double.
bool gConsumerRegistered = false;

const EnumTable::Enums gLevelEnums[] = {
    {ConsoleLogEntry::Normal, "normal"},
    {ConsoleLogEntry::Warning, "warning"},
    {ConsoleLogEntry::Error, "error"},
};
const EnumTable gLevelTable(3, gLevelEnums);
} // namespace

ConsoleLogger::ConsoleLogger() = default;

ConsoleLogger::~ConsoleLogger()
{
  detach();
  mStream.close();
}

void ConsoleLogger::initPersistFields()
{
  Parent::initPersistFields();
  addGroup("Logging");
  addField("level", TypeEnum, Offset(mLevel, ConsoleLogger), 1, &gLevelTable);
  endGroup("Logging");
}

bool ConsoleLogger::processArguments(S32 argc, const char** argv)
{
  if (argc == 0)
    return false;
  mAppend = argc > 1 && Con::parseBool(argv[1]);
  mFileName = StringTable::insert(argv[0]);
  // Clearing the path makes attach() work it out afresh for the new file name.
  mPath = nullptr;
  initialize();
  // The result is not passed on: the object is made even if its file cannot be opened, and script
  // can call attach again.
  attach();
  return true;
}

bool ConsoleLogger::initialize()
{
  if (!gConsumerRegistered) {
    Con::addConsumer(&ConsoleLogger::logCallback);
    gConsumerRegistered = true;
  }
  return true;
}

bool ConsoleLogger::attach()
{
  if (!mFileName || !*mFileName) {
    Con::errorf("ConsoleLogger failed to attach: no filename supplied.");
    return false;
  }
  if (!initialize()) {
    Con::errorf("ConsoleLogger failed to initalize.");
    return false;
  }
  if (mAttached)
    return false;

  // The log goes where the script's other files go: into the player's folder, never outside it. The name is
  // placed once, against the script that made the logger.
  if (!mPath || !*mPath) {
    char path[1024];
    mPath = StringTable::insert(FileObjectPaths::writePath(mFileName, path, sizeof(path)));
    // An empty path stays in mPath, and the test above treats it like null, so the next attach
    // tries again.
    if (!*mPath)
      return false;
  }
  ResManager* resources = ResManager::get();
  const FileStream::AccessMode mode = mAppend ? FileStream::WriteAppend : FileStream::Write;
  if (!(resources ? resources->openFileForWrite(mStream, mPath, mode) : mStream.open(mPath, mode))) {
    Con::warnf("ConsoleLogger::attach - cannot open the log file \"%s\".", mFileName);
    return false;
  }
  // Nothing below positions an appending file at its end.
  if (mAppend)
    mStream.setPosition(mStream.getStreamSize());
  // Joins the list only after the file is open, so logCallback never meets a logger whose open
  // failed.
  gActiveLoggers.push_back(this);
  mAttached = true;
  return true;
}

bool ConsoleLogger::detach()
{
  if (!gConsumerRegistered || !mAttached)
    return false;
  mStream.close();
  mAttached = false;
  const S32 index = gActiveLoggers.find_next(this);
  if (index < 0)
    return false;
  gActiveLoggers.erase(U32(index));
  return true;
}

void ConsoleLogger::logCallback(S32 level, const char* consoleLine)
{
  // Lines printed while a logger writes (none are expected) must not walk a list being changed: walk a copy.
  const Vector<ConsoleLogger*> loggers = gActiveLoggers;
  for (ConsoleLogger* logger : loggers) {
    // Membership is tested before the logger is touched, since one that left the live list during
    // the walk may already be destroyed.
    if (!gActiveLoggers.contains(logger) || level < logger->mLevel)
      continue;
    logger->mStream.writeLine(reinterpret_cast<const U8*>(consoleLine ? consoleLine : ""));
  }
}

ConsoleMethod(ConsoleLogger, attach, bool, 2, 2,
              "() Attaches this object to the console and begins logging\n"
              "@return Returns true on success, and false on failure.")
{
  return object->attach();
}

ConsoleMethod(ConsoleLogger, detach, bool, 2, 2,
              "() Detaches this object from the console and stops logging\n"
              "@return Returns true on success, and false on failure.")
{
  return object->detach();
}
