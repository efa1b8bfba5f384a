// Interned string table.
#include "core/stringTable.h"

#include "core/dataChunker.h"
#include "platform/platformAssert.h"

#include "core/rawMemory.h"
#include "platform/platformWindow.h"

#include <cstring>

namespace {

struct Table
{
  StringTable::Node** buckets = nullptr;
  U32 numBuckets = 0;
  U32 itemCount = 0;
  DataChunker* chunker = nullptr;
};

Table* gTable = nullptr;

// fold[b] = l * l mod 256 where l is b with A-Z mapped to a-z. Built once, thread-safely, on first use.
struct FoldTable
{
  U8 fold[256];
  FoldTable()
  {
    for (U32 b = 0; b < 256; b++) {
      U32 l = (b >= 'A' && b <= 'Z') ? b + ('a' - 'A') : b;
      fold[b] = U8((l * l) & 0xFF);
    }
  }
};

const U8* foldTable()
{
  static const FoldTable table;
  return table.fold;
}

inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// Compares the n characters of a with b, and requires b to end right after them.
bool equalN(const char* a, U32 n, const char* b, bool caseSensitive)
{
  // Most look-ups name a string in the case it was stored in: one plain comparison settles those.
  if (std::strncmp(a, b, n) == 0)
    return b[n] == 0;
  if (!caseSensitive) {
    for (U32 i = 0; i < n; i++)
      if (lowerAscii(a[i]) != lowerAscii(b[i]) || b[i] == 0)
        return false;
    return b[n] == 0;
  }
  return false;
}

U32 textLengthN(const char* text, U32 length)
{
  const void* end = std::memchr(text, 0, length);
  return end ? U32(static_cast<const char*>(end) - text) : length;
}

StringTable::Node** findSlot(const char* text, U32 n, bool caseSensitive, U32 hash)
{
  StringTable::Node** walk = &gTable->buckets[hash % gTable->numBuckets];
  while (*walk) {
    if (equalN(text, n, (*walk)->val, caseSensitive))
      return walk;
    walk = &(*walk)->next;
  }
  return walk;
}

// The key of bucketHash, drawn on first use.
U64 bucketKey()
{
  static const U64 key = U64(Platform::getSystemRandomU32()) << 32 | Platform::getSystemRandomU32();
  return key;
}

// FNV-1a over 64 bits from the key instead of its fixed start, then a full mix so that every bit of the state
// reaches the low bits the bucket is taken from.
U32 mixedHash(const U8* p, U32 n)
{
  U64 h = bucketKey();
  for (; n && *p; p++, n--)
    h = (h ^ U8(lowerAscii(char(*p)))) * 0x100000001B3ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return U32(h);
}

} // namespace

void StringTable::initHashTable()
{
  (void)foldTable();
  (void)bucketKey();
}

U32 StringTable::bucketHash(const char* text)
{
  return text ? mixedHash(reinterpret_cast<const U8*>(text), ~0u) : 0;
}

U32 StringTable::bucketHashN(const char* text, U32 n)
{
  return text ? mixedHash(reinterpret_cast<const U8*>(text), n) : 0;
}

U32 StringTable::hashString(const char* text)
{
  if (!text)
    return 0;
  const U8* fold = foldTable();
  U32 h = 0;
  for (const U8* p = reinterpret_cast<const U8*>(text); *p; p++)
    h = (h << 1) ^ fold[*p];
  return h;
}

U32 StringTable::hashStringN(const char* text, U32 n)
{
  if (!text)
    return 0;
  const U8* fold = foldTable();
  U32 h = 0;
  for (const U8* p = reinterpret_cast<const U8*>(text); n && *p; p++, n--)
    h = (h << 1) ^ fold[*p];
  return h;
}

void StringTable::create()
{
  if (gTable)
    return;
  initHashTable();
  gTable = new Table;
  gTable->numBuckets = InitialBuckets;
  gTable->buckets = static_cast<Node**>(CoreMemory::alloc(gTable->numBuckets * sizeof(Node*)));
  std::memset(gTable->buckets, 0, gTable->numBuckets * sizeof(Node*));
  gTable->chunker = new DataChunker(ChunkSize);
}

void StringTable::destroy()
{
  if (!gTable)
    return;
  CoreMemory::free(gTable->buckets);
  delete gTable->chunker;
  delete gTable;
  gTable = nullptr;
}

bool StringTable::exists() { return gTable != nullptr; }

U32 StringTable::getNodeCount() { return gTable ? gTable->itemCount : 0; }
U32 StringTable::getBucketCount() { return gTable ? gTable->numBuckets : 0; }

StringTableEntry StringTable::insertN(const char* text, U32 length, bool caseSensitive)
{
  if (!text)
    text = "";
  if (!gTable)
    create();
  // The stored string ends at the first terminator within length, like a copy cut off at length.
  const U32 n = textLengthN(text, length);
  Node** slot = findSlot(text, n, caseSensitive, bucketHashN(text, n));
  if (*slot)
    return (*slot)->val;

  Node* node = static_cast<Node*>(gTable->chunker->alloc(sizeof(Node), 16));
  char* copy = static_cast<char*>(gTable->chunker->alloc(n + 1));
  std::memcpy(copy, text, n);
  copy[n] = 0;
  node->val = copy;
  node->next = nullptr;
  *slot = node;

  gTable->itemCount++;
  if (gTable->itemCount > 2 * gTable->numBuckets)
    resize(4 * gTable->numBuckets - 1);
  return copy;
}

StringTableEntry StringTable::insert(const char* text, bool caseSensitive)
{
  if (!text)
    text = "";
  return insertN(text, U32(std::strlen(text)), caseSensitive);
}

StringTableEntry StringTable::lookupN(const char* text, U32 length, bool caseSensitive)
{
  if (!gTable || !text)
    return nullptr;
  const U32 n = textLengthN(text, length);
  Node** slot = findSlot(text, n, caseSensitive, bucketHashN(text, n));
  return *slot ? (*slot)->val : nullptr;
}

StringTableEntry StringTable::lookup(const char* text, bool caseSensitive)
{
  if (!text)
    return nullptr;
  return lookupN(text, U32(std::strlen(text)), caseSensitive);
}

void StringTable::resize(U32 newCount)
{
  // Gather every node into one list, then push each onto the front of its new bucket.
  Node* head = nullptr;
  for (U32 i = 0; i < gTable->numBuckets; i++) {
    Node* walk = gTable->buckets[i];
    while (walk) {
      Node* next = walk->next;
      walk->next = head;
      head = walk;
      walk = next;
    }
  }
  Node** buckets = static_cast<Node**>(CoreMemory::alloc(std::size_t(newCount) * sizeof(Node*)));
  AssertISV(buckets != nullptr, "StringTable: out of memory");
  std::memset(buckets, 0, std::size_t(newCount) * sizeof(Node*));
  CoreMemory::free(gTable->buckets);
  gTable->buckets = buckets;
  gTable->numBuckets = newCount;
  while (head) {
    Node* next = head->next;
    const U32 bucket = bucketHash(head->val) % newCount;
    head->next = buckets[bucket];
    buckets[bucket] = head;
    head = next;
  }
}
