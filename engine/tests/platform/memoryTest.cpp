/*
 * Tests the block heap through its pointers, block headers and statistics, first rule by rule and
 * then under random load. Small cases build holes between guard blocks and check which hole a
 * request gets, when it is split and how freed neighbours merge. A random run then drives the heap
 * and a simple model side by side: the heap acts first, and the model gets its result because it
 * cannot foresee where a new page lies. A threaded run looks for blocks that overlap between
 * threads, and the last tests go through the process-wide functions and operator new.
 */
#include "platform/platformMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <future>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Memory::Alignment;
using Memory::BlockHeaderSize;
using Memory::MinBlockSize;
using Memory::roundSize;

// Small pages so that tests cross page boundaries and take new pages often.
constexpr std::size_t TestPageSize = 4096;

struct TestHeap : MemoryHeap {
  explicit TestHeap(std::size_t pageSize = TestPageSize) : MemoryHeap(pageSize) {}
  // Gives the pages back, so a test may end with blocks still allocated, as several here do.
  ~TestHeap() { releaseAll(); }

  // Runs the full consistency check on each call, so a test that asks for counts also fails on a
  // damaged heap.
  Stats stats()
  {
    Stats s;
    const char* fault = nullptr;
    EXPECT_TRUE(check(&s, &fault)) << fault;
    return s;
  }
};

void expectConsistent(MemoryHeap& heap)
{
  // The ASSERT below leaves just this helper; the calling test goes on after a failure.
  const char* fault = nullptr;
  ASSERT_TRUE(heap.check(nullptr, &fault)) << fault;
}

TEST(MemoryHeap, SizesRoundToBlocks)
{
  TestHeap heap;
  // Blocks are multiples of 16: 17 becomes 32, 100 becomes 112 (7 * 16) and 1000 becomes 1008 (63
  // * 16).
  struct Case {
    std::size_t request, block;
  } cases[] = {{1, 16}, {15, 16}, {16, 16}, {17, 32}, {100, 112}, {1000, 1008}};
  for (const Case& c : cases) {
    void* p = heap.alloc(c.request);
    EXPECT_EQ(MemoryHeap::blockSize(p), c.block) << c.request;
    EXPECT_EQ(roundSize(c.request), c.block);
  }
  EXPECT_EQ(heap.alloc(0), nullptr);
  // The second argument of alloc changes just the mark in the header: false for a single object,
  // true for an array.
  EXPECT_EQ(MemoryHeap::blockFlags(heap.alloc(8, false)), U32(Memory::FlagObject));
  EXPECT_EQ(MemoryHeap::blockFlags(heap.alloc(8, true)), U32(Memory::FlagArray));
  expectConsistent(heap);
}

TEST(MemoryHeap, UserPointersAreAligned)
{
  TestHeap heap;
  std::vector<void*> live;
  // Sizes run 1, 2, 4, 7, 11, 17 and on past the page size, so large blocks are covered too.
  // Without the + 1 the loop would stay at 1, since 1 * 3 / 2 is 1.
  for (std::size_t size = 1; size < 3 * TestPageSize; size = size * 3 / 2 + 1) {
    void* p = heap.alloc(size);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % Alignment, 0u) << size;
    live.push_back(p);
  }
  // Freeing every second block leaves holes of many sizes, so the requests below also land in
  // reused and split blocks.
  for (std::size_t i = 0; i < live.size(); i += 2)
    heap.free(live[i]);
  for (std::size_t size = 1; size < 500; size += 7)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(heap.alloc(size)) % Alignment, 0u) << size;
  expectConsistent(heap);
}

