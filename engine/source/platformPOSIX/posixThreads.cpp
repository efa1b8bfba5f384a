// Mutex, semaphore and thread on pthreads.
#include "platform/platformAssert.h"
#include "platform/threads/mutex.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"

#include <cerrno>
#include <ctime>
#include <new>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

// ---------------------------------------------------------------- Mutex

struct PlatformMutexData
{
  pthread_mutex_t mutex;
};

Mutex::Mutex() : mData(nullptr)
{
  pthread_mutexattr_t attr;
  if (pthread_mutexattr_init(&attr) != 0)
    return;
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  PlatformMutexData* data = new (std::nothrow) PlatformMutexData;
  if (data && pthread_mutex_init(&data->mutex, &attr) == 0)
    mData = data;
  else
    delete data;
  pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex()
{
  if (mData) {
    pthread_mutex_destroy(&mData->mutex);
    delete mData;
  }
}

bool Mutex::lock(bool block)
{
  if (!mData)
    return false;
  return (block ? pthread_mutex_lock(&mData->mutex) : pthread_mutex_trylock(&mData->mutex)) == 0;
}

void Mutex::unlock()
{
  if (mData)
    pthread_mutex_unlock(&mData->mutex);
}

// ---------------------------------------------------------------- Semaphore

struct PlatformSemaphoreData
{
  pthread_mutex_t mutex;
  pthread_cond_t cond; // waits on the monotonic clock, so changes of the wall clock do not stretch time-outs
  S32 count;
};

Semaphore::Semaphore(S32 initialCount)
{
  mData = new PlatformSemaphoreData;
  pthread_mutex_init(&mData->mutex, nullptr);
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&mData->cond, &attr);
  pthread_condattr_destroy(&attr);
  mData->count = initialCount < 0 ? 0 : initialCount;
}

Semaphore::~Semaphore()
{
  pthread_cond_destroy(&mData->cond);
  pthread_mutex_destroy(&mData->mutex);
  delete mData;
}

bool Semaphore::acquire(bool block, S32 timeoutMs)
{
  pthread_mutex_lock(&mData->mutex);
  if (!block) {
    const bool got = mData->count > 0;
    if (got)
      mData->count--;
    pthread_mutex_unlock(&mData->mutex);
    return got;
  }
  if (timeoutMs < 0) {
    while (mData->count == 0)
      pthread_cond_wait(&mData->cond, &mData->mutex);
    mData->count--;
  } else {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += long(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec++;
      deadline.tv_nsec -= 1000000000L;
    }
    int rc = 0;
    while (mData->count == 0 && rc != ETIMEDOUT)
      rc = pthread_cond_timedwait(&mData->cond, &mData->mutex, &deadline);
    if (mData->count > 0)
      mData->count--;
  }
  pthread_mutex_unlock(&mData->mutex);
  return true;
}

void Semaphore::release()
{
  pthread_mutex_lock(&mData->mutex);
  if (mData->count < MaxCount)
    mData->count++;
  pthread_cond_signal(&mData->cond);
  pthread_mutex_unlock(&mData->mutex);
}

S32 Semaphore::getCount() const
{
  pthread_mutex_lock(&mData->mutex);
  const S32 count = mData->count;
  pthread_mutex_unlock(&mData->mutex);
  return count;
}

// ---------------------------------------------------------------- Thread

struct PlatformThreadData
{
  ThreadRunFunction function = nullptr;
  void* argument = nullptr;
  Thread* thread = nullptr;
  pthread_t handle{};
  bool hasHandle = false;           // a system thread was begun and is neither joined nor detached yet
  std::atomic<bool> running{false}; // the system thread has not finished its run operation
  std::atomic<U32> id{0};
  Semaphore gate{1}; // taken by start, given back by the thread when its run operation has returned

  static void* runHandler(void* param)
  {
    PlatformThreadData* data = static_cast<PlatformThreadData*>(param);
    data->id.store(Thread::getCurrentThreadId());
    ThreadManager::addThread(data->thread);
    data->thread->run(data->argument);
    ThreadManager::removeThread(data->thread);
    // Mark the end before opening the gate: once the gate is open the owner may restart or destroy the thread.
    data->running.store(false);
    data->gate.release();
    return nullptr;
  }
};

Thread::Thread(ThreadRunFunction function, void* argument, bool autoStart)
{
  mData = new PlatformThreadData;
  mData->function = function;
  mData->argument = argument;
  mData->thread = this;
  if (autoStart)
    start();
}

Thread::~Thread()
{
  mShouldStop.store(true);
  if (mData->hasHandle && pthread_equal(mData->handle, pthread_self())) {
    // The thread is deleting its own object: it cannot wait for itself, so it lets the system reclaim it.
    pthread_detach(mData->handle);
    mData->hasHandle = false;
    AssertWarn(false, "Thread deleted from its own run operation; detached");
  }
  join();
  delete mData;
}

void Thread::start()
{
  if (isAlive())
    return;
  // An ended thread whose handle was not joined yet is joined now, so that each system thread is joined once.
  join();
  mData->gate.acquire(true, -1);
  mShouldStop.store(false);
  mData->running.store(true);
  if (pthread_create(&mData->handle, nullptr, &PlatformThreadData::runHandler, mData) != 0) {
    // Could not begin: no handle, not alive, and the gate is open again for a later start.
    mData->running.store(false);
    mData->gate.release();
    return;
  }
  mData->hasHandle = true;
}

bool Thread::join()
{
  if (!mData->hasHandle)
    return true;
  const bool ok = pthread_join(mData->handle, nullptr) == 0;
  mData->hasHandle = false;
  return ok;
}

bool Thread::isAlive() { return mData->hasHandle && mData->running.load(); }

U32 Thread::getId() { return mData->id.load(); }

void Thread::run(void* argument)
{
  if (mData->function)
    mData->function(argument);
}

U32 Thread::getCurrentThreadId() { return U32(::syscall(SYS_gettid)); }

// ---------------------------------------------------------------- ThreadManager

ThreadManager* ThreadManager::get()
{
  static ThreadManager* manager = new (std::nothrow) ThreadManager;
  AssertFatal(manager != nullptr, "Thread manager doesn't exist.");
  return manager;
}

void ThreadManager::addThread(Thread* thread)
{
  ThreadManager* manager = get();
  MutexGuard guard(manager->mMutex);
  const U32 id = thread->getId();
  if (getThreadById(id))
    return;
  manager->mThreads.push_back(thread);
}

void ThreadManager::removeThread(Thread* thread)
{
  ThreadManager* manager = get();
  MutexGuard guard(manager->mMutex);
  const U32 id = thread->getId();
  for (U32 i = 0; i < manager->mThreads.size(); i++) {
    if (manager->mThreads[i]->getId() == id) {
      manager->mThreads.erase(i);
      return;
    }
  }
}

Thread* ThreadManager::getThreadById(U32 id)
{
  ThreadManager* manager = get();
  MutexGuard guard(manager->mMutex);
  for (U32 i = manager->mThreads.size(); i-- > 0;)
    if (manager->mThreads[i]->getId() == id)
      return manager->mThreads[i];
  return nullptr;
}

U32 ThreadManager::getThreadCount()
{
  ThreadManager* manager = get();
  MutexGuard guard(manager->mMutex);
  return manager->mThreads.size();
}
