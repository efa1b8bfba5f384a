#include "game/gameProcess.h"

#include "audio/audio.h"
#include "console/console.h"
#include "console/simBase.h"
#include "game/demoGame.h"
#include "game/game.h"
#include "gui/core/guiCanvas.h"
#include "platform/profiler.h"
#include "platform/tickable.h"
#include "platform/timeManager.h"
#include "sim/netInterface.h"

#include <cmath>
#include <cstdio>

F32 gTimeScale = 1.0f;
S32 gTimeAdvance = 0;
S32 gFrameSkip = 0;
S32 gTexelsLoaded = 0;

namespace {

U32 sServerTime = 0;
U32 sLastServerBoundary = 0;
U32 sLastAudioUpdate = 0;
U32 sFrameCount = 0;
FrameRateStats sFrameRate;

} // namespace

// The time manager never waits longer than a time event may last, so no waited time is cut off.
static_assert(TimeManager::MaxInterval <= MaxTimeEventElapsed);

U32 computeSimulationDelta(U32 elapsed, S32 timeAdvance, F32 timeScale)
{
  if (timeAdvance != 0)
    return timeAdvance < 0 ? 0 : (U32(timeAdvance) > MaxSimulationDelta ? MaxSimulationDelta : U32(timeAdvance));
  // Computed in double: a NaN or negative scale gives 0, a huge one is cut before it is converted.
  const F64 scaled = F64(elapsed) * F64(timeScale);
  if (!(scaled > 0.0))
    return 0;
  if (scaled >= F64(MaxSimulationDelta))
    return MaxSimulationDelta;
  return U32(scaled);
}

bool serverProcessTime(U32 ms)
{
  sServerTime += ms;
  const U32 boundary = sServerTime & ~U32(ITickable::TickMs - 1);
  if (boundary == sLastServerBoundary)
    return false;
  sLastServerBoundary = boundary;
  return true;
}

bool clientProcessTime(U32 ms)
{
  ITickable::advanceTime(ms);
  // The sound layer's pass follows real time, whatever "timeScale" says.
  const U32 now = Platform::getRealMilliseconds();
  if (now - sLastAudioUpdate >= AudioUpdateIntervalMs)
  {
    alxUpdate();
    sLastAudioUpdate = now;
  }
  return true;
}

void updateFrameRate()
{
  FrameRateStats& s = sFrameRate;
  if (!s.initialised)
  {
    s = FrameRateStats();
    s.lastRealTime = F32(Platform::getRealMilliseconds()) / 1000.0f;
    s.lastVirtualTime = F32(Platform::getVirtualMilliseconds()) / 1000.0f;
    s.nextRefresh = s.lastRealTime + 0.25f;
    s.initialised = true;
  }

  const F32 real = F32(Platform::getRealMilliseconds()) / 1000.0f;
  const F32 virt = F32(Platform::getVirtualMilliseconds()) / 1000.0f;
  s.frameCount += 1;
  if (s.frameCount > 1)
  {
    s.averageRealTime = (real - s.lastRealTime) * 0.07f + s.averageRealTime * 0.93f;
    s.averageVirtualTime = (virt - s.lastVirtualTime) * 0.07f + s.averageVirtualTime * 0.93f;
  }
  s.lastRealTime = real;
  s.lastVirtualTime = virt;

  if (real - s.nextRefresh > 0.5f)
  {
    s.fpsReal = s.averageRealTime > 0 ? 1.0f / s.averageRealTime : 0.0f;
    s.fpsVirtual = s.averageVirtualTime > 0 ? 1.0f / s.averageVirtualTime : 0.0f;
    char text[32];
    std::snprintf(text, sizeof(text), "%4.1f", s.fpsReal);
    Con::setVariable("fps::real", text);
    std::snprintf(text, sizeof(text), "%4.1f", s.fpsVirtual);
    Con::setVariable("fps::virtual", text);
    s.nextRefresh = real + 0.25f;
  }
}

const FrameRateStats& getFrameRateStats()
{
  return sFrameRate;
}

void resetTimeStepState()
{
  sServerTime = 0;
  sLastServerBoundary = 0;
  sLastAudioUpdate = 0;
  sFrameCount = 0;
  sFrameRate = FrameRateStats();
  ITickable::resetTime();
}

void DemoGame::processTimeEvent(const TimeEvent* event)
{
  PROFILE_START(ProcessTimeEvent);

  const U32 elapsed = event->elapsedTime > MaxTimeEventElapsed ? MaxTimeEventElapsed : event->elapsedTime;
  const U32 delta = computeSimulationDelta(elapsed, gTimeAdvance, gTimeScale);

  // The virtual clock follows real time; only the simulation is scaled.
  Platform::advanceTime(elapsed);

  PROFILE_START(ServerProcess);
  NetInterface::get()->processServer();
  serverProcessTime(delta);
  PROFILE_END();

  // Scheduled events run on the simulation clock, so they follow timeScale and timeAdvance.
  PROFILE_START(SimAdvanceTime);
  Sim::advanceTime(delta);
  PROFILE_END();

  PROFILE_START(ClientProcess);
  clientProcessTime(delta);
  NetInterface::get()->processClient();
  NetInterface::get()->checkTimeouts();
  PROFILE_END();

  // Without a canvas nothing renders. With "frameSkip" at n, the first of every n rendered passes draws fully and
  // the others run only the canvas's pre-render pass.
  if (Canvas && Game::windowActive)
  {
    const bool preRenderOnly = gFrameSkip != 0 && (sFrameCount % U32(gFrameSkip)) != 0;
    PROFILE_START(RenderFrame);
    Canvas->renderFrame(preRenderOnly, true);
    PROFILE_END();
    ++sFrameCount;
  }

  updateFrameRate();

  PROFILE_END();

  Con::setFloatVariable("Sim::Time", F32(Platform::getVirtualMilliseconds()) / 1000.0f);
}