// A free block is split only when the rest can hold a header and the smallest block.
TEST(MemoryHeap, SplitOnlyWhenTheRestIsUsable)
{
  const std::size_t request = 32;
  struct Case {
    // Must already be a rounded block size; otherwise alloc would make the hole larger than the
    // row says.
    std::size_t freeSize;
    std::size_t expectedBlock;
  } cases[] = {
      {request, request},                                                     // exact fit
      {request + BlockHeaderSize, request + BlockHeaderSize},                 // rest too small: kept whole
      {request + BlockHeaderSize + MinBlockSize, request},                    // smallest usable rest: split
      {request + BlockHeaderSize + MinBlockSize - Alignment, request + BlockHeaderSize},
  };
  for (const Case& c : cases) {
    TestHeap heap;
    void* hole = heap.alloc(c.freeSize);
    void* guard = heap.alloc(16);  // keeps the hole from merging with the rest of the page
    heap.free(hole);
    void* p = heap.alloc(request);
    // The hole is far smaller than the free rest of the page, so best fit must choose it.
    EXPECT_EQ(p, hole) << c.freeSize;
    EXPECT_EQ(MemoryHeap::blockSize(p), c.expectedBlock) << c.freeSize;
    expectConsistent(heap);
    heap.free(guard);
  }
}

// Three neighbours freed in any order end as one free block spanning all three.
TEST(MemoryHeap, NeighboursMergeInEveryOrder)
{
  // Three different sizes, so a merge that adds up the wrong neighbours shows in the total. The
  // expected block is 48 + 16 + 96 = 160 bytes plus the two inner headers, which become usable
  // space.
  const std::array<std::size_t, 3> sizes = {48, 16, 96};
  std::array<int, 3> order = {0, 1, 2};
  // The order starts sorted, so next_permutation goes through all six orders before it returns
  // false.
  do {
    TestHeap heap;
    // This block and the one named after fence the three in, so the merge can reach neither
    // another hole nor the page's free rest.
    void* before = heap.alloc(16);
    void* blocks[3];
    for (int i = 0; i < 3; i++)
      blocks[i] = heap.alloc(sizes[i]);
    void* after = heap.alloc(16);
    const std::size_t freeBefore = heap.stats().freeBlocks;
    for (int i : order) {
      heap.free(blocks[i]);
      expectConsistent(heap);
    }
    const std::string name = std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]);
    // The first block has the lowest address, so its header is the one that survives the merge,
    // whichever block was freed last.
    EXPECT_EQ(MemoryHeap::blockSize(blocks[0]), sizes[0] + sizes[1] + sizes[2] + 2 * BlockHeaderSize) << name;
    EXPECT_EQ(MemoryHeap::blockFlags(blocks[0]), U32(Memory::FlagFree)) << name;
    EXPECT_EQ(heap.stats().freeBlocks, freeBefore + 1) << name;
    // The merged block is reused whole by a request of its size.
    EXPECT_EQ(heap.alloc(MemoryHeap::blockSize(blocks[0])), blocks[0]) << name;
    heap.free(before);
    heap.free(after);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(MemoryHeap, BestFitPrefersTheOldestOfTheSmallestFittingSize)
{
  TestHeap heap;
  std::vector<void*> guards;
  // Allocates a block followed by a guard, so that holes freed later stay separate.
  auto hole = [&](std::size_t size) {
    void* p = heap.alloc(size);
    guards.push_back(heap.alloc(16));
    return p;
  };
  void* big = hole(256);
  void* mediumOld = hole(64);
  void* small = hole(32);
  void* mediumNew = hole(64);
  // The order of these frees sets the age of the holes: of the two 64-byte ones, mediumOld enters
  // the free index first.
  heap.free(big);
  heap.free(mediumOld);
  heap.free(small);
  heap.free(mediumNew);
  // 48 fits both 64-byte holes and the older wins. The 16 bytes left over cannot hold a header and
  // a block, so the hole is used whole and the next request for 64 must take mediumNew.
  EXPECT_EQ(heap.alloc(48), mediumOld);
  EXPECT_EQ(heap.alloc(64), mediumNew);
  EXPECT_EQ(heap.alloc(17), small);
  EXPECT_EQ(heap.alloc(100), big);
  expectConsistent(heap);
}

