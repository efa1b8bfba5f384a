// The OpenGL display device over SDL: detection, activation, mode changes (window, full screen, context), the
// gamma ramp and vertical sync; and the detection of the two devices that cannot exist here.
#include "platformSDL/sdlOpenGLDevice.h"

#include "platformSDL/sdlLibrary.h"
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "platform/GLFunctionTable.h"
#include "platform/cardProfile.h"
#include "platform/gameInterface.h"
#include "platform/platformLibrary.h"
#include "platform/platformState.h"
#include "platform/platformWindow.h"

namespace DisplayDevices {
// Probes for a usable driver with a throwaway window and context, then builds, rebuilds and tears
// down the real ones. create() leaves the GL function table unloaded again, so activate() loads it
// anew, clears away any old context and window, and lets setScreenMode() make new ones. The window
// and context live in PlatformState, while gDeviceContext only borrows the window pointer and must
// be cleared whenever that window goes. Teardown runs from textures to context to window; building
// runs from pixel format to window to context to textures.
bool canSwitchDepth = false;
// Only ever switched on, by create(), when the desktop is 16 bits deep or the test context reports
// 16 colour bits; a later probe does not clear it.
bool use16BitRendering = false;
bool profiledAtStart = false;
} // namespace DisplayDevices

namespace {

/// How often a display change that fails is tried before the failure is reported, and the wait between tries.
const U32 kDisplayChangeTries = 4;
// The wait comes before each try but the first, so four refused tries block the caller for 3 x 500
// ms, plus the time the tries take.
const U32 kDisplayChangeRetryMs = 500;

/// The window's drawing surface is "acquired" while the device draws into it.
void* gDeviceContext = nullptr;

// Reads the pointer from PlatformState on each call, so after destroyMainWindow() it gives null
// and not a stale window.
SDL_Window* appWindow()
{
  return static_cast<SDL_Window*>(PlatformState::get().appWindow);
}

/// Bits per pixel as the engine counts them: the stored size, so 24-bit colour padded to 32 bits counts 32.
U32 modeDepth(Uint32 format)
{
  // Counts whole bytes: RGB888 has 24 colour bits stored in 4 bytes and gives 32, while RGB565
  // takes 2 bytes and gives 16.
  return U32(SDL_BYTESPERPIXEL(format)) * 8;
}

void destroyMainWindow()
{
  if (SDL_Window* window = appWindow()) {
    SDL_DestroyWindow(window);
    // Clearing the pointer is what makes setScreenMode() create a new window, since it tests
    // appWindow() for null.
    PlatformState::get().appWindow = nullptr;
  }
}

GLPixelFormat requestFormat(U32 colorBits, U32 depthBits, U32 stencilBits)
{
  GLPixelFormat format;
  format.flags = GLPixelFormat::DrawToWindow | GLPixelFormat::SupportOpenGL | GLPixelFormat::DoubleBuffer;
  format.colorBits = U8(colorBits);
  format.depthBits = U8(depthBits);
  format.stencilBits = U8(stencilBits);
  return format;
}

enum DisplayChange { ChangeOK, ChangeBadMode, ChangeFailed };

/// Switches the window to a full-screen mode of the given size and depth. A refused switch is tried again a few
/// times, then given up.
DisplayChange changeToFullScreen(SDL_Window* window, U32 width, U32 height, U32 bpp)
{
  // The zeroed fields leave the refresh rate open, so SDL is asked only for a size and a pixel
  // format.
  SDL_DisplayMode wanted = {};
  wanted.w = int(width);
  wanted.h = int(height);
  wanted.format = bpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
  SDL_DisplayMode closest;
  // SDL answers a negative index when it cannot tell the window's display; the first display is
  // used then.
  const int display = window ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0;
  // SDL finds no mode when all the modes of the display are too small. Waiting would not change
  // that, so this is reported at once as ChangeBadMode, without the retries.
  if (!SDL_GetClosestDisplayMode(display, &wanted, &closest))
    return ChangeBadMode;
  for (U32 attempt = 0; attempt < kDisplayChangeTries; ++attempt) {
    if (attempt)
      SDL_Delay(kDisplayChangeRetryMs);
    if (SDL_SetWindowDisplayMode(window, &closest) == 0 && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0)
      return ChangeOK;
  }
  return ChangeFailed;
}

void leaveFullScreen()
{
  if (SDL_Window* window = appWindow())
    SDL_SetWindowFullscreen(window, 0);
}

const char* glText(GLenum name)
{
  return reinterpret_cast<const char*>(glGetString(name));
}

void printDriverInfo(const char* vendor, const char* renderer, const char* version)
{
  Con::printf("OpenGL driver information:");
  if (vendor)
    Con::printf("  Vendor: %s", vendor);
  if (renderer)
    Con::printf("  Renderer: %s", renderer);
  if (version)
    Con::printf("  Version: %s", version);
}

} // namespace

