/*
 * Keeps an ordered array of object pointers as a window of mCount entries starting at mFront, so
 * removals near the head can just advance the window. Insertion reuses that freed space at the
 * front, or calls makeRoomAtEnd when the window touches the end of the storage. Only the pointer
 * array is owned; the objects are never deleted here.
 */
#include "console/simObjectList.h"

#include <cstdlib>
#include <new>

SimObjectList::~SimObjectList()
{
  std::free(mArray);
}

SimObjectList& SimObjectList::operator=(const SimObjectList& other)
{
  if (this == &other)
    return *this;
  // Emptied first so that reallocate does not copy entries about to be replaced.
  mFront = 0;
  mCount = 0;
  if (other.mCount > mCapacity)
    reallocate(other.mCount);
  if (other.mCount)
    std::memcpy(static_cast<void*>(mArray), other.begin(), std::size_t(other.mCount) * sizeof(SimObject*));
  mCount = other.mCount;
  return *this;
}

void SimObjectList::reallocate(U32 capacity)
{
  SimObject** grown = static_cast<SimObject**>(std::malloc(std::size_t(capacity) * sizeof(SimObject*)));
  if (!grown)
    throw std::bad_alloc();
  if (mCount)
    std::memcpy(static_cast<void*>(grown), mArray + mFront, std::size_t(mCount) * sizeof(SimObject*));
  std::free(mArray);
  mArray = grown;
  mFront = 0;
  mCapacity = capacity;
}

void SimObjectList::reserve(U32 n)
{
  if (mFront + n <= mCapacity)
    return;
  if (n <= mCapacity && mFront >= mCapacity / 4) {
    makeRoomAtEnd();
    if (mFront + n <= mCapacity)
      return;
  }
  // Here n exceeds mCount, because mFront + mCount fits in mCapacity, so no entry is cut off.
  reallocate(n);
}

void SimObjectList::makeRoomAtEnd()
{
  // Sliding down waits until a quarter of the storage is free in front, which keeps repeated moves
  // rare; otherwise capacity grows, 0 to 16 to 40 to 76.
  if (mFront > 0 && mFront >= mCapacity / 4) {
    std::memmove(static_cast<void*>(mArray), mArray + mFront, std::size_t(mCount) * sizeof(SimObject*));
    mFront = 0;
    return;
  }
  // Geometric growth: a set filled one member at a time copies its list a few times in all.
  const U64 wanted = U64(mCapacity) + mCapacity / 2 + 16;
  reallocate(wanted > 0xFFFFFFF0ull ? 0xFFFFFFF0u : U32(wanted));
}

void SimObjectList::erase(U32 index)
{
  if (index >= mCount)
    return;
  SimObject** const base = mArray + mFront;
  // Moves the shorter side: erasing index 2 of 10 shifts two pointers up instead of seven down.
  if (index < mCount / 2) {
    std::memmove(static_cast<void*>(base + 1), base, std::size_t(index) * sizeof(SimObject*));
    mFront++;
  } else {
    std::memmove(static_cast<void*>(base + index), base + index + 1,
                 std::size_t(mCount - index - 1) * sizeof(SimObject*));
  }
  if (--mCount == 0)
    mFront = 0;
}

void SimObjectList::insert(U32 index, SimObject* object)
{
  if (index > mCount)
    index = mCount;
  if (mFront > 0 && index < mCount / 2) {
    mFront--;
    SimObject** const base = mArray + mFront;
    std::memmove(static_cast<void*>(base), base + 1, std::size_t(index) * sizeof(SimObject*));
    base[index] = object;
    mCount++;
    return;
  }
  if (mFront + mCount == mCapacity)
    makeRoomAtEnd();
  // Computed only now, since makeRoomAtEnd may change both mArray and mFront.
  SimObject** const base = mArray + mFront;
  std::memmove(static_cast<void*>(base + index + 1), base + index, std::size_t(mCount - index) * sizeof(SimObject*));
  base[index] = object;
  mCount++;
}

S32 SimObjectList::find_next(const SimObject* object, U32 start) const
{
  const SimObject* const* const base = mArray + mFront;
  for (U32 i = start; i < mCount; i++)
    if (base[i] == object)
      return S32(i);
  return -1;
}

// Searches from both ends inwards, so with duplicates the result need not be the lowest index: for
// matches at 1 and 3 of 4, it returns 3.
S32 SimObjectList::indexOf(const SimObject* object) const
{
  const SimObject* const* const base = mArray + mFront;
  U32 low = 0, high = mCount;
  while (low < high) {
    if (base[low] == object)
      return S32(low);
    high--;
    if (base[high] == object)
      return S32(high);
    low++;
  }
  return -1;
}
