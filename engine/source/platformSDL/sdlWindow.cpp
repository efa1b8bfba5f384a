// The main window over SDL and the window services around it.
#include "platform/platformWindow.h"

#include "console/console.h"
#include "math/mRandom.h"
#include "platform/platformState.h"

#include "platformSDL/sdlLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// Manages the one SDL window of the program, whose handle is kept in PlatformState::appWindow.
// createWindow makes that window the first time and later changes the same one, while centerWindow
// fits it into the work area. Title and nominal size live in file statics, so both can be set
// before a window exists; the title is then used at creation. getDesktopResolution refreshes the
// desktop and work-area fields of PlatformState, which centerWindow reads afterwards. The random
// number and command line helpers do not touch the window.
S32 sWindowWidth = 0;
S32 sWindowHeight = 0;
std::string sTitle = "Brimwold Window";

SDL_Window* mainWindow()
{
  return static_cast<SDL_Window*>(PlatformState::get().appWindow);
}

} // namespace

namespace Platform {

bool initVideoSubsystem()
{
  // SDL counts subsystem starts, so returning early keeps repeated calls from raising that count.
  if (SDL_WasInit(SDL_INIT_VIDEO))
    return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
  {
    Con::errorf("Could not start the video system: %s", SDL_GetError());
    return false;
  }
  return true;
}

bool isVideoSubsystemInitialised()
{
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void* createWindow(S32 width, S32 height, bool fullScreen)
{
  // SDL_SetWindowSize rejects sizes that are not positive, so zero and negative requests become 1.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (SDL_Window* window = mainWindow())
  {
    // A mode change reuses the window, so the handle held in appWindow stays the same.
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN : 0);
    SDL_SetWindowSize(window, width, height);
    return window;
  }
  if (!initVideoSubsystem())
    return nullptr;
  // The resize rules compare window sizes with the work area.
  getDesktopResolution();

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  if (fullScreen)
    flags |= SDL_WINDOW_FULLSCREEN;
  SDL_Window* window = SDL_CreateWindow(sTitle.c_str(), 0, 0, width, height, flags);
  if (!window)
  {
    Con::errorf("Could not create the main window: %s", SDL_GetError());
    return nullptr;
  }
  // The GUI draws its own cursor; the minimum size matches the smallest mode the game offers.
  SDL_SetWindowMinimumSize(window, 320, 320);
  // Published after creation has succeeded, so a null appWindow keeps meaning that there is no
  // window.
  PlatformState::get().appWindow = window;
  return window;
}

void centerWindow(bool /*hasMenu*/)
{
  SDL_Window* window = mainWindow();
  if (!window)
    return;
  getDesktopResolution();
  const PlatformState& state = PlatformState::get();

  int top = 0, left = 0, bottom = 0, right = 0;
  // Without border sizes the window is centred as if it had no frame.
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
    top = left = bottom = right = 0;
  int clientW = 0, clientH = 0;
  SDL_GetWindowSize(window, &clientW, &clientH);

  S32 outerW = clientW + left + right;
  S32 outerH = clientH + top + bottom;
  // With a work area ending at 1920 and an 800 wide client with borders of 1, outerW is 802 and x
  // is 559, so the client starts at 560. A frame too large for the area starts at 0.
  const S32 x = outerW < state.workAreaRight ? (state.workAreaRight - outerW) / 2 : 0;
  const S32 y = outerH < state.workAreaBottom ? (state.workAreaBottom - outerH) / 2 : 0;
  if (state.workAreaRight > 0)
    outerW = std::min(outerW, state.workAreaRight);
  if (state.workAreaBottom > 0)
    outerH = std::min(outerH, state.workAreaBottom);

  // SDL places and sizes the client area; the frame sits around it.
  const S32 newW = std::max(outerW - left - right, 1);
  const S32 newH = std::max(outerH - top - bottom, 1);
  if (newW != clientW || newH != clientH)
    SDL_SetWindowSize(window, newW, newH);
  SDL_SetWindowPosition(window, x + left, y + top);
}

// Also refreshes PlatformState. If video cannot start, the default result is returned and the
// state is left as it was.
Resolution getDesktopResolution()
{
  Resolution result;
  if (!initVideoSubsystem())
    return result;
  PlatformState& state = PlatformState::get();
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
  {
    result.w = U32(std::max(mode.w, 0));
    result.h = U32(std::max(mode.h, 0));
    result.bpp = SDL_BITSPERPIXEL(mode.format);
    // Formats that pad to 32 bits report 24 colour bits; the engine counts the stored size.
    if (SDL_BYTESPERPIXEL(mode.format) == 4)
      result.bpp = 32;
  }
  state.desktopWidth = S32(result.w);
  state.desktopHeight = S32(result.h);
  state.desktopBitsPixel = S32(result.bpp);

  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
  {
    // These are edges, not sizes: a usable area starting at y 25 with height 1055 gives 1080.
    state.workAreaRight = usable.x + usable.w;
    state.workAreaBottom = usable.y + usable.h;
  }
  else
  {
    state.workAreaRight = state.desktopWidth;
    state.workAreaBottom = state.desktopHeight;
  }
  return result;
}

void getWindowSize(S32& width, S32& height)
{
  width = sWindowWidth;
  height = sWindowHeight;
}

void getDrawableSize(S32& width, S32& height)
{
  width = sWindowWidth;
  height = sWindowHeight;
  SDL_Window* window = mainWindow();
  if (!window)
    return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  // Both values are replaced or neither, so a recorded width is not paired with a drawable height.
  if (w > 0 && h > 0)
  {
    width = w;
    height = h;
  }
}

// Records the size without resizing the SDL window; createWindow and centerWindow do that.
void setWindowSize(S32 width, S32 height)
{
  sWindowWidth = width;
  sWindowHeight = height;
}

void setWindowTitle(const char* title)
{
  if (!title || !*title)
    return;
  // Keep at most 511 UTF-16 units, cutting only between whole characters: a four-byte UTF-8 sequence is a
  // surrogate pair, every other character one unit.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(title);
  size_t units = 0, bytes = 0;
  while (p[bytes])
  {
    const unsigned char lead = p[bytes];
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    const size_t width = length == 4 ? 2 : 1;
    // At 510 units a surrogate pair would make 512, so the title ends before it.
    if (units + width > 511)
      break;
    size_t i = 1;
    // Stops at the terminator, so a sequence cut short at the end is not read past the string.
    while (i < length && p[bytes + i])
      ++i;
    bytes += i;
    units += width;
  }
  sTitle.assign(title, bytes);
  if (SDL_Window* window = mainWindow())
    SDL_SetWindowTitle(window, sTitle.c_str());
}

const char* getWindowTitle()
{
  return sTitle.c_str();
}

void minimizeWindow()
{
  if (SDL_Window* window = mainWindow())
    SDL_MinimizeWindow(window);
}

void restoreWindow()
{
  if (SDL_Window* window = mainWindow())
    SDL_RestoreWindow(window);
}

bool hasMenuBar()
{
  return false;
}

F32 getRandom()
{
  // One generator lives on between calls, so they continue a single sequence.
  static MRandomLCG generator;
  // Rounding to F32 could reach 1.0; the result stays below it.
  const F32 value = F32(F64(generator.next()) / 2147483648.0);
  return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);
}

// Appends to args without clearing it; a null or blank line adds nothing.
void splitCommandLine(const char* line, std::vector<std::string>& args)
{
  if (!line)
    return;
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  const char* p = line;
  for (;;)
  {
    while (*p && isBlank(*p))
      ++p;
    if (!*p)
      return;
    const char* start = p;
    // Quotes toggle wherever they stand, so a"b c"d remains one argument, inner quotes included.
    bool quoted = false;
    while (*p && (quoted || !isBlank(*p)))
    {
      if (*p == '"')
        quoted = !quoted;
      ++p;
    }
    const char* end = p;
    if (*start == '"')
    {
      ++start;
      // A lone quote at the end of the line is no argument at all.
      if (start == end)
        return;
    }
    // For "" the start is already past the first quote, and dropping the second leaves an empty
    // argument, which is still added.
    if (end > start && end[-1] == '"')
      --end;
    args.emplace_back(start, end);
  }
}

} // namespace Platform