// ---- Mode list ---------------------------------------------------------------------------------------------

void WinDisplayDevice::initDevice()
{
  // Rebuilds the list from scratch. The first entry is the work area at the desktop's depth, and
  // it skips the filters below, so the list has an entry even before SDL video is started.
  mResolutionList.clear();
  const PlatformState& state = PlatformState::get();
  mResolutionList.push_back(
    Resolution(U32(std::max(state.workAreaRight, 0)), U32(std::max(state.workAreaBottom, 0)),
               U32(std::max(state.desktopBitsPixel, 0))));
  const int count = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumDisplayModes(0) : 0;
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0)
      break;
    const Resolution res(U32(mode.w), U32(mode.h), modeDepth(mode.format));
    if (res.w < 320 || res.h < 320 || (res.bpp != 16 && res.bpp != 32))
      continue;
    bool listed = false;
    // SDL lists a size once for each refresh rate, and Resolution holds only width, height and
    // depth, so such modes would otherwise appear several times.
    for (const Resolution& r : mResolutionList)
      listed = listed || r == res;
    if (!listed)
      mResolutionList.push_back(res);
  }
}

// ---- Helpers shared with the tests -------------------------------------------------------------------------

namespace DisplayDevices {

// Inverts rampForGamma(): each entry is about (i / 256) ^ gamma of full scale, so the quotient of
// the logarithms gives gamma back, and the average evens out rounding. For example, entry 128
// holding 16383 is about 0.25 at input 0.5, which gives 2.
F32 gammaOfRamp(const U16* ramp)
{
  F64 sum = 0.0;
  U32 count = 0;
  for (U32 i = 1; i < 256; ++i) {
    // An entry of 0 has no finite logarithm, and 65535 may be clipped and would count as a gamma
    // of 0. Index 0 is left out by the loop for the first reason. With no entry left the answer is
    // 1.
    if (ramp[i] == 0 || ramp[i] == 65535)
      continue;
    sum += std::log(F64(ramp[i]) / 65535.0) / std::log(F64(i) / 256.0);
    ++count;
  }
  return count ? F32(sum / count) : 1.0f;
}

void rampForGamma(F32 gamma, U16* ramp)
{
  for (U32 i = 0; i < 256; ++i) {
    // Inputs are divided by 256, not 255, so with gamma 1 entry 128 is 32767 and the last entry is
    // 65279, short of 65535. gammaOfRamp() uses the same divisor, and the two must stay matched.
    const F64 value = 65535.0 * std::pow(F64(i) / 256.0, F64(gamma));
    // A gamma of 0 or below would give 1 or more; NaN gives 0.
    ramp[i] = value >= 65535.0 ? U16(65535) : value > 0.0 ? U16(value) : U16(0);
  }
}

// Picks the listed mode nearest to the request and writes it over the three arguments; an empty
// list leaves them as they were.
bool chooseMode(const Vector<Resolution>& modes, U32& width, U32& height, U32& bpp)
{
  if (modes.empty())
    return false;
  U32 best = 0;
  S64 bestCost = -1;
  for (U32 i = 0; i < modes.size(); ++i) {
    const Resolution& r = modes[i];
    // The cost is the difference in height plus that in width, plus 1 for another depth, so size
    // outweighs depth. Asked for 1024x768x32, a 1024x768x16 mode costs 1 and beats 1024x800x32,
    // which costs 32. The signed 64-bit casts keep the unsigned subtraction from wrapping.
    const S64 cost = std::llabs(S64(r.h) - S64(height)) + std::llabs(S64(r.w) - S64(width)) + (r.bpp != bpp ? 1 : 0);
    // The strict comparison keeps the earlier entry on a tie; a bestCost of -1 means that nothing
    // has been looked at yet.
    if (bestCost < 0 || cost < bestCost) {
      best = i;
      bestCost = cost;
    }
  }
  width = modes[best].w;
  height = modes[best].h;
  bpp = modes[best].bpp;
  return true;
}

} // namespace DisplayDevices

