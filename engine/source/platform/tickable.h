// Objects that receive fixed 32 ms ticks, an interpolation factor between ticks and the elapsed time.
#pragma once

#include "platform/types.h"

class ITickable
{
public:
  enum { TickMs = 32 };

  ITickable();
  virtual ~ITickable();

  /// Called once per walk with how far (0 .. 31/32 of a tick) the display time lies behind the last tick.
  virtual void interpolateTick(F32 delta) = 0;
  /// One 32 ms tick of simulation.
  virtual void processTick() = 0;
  /// The elapsed time of this step, in seconds.
  virtual void advanceTime(F32 timeDelta) = 0;

  virtual bool isProcessingTicks() const { return mProcessTicks; }
  virtual void setProcessTicks(bool tick) { mProcessTicks = tick; }

  /// The tick driver: moves the tick clock on by ms and walks every tickable. True when a tick happened.
  /// Objects created during a walk join from the next walk; objects destroyed during a walk are skipped.
  static bool advanceTime(U32 ms);

  /// The tick clock (tests and diagnostics).
  static U32 getCurrentTime();
  static U32 getLastTickTime();
  /// Puts the tick clock back to 0 (tests only; nothing in the engine winds time back).
  static void resetTime();

private:
  bool mProcessTicks = true;
};
