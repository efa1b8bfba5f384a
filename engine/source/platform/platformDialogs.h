// Message boxes and file dialogs: what the script functions and dialog objects ask of the platform.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace Platform {

enum MessageBoxButtons : S32
{
  MBOk = 0,
  MBOkCancel = 1,
  MBRetryCancel = 2,
  MBSaveDontSave = 3,
  MBSaveDontSaveCancel = 4,
};

enum MessageBoxIcon : S32
{
  MIWarning = 0,
  MIInformation = 1,
  MIQuestion = 2,
  MIStop = 3,
};

/// What a message box answers ($MROk ... $MRDontSave); 0 for anything else (a box closed without a button).
enum MessageBoxResult : S32
{
  MRNone = 0,
  MROk = 1,
  MRCancel = 2,
  MRRetry = 3,
  MRDontSave = 4,
};

/// Shows a message box over the main window and returns the result of the button chosen. The system cursor
/// stays visible while it is open.
S32 messageBox(const char* title, const char* message, S32 buttons, S32 icon);

/// The box itself: the system's by default; tests put their own in (null restores the system's).
typedef S32 (*MessageBoxHook)(const char* title, const char* message, S32 buttons, S32 icon);
void setMessageBoxHook(MessageBoxHook hook);

/// The system's message box. With no display (headless) it prints "title: message" to standard error and
/// takes the first button.
S32 showSystemMessageBox(const char* title, const char* message, S32 buttons, S32 icon);

/// What a file dialog is asked to show.
struct FileDialogRequest
{
  bool save = false;
  bool overwritePrompt = false;
  bool multiple = false;
  bool folder = false;
  std::string title;
  std::string defaultPath;
  std::string defaultFile;
  /// (description, patterns separated by ";") pairs.
  std::vector<std::pair<std::string, std::string>> filters;
};

enum FileDialogResult : S32
{
  FileDialogChosen = 1,
  FileDialogCancelled = 0,
  FileDialogUnavailable = -1, ///< no dialog could be shown (after a console error)
};

/// Shows the system's file dialog, modal, and fills paths with the full path of each chosen file.
S32 runFileDialog(const FileDialogRequest& request, std::vector<std::string>& paths);

/// The program arguments that show a request with zenity, the program name first.
std::vector<std::string> fileDialogArguments(const FileDialogRequest& request);

} // namespace Platform
