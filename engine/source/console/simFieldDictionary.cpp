/*
 * Stores named text values in chained hash buckets and walks them in a repeatable order. Setting a
 * value finds the name's entry, then overwrites, appends or unlinks it, with an empty value
 * meaning removal. Entries move between the dictionaries and a shared free list, while each
 * entry's text is a separate heap buffer. The iterator copies the entry pointers into a sorted
 * list when built, so it doesn't follow later additions or removals.
 */
#include "console/simFieldDictionary.h"
#include "core/dataChunker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// Entries of every dictionary come from one pool and are recycled through a free list; the pool's blocks live
// as long as the process.
DataChunker* gEntryChunker = nullptr;
SimFieldDictionary::Entry* gFreeEntries = nullptr;

/// A heap copy of `text` with room for at least 16 bytes, so that fields changed often (counters, small
/// numbers) keep their buffer; its size goes to `capacity`.
char* copyText(const char* text, std::size_t length, U32& capacity)
{
  capacity = U32(length < 16 ? 16 : length);
  char* copy = new char[capacity];
  std::memcpy(copy, text, length);
  return copy;
}
} // namespace

// No constructor runs here and a recycled entry keeps leftovers such as its old `next`, so the
// caller must fill in the fields before linking it.
SimFieldDictionary::Entry* SimFieldDictionary::allocEntry()
{
  if (gFreeEntries) {
    Entry* entry = gFreeEntries;
    gFreeEntries = entry->next;
    return entry;
  }
  if (!gEntryChunker)
    gEntryChunker = new DataChunker(16376);
  return static_cast<Entry*>(gEntryChunker->alloc(U32(sizeof(Entry)), alignof(Entry) < 4 ? 4 : U32(alignof(Entry))));
}

U32 SimFieldDictionary::smGeneration = 1;

void SimFieldDictionary::freeEntry(Entry* entry)
{
  bumpGeneration();
  delete[] entry->value;
  entry->value = nullptr;
  entry->capacity = 0;
  entry->slotName = nullptr;
  entry->checkedFields = nullptr;
  entry->next = gFreeEntries;
  gFreeEntries = entry;
}

SimFieldDictionary::~SimFieldDictionary()
{
  for (Entry*& head : mHashTable) {
    while (head) {
      // Read first, because freeEntry reuses `next` for the free list.
      Entry* next = head->next;
      freeEntry(head);
      head = next;
    }
  }
}

void SimFieldDictionary::setFieldValue(StringTableEntry slotName, const char* value)
{
  setFieldValue(slotName, value, value ? std::strlen(value) : 0);
}

// `value[valueLength]` is copied as well, so it must be the terminator.
void SimFieldDictionary::setFieldValue(StringTableEntry slotName, const char* value, std::size_t valueLength)
{
  Entry** walk = &mHashTable[bucketOf(slotName)];
  // Names match by address, so they must be interned. The loop ends on the link that holds the
  // match, or on the chain's null end link, so `*walk` serves to unlink or append without a
  // separate predecessor.
  while (*walk && (*walk)->slotName != slotName)
    walk = &(*walk)->next;

  if (!valueLength) {
    if (*walk) {
      Entry* gone = *walk;
      *walk = gone->next;
      freeEntry(gone);
      mVersion++;
    }
    return;
  }
  const std::size_t length = valueLength + 1;
  if (*walk) {
    Entry* entry = *walk;
    // A first value "9" needs 2 bytes but gets 16, so texts of up to 15 characters are later
    // rewritten in place; one of 20 moves to a new buffer of 21.
    if (length <= entry->capacity) {
      // the value may be (part of) the old text itself, hence memmove
      std::memmove(entry->value, value, length);
      return;
    }
    U32 capacity;
    // Copied before the old buffer is deleted, since `value` may point into it.
    char* copy = copyText(value, length, capacity);
    delete[] entry->value;
    entry->value = copy;
    entry->capacity = capacity;
    return;
  }
  Entry* entry = allocEntry();
  entry->slotName = slotName;
  entry->value = copyText(value, length, entry->capacity);
  entry->next = nullptr;
  entry->checkedFields = nullptr;
  entry->checkedCount = 0;
  entry->numberMask = 0;
  *walk = entry; // the end of the chain
  mVersion++;
  // Taken after the increment, so later additions get higher numbers; overwriting a value changes
  // neither number.
  entry->sequence = mVersion;
}

void SimFieldDictionary::assignFrom(SimFieldDictionary* other)
{
  mVersion++;
  if (!other || other == this)
    return;
  for (SimFieldDictionaryIterator walk(other); *walk; ++walk)
    setFieldValue((*walk)->slotName, (*walk)->value);
}

U32 SimFieldDictionary::getNumFields() const
{
  U32 count = 0;
  for (Entry* head : mHashTable)
    for (Entry* walk = head; walk; walk = walk->next)
      count++;
  return count;
}

//---------------------------------------------------------------------------------------------------------------

SimFieldDictionaryIterator::SimFieldDictionaryIterator(SimFieldDictionary* dictionary)
{
  if (!dictionary)
    return;
  struct Listed
  {
    U32 bucket;
    U32 sequence;
    SimFieldDictionary::Entry* entry;
  };
  std::vector<Listed> listed;
  for (SimFieldDictionary::Entry* head : dictionary->mHashTable)
    for (SimFieldDictionary::Entry* walk = head; walk; walk = walk->next)
      listed.push_back({SimFieldDictionary::walkBucketOf(walk->slotName), walk->sequence, walk});
  // Bucket 3, sequence 9 comes before bucket 5, sequence 2; within a bucket, the older entry comes
  // first.
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    return a.bucket != b.bucket ? a.bucket < b.bucket : a.sequence < b.sequence;
  });
  mOrder.reserve(listed.size());
  for (const Listed& item : listed)
    mOrder.push_back(item.entry);
}

SimFieldDictionary::Entry* SimFieldDictionaryIterator::operator++()
{
  if (mIndex < mOrder.size())
    mIndex++;
  return **this;
}
