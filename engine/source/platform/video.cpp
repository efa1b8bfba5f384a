// The video manager: device list, current device and mode, device switching by preference, application
// (de)activation, the script gamma offset and the "Video" console functions.
#include "platform/video.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "console/console.h"
#include "game/game.h"
#include "platform/GLFunctionTable.h"
#include "platform/gameInterface.h"
#include "platform/platformWindow.h"

namespace {

/// The display devices draw into nothing smaller.
constexpr U32 kSmallestWidth = 320;
constexpr U32 kSmallestHeight = 320;

// Owns its entries: a device put in by installDevice is deleted by destroy() or removeDevice(),
// nowhere else here.
Vector<DisplayDevice*> gDevices;
// Points into gDevices or is null. Whatever deletes a device must clear this too, as destroy() and
// removeDevice() do.
DisplayDevice* gCurrent = nullptr;
// The mode-setting calls below don't write this or gFullScreen. Both change only through
// setCurrentResolution, setFullScreenState and clearResolution, so they hold what was last
// reported, not what was last asked for.
Resolution gCurrentRes;
bool gFullScreen = false;
/// Set around mode-changing calls into the device; (de)activation requests are ignored meanwhile.
bool gCritical = false;
// Set when setDevice kills the textures of the previous device, and kept until an activation in
// setDevice succeeds, so a failed attempt in between does not lose the need to bring them back.
// deactivate() leaves it alone because reactivate() resurrects without asking.
bool gNeedResurrect = false;
bool gReactivating = false;
bool gDeactivated = false;
// Offset added to gBaseGamma, from -0.5 to 0.5; setGammaOffset stores it even when no device can
// take it yet.
F32 gGammaDelta = 0.0f;
// Meaningful only while gBaseGammaRead is true; -1 just marks it as unread.
F32 gBaseGamma = -1.0f;
bool gBaseGammaRead = false;

// Scoped so that the flag is cleared on every way out, early returns included.
struct CriticalSection
{
  CriticalSection() { gCritical = true; }
  ~CriticalSection() { gCritical = false; }
};

/// The base gamma, read from the current device the first time it is needed.
bool haveBaseGamma()
{
  // Read once and then kept across device switches. Reading again after setGammaCorrection could
  // take an already shifted value for the base, and the offset would add up.
  if (gBaseGammaRead)
    return true;
  F32 gamma = 0.0f;
  // A failed read leaves the flag false, so the next caller tries again.
  if (Video::getGammaCorrection(gamma)) {
    gBaseGamma = gamma;
    gBaseGammaRead = true;
  }
  return gBaseGammaRead;
}

/// The resolution the redirect rules use: from "$pref::Video::resolution" in full screen, else from
/// "$pref::Video::windowedRes"; numbers the text lacks keep the requested ones.
void preferenceResolution(bool fullScreen, U32& width, U32& height, U32& bpp)
{
  const char* text = Con::getVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
  int w = 0, h = 0, b = 0;
  // sscanf stops at the first field it can't read: "800 600" gives 2, so width and height are
  // replaced and bpp keeps the caller's value. Null or empty text changes nothing.
  const int read = std::sscanf(text ? text : "", "%d %d %d", &w, &h, &b);
  if (read >= 1)
    width = U32(w);
  if (read >= 2)
    height = U32(h);
  if (read >= 3)
    bpp = U32(b);
}

// Erasing moves later devices down by one, so indices taken before the call are stale after it.
// setDevice removes at most one device per call and works on with a pointer it fetched earlier.
// The current device must be shut down before it gets here, since this only deletes it.
void removeDevice(S32 index)
{
  DisplayDevice* device = gDevices[index];
  if (device == gCurrent)
    gCurrent = nullptr;
  delete device;
  gDevices.erase(U32(index));
}

} // namespace

// ---- DisplayDevice ---------------------------------------------------------------------------------------------

bool DisplayDevice::setResolution(U32 width, U32 height, U32 bpp)
{
  // Keeps the present full-screen state; only the size and depth change.
  return setScreenMode(width, height, bpp, Video::isFullScreen(), false, true);
}

