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
  std::memset(mTable, 0, sizeof(mTable));
  bumpGeneration();
}

ObjectIdDictionary::~ObjectIdDictionary()
{
  bumpGeneration();
}

void ObjectIdDictionary::insert(SimObject* object)
{
  MutexGuard guard;
  guard.lock(&mMutex, true);
  SimObject*& head = mTable[object->mId & TableMask];
  object->nextIdObject = head;
  head = object;
  bumpGeneration();
}

void ObjectIdDictionary::remove(SimObject* object)
{
  MutexGuard guard;
  guard.lock(&mMutex, true);
  SimObject** walk = &mTable[object->mId & TableMask];
  while (*walk) {
    if (*walk == object) {
      *walk = object->nextIdObject;
      object->nextIdObject = nullptr;
      bumpGeneration();
      return;
    }
    walk = &(*walk)->nextIdObject;
  }
}

void ObjectIdDictionary::collectIds(Vector<U32>& ids)
{
  MutexGuard guard;
  guard.lock(&mMutex, true);
  for (SimObject* head : mTable)
    for (SimObject* walk = head; walk; walk = walk->nextIdObject)
      ids.push_back(walk->mId);
}

SimObject* ObjectIdDictionary::find(U32 id)
{
  MutexGuard guard;
  guard.lock(&mMutex, true);
  for (SimObject* walk = mTable[id & TableMask]; walk; walk = walk->nextIdObject)
    if (walk->mId == id)
      return walk;
  return nullptr;
}
