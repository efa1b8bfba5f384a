// Assertion macros. AssertWarn logs and goes on; AssertFatal reports and stops the program.
// The assertion engine behind them is platform/platformAssert.cpp.
#pragma once

#include "platform/types.h"

namespace PlatformAssert {
enum Type { Warning = 3, Fatal = 2, Fatal_ISV = 1 };
/// Reports a failed assertion; returns true when the caller should break into the debugger.
bool processAssert(Type type, const char* file, U32 line, const char* message);
} // namespace PlatformAssert

#define AssertWarn(cond, msg)                                                                            \
  do {                                                                                                   \
    if (!(cond)) ::PlatformAssert::processAssert(::PlatformAssert::Warning, __FILE__, __LINE__, msg);     \
  } while (0)

#define AssertFatal(cond, msg)                                                                           \
  do {                                                                                                   \
    if (!(cond)) ::PlatformAssert::processAssert(::PlatformAssert::Fatal, __FILE__, __LINE__, msg);       \
  } while (0)

#define AssertISV(cond, msg)                                                                             \
  do {                                                                                                   \
    if (!(cond)) ::PlatformAssert::processAssert(::PlatformAssert::Fatal_ISV, __FILE__, __LINE__, msg);   \
  } while (0)
