// The memory of one loaded shape: its fixed tables, its meshes and their arrays, placed one after the other with
// the alignment of each type. The first block is sized from the file, so most shapes take one allocation; more
// blocks follow when it is full. Everything is freed together with the shape.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <new>
#include <vector>

class TSShapeArena
{
public:
  TSShapeArena() = default;
  TSShapeArena(const TSShapeArena&) = delete;
  TSShapeArena& operator=(const TSShapeArena&) = delete;
  ~TSShapeArena() { release(); }

  /// Sets the size of the next block to be made (a guess of the whole shape's size).
  void setFirstBlockSize(size_t bytes) { mNextBlockSize = bytes < MinBlockSize ? MinBlockSize : bytes; }

  /// Zeroed room for bytes with the given alignment (a power of two); null only for 0 bytes.
  void* allocate(size_t bytes, size_t alignment);

  /// n default-constructed elements; null for n = 0. Elements are never destroyed, so T must be trivially
  /// destructible.
  template <class T> T* allocArray(size_t n)
  {
    static_assert(std::is_trivially_destructible_v<T>, "arena arrays are never destroyed");
    if (n == 0 || n > size_t(-1) / sizeof(T))
      return nullptr;
    T* elements = static_cast<T*>(allocate(n * sizeof(T), alignof(T)));
    for (size_t i = 0; i < n; i++)
      new (elements + i) T();
    return elements;
  }

  /// Bytes handed out so far.
  size_t used() const { return mUsed; }
  /// Blocks allocated so far.
  size_t blockCount() const { return mBlocks.size(); }

  /// Frees every block.
  void release();

private:
  enum : size_t
  {
    MinBlockSize = 4096,
  };
  struct Block
  {
    unsigned char* memory;
    size_t size;
  };
  std::vector<Block> mBlocks;
  size_t mOffset = 0; ///< next free byte of the last block
  size_t mUsed = 0;
  size_t mNextBlockSize = 64 * 1024;
};
