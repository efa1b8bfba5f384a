// The terminal console: raw-mode line editing on the terminal the engine was started from.
#include "platform/winConsole.h"

#include "console/console.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace Con {
/// Whether printed lines are also written to standard output (console.cpp).
bool getStdoutEcho();
} // namespace Con

namespace {

struct Console
{
  bool enabled = false;
  std::string line;
  std::string history[WinConsole::HistorySize];
  S32 historyIndex = 0;
  // An escape sequence being read: 0 none, 1 after ESC, 2 after ESC [ or ESC O.
  int escape = 0;
  // Bytes of a UTF-8 character that did not fit are dropped up to the next lead byte.
  bool dropping = false;
  bool stdoutEchoBefore = true;
};

Console* sConsole = nullptr;
S32 sInFdOverride = -1;
S32 sOutFdOverride = -1;

// The terminal whose settings are changed, and those settings as they were. Read by the signal handler, so
// plain values only.
std::atomic<int> sRawFd{-1};
termios sSavedTermios;
bool sHandlersInstalled = false;
struct sigaction sPreviousActions[NSIG];
const int kRestoreSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

int inFd()
{
  return sInFdOverride >= 0 ? sInFdOverride : STDIN_FILENO;
}

int outFd()
{
  return sOutFdOverride >= 0 ? sOutFdOverride : STDOUT_FILENO;
}

void writeAll(const std::string& text)
{
  const char* p = text.data();
  size_t left = text.size();
  while (left)
  {
    const ssize_t n = write(outFd(), p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    p += n;
    left -= size_t(n);
  }
}

/// Puts the terminal back as it was; safe in a signal handler.
void restoreTerminal()
{
  const int fd = sRawFd.exchange(-1);
  if (fd >= 0)
    tcsetattr(fd, TCSAFLUSH, &sSavedTermios);
}

void onFatalSignal(int signal)
{
  restoreTerminal();
  // Then whatever would have happened: the previous handler, or the default action.
  sigaction(signal, &sPreviousActions[signal], nullptr);
  raise(signal);
}

void installRestoreHandlers()
{
  if (sHandlersInstalled)
    return;
  sHandlersInstalled = true;
  std::atexit(&restoreTerminal);
  // A signal that asks the engine to quit leaves the terminal as it is while the engine shuts down (the exit
  // restores it); a second one that ends the process at once restores it first.
  Platform::setForcedQuitCleanup(&restoreTerminal);
  for (int signal : kRestoreSignals)
  {
    if (Platform::isQuitSignalHandled(signal))
      continue;
    struct sigaction action = {};
    action.sa_handler = &onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, &sPreviousActions[signal]);
    // A signal the process was told to ignore stays ignored.
    if (sPreviousActions[signal].sa_handler == SIG_IGN)
      sigaction(signal, &sPreviousActions[signal], nullptr);
  }
}

bool enterRawMode(int fd)
{
  termios settings;
  if (tcgetattr(fd, &settings) != 0)
    return false;
  sSavedTermios = settings;
  // Keys one at a time and no echo; signals (Ctrl+C) and output processing stay as they were.
  settings.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
  settings.c_iflag &= ~tcflag_t(IXON);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  installRestoreHandlers();
  if (tcsetattr(fd, TCSAFLUSH, &settings) != 0)
    return false;
  sRawFd = fd;
  return true;
}

/// Console text made safe for the terminal: tabs shown as "^", other control bytes (colour codes, escapes)
/// dropped; UTF-8 kept.
std::string terminalPrintable(const char* text)
{
  std::string out;
  for (const char* p = text; *p; ++p)
  {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\t')
      out += '^';
    else if (c == '\n' || (c >= 0x20 && c != 0x7f))
      out += char(c);
  }
  return out;
}

std::string prompt()
{
  return terminalPrintable(Con::getVariable("$Con::Prompt"));
}

/// The number of characters (not bytes) of UTF-8 text.
U32 characterCount(const std::string& text)
{
  U32 count = 0;
  for (unsigned char c : text)
    count += (c & 0xC0) != 0x80;
  return count;
}

void eraseOnScreen(std::string& echo, U32 characters)
{
  for (U32 i = 0; i < characters; ++i)
    echo += "\b \b";
}

void outputConsumer(int /*level*/, const char* line)
{
  if (!sConsole || !sConsole->enabled || sRawFd < 0)
    return;
  // The line goes above the input line, which is drawn again after it.
  writeAll("\r\033[K" + terminalPrintable(line) + "\n" + prompt() + sConsole->line);
}

void postLine(const std::string& text)
{
  if (!gGame)
    return;
  ConsoleEvent event;
  event.setText(text.c_str());
  gGame->postEvent(event);
}

void showHistoryEntry(std::string& echo, S32 index)
{
  Console& c = *sConsole;
  eraseOnScreen(echo, characterCount(c.line));
  c.line = c.history[index];
  echo += terminalPrintable(c.line.c_str());
}

void complete(std::string& echo, bool forward)
{
  Console& c = *sConsole;
  eraseOnScreen(echo, characterCount(c.line));
  char buffer[WinConsole::MaxLineLength + 1];
  std::memcpy(buffer, c.line.data(), c.line.size());
  buffer[c.line.size()] = 0;
  Con::tabComplete(buffer, U32(c.line.size()), sizeof(buffer), forward);
  buffer[sizeof(buffer) - 1] = 0;
  c.line = buffer;
  if (c.line.size() > WinConsole::MaxLineLength)
    c.line.resize(WinConsole::MaxLineLength);
  echo += terminalPrintable(c.line.c_str());
}

void onKey(unsigned char key, std::string& echo)
{
  Console& c = *sConsole;
  if (c.escape == 1)
  {
    c.escape = key == '[' || key == 'O' ? 2 : 0;
    return;
  }
  if (c.escape == 2)
  {
    // Parameters and intermediates come before the final byte.
    if (key >= 0x20 && key < 0x40)
      return;
    c.escape = 0;
    if (key == 'A')
    {
      c.historyIndex = c.historyIndex - 1 < 0 ? S32(WinConsole::HistorySize) - 1 : c.historyIndex - 1;
      if (c.history[c.historyIndex].empty())
        c.historyIndex = (c.historyIndex + 1) % S32(WinConsole::HistorySize);
      else
        showHistoryEntry(echo, c.historyIndex);
    }
    else if (key == 'B')
    {
      if (!c.history[c.historyIndex].empty())
      {
        c.historyIndex = c.historyIndex + 1 >= S32(WinConsole::HistorySize) ? 0 : c.historyIndex + 1;
        showHistoryEntry(echo, c.historyIndex);
      }
    }
    else if (key == 'Z')
      complete(echo, false); // shift+tab
    return;
  }

  switch (key)
  {
  case 27:
    c.escape = 1;
    return;
  case 8:
  case 127:
    if (!c.line.empty())
    {
      // One character: its continuation bytes and its lead byte.
      while (!c.line.empty() && (static_cast<unsigned char>(c.line.back()) & 0xC0) == 0x80)
        c.line.pop_back();
      if (!c.line.empty())
        c.line.pop_back();
      eraseOnScreen(echo, 1);
    }
    return;
  case '\t':
    complete(echo, true);
    return;
  case '\r':
  case '\n':
  {
    // Output processing turns the newline into the terminal's line end.
    echo += "\n";
    writeAll(echo);
    echo.clear();
    const std::string text = c.line;
    c.historyIndex %= S32(WinConsole::HistorySize);
    c.history[c.historyIndex] = text;
    c.historyIndex = (c.historyIndex + 1) % S32(WinConsole::HistorySize);
    c.line.clear();
    postLine(text);
    echo += prompt();
    return;
  }
  default:
    break;
  }
  if (key < 0x20)
    return;
  if ((key & 0xC0) == 0x80)
  {
    if (!c.dropping && c.line.size() < WinConsole::MaxLineLength)
    {
      c.line += char(key);
      echo += char(key);
    }
    return;
  }
  // A lead byte: the whole character must fit, or it is dropped with its continuation bytes.
  const U32 length = key < 0x80 ? 1 : key >= 0xF0 ? 4 : key >= 0xE0 ? 3 : 2;
  c.dropping = c.line.size() + length > WinConsole::MaxLineLength;
  if (c.dropping)
    return;
  c.line += char(key);
  echo += char(key);
}

} // namespace

