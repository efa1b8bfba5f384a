/*
 * Exercises the engine's mutex, semaphore and thread classes against real threads. Probes of a
 * lock run on a second std::thread, because the holder itself could always lock again. The thread
 * tests pass atomics or a semaphore through the void pointer argument, and join before they read
 * what the thread left there.
 */
#include "platform/threads/mutex.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

S64 elapsedMs(Clock::time_point since)
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Runs fn on another thread and waits for it (the engine's Thread is what is under test elsewhere).
template <class F> void onOtherThread(F fn)
{
  std::thread t(fn);
  t.join();
}
} // namespace

TEST(Mutex, ReentrantAndTryLock)
{
  Mutex* m = Mutex::allocate();
  ASSERT_TRUE(m->lock(true));
  EXPECT_TRUE(m->lock(false)) << "the holder may lock again";
  bool otherGot = true;
  onOtherThread([&] { otherGot = m->lock(false); });
  EXPECT_FALSE(otherGot);
  // Two locks need two unlocks; after this one the mutex is still held once.
  m->unlock();
  onOtherThread([&] { otherGot = m->lock(false); });
  EXPECT_FALSE(otherGot) << "still held once";
  m->unlock();
  // This probe may succeed, so it unlocks on its own thread, the one that owns the hold, before
  // the mutex is deleted.
  onOtherThread([&] {
    otherGot = m->lock(false);
    if (otherGot)
      m->unlock();
  });
  EXPECT_TRUE(otherGot);
  delete m;
}

TEST(Mutex, GuardReleasesOnce)
{
  Mutex m;
  {
    MutexGuard guard;
    EXPECT_TRUE(guard.lock(&m));
    guard.unlock();
    guard.unlock(); // a second unlock must not release a hold that is not the guard's
    // Taken while the guard is still in scope, so its destructor, too, gets a chance to release a
    // hold that is not its own.
    ASSERT_TRUE(m.lock());
  }
  bool otherGot = true;
  onOtherThread([&] { otherGot = m.lock(false); });
  EXPECT_FALSE(otherGot) << "the guard must not have released the test's own hold";
  m.unlock();
}

TEST(Mutex, ExcludesConcurrentCounters)
{
  Mutex m;
  // Deliberately not atomic: 3 threads times 20000 gives 60000 only if the guard keeps the
  // increments apart.
  U32 counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; i++) {
      MutexGuard guard(m);
      counter++;
    }
  };
  std::thread a(work), b(work), c(work);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(counter, 60000u);
}

TEST(Semaphore, CountsAndTimesOut)
{
  Semaphore sem(2);
  EXPECT_TRUE(sem.acquire(false));
  EXPECT_TRUE(sem.acquire(false));
  EXPECT_FALSE(sem.acquire(false, 1000)) << "no count: a non-blocking acquire fails at once";

  const auto start = Clock::now();
  EXPECT_TRUE(sem.acquire(true, 30)) << "a blocking wait with a time-out reports true when it times out";
  // A little under the 30 ms asked for, to allow for timer rounding.
  EXPECT_GE(elapsedMs(start), 25);
  // The result was true although no unit was taken, so only the count shows that it timed out.
  EXPECT_EQ(sem.getCount(), 0);

  sem.release();
  EXPECT_EQ(sem.getCount(), 1);
  EXPECT_TRUE(sem.acquire(true, 10000));
  EXPECT_EQ(sem.getCount(), 0);
}

TEST(Semaphore, WakesABlockedWaiter)
{
  Semaphore sem(0);
  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    sem.acquire(true, -1);
    woke = true;
  });
  // Gives the waiter time to block; if it is slow to start, the next check still holds.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woke);
  sem.release();
  waiter.join();
  EXPECT_TRUE(woke);
  EXPECT_EQ(sem.getCount(), 0);
}

