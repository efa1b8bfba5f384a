// The engine's memory manager (see platformMemory.h).
#include "platform/platformMemory.h"

#include "console/console.h"
#include "platform/platformAssert.h"
#include "platform/profiler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <unistd.h>

using Memory::Alignment;
using Memory::BlockHeaderSize;
using Memory::MinBlockSize;
using Memory::NodesPerPage;

// A heap carves large pages into blocks, each with a header in front of its data, and hands them
// out best fit. Blocks of one page form a chain in address order, which lets free and realloc
// merge neighbours; free blocks are also indexed by a red-black tree with one node per size and a
// list of blocks on each node. A block must leave the tree before its size changes, and no two
// neighbouring blocks may both stay free. One recursive lock per heap covers allocation, release
// and checking. The Memory functions, and operator new and delete when built in, forward to one
// process-wide heap.
static_assert(sizeof(MemoryHeap::Block) == BlockHeaderSize, "block header size");
// The first block starts right after the page header, so a header of another size would shift
// every block of the page off its alignment.
static_assert(sizeof(MemoryHeap::Page) % Alignment == 0, "page header keeps the data aligned");
// The list links of a free block are stored in its own data area, so the smallest block must have
// room for them.
static_assert(sizeof(MemoryHeap::FreeLinks) <= MinBlockSize, "free links fit the smallest block");
static_assert(std::is_trivially_destructible_v<MemoryHeap>,
              "the process-wide heap must outlive every static destructor that frees into it");

namespace {

inline MemoryHeap::Block* headerOf(const void* ptr)
{
  return reinterpret_cast<MemoryHeap::Block*>(reinterpret_cast<uintptr_t>(ptr) - BlockHeaderSize);
}

inline void* dataOf(MemoryHeap::Block* block)
{
  return reinterpret_cast<unsigned char*>(block) + BlockHeaderSize;
}

inline MemoryHeap::FreeLinks* linksOf(MemoryHeap::Block* block)
{
  return static_cast<MemoryHeap::FreeLinks*>(dataOf(block));
}

// The largest request whose page size still fits a size_t.
constexpr std::size_t MaxRequest = ~std::size_t(0) / 2;

} // namespace

//------------------------------------------------------------------------------------------------------------
// Pages

MemoryHeap::Page* MemoryHeap::newPage(std::size_t dataSize)
{
  // Requests are capped at MaxRequest, half the range of size_t, so adding the headers cannot wrap
  // around.
  const std::size_t total = sizeof(Page) + dataSize;
  void* raw = mPageSource ? mPageSource(total) : Platform::rawMalloc(total);
  if (!raw)
    outOfMemory();
  Page* page = static_cast<Page*>(raw);
  page->totalSize = total;
  page->next = mPages;
  // A null firstBlock marks a page that holds tree nodes; alloc sets the field for block pages,
  // and check tells the two kinds apart by it.
  page->firstBlock = nullptr;
  page->data = reinterpret_cast<unsigned char*>(page) + sizeof(Page);
  mPages = page;
  return page;
}

void MemoryHeap::outOfMemory()
{
  // Report before anything else: the live pages stay where they are, other threads may still be using them.
  static const char message[] = "Vorant Memory Error: Error allocating memory. Shutting down.\n";
  // _exit below skips the normal stdio shutdown, so buffered output of all open streams has to be
  // flushed here.
  std::fflush(nullptr);
  // The raw write needs no stdio buffer; the - 1 leaves out the terminating null.
  [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, message, sizeof(message) - 1);
  _exit(-1);
}

MemoryHeap::Node* MemoryHeap::takeNode()
{
  // Nodes come from pages of their own rather than from alloc, so indexing a free block never
  // needs a block from the index being changed. Spare nodes are chained through their left field.
  if (!mSpareNodes) {
    Page* page = newPage(NodesPerPage * sizeof(Node));
    Node* nodes = reinterpret_cast<Node*>(page->data);
    for (std::size_t i = 0; i < NodesPerPage; i++) {
      nodes[i].left = mSpareNodes;
      mSpareNodes = &nodes[i];
    }
  }
  Node* node = mSpareNodes;
  mSpareNodes = node->left;
  *node = Node();
  return node;
}

