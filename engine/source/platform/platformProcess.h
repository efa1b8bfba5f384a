// Process control: quit requests, forced exit and debugger hooks.
#pragma once

#include "platform/types.h"

namespace Platform {

/// Asks the main loop to end with the given exit code. The request is only recorded here; the platform's message
/// loop reads it with isQuitRequested() and posts the quit event.
void postQuitMessage(S32 exitCode);
bool isQuitRequested();
S32 getQuitExitCode();
/// Forgets a pending request (once the message loop has acted on it).
void clearQuitRequest();

/// Ends the process at once with the exit code, without any shutdown.
[[noreturn]] void forceShutdown(S32 exitCode);

/// Breaks into an attached debugger; does nothing when no debugger is attached.
void debugBreak();
/// True when a debugger (a tracer) is attached to this process.
bool isDebuggerPresent();

/// Sends the text and a line break to the debugger's output (standard error here).
void outputDebugString(const char* text);

} // namespace Platform
