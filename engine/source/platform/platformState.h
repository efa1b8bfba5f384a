// The platform's process-wide record and the platform services that work with no window: the quit request,
// alerts (printed to standard error when headless), and standard input read as console lines.
#pragma once

#include "platform/types.h"

/// Process-wide platform state. The window, display and audio layers fill the fields they own.
struct PlatformState
{
  void* glModule = nullptr;     ///< GL library handle
  void* gluModule = nullptr;    ///< GLU library handle
  void* openALModule = nullptr; ///< OpenAL library handle
  void* appWindow = nullptr;    ///< the main window, null until a display device creates it
  void* glContext = nullptr;    ///< the current GL context
  S32 processId = 0;
  bool menuActive = false;
  void* appMenu = nullptr;
  S32 desktopBitsPixel = 0;
  S32 desktopWidth = 0;
  S32 desktopHeight = 0;
  S32 workAreaRight = 0;
  S32 workAreaBottom = 0;

  bool messageQueueEnabled = false;
  bool windowActive = true;
  bool windowDeactivated = false;
  bool reactivatePending = false;
  bool windowInitialised = false;
  /// Another program owns the foreground: the time manager waits "Pref::backgroundSleepTime" between passes.
  bool inBackground = false;

  static PlatformState& get();
};

namespace Platform {

/// Library start-up, per-pass step and shutdown of the window layer. With no window layer built in they do
/// nothing; the window layer supplies its own.
void init();
void process();
void shutdown();

/// True with no DISPLAY or with VORANT_HEADLESS=1: no dialog is ever shown, alerts print to standard error.
bool isHeadless();

/// Alerts. Headless (or with no alert box installed) they print "title: message" to standard error and take
/// the default answer (OK, Retry).
void AlertOK(const char* title, const char* message);
bool AlertOKCancel(const char* title, const char* message);
bool AlertRetry(const char* title, const char* message);

enum AlertButtons { AlertButtonsOK, AlertButtonsOKCancel, AlertButtonsRetryCancel };
/// A real dialog: returns true for OK or Retry. Installed by the window layer; tests install their own.
typedef bool (*AlertBox)(AlertButtons buttons, const char* title, const char* message);
void setAlertBox(AlertBox box);

/// The platform step of the no-window services: turns a pending quit request (Platform::postQuitMessage) into
/// a QuitEvent, giving its exit code to the game object, posts complete lines of standard input as console
/// events and lets the watched sockets report (Net::processNotifications).
void processHeadless();

} // namespace Platform

namespace StdinConsole {

/// Reads what standard input has without waiting and posts each complete line as a ConsoleEvent. Stops for
/// good at end of input, and never reads while the process is in the background of a terminal.
void process();
/// Reads from another descriptor instead (tests); -1 restores standard input.
void setInputDescriptor(S32 fd);
/// The descriptor the next process() would read, or -1 when it reads nothing (end of input seen, or the process
/// is in the background of its terminal). The main loop's wait watches it.
S32 getWaitDescriptor();

} // namespace StdinConsole