//------------------------------------------------------------------------------------------------------------
// Free-block index: a red-black tree with one node per distinct free size

MemoryHeap::Node* MemoryHeap::findNode(std::size_t size)
{
  Node* x = mRoot;
  // Ends at the sentinel, not at null: nil() stands for every missing child and for the parent of
  // the root.
  while (x != nil() && x->size != size)
    x = size < x->size ? x->left : x->right;
  return x == nil() ? nullptr : x;
}

void MemoryHeap::insertFree(Block* block)
{
  // The block must already have its final size and be outside the index. Writing the links
  // overwrites the start of the caller's old data.
  block->flags = Memory::FlagFree;
  FreeLinks* links = linksOf(block);
  links->next = nullptr;

  // Walk down to the node of this size, or to the leaf position of a new one.
  Node* parent = nil();
  Node* x = mRoot;
  while (x != nil()) {
    if (block->size == x->size) {
      // Appended at the tail: the block freed longest ago is reused first.
      links->prev = x->tail;
      linksOf(x->tail)->next = block;
      x->tail = block;
      return;
    }
    parent = x;
    x = block->size < x->size ? x->left : x->right;
  }

  // No node has this size yet. The new one starts red, which leaves all black heights unchanged;
  // the only rule it can break is a red node under a red parent, and insertFixup repairs that.
  Node* z = takeNode();
  z->size = block->size;
  z->head = z->tail = block;
  links->prev = nullptr;
  z->parent = parent;
  z->left = z->right = nil();
  z->black = 0;
  if (parent == nil())
    mRoot = z;
  else if (z->size < parent->size)
    parent->left = z;
  else
    parent->right = z;
  insertFixup(z);
}

void MemoryHeap::removeFree(Block* block)
{
  // The node is looked up by the block's current size, which is why callers remove a block before
  // merging or splitting it. The flags are not touched here: the caller sets them or the header
  // disappears in a merge.
  Node* node = findNode(block->size);
  AssertFatal(node != nullptr, "MemoryHeap: free block missing from the size tree");
  FreeLinks* links = linksOf(block);
  if (links->prev)
    linksOf(links->prev)->next = links->next;
  else
    node->head = links->next;
  if (links->next)
    linksOf(links->next)->prev = links->prev;
  else
    node->tail = links->prev;

  // The last block of this size is gone, so the node leaves the tree and goes onto the spare list
  // for takeNode to reuse.
  if (!node->head) {
    eraseNode(node);
    node->left = mSpareNodes;
    mSpareNodes = node;
  }
}

// Moves x's right child y into x's place and makes x its left child. y's former left subtree holds
// sizes between the two, so it becomes x's right subtree and the size order is kept.
void MemoryHeap::rotateLeft(Node* x)
{
  Node* y = x->right;
  x->right = y->left;
  if (y->left != nil())
    y->left->parent = x;
  y->parent = x->parent;
  if (x->parent == nil())
    mRoot = y;
  else if (x == x->parent->left)
    x->parent->left = y;
  else
    x->parent->right = y;
  y->left = x;
  x->parent = y;
}

void MemoryHeap::rotateRight(Node* x)
{
  Node* y = x->left;
  x->left = y->right;
  // The sentinel's parent must not be overwritten: while eraseFixup repairs a place held by nil(),
  // x->parent is the only way back to that place, and it is read again right after the rotation.
  if (y->right != nil())
    y->right->parent = x;
  y->parent = x->parent;
  if (x->parent == nil())
    mRoot = y;
  else if (x == x->parent->right)
    x->parent->right = y;
  else
    x->parent->left = y;
  y->right = x;
  x->parent = y;
}