TEST(MemoryHeap, Reallocate)
{
  TestHeap heap;
  auto fillPattern = [](void* p, std::size_t n, U8 seed) {
    for (std::size_t i = 0; i < n; i++)
      static_cast<U8*>(p)[i] = U8(seed + i);
  };
  auto hasPattern = [](const void* p, std::size_t n, U8 seed) {
    for (std::size_t i = 0; i < n; i++)
      if (static_cast<const U8*>(p)[i] != U8(seed + i))
        return false;
    return true;
  };

  // Same rounded size: same pointer, nothing moves.
  void* a = heap.alloc(40);
  void* guard = heap.alloc(16);
  // 40 and 33 both round to 48.
  EXPECT_EQ(heap.realloc(a, 33), a);
  EXPECT_EQ(MemoryHeap::blockSize(a), roundSize(40));

  // Growing into a free neighbour keeps the pointer and the contents.
  void* b = heap.alloc(64);
  void* c = heap.alloc(128);
  void* guard2 = heap.alloc(16);
  fillPattern(b, 64, 7);
  heap.free(c);
  // 164 rounds to 176. The two blocks joined hold 64 + 128 bytes plus one header, so after the
  // split exactly 16 bytes remain behind a header of their own, the smallest rest that is cut off.
  EXPECT_EQ(heap.realloc(b, 64 + 100), b);
  EXPECT_EQ(MemoryHeap::blockSize(b), roundSize(164));
  EXPECT_TRUE(hasPattern(b, 64, 7));
  expectConsistent(heap);

  // Growing past an allocated neighbour moves the data and marks the new block.
  fillPattern(a, 48, 3);
  // The guard behind the block is in use, so it cannot grow in place. The pattern covers 48 bytes
  // because that is the whole old block, more than the 40 requested.
  void* moved = heap.realloc(a, 500);
  EXPECT_NE(moved, a);
  EXPECT_TRUE(hasPattern(moved, 48, 3));
  EXPECT_EQ(MemoryHeap::blockFlags(moved), U32(Memory::FlagObject | Memory::FlagReallocated));
  EXPECT_EQ(MemoryHeap::blockFlags(a), U32(Memory::FlagFree));
  expectConsistent(heap);

  // Shrinking splits in place; the cut-off end becomes a free block.
  const std::size_t freeBefore = heap.stats().freeBlocks;
  void* shrunk = heap.realloc(moved, 100);
  EXPECT_EQ(shrunk, moved);
  EXPECT_EQ(MemoryHeap::blockSize(shrunk), roundSize(100));
  EXPECT_TRUE(hasPattern(shrunk, 48, 3));
  // Not a strict increase: the moved block lies in front of the page's free rest, so the cut-off
  // end joins that rest and the count can stay the same.
  EXPECT_GE(heap.stats().freeBlocks, freeBefore);
  expectConsistent(heap);

  // Null allocates; size 0 frees.
  void* fresh = heap.realloc(nullptr, 20);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(MemoryHeap::blockFlags(fresh), U32(Memory::FlagObject));
  EXPECT_EQ(heap.realloc(fresh, 0), nullptr);
  // A header can be read after a free as long as no lower neighbour has absorbed the block. This
  // one reuses the hole at the start of the page, which has no lower neighbour.
  EXPECT_EQ(MemoryHeap::blockFlags(fresh), U32(Memory::FlagFree));
  heap.free(guard);
  heap.free(guard2);
  expectConsistent(heap);
}

// A reallocation that changes nothing must still release the heap's lock.
TEST(MemoryHeap, SameSizeReallocReleasesTheLock)
{
  TestHeap heap;
  void* p = heap.alloc(64);
  // 60 and 64 round to the same size, which takes the early way out of realloc.
  EXPECT_EQ(heap.realloc(p, 60), p);
  std::promise<void> done;
  // The probe needs a second thread: with a lock that its owner may take again, this thread would
  // get in even if realloc had kept it.
  std::thread other([&] {
    heap.free(heap.alloc(16));
    done.set_value();
  });
  // A timed wait turns a held lock into a failure; a plain join would hang the whole run.
  const bool finished = done.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!finished) {
    other.detach();
    FAIL() << "another thread could not take the heap's lock";
  }
  other.join();
}

