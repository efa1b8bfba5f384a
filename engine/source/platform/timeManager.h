// The engine's clocks and the time manager that paces the main loop.
//
// Real milliseconds come from a monotonic clock counted from process start; virtual milliseconds move only
// when a time event is handled. The clock source and the wait are replaceable so that tests drive time by hand
// and a window layer can wake the wait on window messages.
#pragma once

#include "platform/types.h"

namespace Platform {

/// Real milliseconds since process start (wraps after about 49.7 days).
U32 getRealMilliseconds();
/// Virtual milliseconds: 0 at start, moved on only by advanceTime.
U32 getVirtualMilliseconds();
void advanceTime(U32 ms);
/// "Pref::backgroundSleepTime".
S32 getBackgroundSleepTime();

/// A clock in microseconds. The default reads CLOCK_MONOTONIC counted from process start.
typedef U64 (*MicrosecondClock)();
/// Replaces the clock (null restores the default).
void setMicrosecondClock(MicrosecondClock clock);
U64 getMicroseconds();

} // namespace Platform

/// Measures whole elapsed milliseconds and carries the fraction below 1 ms over to the next measurement.
class PlatformTimer
{
public:
  PlatformTimer();
  /// Milliseconds since the start of the current interval, plus the carried fraction; keeps the new fraction.
  U32 getElapsedMS();
  /// Starts the next interval where the last measurement (getElapsedMS) ended and carries its fraction, so no
  /// time passes between two intervals uncounted.
  void restart();

private:
  U64 mStart = 0;
  U64 mCurrent = 0;
  F64 mCarry = 0.0;
  F64 mFraction = 0.0;
};

namespace TimeManager {

/// The longest wait between passes in milliseconds: a time event of more than this is cut to it, so a longer
/// wait would only lose time (and leave connections' time-outs unchecked). Longer or saturated preference values
/// count as this; negative ones as 0.
constexpr U32 MaxInterval = 1024;

/// The time step of every main-loop pass: waits until the interval has passed or something arrives for the
/// loop (input, a window event, a packet, a quit request), then posts a TimeEvent with the elapsed real
/// milliseconds.
void process();

/// The wait of the time manager; it returns early when input arrives. The default waits for the loop's wake
/// descriptor, the watched sockets and console input (Platform::waitForMainLoopWake).
typedef void (*WaitFunction)(U32 ms);
void setWaitFunction(WaitFunction wait);

/// Starts the measured interval afresh (tests, and after the clock is replaced).
void reset();

} // namespace TimeManager

/// Preferences of the time manager, bound to "Pref::backgroundSleepTime" and "Pref::timeManagerProcessInterval".
extern S32 gBackgroundSleepTime;
extern S32 gTimeManagerProcessInterval;