bool DisplayDevice::toggleFullScreen()
{
  const Resolution res = Video::getResolution();
  return setScreenMode(res.w, res.h, res.bpp, !Video::isFullScreen(), false, true);
}

// Searches down from the end for an entry of the current depth that is no wider and differs in
// height. With 640x480, 800x600 and 1024x768 in that order and 1024x768 current, the last entry
// fails on equal height and 800x600 is taken. The result goes through Video::setResolution, which
// comes back to this device's setResolution.
bool DisplayDevice::prevRes()
{
  if (mResolutionList.empty())
    return false;
  const Resolution cur = Video::getResolution();
  U32 index = mResolutionList.size() - 1;
  while (index > 0) {
    const Resolution& r = mResolutionList[index];
    if (r.bpp == cur.bpp && r.w <= cur.w && r.h != cur.h)
      break;
    --index;
  }
  const Resolution candidate = mResolutionList[index];
  // The loop also ends at index 0 without a match, so entry 0 may have another depth; the step is
  // then refused. If the depth is right, entry 0 is set even when it is already the current mode.
  if (candidate.bpp != cur.bpp)
    return false;
  return Video::setResolution(candidate.w, candidate.h, candidate.bpp);
}

// Mirror of prevRes: searches upward for an entry at least as wide with another height, and falls
// back to the last entry. In a list with the 32-bit modes at the end, stepping on from the largest
// 16-bit mode ends on a 32-bit entry and returns false.
bool DisplayDevice::nextRes()
{
  if (mResolutionList.empty())
    return false;
  const Resolution cur = Video::getResolution();
  const U32 last = mResolutionList.size() - 1;
  U32 index = 0;
  while (index < last) {
    const Resolution& r = mResolutionList[index];
    if (r.bpp == cur.bpp && r.w >= cur.w && r.h != cur.h)
      break;
    ++index;
  }
  const Resolution candidate = mResolutionList[index];
  if (candidate.bpp != cur.bpp)
    return false;
  return Video::setResolution(candidate.w, candidate.h, candidate.bpp);
}

// Edits the list itself, so prevRes and nextRes lose the filtered modes as well. Either limit is
// enough to drop a mode: 1280x720 goes for its width although its height is within 864.
void DisplayDevice::filterResolutions(bool clipHigh, bool only16)
{
  // Runs backwards because an erase shifts only the entries behind it, which have been visited
  // already. The signed index lets the loop end below 0.
  for (S32 i = S32(mResolutionList.size()) - 1; i >= 0; --i) {
    const Resolution& r = mResolutionList[i];
    if ((clipHigh && (r.w > 1152 || r.h > 864)) || (only16 && r.bpp == 32))
      mResolutionList.erase(U32(i));
  }
}

const char* DisplayDevice::getResolutionList()
{
  filterResolutions(Con::getBoolVariable("$pref::Video::clipHigh"), Con::getBoolVariable("$pref::Video::only16"));
  if (mResolutionList.empty())
    return nullptr;
  // Room for one "width height bpp" with its tab and terminator: "1920 1080 32" plus tab is 13
  // characters. snprintf writes at most 14 and a terminator, so the buffer of 15 per entry plus 1
  // can't overflow.
  const U32 pieceSize = 15;
  char* buffer = Con::getReturnBuffer(mResolutionList.size() * pieceSize + 1);
  buffer[0] = 0;
  U32 length = 0;
  for (const Resolution& r : mResolutionList) {
    char piece[pieceSize];
    std::snprintf(piece, sizeof(piece), "%d %d %d\t", S32(r.w), S32(r.h), S32(r.bpp));
    const U32 pieceLength = U32(std::strlen(piece));
    // Copies the terminator too, but length doesn't count it, so the next piece overwrites it and
    // the text is terminated after each step.
    std::memcpy(buffer + length, piece, pieceLength + 1);
    length += pieceLength;
  }
  if (length > 0 && buffer[length - 1] == '\t')
    buffer[length - 1] = 0;
  return buffer;
}

