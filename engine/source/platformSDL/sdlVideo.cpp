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
    {&D3DDevice::create, "   Accelerated D3D device detected.", "   Accelerated D3D device not detected."},
    {&Voodoo2Device::create, "   Voodoo 2 display device detected.", "   Voodoo 2 display device not detected."},
  };
  for (const Detection& detection : detections)
    Con::printf("%s", Video::installDevice(detection.create()) ? detection.detected : detection.notDetected);
  Con::printf("%s", "");

  PlatformState& state = PlatformState::get();
  state.windowInitialised = true;
  setWindowTitle(title);
  setWindowSize(width, height);
  state.processId = S32(getpid());
  Video::initialMode();
}

} // namespace Platform
