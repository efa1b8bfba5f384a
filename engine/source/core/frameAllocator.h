// Scratch memory for temporary buffers.
//
// One global block (3 MB by default) is handed out by bumping a water mark. Code that takes scratch memory
// records the mark and puts it back when done (FrameTemp does this for a scope), so nested users release in
// reverse order. A request that would pass the end of the block is served from the heap instead; such a
// request still advances the mark, and the heap memory is freed as soon as the mark is set back below it.
// Nothing here takes a lock: only one thread may use the frame allocator.
#pragma once

#include "platform/types.h"

#include <cstring>
#include <new>
#include <type_traits>

class FrameAllocator
{
public:
  enum : U32 { DefaultSize = 3u * 1024u * 1024u };

  /// Makes the block (and drops any earlier one); the water mark starts at 0.
  static void init(U32 size = DefaultSize);
  /// Frees the block and any heap overflow.
  static void destroy();

  /// size bytes, 4-byte aligned (16 bytes when `align` asks for it). Uses the block when it is there (it is
  /// made with the default size on first use), the heap past its end.
  static void* alloc(U32 size, U32 align = 4);

  static U32 getWaterMark() { return smWaterMark; }
  /// Puts the water mark back; heap overflow taken at or above the mark is freed.
  static void setWaterMark(U32 mark);

  static U32 getHighWaterMark() { return smHighWaterMark; }
  static U32 getSize() { return smSize; }
  static bool isInitialized() { return smBuffer != nullptr; }

private:
  static U8* smBuffer;
  static U32 smSize;
  static U32 smWaterMark;
  static U32 smHighWaterMark;
};

/// Records the water mark, takes count elements of T from the frame allocator and gives the mark back when the
/// scope ends. Elements with a constructor are value-constructed; none is destroyed (use plain types).
template <class T> class FrameTemp
{
  U32 mWaterMark;
  U32 mCount;
  T* mMemory;

public:
  explicit FrameTemp(U32 count = 1) : mWaterMark(FrameAllocator::getWaterMark()), mCount(count)
  {
    const U64 bytes = U64(count) * sizeof(T);
    mMemory = static_cast<T*>(
        FrameAllocator::alloc(bytes > U32_MAX ? U32_MAX : U32(bytes), alignof(T) > 4 ? U32(alignof(T)) : 4u));
    if constexpr (!std::is_trivially_default_constructible_v<T>) {
      for (U32 i = 0; i < count; i++)
        new (mMemory + i) T();
    }
  }
  ~FrameTemp() { FrameAllocator::setWaterMark(mWaterMark); }
  FrameTemp(const FrameTemp&) = delete;
  FrameTemp& operator=(const FrameTemp&) = delete;

  U32 size() const { return mCount; }
  T* address() const { return mMemory; }
  operator T*() { return mMemory; }
  operator const T*() const { return mMemory; }
  T& operator*() { return *mMemory; }
  T* operator->() { return mMemory; }
  T& operator[](U32 i) { return mMemory[i]; }
  const T& operator[](U32 i) const { return mMemory[i]; }
};