// Restores the rule that a red node has no red child, moving upwards from z. A red parent is never
// the root, so the grandparent is a real node; the loop ends at the root because the sentinel
// above it is black.
void MemoryHeap::insertFixup(Node* z)
{
  while (!z->parent->black) {
    Node* gp = z->parent->parent;
    if (z->parent == gp->left) {
      Node* uncle = gp->right;
      // With a red uncle, recolouring is enough: the grandparent hands its black to both children
      // and turns red, which may clash with its own parent, so the check continues from there.
      if (!uncle->black) {
        z->parent->black = 1;
        uncle->black = 1;
        gp->black = 0;
        z = gp;
      } else {
        // An inner grandchild is first rotated to the outside, so that the single rotation below
        // can lift the parent.
        if (z == z->parent->right) {
          z = z->parent;
          rotateLeft(z);
        }
        z->parent->black = 1;
        z->parent->parent->black = 0;
        rotateRight(z->parent->parent);
      }
    } else {
      Node* uncle = gp->left;
      if (!uncle->black) {
        z->parent->black = 1;
        uncle->black = 1;
        gp->black = 0;
        z = gp;
      } else {
        if (z == z->parent->left) {
          z = z->parent;
          rotateRight(z);
        }
        // Inserting sizes 64, 128 and 192 in that order ends here: 128 turns black, 64 turns red,
        // and the left rotation makes 128 the root with 64 and 192 as red children.
        z->parent->black = 1;
        z->parent->parent->black = 0;
        rotateLeft(z->parent->parent);
      }
    }
  }
  // The recolouring steps may have turned the root red; making it black adds one to every path
  // alike.
  mRoot->black = 1;
}

void MemoryHeap::transplant(Node* u, Node* v)
{
  if (u->parent == nil())
    mRoot = v;
  else if (u == u->parent->left)
    u->parent->left = v;
  else
    u->parent->right = v;
  // The parent is set even when v is the sentinel, because eraseFixup climbs from there.
  v->parent = u->parent;
}

// Relinks nodes instead of copying contents between them, so the node passed in is the one that is
// out of the tree afterwards and removeFree can recycle it.
void MemoryHeap::eraseNode(Node* z)
{
  Node* y = z;
  U32 yWasBlack = y->black;
  Node* x;
  if (z->left == nil()) {
    x = z->right;
    transplant(z, z->right);
  } else if (z->right == nil()) {
    x = z->left;
    transplant(z, z->left);
  } else {
    // Two children: the in-order successor takes the node's place in the tree.
    y = z->right;
    while (y->left != nil())
      y = y->left;
    yWasBlack = y->black;
    x = y->right;
    if (y->parent == z) {
      // Looks redundant for a real child, but x may be the sentinel, whose parent must point at y
      // for eraseFixup.
      x->parent = y;
    } else {
      transplant(y, y->right);
      y->right = z->right;
      y->right->parent = y;
    }
    transplant(z, y);
    y->left = z->left;
    y->left->parent = y;
    // The successor takes over z's colour, so black heights can change only at the successor's old
    // place; yWasBlack records whether they did.
    y->black = z->black;
  }
  if (yWasBlack)
    eraseFixup(x);
  nil()->parent = nullptr;
}