TEST(MemoryHeap, LargeRequestsGetAPageOfTheirOwn)
{
  TestHeap heap;
  // Leaves one page holding a single free block, so the counts below start from a known state.
  heap.free(heap.alloc(16));  // the first ordinary page
  const MemoryHeap::Stats before = heap.stats();

  // With its header, even a request of exactly the page size no longer fits an ordinary page. The
  // other two round to 4112 and 20512 bytes.
  struct Case {
    std::size_t request;
  } cases[] = {{TestPageSize}, {TestPageSize + 1}, {5 * TestPageSize + 17}};
  for (const Case& c : cases) {
    void* p = heap.alloc(c.request);
    EXPECT_EQ(MemoryHeap::blockSize(p), roundSize(c.request)) << c.request;
  }
  const MemoryHeap::Stats after = heap.stats();
  EXPECT_EQ(after.pages, before.pages + 3);
  EXPECT_EQ(after.freeBlocks, before.freeBlocks);  // each fits its page exactly: no rest

  // The largest request an ordinary page holds whole: the first page's single free block, no new page.
  void* whole = heap.alloc(TestPageSize - BlockHeaderSize);
  EXPECT_EQ(MemoryHeap::blockSize(whole), TestPageSize - BlockHeaderSize);
  EXPECT_EQ(heap.stats().pages, before.pages + 3);
  EXPECT_EQ(heap.stats().freeBlocks, 0u);
  expectConsistent(heap);
}

TEST(MemoryHeapDeath, OutOfMemoryReportsAndExits)
{
  // This style runs the death test in a freshly started copy of the test program, which does not
  // inherit the state of threads from a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The second argument supplies the pages; returning null stands for a system out of memory.
  MemoryHeap heap(TestPageSize, [](std::size_t) -> void* { return nullptr; });
  EXPECT_EXIT(heap.alloc(1), testing::ExitedWithCode(255), "Vorant Memory Error: Error allocating memory\\. Shutting down\\.");
}

TEST(MemoryHeap, DumpFreeBlocks)
{
  TestHeap heap;
  std::vector<std::string> lines;
  // Captures nothing: the vector comes in through ctx. Each line is copied into a string, so it
  // need not outlive the call.
  auto sink = [](void* ctx, const char* line) { static_cast<std::vector<std::string>*>(ctx)->push_back(line); };

  // No page has been taken yet, so the free tree is empty and the minimum depth prints as 1000.
  heap.dumpFreeBlocks(sink, &lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"Total free blocks: 0  Max Depth: 0  Min Depth: 1000  Average Depth: 0"}));

  // Free holes of 16 and 32 bytes beside the page's free tail; the tree becomes 32 over 16 and the tail.
  void* a = heap.alloc(16);
  // This block and the two other unnamed ones keep the holes apart; without them the frees would
  // merge.
  heap.alloc(16);
  void* b = heap.alloc(32);
  heap.alloc(16);
  void* c = heap.alloc(16);
  heap.alloc(16);
  heap.free(a);
  heap.free(b);
  heap.free(c);  // a second block of 16: same node, weighs twice in the averages
  lines.clear();
  heap.dumpFreeBlocks(sink, &lines);
  const std::size_t tail = TestPageSize - 6 * BlockHeaderSize - 5 * 16 - 32;
  // The expected text labels the tail as 4096, which holds for a size above 2048 and up to 4096.
  ASSERT_GT(tail, 2048u);
  ASSERT_LE(tail, 4096u);
  // The average counts blocks, not nodes: two at depth 2, one at depth 1 and the tail at depth 2
  // give 7 / 4 = 1.75.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Size: 16 - Free blocks: 2  Max Depth: 2  Min Depth: 2  Average Depth: 2",
                       "Size: 32 - Free blocks: 1  Max Depth: 1  Min Depth: 1  Average Depth: 1",
                       "Size: 4096 - Free blocks: 1  Max Depth: 2  Min Depth: 2  Average Depth: 2",
                       "Total free blocks: 4  Max Depth: 2  Min Depth: 1  Average Depth: 1.75",
                   }));
}

