// Bringing the display up: the display devices are detected and installed, and the first mode is set from the
// preferences.
#include "platform/video.h"

#include <unistd.h>

#include "console/console.h"
#include "platform/platformState.h"
#include "platform/platformWindow.h"
#include "platformSDL/sdlOpenGLDevice.h"

namespace Platform {

void initWindow(S32 width, S32 height, const char* title)
{
  Con::printf("Video Init:");
  Video::init();
  if (initVideoSubsystem())
    getDesktopResolution();

  struct Detection
  {
    DisplayDevice* (*create)();
    const char* detected;
    const char* notDetected;
  };
  const Detection detections[] = {
    {&OpenGLDevice::create, "   Accelerated OpenGL display device detected.",
     "   Accelerated OpenGL display device not detected."},
    // Devices of other systems are looked for too, but their absence is no news on this one.
    {&D3DDevice::create, "   Accelerated D3D device detected.", nullptr},
    {&Voodoo2Device::create, "   Voodoo 2 display device detected.", nullptr},
  };
  for (const Detection& detection : detections) {
    const char* line = Video::installDevice(detection.create()) ? detection.detected : detection.notDetected;
    if (line)
      Con::printf("%s", line);
  }
  Con::printf("%s", "");

  PlatformState& state = PlatformState::get();
  state.windowInitialised = true;
  setWindowTitle(title);
  setWindowSize(width, height);
  state.processId = S32(getpid());
  Video::initialMode();
}

} // namespace Platform
