// The display devices of this platform: the OpenGL device, which draws through the system GL library into the
// main SDL window, and the detection of the Direct3D-wrapper and Voodoo2 devices, whose libraries cannot exist
// here.
#pragma once

#include "platform/video.h"

/// A device whose mode list comes from the system's display modes, and which saves the display's gamma ramp
/// while it is active.
class WinDisplayDevice : public DisplayDevice
{
public:
  void initDevice() override;

protected:
  bool mRestoreGamma = false;
  U16 mOriginalRamp[3][256] = {};
};

class OpenGLDevice : public WinDisplayDevice
{
public:
  OpenGLDevice();
  /// Detection: null when no usable GL driver answers.
  static DisplayDevice* create();

  void initDevice() override;
  bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
  void shutdown() override;
  bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool forceIt = false,
                     bool repaint = true) override;
  void swapBuffers() override;
  const char* getDriverInfo() override;
  bool getGammaCorrection(F32& gamma) override;
  bool setGammaCorrection(F32 gamma) override;
  bool setVerticalSync(bool enable) override;
};

namespace D3DDevice {
/// The Direct3D-wrapper libraries are looked for; they do not exist here, so this is null.
DisplayDevice* create();
}

namespace Voodoo2Device {
/// The Glide library is looked for to find a Voodoo2 board; it does not exist here, so this is null.
DisplayDevice* create();
}

namespace DisplayDevices {
/// The system offers modes of at least 320 x 320 at both 16 and 32 bits per pixel.
extern bool canSwitchDepth;
/// The accelerated format found for a 16-bit request has 16 colour bits, or the desktop has 16 bits per pixel.
extern bool use16BitRendering;
/// The one-time profiling pass of the OpenGL device's first full-screen activation has run.
extern bool profiledAtStart;

/// The average gamma of a ramp's first channel: the mean of log(entry / 65535) / log(i / 256) over the entries
/// 1 to 255 that are neither 0 nor 65535; 1 when there are none.
F32 gammaOfRamp(const U16* ramp);
/// Entry i is the integer part of 65535 * (i / 256)^gamma.
void rampForGamma(F32 gamma, U16* ramp);
/// The mode list entry equal to the request, or the nearest by |dh| + |dw| + (1 when the depths differ),
/// earliest on ties. False when the list is empty.
bool chooseMode(const Vector<Resolution>& modes, U32& width, U32& height, U32& bpp);
}