//------------------------------------------------------------------------------------------------------------
// The heap against a plain model of the same rules: page block lists, best fit by size, oldest first among
// equal sizes, split and merge. Every operation must give exactly the model's pointer.

class HeapModel
{
public:
  explicit HeapModel(std::size_t pageSize) : mPageSize(pageSize) {}

  struct Where {
    std::size_t page;
    std::size_t offset;  // of the block header within the page's data area
  };

  // Predicts where a request lands; page == npos means "a new page".
  Where predictAlloc(std::size_t size) const
  {
    const std::size_t want = roundSize(size);
    Where best{npos, 0};
    std::size_t bestSize = 0;
    U64 bestSeq = 0;
    // Looks at all blocks and compares size first, then age, so the result does not depend on the
    // order of the scan. It is slow but easy to check against the rule.
    for (std::size_t p = 0; p < mPages.size(); p++)
      for (const auto& [off, b] : mPages[p].blocks)
        if (b.free && b.size >= want &&
            (best.page == npos || b.size < bestSize || (b.size == bestSize && b.seq < bestSeq))) {
          best = {p, off};
          bestSize = b.size;
          bestSeq = b.seq;
        }
    return best;
  }

  // The block's header lies at the offset and the user's bytes start right behind it.
  uintptr_t address(Where w) const { return mPages[w.page].base + w.offset + BlockHeaderSize; }

  // Carries out an allocation; `actual` tells the model where a new page's data area starts.
  uintptr_t alloc(std::size_t size, uintptr_t actual)
  {
    const std::size_t want = roundSize(size);
    Where w = predictAlloc(size);
    if (w.page == npos) {
      // A small request gets a whole page, and split below frees the rest. A request of 4096 needs
      // more than the page size, so the page is made to measure and has no rest.
      const std::size_t data = std::max(want + BlockHeaderSize, mPageSize);
      // The first block's header opens the data area, so the base is one header below the returned
      // pointer. The prediction then equals actual by construction; the page counts compared at
      // the end of the test cover this case.
      mPages.push_back({actual - BlockHeaderSize, {}});
      mPages.back().blocks[0] = {data - BlockHeaderSize, false, 0};
      w = {mPages.size() - 1, 0};
    }
    Block& b = mPages[w.page].blocks[w.offset];
    b.free = false;
    split(w, want);
    return address(w);
  }

  void free(uintptr_t ptr)
  {
    Where w = find(ptr);
    auto& blocks = mPages[w.page].blocks;
    auto it = blocks.find(w.offset);
    it->second.free = true;
    // The upper neighbour is absorbed first and the lower one then absorbs the result, so after
    // both steps the iterator names the surviving block. Erasing from a map leaves the other
    // iterators valid.
    auto next = std::next(it);
    if (next != blocks.end() && next->second.free) {
      it->second.size += next->second.size + BlockHeaderSize;
      blocks.erase(next);
    }
    if (it != blocks.begin() && std::prev(it)->second.free) {
      auto prev = std::prev(it);
      prev->second.size += it->second.size + BlockHeaderSize;
      blocks.erase(it);
      it = prev;
    }
    // A merged block counts as newly freed, so it goes behind older holes of its size, even if it
    // absorbed one of them.
    it->second.seq = ++mSeq;
  }

