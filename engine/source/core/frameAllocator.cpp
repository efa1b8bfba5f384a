// Scratch allocator implementation.
#include "core/frameAllocator.h"

#include "core/tVector.h"
#include "platform/platformAssert.h"

#include "core/rawMemory.h"

U8* FrameAllocator::smBuffer = nullptr;
U32 FrameAllocator::smSize = 0;
U32 FrameAllocator::smWaterMark = 0;
U32 FrameAllocator::smHighWaterMark = 0;

namespace {
// A heap allocation made for a request that did not fit the block, with the water mark it started at.
struct Overflow
{
  U32 mark;
  void* memory;
};
// Kept in order of increasing mark (allocations only ever happen at the current mark).
Vector<Overflow>& overflows()
{
  static Vector<Overflow> list;
  return list;
}
} // namespace

void FrameAllocator::init(U32 size)
{
  destroy();
  smBuffer = static_cast<U8*>(CoreMemory::alloc(size));
  AssertISV(smBuffer != nullptr, "FrameAllocator: out of memory");
  smSize = smBuffer ? size : 0;
  smWaterMark = 0;
  smHighWaterMark = 0;
}

void FrameAllocator::destroy()
{
  setWaterMark(0);
  overflows().resize(0);
  CoreMemory::free(smBuffer);
  smBuffer = nullptr;
  smSize = 0;
  smWaterMark = 0;
}

void* FrameAllocator::alloc(U32 size, U32 align)
{
  if (!smBuffer)
    init(DefaultSize);
  if (align < 4)
    align = 4;
  AssertFatal((align & (align - 1)) == 0 && align <= 16, "FrameAllocator::alloc: alignment must be 4, 8 or 16");

  const U64 start = (U64(smWaterMark) + align - 1) & ~U64(align - 1);
  const U64 end = start + size;
  AssertFatal(end <= U32_MAX, "FrameAllocator::alloc: water mark overflow");

  void* result;
  if (end <= smSize) {
    result = smBuffer + start;
  } else {
    // Past the end of the block: serve it from the heap and remember it for setWaterMark.
    result = CoreMemory::alloc(size);
    AssertISV(result != nullptr, "FrameAllocator: out of memory");
    overflows().push_back(Overflow{U32(start), result});
  }
  smWaterMark = end > U32_MAX ? U32_MAX : U32(end);
  if (smWaterMark > smHighWaterMark)
    smHighWaterMark = smWaterMark;
  return result;
}

void FrameAllocator::setWaterMark(U32 mark)
{
  AssertFatal(mark <= smWaterMark || mark <= smSize, "FrameAllocator::setWaterMark: mark beyond the block");
  Vector<Overflow>& list = overflows();
  while (!list.empty() && list.last().mark >= mark) {
    CoreMemory::free(list.last().memory);
    list.pop_back();
  }
  smWaterMark = mark;
}
