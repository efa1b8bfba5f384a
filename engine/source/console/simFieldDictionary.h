// The dynamic fields of one object: string values under interned names, added at run time by scripts.
#pragma once

#include "platform/types.h"
#include "core/stringTable.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class AbstractClassRep;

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
    /// The owner's class field list (its storage) and length when this name was last found to be no persistent
    /// field of that class; null until then. Lets the owner take the entry without asking again.
    const void* checkedFields;
    U32 capacity; // bytes allocated for value: a shorter new value is written over the old one
    U32 checkedCount;
    /// When the field was added, against the dictionary's other fields (larger is later): the walk's order
    /// within a bucket.
    U32 sequence;
    /// A whole number the interpreter stored here and the first 8 bytes of its text (the text, its terminator,
    /// then zero bytes) under numberMask; numberMask 0 when none was. The number stands for the value only while
    /// those bytes are still the value's (see readNumber), so nothing that writes the value needs to clear it.
    U64 numberBytes;
    U64 numberMask;
    S32 number;
  };

  SimFieldDictionary() = default;
  ~SimFieldDictionary();
  SimFieldDictionary(const SimFieldDictionary&) = delete;
  SimFieldDictionary& operator=(const SimFieldDictionary&) = delete;

  /// An empty or null value removes the field; otherwise the value is copied.
  void setFieldValue(StringTableEntry slotName, const char* value);
  /// The same with the length of `value` (its strlen) already known.
  void setFieldValue(StringTableEntry slotName, const char* value, std::size_t length);
  /// setFieldValue with the length known, for values changed over and over: a short value that fits the buffer
  /// of an existing field is copied over the old one here, anything else goes the general way.
  void setShortFieldValue(StringTableEntry slotName, const char* value, std::size_t length)
  {
    Entry* entry = findEntry(slotName);
    if (!entry || !overwriteInPlace(entry, value, length))
      setFieldValue(slotName, value, length);
  }
  /// Copies a short value (1 to 15 characters, `length` its strlen) over the old one of `entry` when it fits
  /// the buffer; false (nothing changed) otherwise.
  static bool overwriteInPlace(Entry* entry, const char* value, std::size_t length)
  {
    char* out = entry->value;
    // forwards is safe when the value lies at or above the old text (it may be part of it) or wholly below it
    if (length && length < 16 && length < entry->capacity && (value >= out || value + length < out)) {
      for (std::size_t i = 0; i <= length; i++)
        out[i] = value[i];
      return true;
    }
    return false;
  }
  /// The whole number whose text `entry` holds, when the interpreter noted it with that text and the value is
  /// still that text: reading it back then needs no parse. Values are at least 16 bytes long (see copyText).
  static bool readNumber(const Entry* entry, S32& number)
  {
    U64 bytes;
    std::memcpy(&bytes, entry->value, 8);
    if (!entry->numberMask || ((bytes ^ entry->numberBytes) & entry->numberMask) != 0)
      return false;
    number = entry->number;
    return true;
  }
  /// Notes that the value of `entry` is the text of `number`, whose first 8 bytes are `bytes` under `mask`.
  static void noteNumber(Entry* entry, S32 number, U64 bytes, U64 mask)
  {
    entry->number = number;
    entry->numberBytes = bytes;
    entry->numberMask = mask;
  }
  /// The entry of `slotName`, or null.
  Entry* findEntry(StringTableEntry slotName) const
  {
    for (Entry* walk = mHashTable[bucketOf(slotName)]; walk; walk = walk->next)
      if (walk->slotName == slotName)
        return walk;
    return nullptr;
  }
  /// The value, or null when the field does not exist.
  const char* getFieldValue(StringTableEntry slotName) const
  {
    for (Entry* walk = mHashTable[bucketOf(slotName)]; walk; walk = walk->next)
      if (walk->slotName == slotName)
        return walk->value;
    return nullptr;
  }
  /// Sets every field of `other` here (values are copied).
  void assignFrom(SimFieldDictionary* other);

  /// The class of the owning object as its field look-ups last found it (null until then); entries' checks of
  /// their names against persistent fields (Entry::checkedFields) are against this class's field list.
  const AbstractClassRep* ownerClass = nullptr;

  /// Changes whenever an entry is freed or what decides whether an entry is its object's field changes (the
  /// object's field rules, a class's field list): an entry found for an object stays that object's field while
  /// this is unchanged, so it can be kept and used again without looking the name up.
  static U32 smGeneration;
  static void bumpGeneration() { smGeneration++; }

  U32 getVersion() const { return mVersion; }
  U32 getNumFields() const;

  /// The bucket a field is listed under when the fields are walked: from the name's text, not its address, so
  /// that every run lists the fields of the same script in the same order.
  static U32 walkBucketOf(StringTableEntry name) { return StringTable::hashString(name) % HashTableSize; }

private:
  static U32 bucketOf(StringTableEntry name)
  {
    // name / 4 modulo 19 by a multiply with the rounded-up reciprocal 2^68 / 19 (exact below 2^63): the compiler
    // makes the same of `%` where it optimises for speed, but a real division where it lays the look-up out as
    // rarely run code, and the interpreter's field store is such a place
    static_assert(HashTableSize == 19, "the reciprocal below is that of 19");
    const U64 scaled = U64(reinterpret_cast<std::uintptr_t>(name) >> 2);
    const U64 quotient = U64((static_cast<unsigned __int128>(scaled) * 0xD79435E50D79435FULL) >> 68);
    return U32(scaled - quotient * HashTableSize);
  }
  static Entry* allocEntry();
  static void freeEntry(Entry* entry);

  Entry* mHashTable[HashTableSize] = {};
  U32 mVersion = 0;
};

/// Walks the entries bucket by bucket (see walkBucketOf), each bucket's in the order they were added. Look-ups
/// find a name by its address, which differs from run to run; the walk does not depend on it, so what it lists
/// (getDynamicField, the binary object writer, the inspector) is the same in every run.
class SimFieldDictionaryIterator
{
public:
  explicit SimFieldDictionaryIterator(SimFieldDictionary* dictionary);
  /// The current entry, or null at the end.
  SimFieldDictionary::Entry* operator*() const { return mIndex < mOrder.size() ? mOrder[mIndex] : nullptr; }
  SimFieldDictionary::Entry* operator++();

private:
  std::vector<SimFieldDictionary::Entry*> mOrder;
  std::size_t mIndex = 0;
};
