#include "console/simDictionary.h"
#include "console/simBase.h"

#include <cstring>

NameDictionary::NameDictionary(LinkMember link, bool allocateNow) : mLink(link)
{
  if (allocateNow) {
    mHashTableSize = InitialBuckets;
    mHashTable = new SimObject*[mHashTableSize]();
  }
}

NameDictionary::~NameDictionary()
{
  delete[] mHashTable;
}

U32 NameDictionary::bucketOf(StringTableEntry name) const
{
  return U32((reinterpret_cast<std::uintptr_t>(name) >> 2) % mHashTableSize);
}

void NameDictionary::insert(SimObject* object)
{
  if (!object->mObjectName)
    return;
  MutexGuard guard;
  guard.lock(&mMutex, true);
  if (!mHashTable) {
    mHashTableSize = InitialBuckets;
    mHashTable = new SimObject*[mHashTableSize]();
  }
  SimObject*& head = mHashTable[bucketOf(object->mObjectName)];
  object->*mLink = head;
  head = object;
  mHashEntryCount++;
  if (mHashEntryCount > mHashTableSize)
    grow();
}

void NameDictionary::grow()
{
  // Gather every entry into one list, reversing each chain, then push them back in list order: entries of one
  // name come out of the list in the reverse of their chain order and so land in their old order again.
  SimObject* list = nullptr;
  for (U32 i = 0; i < mHashTableSize; i++) {
    SimObject* walk = mHashTable[i];
    while (walk) {
      SimObject* next = walk->*mLink;
      walk->*mLink = list;
      list = walk;
      walk = next;
    }
  }
  delete[] mHashTable;
  mHashTableSize = mHashTableSize * 2 + 1;
  mHashTable = new SimObject*[mHashTableSize]();
  while (list) {
    SimObject* next = list->*mLink;
    SimObject*& head = mHashTable[bucketOf(list->mObjectName)];
    list->*mLink = head;
    head = list;
    list = next;
  }
}

void NameDictionary::remove(SimObject* object)
{
  if (!object->mObjectName)
    return;
  MutexGuard guard;
  guard.lock(&mMutex, true);
  if (!mHashTable)
    return;
  SimObject** walk = &mHashTable[bucketOf(object->mObjectName)];
  while (*walk) {
    if (*walk == object) {
      *walk = object->*mLink;
      object->*mLink = SimObject::notInDictionary();
      mHashEntryCount--;
      return;
    }
    walk = &((*walk)->*mLink);
  }
}

SimObject* NameDictionary::find(StringTableEntry name)
{
  if (!name)
    return nullptr;
  MutexGuard guard;
  guard.lock(&mMutex, true);
  if (!mHashTable)
    return nullptr;
  for (SimObject* walk = mHashTable[bucketOf(name)]; walk; walk = walk->*mLink)
    if (walk->mObjectName == name)
      return walk;
  return nullptr;
}

GlobalNameDictionary::GlobalNameDictionary() : NameDictionary(&SimObject::nextManagerNameObject, true) {}

GroupNameDictionary::GroupNameDictionary() : NameDictionary(&SimObject::nextNameObject, false) {}

//---------------------------------------------------------------------------------------------------------------

std::atomic<U32> ObjectIdDictionary::sGeneration{0};

ObjectIdDictionary::ObjectIdDictionary()
{
  mTableSize = InitialTableSize;
  mTable = new SimObject*[mTableSize]();
  bumpGeneration();
}

ObjectIdDictionary::~ObjectIdDictionary()
{
  // Objects still entered (ones no group owned outlive the object system) let go of the table.
  for (U32 i = 0; i < mTableSize; i++) {
    for (SimObject* walk = mTable[i]; walk;) {
      SimObject* next = walk->nextIdObject;
      walk->nextIdObject = nullptr;
      walk->prevIdLink = nullptr;
      walk = next;
    }
  }
  delete[] mTable;
  bumpGeneration();
}

void ObjectIdDictionary::insert(SimObject* object)
{
  MutexGuard guard;
  guard.lock(&mMutex, true);
  SimObject*& head = mTable[object->mId & (mTableSize - 1)];
  object->nextIdObject = head;
  if (head)
    head->prevIdLink = &object->nextIdObject;
  object->prevIdLink = &head;
  head = object;
  if (++mCount > mTableSize && mTableSize < 0x40000000u)
    grow();
  bumpGeneration();
}

void ObjectIdDictionary::grow()
{
  // Every entry onto one list, each chain reversed, then back in list order at the heads of the new buckets:
  // objects of one id land in their old order again (see NameDictionary::grow).
  SimObject* list = nullptr;
  for (U32 i = 0; i < mTableSize; i++) {
    for (SimObject* walk = mTable[i]; walk;) {
      SimObject* next = walk->nextIdObject;
      walk->nextIdObject = list;
      list = walk;
      walk = next;
    }
  }
  delete[] mTable;
  mTableSize *= 2;
  mTable = new SimObject*[mTableSize]();
  while (list) {
    SimObject* next = list->nextIdObject;
    SimObject*& head = mTable[list->mId & (mTableSize - 1)];
    list->nextIdObject = head;
    if (head)
      head->prevIdLink = &list->nextIdObject;
    list->prevIdLink = &head;
    head = list;
    list = next;
  }
}

void ObjectIdDictionary::remove(SimObject* object)
{
  MutexGuard guard;
  guard.lock(&mMutex, true);
  // Each object knows what points at it in its bucket, so leaving costs no walk along a bucket.
  if (!object->prevIdLink)
    return;
  *object->prevIdLink = object->nextIdObject;
  if (object->nextIdObject)
    object->nextIdObject->prevIdLink = object->prevIdLink;
  object->nextIdObject = nullptr;
  object->prevIdLink = nullptr;
  mCount--;
  bumpGeneration();
}

void ObjectIdDictionary::collectIds(Vector<U32>& ids)
{
  MutexGuard guard;
  guard.lock(&mMutex, true);
  for (U32 i = 0; i < mTableSize; i++)
    for (SimObject* walk = mTable[i]; walk; walk = walk->nextIdObject)
      ids.push_back(walk->mId);
}

SimObject* ObjectIdDictionary::find(U32 id)
{
  MutexGuard guard;
  guard.lock(&mMutex, true);
  for (SimObject* walk = mTable[id & (mTableSize - 1)]; walk; walk = walk->nextIdObject)
    if (walk->mId == id)
      return walk;
  return nullptr;
}