// ---- Video -----------------------------------------------------------------------------------------------------

namespace Video {

void init()
{
  destroy();
  // The display's own gamma is read again from the first device activated.
  gBaseGamma = -1.0f;
  gBaseGammaRead = false;
}

// Shuts the current device down while it still exists, then clears gCurrent before the deletes so
// that it never points at a freed device. Does nothing harmful on an empty list, which is how
// init() uses it at first start.
void destroy()
{
  if (gCurrent) {
    CriticalSection guard;
    gCurrent->shutdown();
  }
  gCurrent = nullptr;
  for (DisplayDevice* device : gDevices)
    delete device;
  gDevices.clear();
}

// Takes ownership of the device. Each pointer may be installed only once, because every entry of
// the list is deleted separately.
bool installDevice(DisplayDevice* device)
{
  if (!device)
    return false;
  gDevices.push_back(device);
  return true;
}

// The match is exact, including case; devices without a name are passed over.
DisplayDevice* getDevice(const char* name)
{
  if (!name)
    return nullptr;
  for (DisplayDevice* device : gDevices)
    if (device->getDeviceName() && std::strcmp(device->getDeviceName(), name) == 0)
      return device;
  return nullptr;
}

DisplayDevice* getCurrentDevice()
{
  return gCurrent;
}

const char* getDeviceList()
{
  if (gDevices.empty())
    return nullptr;
  // One for the terminator, then each name plus a separator: "OpenGL" and "D3D" give 1 + 7 + 4 =
  // 12 bytes for 11 used. A device without a name counts as empty text here and in the loop below,
  // so the two agree.
  U32 size = 1;
  for (DisplayDevice* device : gDevices)
    size += U32(std::strlen(device->getDeviceName() ? device->getDeviceName() : "")) + 1;
  char* buffer = Con::getReturnBuffer(size);
  buffer[0] = 0;
  for (U32 i = 0; i < gDevices.size(); ++i) {
    if (i)
      std::strcat(buffer, "\t");
    std::strcat(buffer, gDevices[i]->getDeviceName() ? gDevices[i]->getDeviceName() : "");
  }
  return buffer;
}

// Finds the named device, shuts down a different current one, applies the preference rules and
// activates the result. A rule may redirect to the other device by calling this function again, so
// success doesn't mean that the named device is the one running.
bool setDevice(const char* name, U32 width, U32 height, U32 bpp, bool fullScreen)
{
  if (!name)
    return false;
  const bool wantOpenGL = strcasecmp(name, "OpenGL") == 0;
  const bool wantD3D = strcasecmp(name, "D3D") == 0;
  const bool allowD3D = Con::getBoolVariable("$pref::Video::allowD3D");
  const bool allowOpenGL = Con::getBoolVariable("$pref::Video::allowOpenGL");

  S32 requested = -1, openGL = -1, d3d = -1;
  for (U32 i = 0; i < gDevices.size(); ++i) {
    const char* deviceName = gDevices[i]->getDeviceName();
    if (!deviceName)
      continue;
    if (std::strcmp(deviceName, name) == 0)
      requested = S32(i);
    if (std::strcmp(deviceName, "OpenGL") == 0)
      openGL = S32(i);
    if (std::strcmp(deviceName, "D3D") == 0)
      d3d = S32(i);
  }
  if (requested < 0) {
    Con::warnf("\"%s\" display device not found!", name);
    return false;
  }
  DisplayDevice* device = gDevices[requested];

  if (gCurrent && gCurrent != device) {
    Con::printf("Deactivating the previous display device...");
    // Textures go before the shutdown, while the device they were used with is still up.
    Video::textureKill();
    gNeedResurrect = true;
    gCurrent->shutdown();
  }

  // Without the preference the OpenGL device is refused in favour of D3D, but only where a D3D device exists:
  // on a system without one (every Linux system) OpenGL is the device, preferences or not.
  if (openGL >= 0 && !allowOpenGL && d3d >= 0) {
    if (wantOpenGL) {
      preferenceResolution(fullScreen, width, height, bpp);
      return setDevice("D3D", width, height, bpp, fullScreen);
    }
    // Reached only when another device was asked for. If OpenGL was current, it was shut down
    // above, so it can be deleted here.
    removeDevice(openGL);
  } else if (d3d >= 0 && !allowD3D) {
    if (wantD3D) {
      preferenceResolution(fullScreen, width, height, bpp);
      return setDevice("OpenGL", width, height, bpp, fullScreen);
    }
    removeDevice(d3d);
  } else if (d3d >= 0 && wantOpenGL && !Con::getBoolVariable("$pref::Video::preferOpenGL") &&
             !Con::getBoolVariable("$pref::Video::appliedPref")) {
    preferenceResolution(fullScreen, width, height, bpp);
    // Set before the nested call, and also in the branch below, so this redirect to D3D happens
    // once; a later request for OpenGL is then honoured for as long as the variable stays set.
    Con::setBoolVariable("$pref::Video::appliedPref", true);
    return setDevice("D3D", width, height, bpp, fullScreen);
  } else {
    Con::setBoolVariable("$pref::Video::appliedPref", true);
  }

  Con::printf("Activating the %s display device...", name);
  // Stays set even if the activation fails; the next setDevice for another device then shuts this
  // one down first.
  gCurrent = device;
  bool result;
  {
    CriticalSection guard;
    result = device->activate(width, height, bpp, fullScreen);
  }
  gDeactivated = false;

  if (result) {
    if (gNeedResurrect) {
      Video::textureResurrect();
      gNeedResurrect = false;
    }
    if (haveBaseGamma())
      setGammaCorrection(gBaseGamma + gGammaDelta);
    // Comes last so that the script finds textures and gamma already restored.
    Con::evaluate("resetCanvas();", false);
  }

  GLint maxTextureSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  if (maxTextureSize <= 0)
    Con::warnf("Max Texture Size reported as: %d !", maxTextureSize);
  else
    Con::printf("Max Texture Size reported as: %d", maxTextureSize);
  return result;
}

bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen)
{
  if (!gCurrent)
    return false;
  if (width == 0)
    width = 320;
  if (height == 0)
    height = 320;
  if (bpp == 0)
    bpp = 16;
  CriticalSection guard;
  return gCurrent->setScreenMode(width, height, bpp, fullScreen, false, true);
}

