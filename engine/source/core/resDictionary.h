// The resource catalogue's hash table: ResourceObjects keyed by their interned (path, name) pair. The order of a
// chain decides which of two same-named objects is found: plain files first, then archive entries (the archive
// scanned last first), then objects added from memory.
#pragma once

#include "core/stringTable.h"

class ResourceObject;

class ResDictionary
{
public:
  ResDictionary();
  ~ResDictionary();
  ResDictionary(const ResDictionary&) = delete;
  ResDictionary& operator=(const ResDictionary&) = delete;

  void insert(ResourceObject* object, StringTableEntry path, StringTableEntry name);
  ResourceObject* find(StringTableEntry path, StringTableEntry name);
  ResourceObject* find(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                       StringTableEntry zipName);
  /// Moves object to just before the first object of its chain with none of flagMask's flags (else the end).
  void pushBehind(ResourceObject* object, S32 flagMask);
  void remove(ResourceObject* object);

  U32 getBucketCount() const { return mHashTableSize; }

private:
  U32 hash(StringTableEntry path, StringTableEntry name) const
  {
    return U32(((uintptr_t(path) >> 2) + (uintptr_t(name) >> 2)) % mHashTableSize);
  }
  void rehash();

  ResourceObject** mHashTable;
  U32 mHashTableSize;
  U32 mEntryCount = 0;
};
