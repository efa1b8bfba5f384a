// The video manager and the display devices. Everything is drawn through exactly one display device at a time;
// the manager owns the installed devices, remembers the current one, the current mode and whether the display is
// in full screen, forwards mode changes to the device, switches devices by the "$pref::Video::" preferences,
// takes the device down and up again when the application loses and regains the foreground, and keeps a gamma
// offset chosen by script.
#pragma once

#include "core/tVector.h"
#include "platform/types.h"

/// A display mode.
struct Resolution
{
  U32 w = 0;
  U32 h = 0;
  U32 bpp = 0;

  Resolution() = default;
  Resolution(U32 width, U32 height, U32 bitsPerPixel) : w(width), h(height), bpp(bitsPerPixel) {}
  bool operator==(const Resolution& other) const { return w == other.w && h == other.h && bpp == other.bpp; }
  bool operator!=(const Resolution& other) const { return !(*this == other); }
};

/// One way of drawing: a name, the modes it offers and the operations the manager calls.
class DisplayDevice
{
public:
  DisplayDevice() = default;
  virtual ~DisplayDevice() = default;

  /// Sets the device name and builds the mode list (at least one entry).
  virtual void initDevice() = 0;
  virtual bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) = 0;
  virtual void shutdown() = 0;
  virtual bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                             bool repaint = true) = 0;
  /// Same full-screen state, another mode.
  virtual bool setResolution(U32 width, U32 height, U32 bpp);
  /// Same mode, the other full-screen state.
  virtual bool toggleFullScreen();
  virtual void swapBuffers() = 0;
  virtual const char* getDriverInfo() = 0;
  virtual bool getGammaCorrection(F32& gamma) = 0;
  virtual bool setGammaCorrection(F32 gamma) = 0;
  virtual bool setVerticalSync(bool enable) = 0;

  /// Steps to the previous or next listed mode of the current depth.
  bool prevRes();
  bool nextRes();
  /// The modes as "w h bpp" joined by tabs (after the clipHigh and only16 preference filters), or null when
  /// none is left.
  const char* getResolutionList();

  const char* getDeviceName() const { return mDeviceName; }
  Vector<Resolution>& getResolutions() { return mResolutionList; }
  bool isFullScreenOnly() const { return mFullScreenOnly; }
  void setFullScreenOnly(bool only) { mFullScreenOnly = only; }

  /// Permanently drops the modes the preferences exclude: larger than 1152 x 864 with clipHigh, 32-bit ones
  /// with only16.
  void filterResolutions(bool clipHigh, bool only16);

protected:
  const char* mDeviceName = nullptr;
  Vector<Resolution> mResolutionList;
  bool mFullScreenOnly = false;
};

namespace Video {

void init();
void destroy();

bool installDevice(DisplayDevice* device);
DisplayDevice* getDevice(const char* name);
DisplayDevice* getCurrentDevice();
/// The installed device names joined by tabs, or null when none is installed.
const char* getDeviceList();

bool setDevice(const char* name, U32 width, U32 height, U32 bpp, bool fullScreen);
bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen);
bool setResolution(U32 width, U32 height, U32 bpp);
bool toggleFullScreen();
bool prevRes();
bool nextRes();

Resolution getResolution();
bool isFullScreen();
void clearResolution();
const char* getResolutionList();
const char* getDriverInfo();
void swapBuffers();
bool getGammaCorrection(F32& gamma);
bool setGammaCorrection(F32 gamma);
bool setVerticalSync(bool enable);

/// The application lost or regained the foreground.
void deactivate(bool force);
void reactivate(bool force);
/// A device is current and was not deactivated.
bool isActive();
bool isReactivating();
bool isDeactivated();

/// Runs the first start-up mode from the preferences, trying the preferred device and then the others.
void initialMode();

// ---- State written by the devices --------------------------------------------------------------------------
void setCurrentResolution(const Resolution& res);
void setFullScreenState(bool fullScreen);
/// Textures were killed for a device switch and are resurrected once the new device is up.
bool needResurrect();
void setNeedResurrect(bool need);
/// Tell the game to drop its textures' GL names before a context goes, and to rebuild them once a new one is up.
void textureKill();
void textureResurrect();

/// Applies videoSetGammaCorrection's rule: the value is clamped to [0, 1] and 0.5 means the display's own gamma.
void setGammaOffset(F32 value);

} // namespace Video

/// Reads "w h bpp" (blanks or "x" between them) into the three values; fields that are absent keep their value.
/// Returns how many fields were read.
S32 scanResolution(const char* text, U32& width, U32& height, U32& bpp);

namespace Platform {
/// Brings the display up: detects and installs the display devices (logging each), stores the title and the
/// initial window size, and sets the first mode from the preferences (Video::initialMode).
void initWindow(S32 width, S32 height, const char* title);
} // namespace Platform
