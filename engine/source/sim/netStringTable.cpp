/*
 * Stores each distinct text once under a small id and frees it when its network and script counts
 * are both 0. An id indexes a vector of entries, and the next field of an entry links it either
 * into a hash bucket or into the free list, never both. addText creates the table on demand, while
 * the calls that take an id treat a missing table like an unknown id. expandTag turns an id and
 * its arguments into the text that scripts see.
 */
#include "sim/netStringTable.h"

#include "console/console.h"
#include "core/stringTable.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Entry
{
  char* text = nullptr; ///< null while the entry is free
  U32 refCount = 0;
  U32 scriptRefCount = 0;
  U32 next = 0; ///< next id in the hash chain, or in the free list
};

struct Table
{
  std::vector<Entry> entries; ///< indexed by id; entry 0 is never used
  U32 buckets[NetStringTable::HashTableSize] = {};
  U32 firstFree = 0;
  U32 live = 0;

  Table() { grow(NetStringTable::InitialSize); }
  ~Table()
  {
    for (Entry& e : entries)
      delete[] e.text;
  }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  /// Doubles the table (to size entries at first), chaining the new entries into the free list in id order.
  void grow(U32 size)
  {
    // Starting at 1 on the first call keeps id 0 off the free list, since 0 ends every chain and
    // marks a null handle. Pushing from the top down makes the lowest id come out first: size 16
    // hands out 1, 2, 3 and so on to 15, and growing to 32 continues at 16.
    const U32 oldSize = entries.empty() ? 1 : U32(entries.size());
    entries.resize(size);
    for (U32 i = size - 1; i >= oldSize; i--) {
      entries[i].next = firstFree;
      firstFree = i;
    }
  }

  bool isLive(U32 id) const { return id != 0 && id < entries.size() && entries[id].text; }

  static U32 bucketOf(const char* text) { return StringTable::bucketHash(text) % NetStringTable::HashTableSize; }

  void unlinkFromBucket(U32 id)
  {
    // walk points at the link itself, so the bucket head and a link inside the chain are replaced
    // in the same way.
    U32* walk = &buckets[bucketOf(entries[id].text)];
    while (*walk && *walk != id)
      walk = &entries[*walk].next;
    if (*walk)
      *walk = entries[id].next;
  }

  void release(U32 id)
  {
    Entry& e = entries[id];
    // This must come before the text is deleted, because the bucket is found by hashing that text,
    // and before next is reused for the free list.
    unlinkFromBucket(id);
    delete[] e.text;
    e.text = nullptr;
    e.next = firstFree;
    firstFree = id;
    live--;
  }
};

Table* gTable = nullptr;

Table& table()
{
  if (!gTable)
    gTable = new Table;
  return *gTable;
}

/// Appends text to the buffer at pos, keeping room for the terminator.
void append(char* buffer, U32 size, U32& pos, const char* text)
{
  // pos stops at size - 1 at the latest; the caller writes the terminator there.
  while (*text && pos + 1 < size)
    buffer[pos++] = *text++;
}

} // namespace

void NetStringTable::create()
{
  table();
}

void NetStringTable::destroy()
{
  delete gTable;
  gTable = nullptr;
}

U32 NetStringTable::addText(const char* text)
{
  if (!text)
    text = "";
  Table& t = table();
  const U32 bucket = Table::bucketOf(text);
  for (U32 id = t.buckets[bucket]; id; id = t.entries[id].next) {
    if (std::strcmp(t.entries[id].text, text) == 0) {
      t.entries[id].refCount++;
      return id;
    }
  }
  // Growing may move the entries, so the reference to the new entry is taken only afterwards. The
  // texts are separate allocations and stay where they are.
  if (!t.firstFree)
    t.grow(U32(t.entries.size()) * 2);
  const U32 id = t.firstFree;
  Entry& e = t.entries[id];
  t.firstFree = e.next;
  const size_t length = std::strlen(text);
  e.text = new char[length + 1];
  std::memcpy(e.text, text, length + 1);
  e.refCount = 1;
  e.scriptRefCount = 0;
  e.next = t.buckets[bucket];
  t.buckets[bucket] = id;
  t.live++;
  return id;
}

