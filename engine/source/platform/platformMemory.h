// The engine's memory manager: large pages from the system carved into 16-byte aligned blocks, free blocks
// kept in a size-ordered red-black tree for best-fit reuse, neighbours split and merged, one re-entrant lock.
//
// MemoryHeap is the allocator itself; Memory::alloc/free/realloc use the one process-wide heap. With the build
// option VORANT_GLOBAL_ALLOCATOR every operator new/delete of the process goes through that heap.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <mutex>

namespace Memory {

/// Every user pointer and every block size is a multiple of this.
constexpr std::size_t Alignment = 16;
/// Bytes of bookkeeping directly before each block's data.
constexpr std::size_t BlockHeaderSize = 32;
/// Smallest data size of a block: a free block keeps its two free-list links in its data.
constexpr std::size_t MinBlockSize = 16;
/// Data bytes of an ordinary page; larger requests get a page of their own that fits them exactly.
constexpr std::size_t DefaultPageSize = 8u << 20;
/// Tree nodes carved from one node-pool page.
constexpr std::size_t NodesPerPage = 2048;

/// Block flags.
enum : U32 {
  FlagFree = 0,
  FlagObject = 1,       ///< allocated as a single object
  FlagArray = 3,        ///< allocated as an array or raw buffer
  FlagReallocated = 0x100,  ///< added when the block received the contents of a reallocation
};

/// Rounds a request up to a block size (a multiple of Alignment).
constexpr std::size_t roundSize(std::size_t size)
{
  return (size + Alignment - 1) & ~(Alignment - 1);
}

/// Allocates from the process-wide heap. Size 0 gives null; any other size never gives null (when the
/// system has no more memory the process reports it and ends).
void* alloc(std::size_t size, bool array = false);
void free(void* ptr);
/// Size 0 frees and gives null; a null pointer allocates.
void* realloc(void* ptr, std::size_t size);

void copy(void* dst, const void* src, std::size_t count);
void move(void* dst, const void* src, std::size_t count);
void fill(void* dst, U8 value, std::size_t count);

/// Prints the free-block statistics of the process-wide heap to the console.
void dumpFreeBlocks();

} // namespace Memory

namespace Platform {
/// The system allocator. The heap takes its pages from here; code that must not use the heap may too.
void* rawMalloc(std::size_t size);
void rawFree(void* ptr);
void* rawRealloc(void* ptr, std::size_t size);
/// Called once at start-up, before the display: keeps memory that the process frees for its next allocation
/// instead of handing it back to the system at once. The GL driver allocates and frees large buffers many times
/// a frame; handed back each time, every one of them costs fresh pages and their faults.
void configureSystemAllocator();
} // namespace Platform

/// Returns the given storage, for constructing an object in place.
inline void* placementNew(std::size_t, void* storage)
{
  return storage;
}

class MemoryHeap
{
public:
  /// Source of pages; returns null when the system has no memory left.
  typedef void* (*PageSource)(std::size_t size);
  /// Receives each line of the free-block dump.
  typedef void (*LineSink)(void* context, const char* line);

  /// Header directly before each block's data.
  struct Block {
    Block* next;       ///< following block of the same page, or null
    Block* prev;       ///< preceding block of the same page, or null
    std::size_t size;  ///< data bytes after the header, a multiple of Memory::Alignment
    U32 flags;
    U32 pad;
  };
  /// A free block keeps its free-list links at the start of its data.
  struct FreeLinks {
    Block* next;  ///< next free block of the same size
    Block* prev;
  };
  /// One distinct free size in the tree, with the list of free blocks of that size (oldest first).
  struct Node {
    std::size_t size = 0;
    Node* parent = nullptr;
    Node* left = nullptr;
    Node* right = nullptr;
    U32 black = 1;  ///< 1 black, 0 red
    Block* head = nullptr;
    Block* tail = nullptr;
  };
  /// Header of a page taken from the system.
  struct Page {
    std::size_t totalSize;  ///< bytes of the whole page, header included
    Page* next;             ///< pages form one list, newest first
    Block* firstBlock;      ///< null for node-pool pages
    unsigned char* data;    ///< the byte after this header
  };

  /// Statistics of one consistency check.
  struct Stats {
    std::size_t pages = 0;          ///< ordinary pages
    std::size_t nodePages = 0;
    std::size_t usedBlocks = 0;
    std::size_t freeBlocks = 0;
    std::size_t usedBytes = 0;      ///< data bytes of allocated blocks
    std::size_t freeBytes = 0;      ///< data bytes of free blocks
    std::size_t treeNodes = 0;      ///< distinct free sizes
  };

  constexpr explicit MemoryHeap(std::size_t pageSize = Memory::DefaultPageSize, PageSource source = nullptr)
      : mPageSize(pageSize), mPageSource(source)
  {
  }
  MemoryHeap(const MemoryHeap&) = delete;
  MemoryHeap& operator=(const MemoryHeap&) = delete;

  void* alloc(std::size_t size, bool array = false);
  void free(void* ptr);
  void* realloc(void* ptr, std::size_t size);

  /// Data size and flags of an allocated block.
  static std::size_t blockSize(const void* ptr);
  static U32 blockFlags(const void* ptr);

  /// Walks every page and the whole tree and checks them against each other: block chains, red-black
  /// rules, ordering, list membership, no two free neighbours. Returns false and a reason on the first fault.
  bool check(Stats* stats = nullptr, const char** fault = nullptr);

  /// Prints the free blocks by size class with their tree depths.
  void dumpFreeBlocks(LineSink sink, void* context);

  /// Gives every page back to the system. Only for heaps whose blocks are all dead (tests).
  void releaseAll();

private:
  Node* nil() { return &mNil; }
  Page* newPage(std::size_t dataSize);
  [[noreturn]] void outOfMemory();
  Node* takeNode();
  Node* findNode(std::size_t size);
  void insertFree(Block* block);
  void removeFree(Block* block);
  void split(Block* block, std::size_t size);
  void absorbNext(Block* block);
  void rotateLeft(Node* x);
  void rotateRight(Node* x);
  void insertFixup(Node* z);
  void eraseNode(Node* z);
  void eraseFixup(Node* x);
  void transplant(Node* u, Node* v);

  std::recursive_mutex mLock;
  std::size_t mPageSize;
  PageSource mPageSource;
  Page* mPages = nullptr;
  Node* mRoot = &mNil;
  Node* mSpareNodes = nullptr;
  Node mNil;                   ///< the black sentinel leaf
};
