// Counting semaphore.
#pragma once

#include "platform/types.h"

struct PlatformSemaphoreData;

class Semaphore
{
public:
  enum : S32 { MaxCount = 0x7fffffff };

  explicit Semaphore(S32 initialCount = 1);
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  /// With block, waits until a count is available or timeoutMs has passed (-1: no limit) and returns true in
  /// either case: a finite time-out makes it an interruptible wait. Without block, takes a count only when one is
  /// there at once and returns whether it did.
  bool acquire(bool block = true, S32 timeoutMs = -1);
  /// Adds one to the count (up to MaxCount) and wakes one waiter.
  void release();

  /// The current count (for diagnostics and tests).
  S32 getCount() const;

private:
  PlatformSemaphoreData* mData;
};
