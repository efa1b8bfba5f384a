/*
 * Serves requests by advancing one offset through the last block, and adds a zero-filled block
 * when a request does not fit; the unused tail of the block before it is not revisited.
 */
#include "ts/tsShapeArena.h"

#include <cstdlib>
#include <cstring>

void* TSShapeArena::allocate(size_t bytes, size_t alignment)
{
  if (bytes == 0)
    return nullptr;
  if (alignment == 0)
    alignment = 1;
  if (!mBlocks.empty())
  {
    Block& block = mBlocks.back();
    // Rounds the offset up to the alignment: offset 13 with alignment 8 gives (13 + 7) & ~7 = 16.
    const size_t start = (mOffset + alignment - 1) & ~(alignment - 1);
    if (start <= block.size && bytes <= block.size - start)
    {
      mOffset = start + bytes;
      mUsed += bytes;
      return block.memory + start;
    }
  }
  // A new block, large enough for this request; blocks start aligned for every type.
  size_t size = mNextBlockSize;
  if (size < bytes)
    size = bytes;
  // aligned_alloc wants a size that is a multiple of the alignment.
  size = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  unsigned char* memory = static_cast<unsigned char*>(std::aligned_alloc(alignof(std::max_align_t), size));
  if (!memory)
    throw std::bad_alloc();
  std::memset(memory, 0, size);
  mBlocks.push_back({memory, size});
  mNextBlockSize = size < (size_t(1) << 20) ? size : (size_t(1) << 20);
  mOffset = bytes;
  mUsed += bytes;
  return memory;
}

void TSShapeArena::release()
{
  for (Block& block : mBlocks)
    std::free(block.memory);
  mBlocks.clear();
  mOffset = 0;
  mUsed = 0;
}
