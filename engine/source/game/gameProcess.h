// The time step: what one time event does to the simulation, the ticks, the audio and the frame statistics.
#pragma once

#include "platform/types.h"

/// Longest real time one time event may cover (ms); a longer stall is not made up.
constexpr U32 MaxTimeEventElapsed = 1024;
/// Longest simulation step one time event may take (ms): 32 times the longest elapsed time. A larger
/// "timeAdvance" or "timeScale" is cut to it, so one event never runs more than 1024 ticks.
constexpr U32 MaxSimulationDelta = 32 * MaxTimeEventElapsed;

/// The simulation delta (ms) of one time event: timeAdvance when not 0, else elapsed × timeScale truncated.
/// Negative and NaN settings give 0; the result never exceeds MaxSimulationDelta.
U32 computeSimulationDelta(U32 elapsed, S32 timeAdvance, F32 timeScale);

/// The server's share of the time step: true when the server time crossed a 32 ms boundary.
bool serverProcessTime(U32 ms);
/// Real time (ms) between two update passes of the sound layer.
constexpr U32 AudioUpdateIntervalMs = 125;

/// The client's share: advances every tickable, and runs the sound layer's update pass once at least
/// AudioUpdateIntervalMs of real time have passed since the last one; always true.
bool clientProcessTime(U32 ms);

/// Frame-rate statistics, refreshed into "fps::real" and "fps::virtual" about every 0.75 s.
struct FrameRateStats
{
  bool initialised = false;
  F32 frameCount = 0;
  F32 averageRealTime = 0;    ///< seconds per frame, smoothed
  F32 averageVirtualTime = 0; ///< seconds per frame, smoothed
  F32 lastRealTime = 0;
  F32 lastVirtualTime = 0;
  F32 nextRefresh = 0;
  F32 fpsReal = 0;            ///< last published values
  F32 fpsVirtual = 0;
};
void updateFrameRate();
const FrameRateStats& getFrameRateStats();

/// Puts the process-wide time-step state back to its start values (tests only).
void resetTimeStepState();
