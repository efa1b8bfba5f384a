#include "platform/platformState.h"

#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "platform/platformProcess.h"
#include "platform/redbook.h"
#include "platform/winConsole.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

PlatformState& PlatformState::get()
{
  static PlatformState state;
  return state;
}

namespace {

Platform::AlertBox sAlertBox = nullptr;

bool showAlert(Platform::AlertButtons buttons, const char* title, const char* message)
{
  if (sAlertBox && !Platform::isHeadless())
    return sAlertBox(buttons, title ? title : "", message ? message : "");
  std::fprintf(stderr, "%s: %s\n", title ? title : "", message ? message : "");
  std::fflush(stderr);
  return true;
}

} // namespace

namespace Platform {

// The window layer defines these; without one the engine runs with no window and they have nothing to do.
__attribute__((weak)) void init() {}
__attribute__((weak)) void process() {}
__attribute__((weak)) void shutdown() {}

bool isHeadless()
{
  const char* headless = std::getenv("VORANT_HEADLESS");
  if (headless && std::strcmp(headless, "1") == 0)
    return true;
  const char* display = std::getenv("DISPLAY");
  return !display || !*display;
}

void AlertOK(const char* title, const char* message)
{
  showAlert(AlertButtonsOK, title, message);
}

bool AlertOKCancel(const char* title, const char* message)
{
  return showAlert(AlertButtonsOKCancel, title, message);
}

bool AlertRetry(const char* title, const char* message)
{
  return showAlert(AlertButtonsRetryCancel, title, message);
}

void setAlertBox(AlertBox box)
{
  sAlertBox = box;
}

void processHeadless()
{
  if (Platform::isQuitRequested())
  {
    const S32 exitCode = Platform::getQuitExitCode();
    Platform::clearQuitRequest();
    if (gGame)
    {
      gGame->setExitCode(exitCode);
      gGame->postEvent(QuitEvent());
    }
  }
  // Standard input belongs to the terminal console while it is on.
  if (WinConsole::isTerminalActive())
    WinConsole::process();
  else
    StdinConsole::process();
  RedBook::process();
  Net::processNotifications();
}

} // namespace Platform

namespace StdinConsole {

namespace {
// When the process started with no standard input at all, descriptor 0 may later belong to some file the
// engine opened; such a process never reads it.
bool stdinOpenAtStart()
{
  return fcntl(STDIN_FILENO, F_GETFD) != -1;
}

S32 sFd = -1;                          // -1: standard input
bool sClosed = !stdinOpenAtStart();    // end of input seen
std::string sPending; // a line not yet complete

void postLine(const std::string& line)
{
  if (!gGame || line.empty())
    return;
  ConsoleEvent event;
  event.setText(line.c_str());
  gGame->postEvent(event);
}
} // namespace

void setInputDescriptor(S32 fd)
{
  sFd = fd;
  sClosed = false;
  sPending.clear();
}

S32 getWaitDescriptor()
{
  if (sClosed)
    return -1;
  const int fd = sFd >= 0 ? sFd : STDIN_FILENO;
  if (isatty(fd) && tcgetpgrp(fd) != getpgrp())
    return -1;
  return fd;
}

void process()
{
  if (sClosed)
    return;
  const int fd = sFd >= 0 ? sFd : STDIN_FILENO;
  // A background job reading its terminal would be stopped by the terminal; leave the terminal alone then.
  if (isatty(fd) && tcgetpgrp(fd) != getpgrp())
    return;

  for (;;)
  {
    pollfd p = {fd, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready <= 0 || !(p.revents & (POLLIN | POLLHUP)))
    {
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready > 0 && (p.revents & (POLLERR | POLLNVAL)))
        sClosed = true;
      return;
    }
    char buffer[512];
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
    {
      // End of input: a last line without its newline still counts.
      if (!sPending.empty())
        postLine(sPending);
      sPending.clear();
      sClosed = true;
      return;
    }
    for (ssize_t i = 0; i < n; ++i)
    {
      const char c = buffer[i];
      if (c == '\n')
      {
        if (!sPending.empty() && sPending.back() == '\r')
          sPending.pop_back();
        postLine(sPending);
        sPending.clear();
      }
      else if (sPending.size() < ConsoleEvent::MaxTextLength)
        sPending.push_back(c);
    }
  }
}

} // namespace StdinConsole
