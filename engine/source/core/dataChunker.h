// Block allocator for many small items that are freed together.
//
// Memory is handed out from blocks of a fixed chunk size by bumping a pointer; nothing is freed singly. Each
// block's data area starts on a 16-byte boundary. A request larger than the chunk size gets a block of its own.
#pragma once

#include "platform/types.h"

class DataChunker
{
public:
  enum { DefaultChunkSize = 16376 };

  explicit DataChunker(U32 chunkSize = DefaultChunkSize);
  ~DataChunker();
  DataChunker(const DataChunker&) = delete;
  DataChunker& operator=(const DataChunker&) = delete;

  /// Returns size bytes aligned to `align` (a power of two, at least 4); the block's use advances by the
  /// size rounded up to a multiple of 4 (plus any padding the alignment needs).
  void* alloc(U32 size, U32 align = 4);

  /// Frees every block; the next alloc starts a new one.
  void freeBlocks();

  U32 getChunkSize() const { return mChunkSize; }

private:
  struct Block;
  Block* newBlock(U32 dataSize);

  Block* mCurBlock = nullptr;
  U32 mChunkSize;
};
