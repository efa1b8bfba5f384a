/*
 * Keeps resource objects in a chained hash table threaded through their own nextEntry, so an
 * object sits in one chain at a time. Keys are hashed and compared as pointers, so both strings
 * must be interned first. Lookups return the first match, which makes chain order the precedence
 * between objects of one name.
 */
#include "core/resDictionary.h"

#include "core/resManager.h"

#include <cstring>

ResDictionary::ResDictionary() : mHashTableSize(1023)
{
  mHashTable = new ResourceObject*[mHashTableSize];
  std::memset(mHashTable, 0, sizeof(ResourceObject*) * mHashTableSize);
}

ResDictionary::~ResDictionary()
{
  // Only the bucket array is freed; the objects outlive the table.
  delete[] mHashTable;
}

void ResDictionary::rehash()
{
  const U32 oldSize = mHashTableSize;
  ResourceObject** oldTable = mHashTable;
  mHashTableSize = oldSize * 2 - 1;
  mHashTable = new ResourceObject*[mHashTableSize];
  std::memset(mHashTable, 0, sizeof(ResourceObject*) * mHashTableSize);
  // Re-insert each chain from its tail so objects of one (path, name) keep their order.
  for (U32 i = 0; i < oldSize; ++i)
  {
    Vector<ResourceObject*> chain;
    for (ResourceObject* o = oldTable[i]; o; o = o->nextEntry)
      chain.push_back(o);
    // Inserting at the head reverses order: for A, B, B goes in first and A lands before it again.
    for (U32 j = chain.size(); j-- > 0;)
    {
      ResourceObject* o = chain[j];
      const U32 bucket = hash(o->path, o->name);
      o->nextEntry = mHashTable[bucket];
      mHashTable[bucket] = o;
    }
  }
  delete[] oldTable;
}

void ResDictionary::insert(ResourceObject* object, StringTableEntry path, StringTableEntry name)
{
  object->path = path;
  object->name = name;
  const U32 bucket = hash(path, name);
  object->nextEntry = mHashTable[bucket];
  mHashTable[bucket] = object;
  if (++mEntryCount > mHashTableSize)
    rehash();
}

ResourceObject* ResDictionary::find(StringTableEntry path, StringTableEntry name)
{
  for (ResourceObject* o = mHashTable[hash(path, name)]; o; o = o->nextEntry)
    if (o->path == path && o->name == name)
      return o;
  return nullptr;
}

ResourceObject* ResDictionary::find(StringTableEntry path, StringTableEntry name, StringTableEntry zipPath,
                                    StringTableEntry zipName)
{
  for (ResourceObject* o = mHashTable[hash(path, name)]; o; o = o->nextEntry)
    if (o->path == path && o->name == name && o->zipPath == zipPath && o->zipName == zipName)
      return o;
  return nullptr;
}

void ResDictionary::pushBehind(ResourceObject* object, S32 flagMask)
{
  // The object must already be in the table, since remove() lowers the count only when it finds
  // it.
  remove(object);
  ++mEntryCount;
  // With mask File, a chain of file F and archive entry Z takes the object between them, ahead of
  // Z.
  ResourceObject** link = &mHashTable[hash(object->path, object->name)];
  while (*link && ((*link)->flags & flagMask))
    link = &(*link)->nextEntry;
  object->nextEntry = *link;
  *link = object;
}

void ResDictionary::remove(ResourceObject* object)
{
  // The bucket comes from the current path and name, so neither may change while the object is
  // chained.
  for (ResourceObject** link = &mHashTable[hash(object->path, object->name)]; *link; link = &(*link)->nextEntry)
    if (*link == object)
    {
      *link = object->nextEntry;
      object->nextEntry = nullptr;
      --mEntryCount;
      return;
    }
}