  // Returns the predicted pointer after a reallocation (0 for a freeing one).
  uintptr_t realloc(uintptr_t ptr, std::size_t size, uintptr_t actual)
  {
    if (size == 0) {
      free(ptr);
      return 0;
    }
    const std::size_t want = roundSize(size);
    Where w = find(ptr);
    auto& blocks = mPages[w.page].blocks;
    auto it = blocks.find(w.offset);
    if (it->second.size == want)
      return ptr;
    auto next = std::next(it);
    // Also taken when shrinking: the free neighbour is joined first, then the split cuts one
    // larger rest. Splitting alone would leave two free blocks side by side.
    if (next != blocks.end() && next->second.free && it->second.size + next->second.size + BlockHeaderSize >= want) {
      it->second.size += next->second.size + BlockHeaderSize;
      blocks.erase(next);
      split(w, want);
      return ptr;
    }
    if (want > it->second.size) {
      // The new block is taken while the old one is still in use, so the old space cannot be
      // chosen. Swapping the two steps would change both the address and the ages.
      const uintptr_t moved = alloc(size, actual);
      free(ptr);
      return moved;
    }
    // Reached just for shrinking with no free block behind, so the rest has nothing above it to
    // merge with.
    split(w, want);
    return ptr;
  }

  std::size_t size(uintptr_t ptr) const
  {
    // The cast is needed because find is not const, though it changes nothing in the model.
    const Where w = const_cast<HeapModel*>(this)->find(ptr);
    return mPages[w.page].blocks.at(w.offset).size;
  }

  std::size_t pages() const { return mPages.size(); }

  // Means that no page has a fitting block; as the largest value of its type it cannot be a real
  // index.
  static constexpr std::size_t npos = ~std::size_t(0);

private:
  struct Block {
    std::size_t size;
    bool free;
    U64 seq;  // when it entered the free index
  };
  struct Page {
    uintptr_t base;
    // Keyed by header offset, so the map's order is address order and std::next and std::prev give
    // the physical neighbours.
    std::map<std::size_t, Block> blocks;
  };

  Where find(uintptr_t ptr)
  {
    for (std::size_t p = 0; p < mPages.size(); p++) {
      const uintptr_t base = mPages[p].base;
      // Keeps the subtraction below from wrapping for pages that lie above the pointer. Just an
      // exact block start matches, so a pointer from another page finds nothing.
      if (ptr >= base + BlockHeaderSize) {
        auto it = mPages[p].blocks.find(ptr - base - BlockHeaderSize);
        if (it != mPages[p].blocks.end())
          return {p, it->first};
      }
    }
    ADD_FAILURE() << "model does not know the pointer";
    // The failure is already recorded; the first block stands in so that the caller can go on.
    return {0, 0};
  }

  void split(Where w, std::size_t want)
  {
    Block& b = mPages[w.page].blocks[w.offset];
    // Compares sums instead of subtracting, as these sizes are unsigned. With want 32, a block of
    // 32 plus a header stays whole; 16 bytes more and it is split.
    if (b.size < want + BlockHeaderSize + MinBlockSize)
      return;
    const std::size_t restOffset = w.offset + BlockHeaderSize + want;
    // The rest is worked out from the old size, so it must be stored before the size is cut down.
    // It enters the free index as the newest block.
    mPages[w.page].blocks[restOffset] = {b.size - want - BlockHeaderSize, true, ++mSeq};
    mPages[w.page].blocks[w.offset].size = want;
  }

  std::size_t mPageSize;
  std::vector<Page> mPages;
  U64 mSeq = 0;
};

std::size_t randomSize(std::mt19937& rng)
{
  // About 70% of requests are up to 128 bytes, 27% up to 1500, and 3% run from 4032 to 12223, on
  // both sides of what an ordinary page can hold.
  const U32 kind = rng() % 100;
  if (kind < 70)
    return 1 + rng() % 128;
  if (kind < 97)
    return 1 + rng() % 1500;
  return TestPageSize - 64 + rng() % (2 * TestPageSize);  // around and above the page size
}