// Paths through x are one black node short. Each round either moves the shortage up to the parent
// or ends it with a rotation; w is x's sibling, and it is a real node because its side has the
// greater black height.
void MemoryHeap::eraseFixup(Node* x)
{
  while (x != mRoot && x->black) {
    if (x == x->parent->left) {
      Node* w = x->parent->right;
      // A red sibling is rotated above the parent, which gives x a black sibling and leads to one
      // of the cases below.
      if (!w->black) {
        w->black = 1;
        x->parent->black = 0;
        rotateLeft(x->parent);
        w = x->parent->right;
      }
      // Turning the sibling red shortens its side as well, so both sides match and the whole
      // subtree under the parent is now one short.
      if (w->left->black && w->right->black) {
        w->black = 0;
        x = x->parent;
      } else {
        // Only the near child of the sibling is red; this rotation puts a red node on the far
        // side, where the last step needs it.
        if (w->right->black) {
          w->left->black = 1;
          w->black = 0;
          rotateRight(w);
          w = x->parent->right;
        }
        // The sibling takes the parent's place and colour, and the parent and far child become
        // black. This supplies the missing black node, and setting x to the root ends the loop.
        w->black = x->parent->black;
        x->parent->black = 1;
        w->right->black = 1;
        rotateLeft(x->parent);
        x = mRoot;
      }
    } else {
      Node* w = x->parent->left;
      if (!w->black) {
        w->black = 1;
        x->parent->black = 0;
        rotateRight(x->parent);
        w = x->parent->left;
      }
      if (w->right->black && w->left->black) {
        w->black = 0;
        x = x->parent;
      } else {
        if (w->left->black) {
          w->right->black = 1;
          w->black = 0;
          rotateLeft(w);
          w = x->parent->left;
        }
        w->black = x->parent->black;
        x->parent->black = 1;
        w->left->black = 1;
        rotateRight(x->parent);
        x = mRoot;
      }
    }
  }
  // A red x absorbs the shortage by turning black; for the root the change is harmless to the
  // balance.
  x->black = 1;
}

//------------------------------------------------------------------------------------------------------------
// Blocks

void MemoryHeap::split(Block* block, std::size_t size)
{
  // Only when the rest can hold a header and the smallest block.
  if (block->size < size + BlockHeaderSize + MinBlockSize)
    return;
  // The rest begins right behind the kept bytes: a 256-byte block split at 64 leaves a rest of 192
  // - BlockHeaderSize bytes. The caller makes sure that the block after the rest is in use,
  // otherwise two free blocks would touch.
  Block* rest = reinterpret_cast<Block*>(static_cast<unsigned char*>(dataOf(block)) + size);
  rest->size = block->size - size - BlockHeaderSize;
  rest->next = block->next;
  if (rest->next)
    rest->next->prev = rest;
  rest->prev = block;
  rest->pad = 0;
  block->next = rest;
  block->size = size;
  insertFree(rest);
}

// Merges the following block, header included, into this one. Both must be out of the size tree,
// because the size changes and the second header becomes plain data.
void MemoryHeap::absorbNext(Block* block)
{
  Block* next = block->next;
  block->size += next->size + BlockHeaderSize;
  block->next = next->next;
  if (block->next)
    block->next->prev = block;
}

void* MemoryHeap::alloc(std::size_t size, bool array)
{
  // A zero request yields null, which the operator new wrappers avoid by asking for one byte. For
  // any other size the result is never null, since a failure ends the process.
  if (size == 0)
    return nullptr;
  std::lock_guard<std::recursive_mutex> guard(mLock);
  PROFILE_SCOPE(MemoryAlloc);

  if (size > MaxRequest)
    outOfMemory();
  const std::size_t want = Memory::roundSize(size);

  // Best fit: the node of exactly this size, else the smallest larger one.
  Node* best = nullptr;
  for (Node* x = mRoot; x != nil();) {
    if (x->size == want) {
      best = x;
      break;
    }
    // A larger node is remembered and the search goes left for a tighter fit. With sizes 64, 128
    // (root) and 256 and a want of 96, it notes 128, finds 64 too small and keeps 128.
    if (x->size > want) {
      best = x;
      x = x->left;
    } else {
      x = x->right;
    }
  }

  Block* block;
  if (best) {
    block = best->head;
    removeFree(block);
  } else {
    // A request too big for a normal page gets a page of its own size; otherwise the new page
    // starts as one large block and split returns what is left over to the index.
    const std::size_t dataSize = want + BlockHeaderSize > mPageSize ? want + BlockHeaderSize : mPageSize;
    Page* page = newPage(dataSize);
    block = reinterpret_cast<Block*>(page->data);
    block->next = block->prev = nullptr;
    block->size = dataSize - BlockHeaderSize;
    block->pad = 0;
    page->firstBlock = block;
  }

  split(block, want);
  block->flags = array ? Memory::FlagArray : Memory::FlagObject;
  return dataOf(block);
}

