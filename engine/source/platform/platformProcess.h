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

/// Ends the main loop's current wait between passes, or the next one if none is under way. Any thread, and safe
/// in a signal handler. A quit request wakes the loop by itself.
void wakeMainLoop();
/// The main loop's wait between passes: returns after ms milliseconds, or as soon as the loop is woken
/// (wakeMainLoop), a watched socket has something to report (a datagram, stream bytes, a connection, a
/// connect's result, room for unsent bytes) or console input is waiting, whichever comes first. True when woken
/// early. 0 only looks.
bool waitForMainLoopWake(U32 ms);

/// SIGINT, SIGTERM and SIGHUP ask the main loop to quit (postQuitMessage(0)), as quit() does; a second one
/// while that shutdown runs ends the process at once, after sending the goodbyes of the connections still open
/// (Net::sendFarewells). A signal the process was started with ignored (nohup) stays ignored.
void installQuitSignalHandlers();
/// Whether the handlers above handle signal.
bool isQuitSignalHandled(int signal);
/// Called from the signal handler just before a second signal ends the process (async-signal-safe work only,
/// such as restoring the terminal's settings). Null for none.
void setForcedQuitCleanup(void (*cleanup)());

/// Ends the process at once with the exit code, without any shutdown.
[[noreturn]] void forceShutdown(S32 exitCode);

/// Breaks into an attached debugger; does nothing when no debugger is attached.
void debugBreak();
/// True when a debugger (a tracer) is attached to this process.
bool isDebuggerPresent();

/// Sends the text and a line break to the debugger's output (standard error here).
void outputDebugString(const char* text);

// ---- Starting programs and documents -----------------------------------------------------------------------

/// Starts file, made full against the current directory: an executable program runs with the arguments split
/// as a command line is (splitCommandLine: quotes group words, quotes inside an argument stay); any other file or
/// directory is opened with its program ("xdg-open"). directory (empty: the current one) is the working
/// directory. No shell is involved; the child inherits no descriptor but the standard ones (its input reads
/// nothing). A worker thread waits for the process and, when it has ended, the script function "onExecuteDone"
/// is called on the main thread with "1". False (and no call) when nothing could be started.
bool shellExecute(const char* file, const char* arguments, const char* directory);

/// Opens an http, https or file address in the user's web browser ("xdg-open" with the address as its one
/// argument). Any other address, one that begins with "-" or holds control characters is refused with a console
/// error and false.
bool openWebBrowser(const char* address);

/// Stops every waiter of a started process and waits for it to end (before the object system shuts down;
/// no "onExecuteDone" follows for them).
void stopExecuteThreads();
/// Waiters still running or waiting for their result to be handed over (tests).
U32 getExecuteThreadCount();

} // namespace Platform
