// Assertions. AssertWarn reports and goes on; AssertFatal and AssertISV report and stop the program (or break
// into an attached debugger when one is asked for). Every assertion goes through PlatformAssert::processAssert,
// which hands it to the installed handler.
#pragma once

#include "platform/platformProcess.h"
#include "platform/types.h"

class PlatformAssert
{
public:
  enum Type {
    Unknown = 0,
    Fatal_ISV = 1,
    Fatal = 2,
    Warning = 3,
  };

  PlatformAssert() = default;
  virtual ~PlatformAssert() = default;

  /// Shows an assertion box: with retry, Retry/Cancel (true for Retry); without, OK (then false).
  virtual bool displayMessageBox(const char* title, const char* message, bool retry);
  /// Handles one assertion; true when the caller shall break into the debugger and continue.
  virtual bool process(Type type, const char* file, U32 line, const char* message);
  /// The OK/Cancel question whether to use the debugger; true for OK.
  virtual bool askDebugger(const char* title, const char* message);

  /// Installs the handler (a new default one when null) unless one is installed already; takes ownership.
  static void create(PlatformAssert* handler = nullptr);
  /// Deletes the handler; afterwards assertions only print.
  static void destroy();
  /// The entry of every assertion site.
  static bool processAssert(Type type, const char* file, U32 line, const char* message);
  /// True while the handler handles an assertion.
  static bool isProcessing();
  /// "Unknown", "Fatal-ISV", "Fatal" or "Warning".
  static const char* typeName(Type type);

protected:
  /// The remembered answer to the debugger question, asked once per run.
  bool debuggerAnswer(const char* message);

  bool mProcessing = false;
};

namespace Platform {
/// printf-style formatting into a 4096-byte buffer of the calling thread; the next call overwrites it.
const char* formatTemp(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace Platform

#define AssertWarn(cond, msg)                                                                            \
  do {                                                                                                   \
    if (!(cond) && ::PlatformAssert::processAssert(::PlatformAssert::Warning, __FILE__, __LINE__, msg))  \
      ::Platform::debugBreak();                                                                           \
  } while (0)

#define AssertFatal(cond, msg)                                                                           \
  do {                                                                                                   \
    if (!(cond) && ::PlatformAssert::processAssert(::PlatformAssert::Fatal, __FILE__, __LINE__, msg))    \
      ::Platform::debugBreak();                                                                           \
  } while (0)

#define AssertISV(cond, msg)                                                                             \
  do {                                                                                                   \
    if (!(cond) && ::PlatformAssert::processAssert(::PlatformAssert::Fatal_ISV, __FILE__, __LINE__, msg)) \
      ::Platform::debugBreak();                                                                           \
  } while (0)