// Gives a block back and merges it with free neighbours on both sides. One step each way is
// enough, because two free blocks are never left side by side. Pages are kept for reuse until
// releaseAll.
void MemoryHeap::free(void* ptr)
{
  if (!ptr)
    return;
  std::lock_guard<std::recursive_mutex> guard(mLock);
  PROFILE_SCOPE(MemoryFree);

  Block* block = headerOf(ptr);
  AssertFatal(block->flags != Memory::FlagFree, "MemoryHeap::free: block is already free");
  block->flags = Memory::FlagFree;
  if (block->next && block->next->flags == Memory::FlagFree) {
    removeFree(block->next);
    absorbNext(block);
  }
  // The preceding block survives the merge, and its header describes the combined range. It leaves
  // the tree first because its size is about to grow.
  if (block->prev && block->prev->flags == Memory::FlagFree) {
    Block* prev = block->prev;
    removeFree(prev);
    absorbNext(prev);
    block = prev;
  }
  insertFree(block);
}

// Resizes in place where it can. Null behaves like alloc and size 0 like free; a moved block has
// its old contents copied and its old address freed.
void* MemoryHeap::realloc(void* ptr, std::size_t size)
{
  if (size == 0) {
    free(ptr);
    return nullptr;
  }
  if (!ptr)
    return alloc(size, false);

  std::lock_guard<std::recursive_mutex> guard(mLock);
  if (size > MaxRequest)
    outOfMemory();
  const std::size_t want = Memory::roundSize(size);
  Block* block = headerOf(ptr);
  // Sizes are compared after rounding, so a small change that rounds to the same size keeps the
  // block as it is.
  if (want == block->size)
    return ptr;

  PROFILE_SCOPE(MemoryRealloc);
  Block* next = block->next;
  // A shrinking block with a free neighbour also takes this path: merging before splitting joins
  // the cut-off bytes with that neighbour, where a plain split would leave two free blocks side by
  // side.
  if (next && next->flags == Memory::FlagFree && block->size + next->size + BlockHeaderSize >= want) {
    // Grow (or shrink) in place into the free neighbour.
    removeFree(next);
    absorbNext(block);
    split(block, want);
    return ptr;
  }
  if (want > block->size) {
    // The lock is already held; alloc and free take it again, which works because it is recursive.
    // The old block is freed only after the copy, and its whole size fits since the new one is
    // larger.
    void* moved = alloc(size, false);
    std::memcpy(moved, ptr, block->size);
    free(ptr);
    headerOf(moved)->flags |= Memory::FlagReallocated;
    return moved;
  }
  split(block, want);
  return ptr;
}

// Gives the rounded size, which may exceed what was asked for. The pointer must be a non-null one
// from this heap, as the header is read directly in front of it.
std::size_t MemoryHeap::blockSize(const void* ptr)
{
  return headerOf(ptr)->size;
}

U32 MemoryHeap::blockFlags(const void* ptr)
{
  return headerOf(ptr)->flags;
}

void MemoryHeap::releaseAll()
{
  // Every pointer from this heap becomes invalid. Pages go back through Platform::rawFree, so
  // memory from mPageSource must be acceptable to it. The tree nodes live in these pages too,
  // hence the reset of root and spare list.
  std::lock_guard<std::recursive_mutex> guard(mLock);
  while (mPages) {
    Page* next = mPages->next;
    Platform::rawFree(mPages);
    mPages = next;
  }
  mRoot = nil();
  mSpareNodes = nullptr;
}

//------------------------------------------------------------------------------------------------------------
// Consistency check and statistics

