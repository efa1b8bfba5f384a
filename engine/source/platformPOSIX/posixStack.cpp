// How much native stack the calling thread has left: its lowest usable address, asked once per thread, against
// the address of the caller's frame (stacks grow down on every platform this runs on).
#include "platform/platformStack.h"

#include <cstdint>
#include <pthread.h>

namespace {

struct ThreadStackBounds
{
  uintptr_t limit = 0; ///< the lowest address the stack may reach; 0 when it cannot be told
  U64 size = 0;
};

ThreadStackBounds askStackBoundsOfThisThread()
{
  ThreadStackBounds bounds;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0)
    return bounds;
  void* low = nullptr;
  size_t size = 0;
  size_t guard = 0;
  if (pthread_attr_getstack(&attr, &low, &size) == 0 && low && size) {
    bounds.limit = reinterpret_cast<uintptr_t>(low);
    bounds.size = size;
    // A thread's guard pages lie inside what it was given (the main thread's report leaves them out already).
    if (pthread_attr_getguardsize(&attr, &guard) == 0 && guard < size) {
      bounds.limit += guard;
      bounds.size -= guard;
    }
  }
  pthread_attr_destroy(&attr);
  return bounds;
}

const ThreadStackBounds& threadStackBounds()
{
  thread_local const ThreadStackBounds bounds = askStackBoundsOfThisThread();
  return bounds;
}

} // namespace

namespace Platform {

U64 getStackRoomLeft()
{
  const uintptr_t limit = threadStackBounds().limit;
  if (limit == 0)
    return ~U64(0);
  const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return here > limit ? U64(here - limit) : 0;
}

U64 getStackSize()
{
  const ThreadStackBounds& bounds = threadStackBounds();
  return bounds.limit ? bounds.size : ~U64(0);
}

} // namespace Platform
