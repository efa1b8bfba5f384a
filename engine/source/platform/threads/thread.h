// Threads and the registry of running threads.
//
// A Thread runs a function, or its overridden run(), on a new system thread. It is joined exactly once: by
// join() or, at the latest, by the destructor (which first sets the should-stop flag for run operations that
// poll it). A thread that destroys its own Thread object is detached instead of joining itself.
// A class that overrides run() must set the flag and join in its own destructor: by the time the base destructor
// runs, the derived part that run() uses is already gone.
#pragma once

#include "core/tVector.h"
#include "platform/threads/mutex.h"
#include "platform/types.h"

#include <atomic>

typedef void (*ThreadRunFunction)(void* argument);

struct PlatformThreadData;

class Thread
{
public:
  /// Builds the thread; with autoStart it starts at once.
  Thread(ThreadRunFunction function = nullptr, void* argument = nullptr, bool autoStart = true);
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  /// Starts the thread unless it is running. A thread that has ended may be started again.
  void start();
  /// Waits for the thread to end and releases its system handle; true at once when it is not running.
  bool join();
  /// A system thread exists and has not ended.
  bool isAlive();
  /// The system id recorded by the running thread (0 before it first ran).
  U32 getId();

  /// The body of the thread: calls the function given at construction with its argument.
  virtual void run(void* argument);

  /// Set by the destructor (or requestStop); long-running run operations poll it.
  bool shouldStop() const { return mShouldStop.load(); }
  void requestStop() { mShouldStop.store(true); }

  static U32 getCurrentThreadId();
  static bool compareThreadIds(U32 a, U32 b) { return a == b; }

protected:
  std::atomic<bool> mShouldStop{false};

private:
  friend struct PlatformThreadData;
  PlatformThreadData* mData;
};

/// The registry of running threads (a thread is listed while its run operation executes).
class ThreadManager
{
public:
  static ThreadManager* get();

  static void addThread(Thread* thread);
  static void removeThread(Thread* thread);
  static Thread* getThreadById(U32 id);
  /// Registered threads right now.
  static U32 getThreadCount();

private:
  ThreadManager() = default;
  Mutex mMutex;
  Vector<Thread*> mThreads;
};