namespace WinConsole {

void create()
{
  if (sConsole)
    return;
  sConsole = new Console;
  Con::addConsumer(&outputConsumer);
}

void destroy()
{
  if (!sConsole)
    return;
  enable(false);
  Con::removeConsumer(&outputConsumer);
  delete sConsole;
  sConsole = nullptr;
}

bool isEnabled()
{
  return sConsole && sConsole->enabled;
}

bool isTerminalActive()
{
  return isEnabled() && sRawFd >= 0;
}

S32 getWaitDescriptor()
{
  return isTerminalActive() ? S32(sRawFd.load()) : -1;
}

void enable(bool on)
{
  if (!sConsole)
    return;
  if (on == sConsole->enabled)
    return;
  sConsole->enabled = on;
  if (!on)
  {
    if (sRawFd >= 0)
    {
      writeAll("\r\033[K");
      restoreTerminal();
      Con::setStdoutEcho(sConsole->stdoutEchoBefore);
    }
    return;
  }
  const int fd = inFd();
  // A background job of its terminal would be stopped by it; such a process leaves the terminal alone. (A
  // terminal that is not the process's controlling one has no foreground group to ask about.)
  if (!isatty(fd))
    return;
  const pid_t foreground = tcgetpgrp(fd);
  if ((foreground != -1 && foreground != getpgrp()) || !enterRawMode(fd))
    return;
  // Lines are printed by the console itself from now on, once each.
  sConsole->stdoutEchoBefore = Con::getStdoutEcho();
  Con::setStdoutEcho(false);
  sConsole->line.clear();
  std::string start;
  const std::string title = terminalPrintable(Con::getVariable("$Con::WindowTitle"));
  if (!title.empty())
  {
    std::string oneLine;
    for (char ch : title)
      if (ch != '\n')
        oneLine += ch;
    start += "\033]0;" + oneLine.substr(0, 1024) + "\007";
  }
  start += prompt();
  writeAll(start);
}

void process()
{
  if (!isTerminalActive())
    return;
  std::string echo;
  for (;;)
  {
    pollfd p = {sRawFd, POLLIN, 0};
    const int ready = poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0 || !(p.revents & POLLIN))
      break;
    unsigned char buffer[256];
    const ssize_t n = read(sRawFd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    for (ssize_t i = 0; i < n && sConsole; ++i)
      onKey(buffer[i], echo);
  }
  if (!echo.empty())
    writeAll(echo);
}

void setDescriptors(S32 inFdValue, S32 outFdValue)
{
  sInFdOverride = inFdValue;
  sOutFdOverride = outFdValue;
}

} // namespace WinConsole

ConsoleFunction(enableWinConsole, void, 2, 2, "(bool enable)")
{
  WinConsole::enable(Con::parseBool(argv[1]));
}