namespace {
void returnAtOnce(void* arg) { static_cast<std::atomic<U32>*>(arg)->store(Thread::getCurrentThreadId()); }

struct PollArgs
{
  // A pointer to the test's pointer, because these arguments are filled in before the Thread
  // object exists.
  Thread** self;
  std::atomic<bool> started{false};
  std::atomic<bool> sawStop{false};
};

void pollUntilStopped(void* arg)
{
  PollArgs* args = static_cast<PollArgs*>(arg);
  args->started = true;
  while (!(*args->self)->shouldStop())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  args->sawStop = true;
}

class CountingThread : public Thread
{
public:
  std::atomic<U32> runs{0};
  CountingThread() : Thread(nullptr, nullptr, false) {}
  // Joins here, while this class's run() and counter still exist; the base destructor would be too
  // late.
  ~CountingThread() override { join(); }
  void run(void*) override { runs++; }
};
} // namespace

TEST(Thread, ShortThreadEndsJoinsAndUnregisters)
{
  std::atomic<U32> seenId{0};
  Thread thread(returnAtOnce, &seenId, true);
  EXPECT_TRUE(thread.join());
  EXPECT_FALSE(thread.isAlive());
  EXPECT_TRUE(thread.join()) << "joining an ended thread again is harmless";
  EXPECT_NE(seenId.load(), 0u);
  EXPECT_EQ(thread.getId(), seenId.load());
  EXPECT_FALSE(Thread::compareThreadIds(thread.getId(), Thread::getCurrentThreadId()));
  EXPECT_EQ(ThreadManager::getThreadById(thread.getId()), nullptr);
}

TEST(Thread, NotStartedAndRestarted)
{
  CountingThread thread;
  EXPECT_FALSE(thread.isAlive());
  EXPECT_TRUE(thread.join());
  EXPECT_EQ(thread.getId(), 0u);
  thread.start();
  thread.join();
  thread.start(); // an ended thread may run again
  thread.start(); // ...and starting it while it runs (or before it was joined) does not leak a handle
  thread.join();
  // The third start may be ignored or may run, depending on whether the second run has ended by
  // then, so both 2 and 3 are right.
  EXPECT_GE(thread.runs.load(), 2u);
  EXPECT_LE(thread.runs.load(), 3u);
}

TEST(Thread, DestructorStopsAPollingThread)
{
  PollArgs args;
  Thread* thread = nullptr;
  args.self = &thread;
  thread = new Thread(pollUntilStopped, &args, false);
  thread->start();
  // Without this wait the thread might be deleted before its function ran, and sawStop would stay
  // false.
  while (!args.started)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(thread->isAlive());
  EXPECT_EQ(ThreadManager::getThreadById(thread->getId()), thread) << "listed while it runs";
  // The destructor has to stop the thread and wait for it, since the function still uses args and
  // this object until it returns.
  delete thread;
  EXPECT_TRUE(args.sawStop);
}

TEST(ThreadManager, ListsRunningThreads)
{
  // Holds both threads inside their function, so the list cannot change between the checks.
  Semaphore gate(0);
  struct Blocker
  {
    static void fn(void* arg) { static_cast<Semaphore*>(arg)->acquire(true, -1); }
  };
  Thread a(Blocker::fn, &gate, true);
  Thread b(Blocker::fn, &gate, true);
  while (ThreadManager::getThreadById(a.getId()) == nullptr || ThreadManager::getThreadById(b.getId()) == nullptr)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(ThreadManager::getThreadById(a.getId()), &a);
  EXPECT_EQ(ThreadManager::getThreadById(b.getId()), &b);
  // The test's own thread was not made by a Thread object, so it is not listed.
  EXPECT_EQ(ThreadManager::getThreadById(Thread::getCurrentThreadId()), nullptr);
  // One release for each blocked thread; with a single one, a join would never return.
  gate.release();
  gate.release();
  a.join();
  b.join();
  EXPECT_EQ(ThreadManager::getThreadById(a.getId()), nullptr);
  EXPECT_EQ(ThreadManager::getThreadById(b.getId()), nullptr);
}