namespace {

struct TreeWalk {
  MemoryHeap::Node* nil;
  const char* fault = nullptr;
  std::size_t nodes = 0;
  std::size_t blocks = 0;
};

// Returns the black height of the subtree, or -1 after recording a fault.
int checkSubtree(TreeWalk& walk, MemoryHeap::Node* n, MemoryHeap::Node* parent, std::size_t lo, std::size_t hi)
{
  if (n == walk.nil)
    return 1;
  // The comma expression stores the message and then returns -1. Each caller passes -1 straight
  // up, so the first fault found is the one reported.
  if (n->parent != parent)
    return walk.fault = "tree node with a wrong parent link", -1;
  // Both bounds are exclusive and narrow on the way down, so a size misplaced relative to any
  // ancestor is caught, not just relative to its parent.
  if (n->size <= lo || n->size >= hi)
    return walk.fault = "tree nodes out of size order", -1;
  if (!n->black && (!n->left->black || !n->right->black))
    return walk.fault = "red tree node with a red child", -1;
  if (!n->head || !n->tail)
    return walk.fault = "tree node with an empty block list", -1;
  MemoryHeap::Block* prev = nullptr;
  for (MemoryHeap::Block* b = n->head; b; b = static_cast<MemoryHeap::FreeLinks*>(dataOf(b))->next) {
    auto* links = static_cast<MemoryHeap::FreeLinks*>(dataOf(b));
    if (b->flags != Memory::FlagFree || b->size != n->size)
      return walk.fault = "block list holds a used block or one of another size", -1;
    if (links->prev != prev)
      return walk.fault = "broken free-list back link", -1;
    prev = b;
    walk.blocks++;
  }
  if (prev != n->tail)
    return walk.fault = "free-list tail is not the last block", -1;
  walk.nodes++;
  const int left = checkSubtree(walk, n->left, n, lo, n->size);
  if (left < 0)
    return -1;
  const int right = checkSubtree(walk, n->right, n, n->size, hi);
  if (right < 0)
    return -1;
  if (left != right)
    return walk.fault = "unequal black heights", -1;
  return left + (n->black ? 1 : 0);
}

} // namespace

// Walks every page's block chain, then the tree, and compares the two. It stops at the first
// fault, so the statistics are complete only when it returns true. Either output pointer may be
// null.
bool MemoryHeap::check(Stats* statsOut, const char** faultOut)
{
  std::lock_guard<std::recursive_mutex> guard(mLock);
  Stats stats;
  const char* fault = nullptr;

  for (Page* page = mPages; page && !fault; page = page->next) {
    if (page->data != reinterpret_cast<unsigned char*>(page) + sizeof(Page)) {
      fault = "page data pointer";
      break;
    }
    if (!page->firstBlock) {
      stats.nodePages++;
      continue;
    }
    stats.pages++;
    std::size_t spanned = 0;
    Block* prev = nullptr;
    for (Block* b = page->firstBlock; b; prev = b, b = b->next) {
      if (b->prev != prev) {
        fault = "broken block chain back link";
        break;
      }
      if (prev && reinterpret_cast<unsigned char*>(b) !=
                      static_cast<unsigned char*>(dataOf(prev)) + prev->size) {
        fault = "block does not start where its predecessor ends";
        break;
      }
      if (b->size % Alignment != 0 || b->size < MinBlockSize ||
          reinterpret_cast<uintptr_t>(dataOf(b)) % Alignment != 0) {
        fault = "misaligned block or bad block size";
        break;
      }
      spanned += BlockHeaderSize + b->size;
      if (b->flags == Memory::FlagFree) {
        if (prev && prev->flags == Memory::FlagFree) {
          fault = "two neighbouring free blocks";
          break;
        }
        // This shows only that some node has this size; that the block itself is listed follows
        // from the list checks and the count comparison further down.
        if (!findNode(b->size)) {
          fault = "free block whose size is missing from the tree";
          break;
        }
        stats.freeBlocks++;
        stats.freeBytes += b->size;
      } else {
        const U32 kind = b->flags & ~U32(Memory::FlagReallocated);
        if (kind != Memory::FlagObject && kind != Memory::FlagArray) {
          fault = "bad block flags";
          break;
        }
        stats.usedBlocks++;
        stats.usedBytes += b->size;
      }
    }
    if (!fault && spanned != page->totalSize - sizeof(Page))
      fault = "blocks do not span their page";
  }

  if (!fault) {
    TreeWalk walk{nil()};
    if (!nil()->black || !mRoot->black)
      fault = "red root or sentinel";
    else if (checkSubtree(walk, mRoot, nil(), 0, ~std::size_t(0)) < 0)
      fault = walk.fault;
    else if (walk.blocks != stats.freeBlocks)
      fault = "tree and pages disagree on the number of free blocks";
    stats.treeNodes = walk.nodes;
  }

  if (statsOut)
    *statsOut = stats;
  if (faultOut)
    *faultOut = fault;
  return fault == nullptr;
}

