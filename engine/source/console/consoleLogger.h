// ConsoleLogger: a script object that copies the console's lines into a file of its own, from a chosen level up.
#pragma once

#include "console/simBase.h"
#include "core/fileStream.h"

class ConsoleLogger : public SimObject
{
  typedef SimObject Parent;

public:
  ConsoleLogger();
  ~ConsoleLogger() override;

  DECLARE_CONOBJECT(ConsoleLogger);
  static void initPersistFields();

  /// (fileName [, append]): the logger attaches at once. Without a file name the creation is refused.
  bool processArguments(S32 argc, const char** argv) override;

  /// Opens the file (emptied, or kept and written at its end when appending) and starts logging. False when
  /// there is no file name, it is attached already or the file cannot be opened.
  bool attach();
  /// Stops logging and closes the file; false when it was not attached.
  bool detach();
  bool isAttached() const { return mAttached; }

  /// Registers the one console consumer that all loggers share.
  static bool initialize();
  static void logCallback(S32 level, const char* consoleLine);

private:
  FileStream mStream;
  bool mAttached = false;
  bool mAppend = false;
  StringTableEntry mFileName = nullptr;
  /// Where the file name leads in the player's folder, found when the logger is made (null until then).
  StringTableEntry mPath = nullptr;
  S32 mLevel = 0;
};