bool setResolution(U32 width, U32 height, U32 bpp)
{
  if (!gCurrent)
    return false;
  // 0 means "keep the current depth"; the console function setRes relies on this.
  if (bpp == 0)
    bpp = gCurrentRes.bpp;
  CriticalSection guard;
  return gCurrent->setResolution(width, height, bpp);
}

bool toggleFullScreen()
{
  if (!gCurrent)
    return false;
  CriticalSection guard;
  return gCurrent->toggleFullScreen();
}

bool prevRes()
{
  if (!gCurrent)
    return false;
  CriticalSection guard;
  return gCurrent->prevRes();
}

bool nextRes()
{
  if (!gCurrent)
    return false;
  CriticalSection guard;
  return gCurrent->nextRes();
}

Resolution getResolution()
{
  return gCurrentRes;
}

bool isFullScreen()
{
  return gFullScreen;
}

void clearResolution()
{
  gCurrentRes = Resolution();
  gFullScreen = false;
}

const char* getResolutionList()
{
  return gCurrent ? gCurrent->getResolutionList() : nullptr;
}

const char* getDriverInfo()
{
  return gCurrent ? gCurrent->getDriverInfo() : nullptr;
}

void swapBuffers()
{
  if (gCurrent)
    gCurrent->swapBuffers();
}

bool getGammaCorrection(F32& gamma)
{
  return gCurrent ? gCurrent->getGammaCorrection(gamma) : false;
}

bool setGammaCorrection(F32 gamma)
{
  return gCurrent ? gCurrent->setGammaCorrection(gamma) : false;
}