TEST(MemoryHeap, MatchesTheReferenceModel)
{
  TestHeap heap;
  HeapModel model(TestPageSize);
  // A fixed seed: mt19937 gives the same numbers everywhere, so a failing operation number can be
  // reached again.
  std::mt19937 rng(12345);
  struct Live {
    void* ptr;
    std::size_t size;
    U8 seed;
  };
  std::vector<Live> live;
  // Marks and checks at most the first 64 bytes, which keeps large blocks cheap.
  auto stamp = [](const Live& l) { std::memset(l.ptr, l.seed, std::min<std::size_t>(l.size, 64)); };
  auto intact = [](const Live& l) {
    for (std::size_t i = 0; i < std::min<std::size_t>(l.size, 64); i++)
      if (static_cast<const U8*>(l.ptr)[i] != l.seed)
        return false;
    return true;
  };

  constexpr int Operations = 20000;
  for (int op = 0; op < Operations; op++) {
    const U32 choice = rng() % 10;
    // Half of the operations allocate, three in ten free and two in ten reallocate, so the number
    // of live blocks tends to grow.
    if (choice < 5 || live.empty()) {
      // Drawn in a statement of its own: C++ does not fix the order in which arguments are
      // evaluated, and two draws in one call could swap.
      const std::size_t size = randomSize(rng);
      void* p = heap.alloc(size, rng() & 1);
      const uintptr_t predicted = model.alloc(size, reinterpret_cast<uintptr_t>(p));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p), predicted) << "alloc of " << size << " at op " << op;
      live.push_back({p, size, U8(op)});
      stamp(live.back());
    } else if (choice < 8) {
      const std::size_t i = rng() % live.size();
      ASSERT_TRUE(intact(live[i])) << "op " << op;
      heap.free(live[i].ptr);
      model.free(reinterpret_cast<uintptr_t>(live[i].ptr));
      // The last entry fills the gap, which removes one in constant time; the order of the list
      // does not matter.
      live[i] = live.back();
      live.pop_back();
    } else {
      const std::size_t i = rng() % live.size();
      ASSERT_TRUE(intact(live[i])) << "op " << op;
      // One reallocation in twenty asks for 0 bytes, which frees the block and must return null,
      // the model's 0.
      const std::size_t size = rng() % 20 == 0 ? 0 : randomSize(rng);
      void* p = heap.realloc(live[i].ptr, size);
      const uintptr_t predicted =
          model.realloc(reinterpret_cast<uintptr_t>(live[i].ptr), size, reinterpret_cast<uintptr_t>(p));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p), predicted) << "realloc to " << size << " at op " << op;
      if (size == 0) {
        live[i] = live.back();
        live.pop_back();
      } else {
        live[i].ptr = p;
        const std::size_t kept = std::min(live[i].size, size);
        live[i].size = size;
        // Contents up to the smaller size survive; restamp the rest.
        for (std::size_t k = 0; k < std::min<std::size_t>(kept, 64); k++)
          ASSERT_EQ(static_cast<U8*>(p)[k], live[i].seed) << "op " << op;
        // The block may have grown, so bytes that were never stamped could now fall within the
        // checked 64.
        stamp(live[i]);
      }
    }
    // The check is done on 207 of the 20000 operations to keep the run short. Sizes are compared
    // as well, since a wrong split need not show in a pointer at once.
    if (op % 97 == 0) {
      const char* fault = nullptr;
      ASSERT_TRUE(heap.check(nullptr, &fault)) << fault << " at op " << op;
      for (const Live& l : live)
        ASSERT_EQ(MemoryHeap::blockSize(l.ptr), model.size(reinterpret_cast<uintptr_t>(l.ptr)));
    }
  }

  for (const Live& l : live)
    heap.free(l.ptr);
  // Everything freed: each page is one free block again.
  const MemoryHeap::Stats s = heap.stats();
  EXPECT_EQ(s.usedBlocks, 0u);
  EXPECT_EQ(s.freeBlocks, s.pages);
  // Neither side drops a page once it is empty, so the counts show that both took new pages
  // equally often.
  EXPECT_EQ(s.pages, model.pages());
}

