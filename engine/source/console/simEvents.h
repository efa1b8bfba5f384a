// Timed events of the object system: the event base class and the events that run console calls.
#pragma once

#include "platform/types.h"
#include "platform/threads/semaphore.h"

class SimObject;

/// An event addressed to an object, run when simulated time reaches its fire time. The queue owns queued events.
class SimEvent
{
public:
  U32 startTime = 0;     ///< simulated milliseconds when it was posted
  U32 time = 0;          ///< fire time in simulated milliseconds
  U32 sequenceCount = 0; ///< the event id handed to the poster
  SimObject* destObject = nullptr;
  /// The queue's own bookkeeping: the posting order (events of one time fire in it; unlike the id it never
  /// wraps), and the links of the list of queued events of the same destination.
  U64 postOrder = 0;
  SimEvent* prevOfObject = nullptr;
  SimEvent* nextOfObject = nullptr;

  SimEvent() = default;
  virtual ~SimEvent() = default;
  SimEvent(const SimEvent&) = delete;
  SimEvent& operator=(const SimEvent&) = delete;

  virtual void process(SimObject* object) = 0;
};

/// Calls a console function (argv[0]) or, with the on-object flag, a method of the destination object.
class SimConsoleEvent : public SimEvent
{
public:
  /// Copies the arguments into one block of its own.
  SimConsoleEvent(S32 argc, const char** argv, bool onObject);
  ~SimConsoleEvent() override;

  void process(SimObject* object) override;

  S32 getArgc() const { return mArgc; }
  const char* const* getArgv() const { return mArgv; }

protected:
  /// Runs the call without the "Namespace::function" form; returns the console's result text.
  const char* execute(SimObject* object);

  S32 mArgc;
  char** mArgv;
  bool mOnObject;
};

/// Where a call made on another thread waits for its result. Lives on the calling thread's stack.
struct ThreadExecResult
{
  Semaphore sem{0};
  char* result = nullptr; ///< heap copy (new[]) of the call's result; null when the call never ran
};

/// A console call made on another thread and run by the main thread. The waiting thread is always released:
/// after the call has run, or with a null result when the event is dropped without running (cancelled, its
/// destination deleted, or the queue shut down).
class SimConsoleThreadExecEvent : public SimConsoleEvent
{
public:
  SimConsoleThreadExecEvent(S32 argc, const char** argv, bool onObject, ThreadExecResult* result);
  ~SimConsoleThreadExecEvent() override;

  void process(SimObject* object) override;

private:
  ThreadExecResult* mResult;
};