// ---- OpenGLDevice ------------------------------------------------------------------------------------------

OpenGLDevice::OpenGLDevice()
{
  initDevice();
}

void OpenGLDevice::initDevice()
{
  mDeviceName = "OpenGL";
  WinDisplayDevice::initDevice();
}

DisplayDevice* OpenGLDevice::create()
{
  // SDL's video part must be running before the display modes can be counted or a window made.
  if (!Platform::initVideoSubsystem())
    return nullptr;
  Platform::getDesktopResolution();

  // Which depths the system offers.
  bool have16 = false, have32 = false;
  const int modes = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < modes; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w < 320 || mode.h < 320)
      continue;
    have16 = have16 || modeDepth(mode.format) == 16;
    have32 = have32 || modeDepth(mode.format) == 32;
  }
  DisplayDevices::canSwitchDepth = have16 && have32;

  if (PlatformState::get().glModule)
    unloadGLFunctionTable();
  if (!loadGLFunctionTable("opengl32", "glu32"))
    return nullptr;

  // A hidden test window with a 16/16/8 format: the driver is usable when a context can be made and answers.
  GLPixelFormat format = requestFormat(16, 16, 8);
  // The shims behind these two calls ignore the device context, so null will do. The second one
  // sets SDL's GL attributes, which has to happen before SDL_CreateWindow with SDL_WINDOW_OPENGL.
  wglChoosePixelFormat(nullptr, &format);
  wglSetPixelFormat(nullptr, 1, &format);
  SDL_Window* window =
    SDL_CreateWindow("", 0, 0, 320, 320, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!window) {
    unloadGLFunctionTable();
    return nullptr;
  }
  bool usable = false;
  // The probe makes its own context current, so whatever was current is remembered here and put
  // back once the test window is gone.
  SDL_GLContext previous = SDL_GL_GetCurrentContext();
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  if (GLRenderContext context = wglCreateContext(window)) {
    if (wglMakeCurrent(window, context)) {
      GLPixelFormat described;
      // The test context is current by now, so the description holds the bits it really has, not
      // those asked for. A 5-6-5 surface adds up to 16 colour bits.
      wglDescribePixelFormat(window, 1, sizeof(described), &described);
      usable = glGetString(GL_RENDERER) != nullptr && !(described.flags & GLPixelFormat::Generic);
      if (usable && (PlatformState::get().desktopBitsPixel == 16 || described.colorBits == 16))
        DisplayDevices::use16BitRendering = true;
    }
    wglMakeCurrent(window, nullptr);
    wglDeleteContext(context);
  }
  SDL_DestroyWindow(window);
  if (previous)
    SDL_GL_MakeCurrent(previousWindow, previous);
  // The probe does not keep the table, whether it succeeded or not; activate() loads it again for
  // the device that is used.
  unloadGLFunctionTable();

  if (!usable)
    return nullptr;
  // Only the NT-era systems had drivers that could not draw into a window.
  return new OpenGLDevice();
}