TEST(MemoryHeap, ThreadedStress)
{
  TestHeap heap(64 * 1024);
  constexpr int Threads = 4;
  constexpr int OperationsPerThread = 20000;
  std::vector<std::thread> threads;
  // Each thread writes its own element and the main thread reads them after the joins, so no lock
  // is needed.
  std::vector<int> failures(Threads, 0);
  for (int t = 0; t < Threads; t++) {
    threads.emplace_back([&heap, &failures, t] {
      std::mt19937 rng(100 + t);
      std::vector<std::pair<U8*, std::size_t>> live;
      // The marks are 0x10, 0x20, 0x30 and 0x40. If two threads were given overlapping memory, one
      // would find the other's mark in its block.
      const U8 mark = U8(0x10 * (t + 1));
      for (int op = 0; op < OperationsPerThread; op++) {
        const U32 choice = rng() % 10;
        if (choice < 5 || live.empty()) {
          const std::size_t size = 1 + rng() % 700;
          U8* p = static_cast<U8*>(heap.alloc(size));
          std::memset(p, mark, size);
          live.push_back({p, size});
        } else {
          const std::size_t i = rng() % live.size();
          auto [p, size] = live[i];
          if (std::count(p, p + size, mark) != std::ptrdiff_t(size))
            failures[t]++;
          if (choice < 8) {
            heap.free(p);
            live[i] = live.back();
            live.pop_back();
          } else {
            const std::size_t newSize = 1 + rng() % 900;
            U8* q = static_cast<U8*>(heap.realloc(p, newSize));
            // Marks the whole block again, because a grown part holds undefined bytes and the next
            // check counts all of them.
            std::memset(q, mark, newSize);
            live[i] = {q, newSize};
          }
        }
      }
      for (auto [p, size] : live) {
        if (std::count(p, p + size, mark) != std::ptrdiff_t(size))
          failures[t]++;
        heap.free(p);
      }
    });
  }
  // The threads use the heap and the failure list by reference, so both must outlive them, and the
  // counts are final after the joins.
  for (std::thread& th : threads)
    th.join();
  for (int t = 0; t < Threads; t++)
    EXPECT_EQ(failures[t], 0) << "thread " << t;
  const MemoryHeap::Stats s = heap.stats();
  EXPECT_EQ(s.usedBlocks, 0u);
  EXPECT_EQ(s.freeBlocks, s.pages);
}

TEST(Memory, ProcessWideHeap)
{
  char* p = static_cast<char*>(Memory::alloc(100, true));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MemoryHeap::blockFlags(p), U32(Memory::FlagArray));
  Memory::fill(p, 'x', 100);
  Memory::copy(p + 50, "hello", 6);
  // The ranges overlap, which move must handle. It writes bytes 1 to 10 and so leaves the text at
  // 50 alone.
  Memory::move(p + 1, p, 10);
  EXPECT_EQ(p[1], 'x');
  // The text at 50 must survive the growth; its six copied bytes include the terminator that the
  // comparison needs.
  p = static_cast<char*>(Memory::realloc(p, 5000));
  EXPECT_STREQ(p + 50, "hello");
  Memory::free(p);
  Memory::free(nullptr);
  EXPECT_EQ(Memory::alloc(0), nullptr);
  alignas(16) unsigned char storage[32];
  EXPECT_EQ(placementNew(sizeof(storage), storage), storage);
}

#if defined(VORANT_GLOBAL_ALLOCATOR) && !defined(VORANT_SANITIZE)
TEST(Memory, GlobalOperatorNewUsesTheHeap)
{
  // Plain new marks the block as an object and new[] as an array, so the header shows which
  // operator made it.
  int* one = new int(5);
  EXPECT_EQ(MemoryHeap::blockFlags(one), U32(Memory::FlagObject));
  delete one;
  char* many = new char[40];
  EXPECT_EQ(MemoryHeap::blockFlags(many), U32(Memory::FlagArray));
  delete[] many;
  // An alignment of 64 is above the default for new, so C++17 picks the overloads of new and
  // delete that take an alignment.
  struct alignas(64) Wide {
    char bytes[64];
  };
  Wide* w = new Wide;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u);
  delete w;
  std::string grows;
  // Growing to 3000 characters makes the string replace its buffer several times, which sends
  // library code through the replaced operators.
  for (int i = 0; i < 1000; i++)
    grows += "abc";
  EXPECT_EQ(grows.size(), 3000u);
}
#endif

} // namespace
