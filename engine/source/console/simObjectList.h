// The member list of a set: object pointers in set order, in one contiguous array like a Vector, that also
// keeps free room before its first member. A member taken off either end, or near one, costs no more than the
// members between it and that end: a set emptied from the front (the oldest objects deleted first, a script taking
// getObject(0) again and again) or from the back costs time linear in its size, where a plain vector moves every
// later member each time. Looking a member up goes from both ends at once for the same reason.
#pragma once

#include "platform/types.h"

#include <cstring>

class SimObject;

class SimObjectList
{
public:
  typedef SimObject* value_type;
  typedef SimObject** iterator;
  typedef SimObject* const* const_iterator;

  SimObjectList() = default;
  SimObjectList(const SimObjectList& other) { *this = other; }
  SimObjectList& operator=(const SimObjectList& other);
  ~SimObjectList();

  U32 size() const { return mCount; }
  bool empty() const { return mCount == 0; }
  /// The room for members before the array must grow, counting the free room before the first.
  U32 capacity() const { return mCapacity; }
  /// Makes room for at least n members.
  void reserve(U32 n);
  void clear()
  {
    mFront = 0;
    mCount = 0;
  }

  SimObject*& operator[](U32 index) { return mArray[mFront + index]; }
  SimObject* operator[](U32 index) const { return mArray[mFront + index]; }
  SimObject*& first() { return mArray[mFront]; }
  SimObject* first() const { return mArray[mFront]; }
  SimObject*& last() { return mArray[mFront + mCount - 1]; }
  SimObject* last() const { return mArray[mFront + mCount - 1]; }
  iterator begin() { return mArray + mFront; }
  iterator end() { return mArray + mFront + mCount; }
  const_iterator begin() const { return mArray + mFront; }
  const_iterator end() const { return mArray + mFront + mCount; }

  void push_back(SimObject* object)
  {
    if (mFront + mCount == mCapacity)
      makeRoomAtEnd();
    mArray[mFront + mCount++] = object;
  }
  void pop_back() { erase(mCount - 1); }
  /// Removes the member at index, keeping the order of the rest: the shorter side of the array moves.
  void erase(U32 index);
  /// Puts object at index (0..size), keeping the order of the rest: the shorter side of the array moves.
  void insert(U32 index, SimObject* object);

  /// The index of the first occurrence of object at or after start, or -1 (a walk from start to the end).
  S32 find_next(const SimObject* object, U32 start = 0) const;
  /// The index of object, looked for from both ends at once, or -1. A set holds each member once, so this is the
  /// index find_next would give.
  S32 indexOf(const SimObject* object) const;
  bool contains(const SimObject* object) const { return indexOf(object) >= 0; }

private:
  /// Makes free room after the last member: moves the members to the start of the array when at least a quarter
  /// of it is free in front, else grows it.
  void makeRoomAtEnd();
  void reallocate(U32 capacity);

  SimObject** mArray = nullptr;
  U32 mFront = 0; ///< free slots before the first member
  U32 mCount = 0;
  U32 mCapacity = 0;
};
