// The main window and the small window services that the display devices and the game call: creation,
// centring, title, size, desktop metrics, minimise/restore, the single-instance guard, and the splitting of a
// command line into arguments. The SDL implementation lives in platformSDL/sdlWindow.cpp.
//
// Nothing here starts SDL's video subsystem except createWindow and getDesktopResolution, so a run that never
// opens a window stays free of any display.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

namespace Platform {

/// A screen or window size with its colour depth in bits per pixel.
struct Resolution
{
  U32 w = 0, h = 0, bpp = 0;
};

/// Starts SDL's video subsystem when it is not running yet. False (with a console error) when it cannot start.
bool initVideoSubsystem();
/// True once SDL's video subsystem runs; the event pump touches SDL only then.
bool isVideoSubsystemInitialised();

/// Creates the one main window (an OpenGL window) with the given client size, titled with the stored title;
/// fullScreen makes it a full-screen window. Stores it in PlatformState::get().appWindow (an SDL_Window*) and
/// returns it; null when the window cannot be created. A later call returns the existing window after giving
/// it the new client size and full-screen state.
void* createWindow(S32 width, S32 height, bool fullScreen);

/// Centres the main window in the desktop work area, shrinking it to the work area when it is larger.
/// hasMenu is accepted for the callers' sake; there is no native menu bar here.
void centerWindow(bool hasMenu);

/// Reads the desktop size and depth and the work area into PlatformState (desktopWidth, desktopHeight,
/// desktopBitsPixel, workAreaRight, workAreaBottom) and returns the desktop size and depth. Starts SDL's video
/// subsystem when needed; all zero when it cannot.
Resolution getDesktopResolution();

/// The stored client size of the main window: 0, 0 until the first resize or display mode change. setWindowSize
/// only records the size (the display devices call it after a mode change); it does not resize the window.
void getWindowSize(S32& width, S32& height);
void setWindowSize(S32 width, S32 height);
/// The size in pixels of the main window's GL drawable, which is larger than the window's client size on screens
/// that scale windows; the stored window size when there is no window.
void getDrawableSize(S32& width, S32& height);

/// Stores the title (null or empty is ignored) and sets it on the main window when it exists. The stored title
/// is at most 511 UTF-16 units long; initially "Brimwold Window".
void setWindowTitle(const char* title);
const char* getWindowTitle();

/// Shows the main window minimised or restored (nothing without a window).
void minimizeWindow();
void restoreWindow();

/// Always false: this port has no native menu bar.
bool hasMenuBar();

/// Takes a lock that only one process at a time can hold, named by name (any text; characters other than
/// letters, digits, '-', '_' and '.' become '_'). The lock file lives in $XDG_RUNTIME_DIR, else in
/// /tmp/<name>-<uid>.lock. False when another process (or an earlier call of this one) holds it or when the file
/// cannot be opened. The lock is held until releaseInstanceLocks (called by Platform::shutdown) or the end of
/// the process, whichever comes first.
bool excludeOtherInstances(const char* name);
void releaseInstanceLocks();

/// The next value in [0, 1) of the platform's own random sequence (temporary names, simulated packet loss), apart
/// from the scripts' generator so that scripts seeding theirs do not change it.
F32 getRandom();
/// 32 bits from the operating system's random source (for secrets; never predictable from the clock).
U32 getSystemRandomU32();

/// Splits a command line into arguments: blanks separate arguments except inside double quotes; an argument
/// that begins with a quote loses that quote and the quote that ends it; quotes inside an argument stay; "" is
/// an empty argument. Appends the arguments to args (the program's own path is not part of the line).
void splitCommandLine(const char* line, std::vector<std::string>& args);

} // namespace Platform
