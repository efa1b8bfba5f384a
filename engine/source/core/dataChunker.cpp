// Block allocator implementation.
#include "core/dataChunker.h"

#include "platform/platformAssert.h"

#include "core/rawMemory.h"
#include <new>

// The block header is padded to 16 bytes so that the data area after it is 16-byte aligned.
struct alignas(16) DataChunker::Block
{
  Block* next;
  U32 size; // bytes in the data area
  U32 used; // bytes handed out from it
  U8* data() { return reinterpret_cast<U8*>(this + 1); }
};

DataChunker::DataChunker(U32 chunkSize) : mChunkSize(chunkSize ? chunkSize : U32(DefaultChunkSize))
{
  mCurBlock = newBlock(mChunkSize);
  mCurBlock->next = nullptr;
}

DataChunker::~DataChunker() { freeBlocks(); }

DataChunker::Block* DataChunker::newBlock(U32 dataSize)
{
  void* mem = CoreMemory::alloc(sizeof(Block) + std::size_t(dataSize));
  AssertISV(mem != nullptr, "DataChunker: out of memory");
  Block* block = new (mem) Block;
  block->next = nullptr;
  block->size = dataSize;
  block->used = 0;
  return block;
}

void* DataChunker::alloc(U32 size, U32 align)
{
  if (align < 4)
    align = 4;
  AssertFatal((align & (align - 1)) == 0 && align <= 16, "DataChunker::alloc: alignment must be 4, 8 or 16");
  const U64 rounded = (U64(size) + 3u) & ~U64(3);

  if (mCurBlock) {
    const U64 start = (U64(mCurBlock->used) + align - 1) & ~U64(align - 1);
    if (start + rounded <= mCurBlock->size) {
      mCurBlock->used = U32(start + rounded);
      return mCurBlock->data() + start;
    }
  }

  if (rounded > mChunkSize) {
    // Too big for any chunk: give it a block of its own, kept behind the current block so that the room left
    // in the current block stays usable.
    Block* big = newBlock(U32(rounded));
    big->used = U32(rounded);
    if (mCurBlock) {
      big->next = mCurBlock->next;
      mCurBlock->next = big;
    } else {
      mCurBlock = big;
    }
    return big->data();
  }

  Block* block = newBlock(mChunkSize);
  block->next = mCurBlock;
  mCurBlock = block;
  block->used = U32(rounded);
  return block->data();
}

void DataChunker::freeBlocks()
{
  while (mCurBlock) {
    Block* next = mCurBlock->next;
    CoreMemory::free(mCurBlock);
    mCurBlock = next;
  }
}