namespace {

constexpr int SizeClasses = 20;
constexpr int DepthStart = 1000;

struct DumpClass {
  U32 blocks = 0;
  int maxDepth = 0;
  int minDepth = DepthStart;
  F64 depthSum = 0;  // block-weighted
};

void collectDepths(MemoryHeap::Node* n, MemoryHeap::Node* nil, int depth, DumpClass* classes)
{
  if (n == nil)
    return;
  U32 count = 0;
  for (MemoryHeap::Block* b = n->head; b; b = static_cast<MemoryHeap::FreeLinks*>(dataOf(b))->next)
    count++;
  for (int i = 0; i < SizeClasses; i++) {
    // The first class whose limit is not below the size takes the node: 64 goes to i = 2 (16 << 2
    // = 64), 80 to i = 3 (128).
    if ((std::size_t(16) << i) >= n->size) {
      DumpClass& c = classes[i];
      c.blocks += count;
      if (depth > c.maxDepth)
        c.maxDepth = depth;
      if (depth < c.minDepth)
        c.minDepth = depth;
      // Weighted by blocks, so a node at depth 3 with 4 blocks adds 12 and the average is taken
      // per block, not per node.
      c.depthSum += F64(depth) * count;
      break;
    }
  }
  collectDepths(n->left, nil, depth + 1, classes);
  collectDepths(n->right, nil, depth + 1, classes);
}

} // namespace

void MemoryHeap::dumpFreeBlocks(LineSink sink, void* context)
{
  // Gather under the lock, print after it: printing may allocate.
  DumpClass classes[SizeClasses];
  {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    collectDepths(mRoot, nil(), 1, classes);
  }
  DumpClass total;
  char line[256];
  for (int i = 0; i < SizeClasses; i++) {
    const DumpClass& c = classes[i];
    if (c.blocks == 0)
      continue;
    std::snprintf(line, sizeof(line), "Size: %d - Free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g",
                  16 << i, int(c.blocks), c.maxDepth, c.minDepth, c.depthSum / c.blocks);
    sink(context, line);
    total.blocks += c.blocks;
    if (c.maxDepth > total.maxDepth)
      total.maxDepth = c.maxDepth;
    if (c.minDepth < total.minDepth)
      total.minDepth = c.minDepth;
    total.depthSum += c.depthSum;
  }
  // With no free block at all the average is 0 rather than a division by zero.
  std::snprintf(line, sizeof(line), "Total free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g",
                int(total.blocks), total.maxDepth, total.minDepth,
                total.blocks ? total.depthSum / total.blocks : 0.0);
  sink(context, line);
}

//------------------------------------------------------------------------------------------------------------
// The process-wide heap

namespace {

// constinit demands initialisation at compile time, so static constructors in other files can
// allocate before any code here has run.
constinit MemoryHeap gHeap;

void printLine(void*, const char* line)
{
  // The line is passed as an argument, not as the format, so a percent sign in it is printed as it
  // stands.
  Con::printf("%s", line);
}

} // namespace

namespace Memory {

void* alloc(std::size_t size, bool array)
{
  return gHeap.alloc(size, array);
}

void free(void* ptr)
{
  gHeap.free(ptr);
}

void* realloc(void* ptr, std::size_t size)
{
  return gHeap.realloc(ptr, size);
}

// The two ranges must not overlap, as with memcpy; move is the form for ranges that may.
void copy(void* dst, const void* src, std::size_t count)
{
  std::memcpy(dst, src, count);
}

void move(void* dst, const void* src, std::size_t count)
{
  std::memmove(dst, src, count);
}

void fill(void* dst, U8 value, std::size_t count)
{
  std::memset(dst, value, count);
}

void dumpFreeBlocks()
{
  gHeap.dumpFreeBlocks(printLine, nullptr);
}

} // namespace Memory

