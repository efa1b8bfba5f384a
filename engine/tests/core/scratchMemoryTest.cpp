/*
 * Checks scratch memory and bit arithmetic by their visible effects: pointer distances, alignment,
 * water marks and filled bytes. The DataChunker tests work on local chunkers, while the
 * FrameAllocator tests share one global allocator, which their fixture sets to 1024 bytes before a
 * test and resets afterwards. Nested scopes drive the frame tests, since the destructor of a
 * FrameTemp is what winds the mark back.
 */
#include "core/bitUtils.h"
#include "core/dataChunker.h"
#include "core/frameAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(DataChunker, BumpsAndStartsNewBlocks)
{
  DataChunker chunker(16376);
  U8* first = static_cast<U8*>(chunker.alloc(3));
  U8* second = static_cast<U8*>(chunker.alloc(3));
  // Sizes are rounded up to 4, so 3 bytes take 4 and the two requests together take 8.
  EXPECT_EQ(second - first, 4);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);

  // Fill the block up to 8 bytes short of the end: 8 still fits, 12 more would not.
  U8* filler = static_cast<U8*>(chunker.alloc(16376 - 8 - 8));
  EXPECT_EQ(filler - first, 8);
  U8* fits = static_cast<U8*>(chunker.alloc(8));
  EXPECT_EQ(fits - first, 16376 - 8);
  // The filler ended at 8 + 16360 = 16368 and the last 8 bytes reached 16376, so the block is
  // exactly full and even 4 bytes need a new one.
  U8* next = static_cast<U8*>(chunker.alloc(4));
  EXPECT_TRUE(next < first || next >= first + 16376);
  std::memset(next, 0xAB, 4);
}

TEST(DataChunker, AlignmentAndOversizeRequests)
{
  DataChunker chunker(256);
  chunker.alloc(4);
  void* aligned = chunker.alloc(16, 16);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 16, 0u);

  // A request bigger than a chunk gets a block of its own and leaves the current block in use.
  U8* before = static_cast<U8*>(chunker.alloc(4));
  U8* big = static_cast<U8*>(chunker.alloc(1000));
  std::memset(big, 1, 1000);
  U8* after = static_cast<U8*>(chunker.alloc(4));
  // The distance is just the 4 bytes of the earlier request, so the 1000 bytes took nothing from
  // the current block.
  EXPECT_EQ(after - before, 4);

  // Pointers handed out earlier are dead from here on, but the chunker itself can still allocate.
  chunker.freeBlocks();
  void* fresh = chunker.alloc(8);
  EXPECT_NE(fresh, nullptr);
  std::memset(fresh, 0, 8);
}

class FrameAllocatorTest : public ::testing::Test
{
protected:
  void SetUp() override { FrameAllocator::init(1024); }
  // The allocator is global, so the default size is put back for tests that run later.
  void TearDown() override { FrameAllocator::init(); }
};

TEST_F(FrameAllocatorTest, NestedTempsRestoreTheMark)
{
  const U32 start = FrameAllocator::getWaterMark();
  {
    FrameTemp<U8> outer(10);
    const U32 outerEnd = FrameAllocator::getWaterMark();
    EXPECT_EQ(outerEnd, start + 10);
    {
      FrameTemp<U32> inner(4);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(inner.address()) % 4, 0u);
      // The mark of 10 is first aligned to 12 for U32, then 4 * 4 bytes follow, giving 28. This
      // counts on init leaving the mark at 0.
      EXPECT_EQ(FrameAllocator::getWaterMark(), 12 + 16u);
    }
    // Back to 10, not 12: the alignment padding is given back too.
    EXPECT_EQ(FrameAllocator::getWaterMark(), outerEnd);
  }
  EXPECT_EQ(FrameAllocator::getWaterMark(), start);
}

TEST_F(FrameAllocatorTest, OverflowGoesToTheHeapAndIsReleased)
{
  const U32 start = FrameAllocator::getWaterMark();
  {
    FrameTemp<U8> small(1000);
    std::memset(small.address(), 1, 1000);
    {
      // Passes the end of the 1024-byte block: served from the heap, fully writable.
      FrameTemp<U8> big(100000);
      std::memset(big.address(), 2, 100000);
      FrameTemp<U8> more(16);
      std::memset(more.address(), 3, 16);
      // The last byte of the outer block still holds 1, so the large fills did not run into it.
      EXPECT_EQ(small[999], 1);
    }
    EXPECT_EQ(FrameAllocator::getWaterMark(), start + 1000);
    // Back inside the block again.
    U8* again = static_cast<U8*>(FrameAllocator::alloc(8));
    std::memset(again, 4, 8);
  }
  // The raw 8-byte alloc has no FrameTemp of its own; the end of the enclosing one takes the mark
  // back past it.
  EXPECT_EQ(FrameAllocator::getWaterMark(), start);
  // ASan reports a leak if the heap overflow blocks were not freed.
}

TEST_F(FrameAllocatorTest, ConstructsElements)
{
  struct Counter
  {
    int value = 7;
  };
  FrameTemp<Counter> temp(3);
  EXPECT_EQ(temp[0].value, 7);
  EXPECT_EQ(temp[2].value, 7);
}

TEST(BitUtils, PowersLogsAndSwaps)
{
  struct Case
  {
    U32 x, nextPow2;
    S32 log2;
  };
  // The logarithm rounds down (17 gives 4) and the power rounds up (17 gives 32). Zero gives -1
  // and the top bit; above 0x80000000 the next power does not fit 32 bits and the result is 0.
  const Case cases[] = {{0, 0x80000000u, -1}, {1, 1, 0},   {2, 2, 1},   {3, 4, 1},
                        {16, 16, 4},          {17, 32, 4}, {0x80000000u, 0x80000000u, 31},
                        {0x80000001u, 0, 31}, {0xFFFFFFFFu, 0, 31}};
  for (const Case& c : cases) {
    EXPECT_EQ(getNextPow2(c.x), c.nextPow2) << c.x;
    EXPECT_EQ(getBinLog2(c.x), c.log2) << c.x;
  }
  EXPECT_TRUE(isPow2(64));
  EXPECT_FALSE(isPow2(0));
  EXPECT_FALSE(isPow2(65));
  EXPECT_EQ(endianSwap32(0x11223344u), 0x44332211u);
  EXPECT_EQ(endianSwap16(0x1122), 0x2211);
}