bool setVerticalSync(bool enable)
{
  return gCurrent ? gCurrent->setVerticalSync(enable) : false;
}

// In a window, without force, only the game is told and the flag set; the device and its textures
// stay up. The game is deactivated first, before its textures are killed.
void deactivate(bool force)
{
  if (gCritical)
    return;
  const bool full = force || gFullScreen;
  Game::deactivate(full);
  if (gCurrent && full) {
    // Also covers the minimising: a deactivate() or reactivate() call that arrives meanwhile
    // returns at the gCritical test.
    CriticalSection guard;
    Video::textureKill();
    gCurrent->shutdown();
    Platform::minimizeWindow();
  }
  gDeactivated = true;
}

// Undoes deactivate() in the opposite order: device, textures, gamma, then the game. The mode
// comes from gCurrentRes and gFullScreen, so these must survive the shutdown.
void reactivate(bool force)
{
  if (gCritical)
    return;
  const bool full = force || gFullScreen;
  if (gCurrent && full) {
    CriticalSection guard;
    // Lets code that runs inside activate() tell, through isReactivating(), a return to the old
    // mode from a first activation.
    gReactivating = true;
    gCurrent->activate(gCurrentRes.w, gCurrentRes.h, gCurrentRes.bpp, gFullScreen);
    gReactivating = false;
    gDeactivated = false;
    textureResurrect();
    if (gBaseGammaRead)
      setGammaCorrection(gBaseGamma + gGammaDelta);
  }
  Game::activate();
}

bool isActive()
{
  return gCurrent && !gDeactivated;
}

bool isReactivating()
{
  return gReactivating;
}

bool isDeactivated()
{
  return gDeactivated;
}

void setCurrentResolution(const Resolution& res)
{
  gCurrentRes = res;
}

void setFullScreenState(bool fullScreen)
{
  gFullScreen = fullScreen;
}

bool needResurrect()
{
  return gNeedResurrect;
}

void setNeedResurrect(bool need)
{
  gNeedResurrect = need;
}

void setGammaOffset(F32 value)
{
  // Not-a-number counts as 0. The offset runs against the value: 0 gives +0.5, 0.5 gives 0 and 1
  // gives -0.5. It is added to the base, not to the present gamma, so repeated calls don't
  // accumulate.
  F32 g = std::isnan(value) ? 0.0f : value;
  g = g < 0.0f ? 0.0f : g > 1.0f ? 1.0f : g;
  const F32 delta = 0.5f - g;
  if (delta != gGammaDelta && haveBaseGamma())
    setGammaCorrection(gBaseGamma + delta);
  gGammaDelta = delta;
}

void textureKill()
{
  if (gGame)
    gGame->textureKill();
}

void textureResurrect()
{
  if (gGame)
    gGame->textureResurrect();
}

// Picks the start-up mode from the preferences and tries the preferred device, then the fixed
// names, until one activates. If none does, it returns without a device activated and without
// centring a window.
void initialMode()
{
  clearResolution();
  const bool fullScreen = Con::getBoolVariable("$pref::Video::fullScreen", false);
  const char* pref = Con::getVariable(fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes");
  U32 width = 320, height = 320, bpp = 16;
  scanResolution(pref, width, height, bpp);
  // No device draws into anything smaller: a smaller preference would leave the game with no window at all, so it
  // opens at the nearest size it can have.
  if (width < kSmallestWidth || height < kSmallestHeight) {
    // Each side is raised on its own: "200 600 16" opens at 320x600.
    const U32 w = width < kSmallestWidth ? kSmallestWidth : width;
    const U32 h = height < kSmallestHeight ? kSmallestHeight : height;
    Con::warnf("Video::initialMode - %s asks for %ux%u, smaller than the smallest window (%ux%u): opening %ux%u.",
               fullScreen ? "$pref::Video::resolution" : "$pref::Video::windowedRes", width, height, kSmallestWidth,
               kSmallestHeight, w, h);
    width = w;
    height = h;
  }

  const char* preferred = Con::getVariable("$pref::Video::displayDevice");
  char preferredCopy[64];
  // Copied because setDevice reads and sets console variables while the name is still in use;
  // longer names are cut to 63 characters.
  std::snprintf(preferredCopy, sizeof(preferredCopy), "%s", preferred ? preferred : "");
  const char* candidates[] = {preferredCopy, "OpenGL", "D3D", "Voodoo2"};
  for (const char* name : candidates) {
    if (!*name)
      continue;
    if (setDevice(name, width, height, bpp, fullScreen)) {
      Platform::centerWindow(Platform::hasMenuBar());
      return;
    }
  }
}

} // namespace Video

