// The dynamic fields of one object: string values under interned names, added at run time by scripts.
#pragma once

#include "platform/types.h"
#include "core/stringTable.h"

class SimFieldDictionary
{
  friend class SimFieldDictionaryIterator;

public:
  enum { HashTableSize = 19 };

  struct Entry
  {
    StringTableEntry slotName;
    char* value; // owned heap copy
    Entry* next;
    U32 capacity; // bytes allocated for value: a shorter new value is written over the old one
  };

  SimFieldDictionary() = default;
  ~SimFieldDictionary();
  SimFieldDictionary(const SimFieldDictionary&) = delete;
  SimFieldDictionary& operator=(const SimFieldDictionary&) = delete;

  /// An empty or null value removes the field; otherwise the value is copied.
  void setFieldValue(StringTableEntry slotName, const char* value);
  /// The value, or null when the field does not exist.
  const char* getFieldValue(StringTableEntry slotName) const;
  /// Sets every field of `other` here (values are copied).
  void assignFrom(SimFieldDictionary* other);

  U32 getVersion() const { return mVersion; }
  U32 getNumFields() const;

private:
  static U32 bucketOf(StringTableEntry name);
  static Entry* allocEntry();
  static void freeEntry(Entry* entry);

  Entry* mHashTable[HashTableSize] = {};
  U32 mVersion = 0;
};

/// Walks the entries bucket by bucket, each chain from its head.
class SimFieldDictionaryIterator
{
public:
  explicit SimFieldDictionaryIterator(SimFieldDictionary* dictionary);
  /// The current entry, or null at the end.
  SimFieldDictionary::Entry* operator*() const { return mEntry; }
  SimFieldDictionary::Entry* operator++();

private:
  SimFieldDictionary* mDictionary;
  S32 mHashIndex = -1;
  SimFieldDictionary::Entry* mEntry = nullptr;
};
