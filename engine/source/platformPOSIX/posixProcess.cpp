// Process control on Linux.
#include "platform/platformProcess.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
std::atomic<bool> gQuitRequested{false};
std::atomic<S32> gQuitExitCode{0};
} // namespace

namespace Platform {

void postQuitMessage(S32 exitCode)
{
  gQuitExitCode.store(exitCode);
  gQuitRequested.store(true);
  wakeMainLoop();
}

bool isQuitRequested() { return gQuitRequested.load(); }
S32 getQuitExitCode() { return gQuitExitCode.load(); }
void clearQuitRequest() { gQuitRequested.store(false); }

void forceShutdown(S32 exitCode)
{
  std::fflush(nullptr);
  _exit(exitCode);
}

bool isDebuggerPresent()
{
  // The kernel names the tracing process in /proc/self/status; 0 means none.
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f)
    return false;
  char line[256];
  bool traced = false;
  while (std::fgets(line, sizeof(line), f)) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      traced = std::atol(line + 10) != 0;
      break;
    }
  }
  std::fclose(f);
  return traced;
}

void debugBreak()
{
  // Without a debugger SIGTRAP would end the program, so the break happens only under one.
  if (isDebuggerPresent())
    std::raise(SIGTRAP);
}

void outputDebugString(const char* text)
{
  std::fprintf(stderr, "%s\n", text ? text : "");
  std::fflush(stderr);
}

} // namespace Platform