// Reads up to three numbers separated by spaces, tabs or "x" and returns how many it found; the
// remaining outputs keep the caller's values. "1024x768" returns 2 and leaves bpp alone, while
// "800,600" stops at the comma and returns 1. Values are held to 0 to 65535, so "-5" becomes 0.
S32 scanResolution(const char* text, U32& width, U32& height, U32& bpp)
{
  if (!text)
    return 0;
  U32* fields[] = {&width, &height, &bpp};
  S32 read = 0;
  const char* p = text;
  while (*p && read < 3) {
    while (*p == ' ' || *p == 'x' || *p == '\t')
      ++p;
    if (!*p)
      break;
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    // No digits were consumed; without this exit the loop would stay on the same character for
    // ever.
    if (end == p)
      break;
    *fields[read++] = value < 0 ? 0u : value > 65535 ? 65535u : U32(value);
    p = end;
  }
  return read;
}

// ---- Console functions -----------------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(Video, "Video control functions.");

ConsoleFunction(setDisplayDevice, bool, 2, 6,
                "( deviceName [, width [ , height [, bpp [, fullScreen ]]]] ) Switches to the named display device, "
                "at the given mode or the current one.")
{
  const Resolution cur = Video::getResolution();
  // argv[0] is the function's own name, so argc > 2 means that a width was given. Arguments left
  // out take the current mode.
  const U32 width = argc > 2 ? U32(Con::parseInt(argv[2])) : cur.w;
  const U32 height = argc > 3 ? U32(Con::parseInt(argv[3])) : cur.h;
  const U32 bpp = argc > 4 ? U32(Con::parseInt(argv[4])) : cur.bpp;
  const bool fullScreen = argc > 5 ? Con::parseBool(argv[5]) : Video::isFullScreen();
  return Video::setDevice(argv[1], width, height, bpp, fullScreen);
}

ConsoleFunction(setScreenMode, bool, 5, 5, "( width , height , bpp , fullScreen ) Sets the screen mode.")
{
  return Video::setScreenMode(U32(Con::parseInt(argv[1])), U32(Con::parseInt(argv[2])),
                              U32(Con::parseInt(argv[3])), Con::parseBool(argv[4]));
}

ConsoleFunction(toggleFullScreen, bool, 1, 1, "() Switches between full screen and a window.")
{
  (void)argc;
  (void)argv;
  return Video::toggleFullScreen();
}

ConsoleFunction(isFullScreen, bool, 1, 1, "() Whether the display is in full screen.")
{
  (void)argc;
  (void)argv;
  return Video::isFullScreen();
}

ConsoleFunction(switchBitDepth, bool, 1, 1, "() Switches between 16 and 32 bits per pixel in full screen.")
{
  (void)argc;
  (void)argv;
  if (!Video::isFullScreen()) {
    Con::warnf("Can only switch bit depth in full-screen mode!");
    return false;
  }
  const Resolution res = Video::getResolution();
  // 16 becomes 32; any other depth becomes 16.
  return Video::setResolution(res.w, res.h, res.bpp == 16 ? 32 : 16);
}

ConsoleFunction(prevResolution, bool, 1, 1, "() Steps to the previous resolution of the current depth.")
{
  (void)argc;
  (void)argv;
  return Video::prevRes();
}

ConsoleFunction(nextResolution, bool, 1, 1, "() Steps to the next resolution of the current depth.")
{
  (void)argc;
  (void)argv;
  return Video::nextRes();
}

