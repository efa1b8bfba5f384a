#include "platform/timeManager.h"

#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platform/platformState.h"

#include <atomic>
#include <cmath>
#include <ctime>

S32 gBackgroundSleepTime = 25;
S32 gTimeManagerProcessInterval = 0;

namespace {

U64 monotonicMicroseconds()
{
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return U64(ts.tv_sec) * 1000000u + U64(ts.tv_nsec) / 1000u;
}

// The process start as the clock reads it, so real milliseconds count from start.
U64 defaultClock()
{
  static const U64 start = monotonicMicroseconds();
  return monotonicMicroseconds() - start;
}

std::atomic<Platform::MicrosecondClock> sClock{&defaultClock};
U32 sVirtualMilliseconds = 0;

void defaultWait(U32 ms)
{
  Platform::waitForMainLoopWake(ms);
}

TimeManager::WaitFunction sWait = &defaultWait;
PlatformTimer sTimer;

} // namespace

namespace Platform {

U64 getMicroseconds()
{
  return sClock.load()();
}

void setMicrosecondClock(MicrosecondClock clock)
{
  sClock.store(clock ? clock : &defaultClock);
}

U32 getRealMilliseconds()
{
  return U32(getMicroseconds() / 1000u);
}

U32 getVirtualMilliseconds()
{
  return sVirtualMilliseconds;
}

void advanceTime(U32 ms)
{
  sVirtualMilliseconds += ms;
}

S32 getBackgroundSleepTime()
{
  return gBackgroundSleepTime;
}

} // namespace Platform

PlatformTimer::PlatformTimer()
{
  mStart = mCurrent = Platform::getMicroseconds();
}

U32 PlatformTimer::getElapsedMS()
{
  mCurrent = Platform::getMicroseconds();
  const U64 elapsedUs = mCurrent >= mStart ? mCurrent - mStart : 0;
  const F64 ms = F64(elapsedUs) / 1000.0 + mCarry;
  const F64 whole = std::floor(ms);
  mFraction = ms - whole;
  return whole >= F64(U32_MAX) ? U32_MAX : U32(whole);
}

void PlatformTimer::restart()
{
  // From the clock reading of that measurement, not a new one: a pass that is descheduled between the two would
  // otherwise lose the time it waited, and a busy loop on a loaded machine loses a few percent of every second.
  mCarry = mFraction;
  mFraction = 0.0;
  mStart = mCurrent;
}

namespace TimeManager {

void process()
{
  const S32 pref = PlatformState::get().inBackground ? gBackgroundSleepTime : gTimeManagerProcessInterval;
  const U32 interval = pref <= 0 ? 0 : (U32(pref) > TimeManager::MaxInterval ? TimeManager::MaxInterval : U32(pref));

  // Records this pass has already queued (packets, input, a quit) end the wait before it starts: they are
  // handled right after it.
  U32 elapsed = sTimer.getElapsedMS();
  if (elapsed < interval && !(gGame && gGame->getPendingEventCount() > 0))
    sWait(interval - elapsed);

  elapsed = sTimer.getElapsedMS();
  sTimer.restart();

  TimeEvent event;
  event.elapsedTime = elapsed;
  if (gGame)
    gGame->postEvent(event);
}

void setWaitFunction(WaitFunction wait)
{
  sWait = wait ? wait : &defaultWait;
}

void reset()
{
  sTimer = PlatformTimer();
}

} // namespace TimeManager
