// The engine's own console in the terminal it was started from: every console line is printed above an input
// line that the user edits (arrows for a ten-line history, tab completion, backspace by UTF-8 character), and
// each line entered is posted as a ConsoleEvent for the main loop to run. While it is on, the terminal is in
// raw mode; the terminal's own settings come back when it is turned off, at exit and on the signals that end
// the process.
//
// When standard input is not a terminal (a pipe, a file), turning it on changes nothing: the standard-input
// console keeps reading whole lines.
#pragma once

#include "platform/types.h"

namespace WinConsole {

/// Makes the console (off) and registers it for console output. Nothing happens when it exists.
void create();
/// Turns it off and removes it.
void destroy();
bool isEnabled();
/// On: raw mode, title, prompt. Off: the terminal's settings back.
void enable(bool on);
/// Whether the terminal console owns standard input (on, and input is a terminal).
bool isTerminalActive();
/// The input step of a main-loop pass: reads what was typed, without waiting.
void process();
/// The descriptor process() reads while the console owns the terminal, else -1 (the main loop's wait watches it).
S32 getWaitDescriptor();

/// Other descriptors in place of standard input and output (tests; -1 for the standard ones). Takes effect at
/// the next enable.
void setDescriptors(S32 inFd, S32 outFd);

/// The longest input line in bytes; typing beyond it is ignored.
constexpr U32 MaxLineLength = 511;
constexpr U32 HistorySize = 10;

} // namespace WinConsole