ConsoleFunction(getRes, const char*, 1, 1, "Returns the current resolution as \"width height bpp\".")
{
  (void)argc;
  (void)argv;
  const Resolution res = Video::getResolution();
  char* buffer = Con::getReturnBuffer(16);
  std::snprintf(buffer, 16, "%d %d %d", S32(res.w), S32(res.h), S32(res.bpp));
  return buffer;
}

ConsoleFunction(setRes, bool, 3, 4, "( width , height , bpp ) Sets the resolution; a depth other than 16 or 32 keeps "
                                    "the current one.")
{
  // Stays 0 for a missing or unsupported depth such as 24, which Video::setResolution turns into
  // the current one.
  U32 bpp = 0;
  if (argc == 4) {
    const S32 asked = Con::parseInt(argv[3]);
    if (asked == 16 || asked == 32)
      bpp = U32(asked);
  }
  return Video::setResolution(U32(Con::parseInt(argv[1])), U32(Con::parseInt(argv[2])), bpp);
}

ConsoleFunction(getDesktopResolution, const char*, 1, 1, "() Returns the desktop's \"width height bpp\".")
{
  (void)argc;
  (void)argv;
  const Platform::Resolution desktop = Platform::getDesktopResolution();
  char* buffer = Con::getReturnBuffer(16);
  std::snprintf(buffer, 16, "%d %d %d", S32(desktop.w), S32(desktop.h), S32(desktop.bpp));
  return buffer;
}

ConsoleFunction(getDisplayDeviceList, const char*, 1, 1, "() Returns the installed display devices, tab-separated.")
{
  (void)argc;
  (void)argv;
  const char* list = Video::getDeviceList();
  return list ? list : "";
}

ConsoleFunction(getResolutionList, const char*, 2, 2, "( devicename ) Returns the named device's resolutions.")
{
  (void)argc;
  // Works for any installed device, not just the current one, and applies the preference filter to
  // that device's list.
  DisplayDevice* device = Video::getDevice(argv[1]);
  if (!device) {
    Con::warnf("\"%s\" display device not found!", argv[1]);
    return "";
  }
  const char* list = device->getResolutionList();
  return list ? list : "";
}

ConsoleFunction(getVideoDriverInfo, const char*, 1, 1, "() Returns the driver's vendor, renderer, version and "
                                                       "extensions, tab-separated.")
{
  (void)argc;
  (void)argv;
  const char* info = Video::getDriverInfo();
  return info ? info : "";
}

ConsoleFunction(isDeviceFullScreenOnly, bool, 2, 2, "( devicename ) Whether the named device draws in full screen "
                                                    "only.")
{
  (void)argc;
  DisplayDevice* device = Video::getDevice(argv[1]);
  if (!device) {
    Con::warnf("\"%s\" display device not found!", argv[1]);
    return false;
  }
  return device->isFullScreenOnly();
}

ConsoleFunction(videoSetGammaCorrection, void, 2, 2, "( gamma ) Sets the gamma: 0.5 keeps the display's own, 0 "
                                                      "brightens, 1 darkens.")
{
  (void)argc;
  // The script value goes through setGammaOffset, so it is clamped and taken relative to the
  // display's own gamma.
  Video::setGammaOffset(Con::parseFloat(argv[1]));
}

ConsoleFunction(setVerticalSync, bool, 2, 2, "( enable ) Switches waiting for the vertical retrace.")
{
  (void)argc;
  return Video::setVerticalSync(Con::parseBool(argv[1]));
}

ConsoleFunction(minimizeWindow, void, 1, 1, "minimizeWindow() - Minimize the game window")
{
  (void)argc;
  (void)argv;
  Platform::minimizeWindow();
}

ConsoleFunction(restoreWindow, void, 1, 1, "restoreWindow() - Restore the game window")
{
  (void)argc;
  (void)argv;
  Platform::restoreWindow();
}

ConsoleFunctionGroupEnd(Video);