ConsoleFunctionGroupBegin(Memory, "Memory manager functions.");

ConsoleFunction(FreeMemoryDump, void, 1, 1, "()")
{
  Memory::dumpFreeBlocks();
}

ConsoleFunctionGroupEnd(Memory);

//------------------------------------------------------------------------------------------------------------
// Process-wide operator new/delete (build option VORANT_GLOBAL_ALLOCATOR)

#if defined(VORANT_GLOBAL_ALLOCATOR) && !defined(VORANT_SANITIZE)

namespace {

// operator new must give a distinct pointer even for size 0.
inline std::size_t nonZero(std::size_t size)
{
  return size ? size : 1;
}

// Alignments above the heap's own: over-allocate and keep the heap's pointer in the word before the
// aligned one, which is always at least 16 bytes into the block.
void* alignedAlloc(std::size_t size, std::align_val_t alignment, bool array)
{
  const std::size_t align = std::size_t(alignment);
  if (align <= Alignment)
    return Memory::alloc(nonZero(size), array);
  unsigned char* raw = static_cast<unsigned char*>(Memory::alloc(nonZero(size) + align, array));
  // Adding Alignment before rounding leaves room for the saved pointer. With an alignment of 64
  // and raw at 4096 + 16, a 16-byte heap alignment gives 4096 + 64, which is 48 bytes in.
  const uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + Alignment + align - 1) & ~uintptr_t(align - 1);
  reinterpret_cast<void**>(aligned)[-1] = raw;
  return reinterpret_cast<void*>(aligned);
}

// The alignment must be the one used for the allocation, because it alone decides whether the word
// in front of ptr holds the heap's pointer.
void alignedFree(void* ptr, std::align_val_t alignment)
{
  if (!ptr)
    return;
  if (std::size_t(alignment) <= Alignment)
    Memory::free(ptr);
  else
    Memory::free(static_cast<void**>(ptr)[-1]);
}

} // namespace

// None of these forms throws or returns null when memory runs out: Memory::alloc ends the process
// instead, so the nothrow versions behave like the plain ones.
void* operator new(std::size_t size) { return Memory::alloc(nonZero(size), false); }
void* operator new[](std::size_t size) { return Memory::alloc(nonZero(size), true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Memory::alloc(nonZero(size), false); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Memory::alloc(nonZero(size), true); }
void* operator new(std::size_t size, std::align_val_t a) { return alignedAlloc(size, a, false); }
void* operator new[](std::size_t size, std::align_val_t a) { return alignedAlloc(size, a, true); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
  return alignedAlloc(size, a, false);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
  return alignedAlloc(size, a, true);
}

void operator delete(void* ptr) noexcept { Memory::free(ptr); }
void operator delete[](void* ptr) noexcept { Memory::free(ptr); }
// The size argument is ignored, since the block header already records the size.
void operator delete(void* ptr, std::size_t) noexcept { Memory::free(ptr); }
void operator delete[](void* ptr, std::size_t) noexcept { Memory::free(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { Memory::free(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { Memory::free(ptr); }
void operator delete(void* ptr, std::align_val_t a) noexcept { alignedFree(ptr, a); }
void operator delete[](void* ptr, std::align_val_t a) noexcept { alignedFree(ptr, a); }
void operator delete(void* ptr, std::size_t, std::align_val_t a) noexcept { alignedFree(ptr, a); }
void operator delete[](void* ptr, std::size_t, std::align_val_t a) noexcept { alignedFree(ptr, a); }
void operator delete(void* ptr, std::align_val_t a, const std::nothrow_t&) noexcept { alignedFree(ptr, a); }
void operator delete[](void* ptr, std::align_val_t a, const std::nothrow_t&) noexcept { alignedFree(ptr, a); }

#endif