void NetStringTable::addReference(U32 id)
{
  if (gTable && gTable->isLive(id))
    gTable->entries[id].refCount++;
}

void NetStringTable::addScriptReference(U32 id)
{
  if (gTable && gTable->isLive(id))
    gTable->entries[id].scriptRefCount++;
}

const char* NetStringTable::getText(U32 id)
{
  if (!gTable || !gTable->isLive(id))
    return nullptr;
  return gTable->entries[id].text;
}

void NetStringTable::dropReference(U32 id, bool script)
{
  if (!gTable || !gTable->isLive(id))
    return;
  Entry& e = gTable->entries[id];
  if (script) {
    if (e.scriptRefCount == 0) {
      if (e.refCount != 0)
        Con::errorf("removeTaggedString failed!  Ref count is already 0 for string: %s", e.text);
      return;
    }
    e.scriptRefCount--;
  } else {
    if (e.refCount == 0)
      return;
    e.refCount--;
  }
  // An entry with no network references stays findable while a script holds it, and addText can
  // then raise its count from 0 again.
  if (e.refCount == 0 && e.scriptRefCount == 0)
    gTable->release(id);
}

void NetStringTable::expandTag(U32 id, char* buffer, U32 size, U32 argc, const char* const* argv)
{
  if (!buffer || size == 0)
    return;
  U32 pos = 0;
  char prefix[16];
  // The longest prefix is the byte 1, ten digits, a blank and the terminator, 13 bytes in all.
  std::snprintf(prefix, sizeof(prefix), "%c%u ", 1, id);
  append(buffer, size, pos, prefix);
  const char* text = getText(id);
  if (!text) {
    append(buffer, size, pos, "<NULL>");
    buffer[pos] = 0;
    return;
  }
  while (*text && pos + 1 < size) {
    const char c = *text++;
    if (c != '%') {
      buffer[pos++] = c;
      continue;
    }
    const char n = *text;
    if (!n)
      break; // a '%' ending the text has nothing to stand for
    text++;
    if (n >= '1' && n <= '9') {
      const U32 index = U32(n - '0');
      // A marker without an argument vanishes: with argc 2, "%1" is replaced and "%2" writes
      // nothing.
      if (index >= argc || !argv[index])
        continue;
      const char* argument = argv[index];
      if (argument[0] == 1) {
        // An expanded tag: only its text counts.
        const char* blank = std::strchr(argument, ' ');
        // A bare tag without a blank has no text to give and becomes empty.
        argument = blank ? blank + 1 : "";
      }
      append(buffer, size, pos, argument);
    } else {
      // Any other character stands for itself, so "%%" gives "%" and "%0" gives "0". Nothing was
      // written since the loop's check, so there is room for it.
      buffer[pos++] = n;
    }
  }
  buffer[pos] = 0;
}

U32 NetStringTable::addGlobalString(const char* text)
{
  return addText(text);
}

U32 NetStringTable::getRefCount(U32 id)
{
  return gTable && gTable->isLive(id) ? gTable->entries[id].refCount : 0;
}

U32 NetStringTable::getScriptRefCount(U32 id)
{
  return gTable && gTable->isLive(id) ? gTable->entries[id].scriptRefCount : 0;
}

U32 NetStringTable::getLiveCount()
{
  return gTable ? gTable->live : 0;
}

NetStringHandle NetStringHandle::fromId(U32 id)
{
  NetStringHandle handle;
  if (NetStringTable::getText(id)) {
    // The default handle holds no reference, so this adds the one that its destructor will drop.
    NetStringTable::addReference(id);
    handle.mIndex = id;
  }
  return handle;
}