bool OpenGLDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
  PlatformState& state = PlatformState::get();
  Con::printf("Activating the OpenGL display device...");

  bool texturesKilled = false;
  if (state.glContext) {
    Con::printf("Killing the texture manager...");
    // Textures belong to the context, so they are dropped while it is still current; activate()
    // brings them back after setScreenMode() has made the new one.
    Video::textureKill();
    texturesKilled = true;
    Con::printf("Making the rendering context not current...");
    if (!wglMakeCurrent(gDeviceContext ? gDeviceContext : appWindow(), nullptr))
      return false;
    Con::printf("Deleting the rendering context ...");
    if (!wglDeleteContext(state.glContext))
      return false;
    state.glContext = nullptr;
  }

  state.appMenu = nullptr;
  if (appWindow()) {
    if (gDeviceContext) {
      Con::printf("Releasing the device context...");
      gDeviceContext = nullptr;
    }
    Con::printf("Destroying the window...");
    destroyMainWindow();
  }

  if (state.glModule)
    unloadGLFunctionTable();
  loadGLFunctionTable("opengl32", "glu32");

  // The first full-screen activation profiles before the mode is set only on one old system; elsewhere the
  // pass just marks itself done.
  if (!mFullScreenOnly && fullScreen && !DisplayDevices::profiledAtStart)
    DisplayDevices::profiledAtStart = true;

  // forceIt is set because the mode may equal the recorded one although its window and context
  // have just been removed; without it the call could return early and build nothing.
  if (!setScreenMode(width, height, bpp, fullScreen || mFullScreenOnly, true, false))
    return false;

  // Keeps the ramp as it was before this device changes it. mRestoreGamma is true only if the read
  // succeeded, so shutdown() does not write back arrays that were never filled.
  mRestoreGamma = appWindow() && SDL_GetWindowGammaRamp(appWindow(), mOriginalRamp[0], mOriginalRamp[1],
                                                        mOriginalRamp[2]) == 0;

  const char* vendor = glText(GL_VENDOR);
  const char* renderer = glText(GL_RENDERER);
  const char* version = glText(GL_VERSION);
  printDriverInfo(vendor, renderer, version);

  // setScreenMode() found no context to remove and so killed no textures itself; the resurrection
  // therefore falls to this method.
  if (texturesKilled) {
    Con::printf("Resurrecting the texture manager...");
    Video::textureResurrect();
  }

  detectGLExtensions();
  Con::setVariable("$pref::Video::displayDevice", "OpenGL");

  const char* profiledVendor = Con::getVariable("$pref::Video::profiledVendor");
  const char* profiledRenderer = Con::getVariable("$pref::Video::profiledRenderer");
  // Null counts as an empty string on both sides, so strcmp gets valid pointers, and a missing
  // driver string matches an unset variable.
  const bool sameCard = std::strcmp(vendor ? vendor : "", profiledVendor ? profiledVendor : "") == 0 &&
                        std::strcmp(renderer ? renderer : "", profiledRenderer ? profiledRenderer : "") == 0;
  if (!Con::getBoolVariable("$DisableSystemProfiling") && !sameCard) {
    CardProfiles::process(vendor, renderer);

    filterResolutions(Con::getBoolVariable("$pref::Video::clipHigh"), Con::getBoolVariable("$pref::Video::only16"));
    const bool prefFullScreen = Con::getBoolVariable("$pref::Video::fullScreen", true);
    // Either source is enough for full screen: a windowed activation on a newly seen card still
    // goes full screen when the preference is true or unset.
    const bool useFullScreen = prefFullScreen || fullScreen;
    U32 w = width, h = height, b = bpp;
    const char* pref = Con::getVariable(useFullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
    int sw = 0, sh = 0, sb = 0;
    // Fields that do not parse keep the values passed to activate(): "1024 768" replaces width and
    // height but leaves the depth.
    const int read = std::sscanf(pref ? pref : "", "%d %d %d", &sw, &sh, &sb);
    if (read >= 1)
      w = U32(sw);
    if (read >= 2)
      h = U32(sh);
    if (read >= 3)
      b = U32(sb);
    // Not forced this time, so a preference equal to the mode already set returns without
    // rebuilding anything.
    setScreenMode(w, h, b, useFullScreen, false, false);
  }

  // Done again here because setScreenMode() ran before detectGLExtensions() and tested the flag as
  // it stood then.
  if (gGLState.has_WGL_EXT_swap_control)
    setVerticalSync(!Con::getBoolVariable("$pref::Video::disableVerticalSync"));

  Con::setBoolVariable("$pref::OpenGL::allowTexGen", true);
  return true;
}

