// The dictionaries that find registered objects: by id (one global table), by name (one global table, and one
// per group for its members). Objects are chained through link members of their own, so a dictionary allocates
// nothing per entry. Every operation holds the dictionary's lock.
#pragma once

#include "platform/types.h"
#include "core/stringTable.h"
#include "core/tVector.h"
#include "platform/threads/mutex.h"

#include <atomic>

class SimObject;

/// A hash table of named objects keyed by the interned name's address. The chain link it uses is a member of
/// SimObject chosen by the derived class. Objects of one name keep their order: the last entered is found first.
class NameDictionary
{
public:
  enum { InitialBuckets = 29 };

  typedef SimObject* SimObject::*LinkMember;

  NameDictionary(LinkMember link, bool allocateNow);
  ~NameDictionary();
  NameDictionary(const NameDictionary&) = delete;
  NameDictionary& operator=(const NameDictionary&) = delete;

  void insert(SimObject* object);
  void remove(SimObject* object);
  /// The object entered last under this interned name, or null.
  SimObject* find(StringTableEntry name);

  U32 getBucketCount() const { return mHashTableSize; }
  U32 getCount() const { return mHashEntryCount; }

private:
  U32 bucketOf(StringTableEntry name) const;
  void grow();

  LinkMember mLink;
  SimObject** mHashTable = nullptr;
  U32 mHashTableSize = 0;
  U32 mHashEntryCount = 0;
  Mutex mMutex;
};

/// Every registered, named object.
class GlobalNameDictionary : public NameDictionary
{
public:
  GlobalNameDictionary();
};

/// The named members of one group; its table is made at the first insertion.
class GroupNameDictionary : public NameDictionary
{
public:
  GroupNameDictionary();
};

/// Every registered object by id: a table of 4096 buckets indexed by the low bits of the id, doubled whenever it
/// holds more objects than buckets, so that a look-up stays one short bucket walk with a million objects. Objects
/// of one id keep their order: the last registered is found first.
class ObjectIdDictionary
{
public:
  enum { InitialTableSize = 4096 };

  ObjectIdDictionary();
  ~ObjectIdDictionary();
  ObjectIdDictionary(const ObjectIdDictionary&) = delete;
  ObjectIdDictionary& operator=(const ObjectIdDictionary&) = delete;

  void insert(SimObject* object);
  void remove(SimObject* object);
  /// The object registered last with this id, or null.
  SimObject* find(U32 id);
  /// Appends the id of every registered object (an id registered twice appears twice).
  void collectIds(Vector<U32>& ids);

  /// A number that changes whenever any id dictionary gains or loses an object, or one is made or destroyed.
  /// A cached result of find() is still right while this number is unchanged, which lets callers that look up
  /// the same id over and over skip the lock.
  static U32 getGeneration() { return sGeneration.load(std::memory_order_acquire); }

private:
  static void bumpGeneration() { sGeneration.fetch_add(1, std::memory_order_acq_rel); }

  void grow();

  static std::atomic<U32> sGeneration;
  SimObject** mTable = nullptr;
  U32 mTableSize = 0;
  U32 mCount = 0;
  Mutex mMutex;
};

namespace Sim
{
/// The global dictionaries; null before Sim::init and after Sim::shutdown.
GlobalNameDictionary* getGlobalNameDictionary();
ObjectIdDictionary* getObjectIdDictionary();
} // namespace Sim
