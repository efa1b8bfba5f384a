// Re-entrant mutex and its scoped guard.
#pragma once

#include "platform/types.h"

struct PlatformMutexData;

/// A re-entrant mutex: the thread that holds it may lock it again and must unlock it as often.
class Mutex
{
public:
  Mutex();
  virtual ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  /// A new mutex on the heap.
  static Mutex* allocate() { return new Mutex; }

  /// With block, waits without limit; without, only tries. True when the mutex is now held.
  virtual bool lock(bool block = true);
  /// Releases one hold.
  virtual void unlock();

private:
  PlatformMutexData* mData; // null when the system mutex could not be made: every lock then fails
};

/// Holds a mutex for a scope and releases it, once, at the end.
class MutexGuard
{
public:
  MutexGuard() = default;
  explicit MutexGuard(Mutex& mutex) { lock(&mutex, true); }
  explicit MutexGuard(Mutex* mutex) { lock(mutex, true); }
  ~MutexGuard() { unlock(); }
  MutexGuard(const MutexGuard&) = delete;
  MutexGuard& operator=(const MutexGuard&) = delete;

  /// Locks (or, without block, tries) the mutex and remembers it when acquired; a held mutex is released first.
  bool lock(Mutex* mutex, bool block = true)
  {
    unlock();
    if (mutex && mutex->lock(block)) {
      mMutex = mutex;
      return true;
    }
    return false;
  }
  /// Releases the remembered mutex, if any.
  void unlock()
  {
    if (mMutex) {
      mMutex->unlock();
      mMutex = nullptr;
    }
  }

private:
  Mutex* mMutex = nullptr;
};
