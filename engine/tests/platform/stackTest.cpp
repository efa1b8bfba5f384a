// What the platform says of the calling thread's native stack: its size and the room left below the caller.
#include "platform/platformStack.h"

#include <gtest/gtest.h>

#include <alloca.h>
#include <pthread.h>

namespace platformStackTest {

struct Seen
{
  U64 size = 0;
  U64 roomAtStart = 0;
  U64 roomDeeper = 0;
};

// A frame of its own holding 64 KB of the stack itself (alloca: no sanitizer moves it elsewhere), so the room
// below it is measurably smaller.
__attribute__((noinline)) U64 roomBelowABuffer(volatile char* outer)
{
  volatile char* buffer = static_cast<volatile char*>(alloca(64 * 1024));
  buffer[0] = outer[0];
  buffer[64 * 1024 - 1] = 1;
  return Platform::getStackRoomLeft() + U64(buffer[0] & 0);
}

void* measure(void* argument)
{
  Seen* seen = static_cast<Seen*>(argument);
  seen->size = Platform::getStackSize();
  seen->roomAtStart = Platform::getStackRoomLeft();
  volatile char mark[16] = {};
  seen->roomDeeper = roomBelowABuffer(mark);
  return nullptr;
}

} // namespace platformStackTest

TEST(PlatformStack, RoomLeftFollowsTheThreadsOwnStack)
{
  using namespace platformStackTest;
  for (const size_t stackSize : {size_t(512 * 1024), size_t(4 * 1024 * 1024)})
  {
    SCOPED_TRACE(stackSize);
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, stackSize), 0);
    Seen seen;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, &measure, &seen), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    // The guard page and the thread's own records come off what it was given.
    EXPECT_LE(seen.size, stackSize);
    EXPECT_GT(seen.size, stackSize - 64 * 1024);
    EXPECT_LT(seen.roomAtStart, seen.size);
    EXPECT_GT(seen.roomAtStart, seen.size - 64 * 1024);
    EXPECT_LT(seen.roomDeeper + 64 * 1024, seen.roomAtStart + 1);
  }

  // The main thread (the test's own) has room too, less than its size.
  EXPECT_GT(Platform::getStackRoomLeft(), 0u);
  EXPECT_LT(Platform::getStackRoomLeft(), Platform::getStackSize());
}