bool OpenGLDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt, bool repaint)
{
  PlatformState& state = PlatformState::get();
  const bool safeMode = Con::getBoolVariable("$pref::Video::safeModeOn");
  // Keeps what the caller asked for, since fullScreen may be forced on below; the choice of the
  // resolution preference at the end goes by the request.
  const bool requestedFullScreen = fullScreen;

  if (!fullScreen && mFullScreenOnly) {
    Con::warnf("OpenGLDevice::setScreenMode - device or desktop color depth does not allow windowed mode!");
    fullScreen = true;
  }
  // Each side is cut on its own, so the shape may change: 1920x1080 in a work area of 1920x1040
  // becomes 1920x1040. The minimum size is tested after the cut, so an unknown work area of 0
  // makes windowed mode fail.
  if (!fullScreen && (S64(width) > state.workAreaRight || S64(height) > state.workAreaBottom)) {
    Con::warnf("OpenGLDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!");
    width = std::min(width, U32(std::max(state.workAreaRight, 0)));
    height = std::min(height, U32(std::max(state.workAreaBottom, 0)));
  }
  if (width < 320 || height < 320) {
    Con::warnf("OpenGLDevice::setScreenMode -- can't go smaller than 320x320!");
    return false;
  }

  if (fullScreen) {
    if (bpp != 16 && mFullScreenOnly)
      bpp = 16;
    DisplayDevices::chooseMode(mResolutionList, width, height, bpp);
  } else {
    // A window shares the desktop's depth, so the caller's bpp is ignored in windowed mode.
    bpp = U32(std::max(state.desktopBitsPixel, 0));
  }

  const Resolution mode(width, height, bpp);
  const Resolution current = Video::getResolution();
  // Compared after all the adjustments above, so a request that snaps to the mode already in use
  // counts as no change.
  if (!forceIt && mode == current && fullScreen == Video::isFullScreen())
    return true;

  Con::printf("Setting screen mode to %dx%dx%d (%s)...", S32(width), S32(height), S32(bpp), fullScreen ? "fs" : "w");

  bool texturesKilled = false;
  // A window's pixel format is fixed when it is made, so another depth needs a new window and
  // context. In safe mode every change does, except from windowed to windowed.
  const bool newContext =
    bpp != current.bpp || (safeMode && (fullScreen != Video::isFullScreen() || fullScreen));
  if (newContext) {
    if (state.glContext) {
      // If textures are already waiting to be resurrected they are not killed again, and
      // texturesKilled stays false, so this call does not bring them back either.
      if (!Video::needResurrect()) {
        Con::printf("Killing the texture manager...");
        Video::textureKill();
        texturesKilled = true;
      }
      Con::printf("Making the rendering context not current...");
      if (!wglMakeCurrent(gDeviceContext ? gDeviceContext : appWindow(), nullptr))
        return false;
      Con::printf("Deleting the rendering context...");
      // With the preference off the context is not deleted, but it is forgotten just below all the
      // same, so a new one is made further down.
      if (Con::getBoolVariable("$pref::Video::deleteContext", true) && !wglDeleteContext(state.glContext))
        return false;
      state.glContext = nullptr;
    }
    if (gDeviceContext) {
      Con::printf("Releasing the device context...");
      // Releasing means only dropping the borrowed pointer. It comes before the window is
      // destroyed, so the pointer never outlives its window, and the null makes the code below
      // take the new window.
      gDeviceContext = nullptr;
    }
    state.appMenu = nullptr;
    if (appWindow()) {
      Con::printf("Destroying the window...");
      destroyMainWindow();
    }
  } else if (fullScreen != Video::isFullScreen() && appWindow()) {
    Con::printf("Changing the window style...");
    if (!fullScreen && SDL_SetWindowFullscreen(appWindow(), 0) != 0)
      Con::errorf("SetWindowLong failed to change the window style!");
  }

  if (!fullScreen) {
    if (appWindow())
      SDL_ShowWindow(appWindow());
    if (Video::isFullScreen()) {
      Con::printf("Changing to the desktop display settings (%dx%dx%d)...", state.desktopWidth, state.desktopHeight,
                  state.desktopBitsPixel);
      leaveFullScreen();
      Video::setFullScreenState(false);
    }
  } else {
    Con::printf("Changing the display settings to %dx%dx%d...", S32(width), S32(height), S32(bpp));
  }

  bool windowIsNew = false;
  if (!appWindow()) {
    Con::printf("Creating a new %swindow...", requestedFullScreen ? "full-screen " : "");
    // The format is chosen before the window exists: the window's visual depends on it.
    GLPixelFormat format = requestFormat(bpp, 24, 8);
    // Null stands in for the device context because no window exists yet; the shims do not look at
    // it.
    wglChoosePixelFormat(nullptr, &format);
    wglSetPixelFormat(nullptr, 1, &format);
    if (!Platform::createWindow(S32(width), S32(height), false))
      return false;
    windowIsNew = true;
  }

  if (fullScreen) {
    const DisplayChange change = changeToFullScreen(appWindow(), width, height, bpp);
    if (change != ChangeOK) {
      // A failed switch is recorded as windowed, in the state and in the preference, and the
      // window leaves full screen before the alert appears.
      Video::setFullScreenState(false);
      Con::setBoolVariable("$pref::Video::fullScreen", false);
      leaveFullScreen();
      Con::errorf("OpenGLDevice::setScreenMode - ChangeDisplaySettings failed.");
      Platform::AlertOK("Display Change Failed", change == ChangeBadMode
                                                   ? "The specified mode is not supported by this device."
                                                   : "Hardware failed to switch to the specified mode.");
      return false;
    }
    Video::setFullScreenState(true);
  }
  // Stores the mode that was reached, not the one requested, so full screen forced by
  // mFullScreenOnly is stored as true.
  Con::setBoolVariable("$pref::Video::fullScreen", Video::isFullScreen());

  if (!fullScreen) {
    // Centre in the work area; a window larger than the work area is cut to it, and so is the mode.
    S32 outerW = S32(width), outerH = S32(height);
    // Half of the spare space goes on each side: a 1280x720 window in a 1920x1040 work area lands
    // at 320, 160. Without spare space the position is 0.
    const S32 x = outerW < state.workAreaRight ? (state.workAreaRight - outerW) / 2 : 0;
    const S32 y = outerH < state.workAreaBottom ? (state.workAreaBottom - outerH) / 2 : 0;
    if (state.workAreaRight > 0 && outerW > state.workAreaRight)
      outerW = state.workAreaRight;
    if (state.workAreaBottom > 0 && outerH > state.workAreaBottom)
      outerH = state.workAreaBottom;
    width = U32(outerW);
    height = U32(outerH);
    SDL_SetWindowSize(appWindow(), outerW, outerH);
    SDL_SetWindowPosition(appWindow(), x, y);
    SDL_ShowWindow(appWindow());
  } else if (!windowIsNew) {
    SDL_SetWindowPosition(appWindow(), 0, 0);
  }

  bool newDeviceContext = false;
  if (!gDeviceContext) {
    Con::printf("Acquiring a new device context...");
    gDeviceContext = appWindow();
    if (!gDeviceContext)
      return false;
    newDeviceContext = true;
  }

  if (windowIsNew) {
    GLPixelFormat format = requestFormat(bpp, 24, 8);
    if (!wglChoosePixelFormat(gDeviceContext, &format))
      return false;
    // Overwrites format with the description. While no context is current, that is the request
    // itself, so the bits printed below are those asked for and not what the driver granted.
    wglDescribePixelFormat(gDeviceContext, 1, sizeof(format), &format);
    if (!wglSetPixelFormat(gDeviceContext, 1, &format))
      return false;
    Con::printf("Pixel format set:");
    Con::printf("  %d color bits, %d depth bits, %d stencil bits", format.colorBits, format.depthBits,
                format.stencilBits);
  }

  if (!state.glContext) {
    Con::printf("Creating a new rendering context...");
    state.glContext = wglCreateContext(gDeviceContext);
    if (!state.glContext)
      return false;
    Con::printf("Making the new rendering context current...");
    // Needed as a step of its own, because the shim that creates a context puts back whatever was
    // current before.
    if (!wglMakeCurrent(gDeviceContext, state.glContext))
      return false;
    // Rows are then read without padding; at GL's default of 4, a row of five 3-byte pixels would
    // be taken as 16 bytes, not 15. It is context state, so it is set before textures are uploaded
    // again.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (texturesKilled) {
      Con::printf("Resurrecting the texture manager...");
      Video::textureResurrect();
    }
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

  // The swap interval has to be set again after a rebuild; when the device context was kept, the
  // earlier setting is left alone.
  if (newDeviceContext && gGLState.has_WGL_EXT_swap_control)
    setVerticalSync(!Con::getBoolVariable("$pref::Video::disableVerticalSync"));

  // Width and height are the final values, after snapping to a listed mode or cutting to the work
  // area, so the recorded mode is the one in effect.
  Video::setCurrentResolution(Resolution(width, height, bpp));
  Platform::setWindowSize(S32(width), S32(height));
  char text[48];
  // The same three-number form that activate() parses. Three 32-bit numbers of at most 11
  // characters, two spaces and the terminator need 36 bytes, so 48 are enough.
  std::snprintf(text, sizeof(text), "%d %d %d", S32(width), S32(height), S32(bpp));
  Con::setVariable(requestedFullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes", text);

  SDL_ShowWindow(appWindow());
  SDL_RaiseWindow(appWindow());
  if (fullScreen)
    SDL_SetWindowPosition(appWindow(), 0, 0);

  if (repaint)
    Con::evaluate("resetCanvas();", false);
  return true;
}

void OpenGLDevice::shutdown()
{
  PlatformState& state = PlatformState::get();
  Con::printf("Shutting down the OpenGL display device...");
  if (state.glContext) {
    // The ramp goes back only if activate() managed to read it and the window still exists. The
    // window itself is not destroyed by this method.
    if (mRestoreGamma && appWindow())
      SDL_SetWindowGammaRamp(appWindow(), mOriginalRamp[0], mOriginalRamp[1], mOriginalRamp[2]);
    Con::printf("Making the GL rendering context not current...");
    wglMakeCurrent(gDeviceContext ? gDeviceContext : appWindow(), nullptr);
    if (Con::getBoolVariable("$pref::Video::deleteContext", true)) {
      Con::printf("Deleting the GL rendering context...");
      wglDeleteContext(state.glContext);
    }
    state.glContext = nullptr;
  }
  if (gDeviceContext) {
    Con::printf("Releasing the device context...");
    gDeviceContext = nullptr;
  }
  if (Video::isFullScreen()) {
    Con::printf("Restoring the desktop display settings (%dx%dx%d)...", state.desktopWidth, state.desktopHeight,
                state.desktopBitsPixel);
    leaveFullScreen();
  }
}

void OpenGLDevice::swapBuffers()
{
  // Falls back to the window when no device context is held; with neither, the shim gets null and
  // does nothing.
  wglSwapBuffers(gDeviceContext ? gDeviceContext : appWindow());
}

const char* OpenGLDevice::getDriverInfo()
{
  const char* parts[4] = {glText(GL_VENDOR), glText(GL_RENDERER), glText(GL_VERSION), glText(GL_EXTENSIONS)};
  // The 4 covers three tabs and the terminator; the string lengths are added to it, so the buffer
  // fits exactly and snprintf cuts nothing off.
  U32 size = 4;
  for (const char*& part : parts) {
    part = part ? part : "";
    size += U32(std::strlen(part));
  }
  char* buffer = Con::getReturnBuffer(size);
  std::snprintf(buffer, size, "%s\t%s\t%s\t%s", parts[0], parts[1], parts[2], parts[3]);
  return buffer;
}

bool OpenGLDevice::getGammaCorrection(F32& gamma)
{
  U16 ramp[3][256];
  if (!appWindow() || SDL_GetWindowGammaRamp(appWindow(), ramp[0], ramp[1], ramp[2]) != 0)
    return false;
  // Only the red ramp is evaluated, which is enough for ramps set by setGammaCorrection(), as it
  // gives all three channels the same one. On failure gamma is left untouched.
  gamma = DisplayDevices::gammaOfRamp(ramp[0]);
  return true;
}

bool OpenGLDevice::setGammaCorrection(F32 gamma)
{
  U16 ramp[256];
  DisplayDevices::rampForGamma(gamma, ramp);
  return appWindow() && SDL_SetWindowGammaRamp(appWindow(), ramp, ramp, ramp) == 0;
}

bool OpenGLDevice::setVerticalSync(bool enable)
{
  if (!gGLState.has_WGL_EXT_swap_control)
    return false;
  // An interval of 1 waits for one vertical retrace per swap, and 0 swaps at once. The shim
  // answers nonzero when SDL accepted the interval.
  return wglSwapIntervalEXT(enable ? 1 : 0) != 0;
}

// ---- Devices that cannot exist here ------------------------------------------------------------------------

namespace D3DDevice {

DisplayDevice* create()
{
  // The probe replaces whatever table is loaded and leaves none behind, so OpenGL has to be loaded
  // again before it is used.
  if (PlatformState::get().glModule)
    unloadGLFunctionTable();
  const bool found = loadGLFunctionTable("opengl2d3d.dll", "glu2d3d.dll");
  unloadGLFunctionTable();
  // The wrapper draws through Direct3D, which this system does not have: even a library of that name could not
  // make a device.
  (void)found;
  return nullptr;
}

} // namespace D3DDevice

namespace Voodoo2Device {

DisplayDevice* create()
{
  // A Voodoo2 board is confirmed through the Glide library; without it there is no board.
  void* glide = dlopen("glide2x", Platform::libraryLoadFlags());
  // Both outcomes answer null; when the library does open, its handle is closed first so that the
  // probe does not hold on to it.
  if (!glide)
    return nullptr;
  dlclose(glide);
  return nullptr;
}

} // namespace Voodoo2Device
