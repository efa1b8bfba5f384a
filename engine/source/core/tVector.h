// Growable array of plain-data elements.
//
// The vector keeps its elements as raw bytes: it grows, copies and frees them with realloc/memcpy and never runs
// element constructors or destructors. That is only correct for trivially copyable types, which the class checks
// at compile time. Capacity grows in steps of 16 elements and never shrinks except to zero (or on compact()).
#pragma once

#include "platform/platformAssert.h"
#include "platform/types.h"

#include <cstring>
#include <type_traits>

/// The one storage routine behind every vector: sets count to newCount and makes the capacity the next multiple
/// of 16 at or above it (freeing the array when newCount is 0). Contents up to the old count are kept.
bool VectorResize(U32* capacity, U32* count, void** array, U32 newCount, U32 elementSize);

template <class T> class Vector
{
  static_assert(std::is_trivially_copyable_v<T>, "Vector moves its elements as raw bytes: plain data only");

  U32 mElementCount = 0;
  U32 mArraySize = 0;
  T* mArray = nullptr;

  bool resizeTo(U32 n)
  {
    return VectorResize(&mArraySize, &mElementCount, reinterpret_cast<void**>(&mArray), n, U32(sizeof(T)));
  }

public:
  typedef T value_type;
  typedef T& reference;
  typedef const T& const_reference;
  typedef T* iterator;
  typedef const T* const_iterator;
  typedef S32 difference_type;
  typedef U32 size_type;

  Vector() = default;
  explicit Vector(U32 initialReserve) { reserve(initialReserve); }
  Vector(const Vector& other) { *this = other; }
  Vector(Vector&& other) noexcept { swap(other); }
  ~Vector() { resizeTo(0); }

  Vector& operator=(Vector&& other) noexcept
  {
    if (this != &other) {
      resizeTo(0);
      swap(other);
    }
    return *this;
  }

  void swap(Vector& other) noexcept
  {
    const U32 count = mElementCount, capacity = mArraySize;
    T* array = mArray;
    mElementCount = other.mElementCount;
    mArraySize = other.mArraySize;
    mArray = other.mArray;
    other.mElementCount = count;
    other.mArraySize = capacity;
    other.mArray = array;
  }

  Vector& operator=(const Vector& other)
  {
    if (this == &other)
      return *this;
    resizeTo(other.mElementCount);
    if (other.mElementCount)
      std::memcpy(static_cast<void*>(mArray), other.mArray, std::size_t(other.mElementCount) * sizeof(T));
    return *this;
  }

  // --- size and storage
  U32 size() const { return mElementCount; }
  bool empty() const { return mElementCount == 0; }
  U32 capacity() const { return mArraySize; }
  U32 memSize() const { return mArraySize * U32(sizeof(T)); }
  T* address() const { return mArray; }

  /// Sets the count to n with exactly the storage that n needs (0 frees the array).
  void resize(U32 n) { resizeTo(n); }

  /// Sets the count to n, growing the storage only when n passes the capacity.
  void setSize(U32 n)
  {
    if (n > mArraySize)
      resizeTo(n);
    else
      mElementCount = n;
  }

  /// Makes room for at least n elements without changing the count.
  void reserve(U32 n)
  {
    if (n > mArraySize) {
      const U32 count = mElementCount;
      resizeTo(n);
      mElementCount = count;
    }
  }

  /// Adds n elements at the end, uninitialised (zero-filled is not promised).
  void increment(U32 n = 1)
  {
    AssertFatal(n <= U32_MAX - mElementCount, "Vector::increment: count overflow");
    mElementCount += n;
    if (mElementCount > mArraySize)
      resizeTo(mElementCount);
  }

  void decrement(U32 n = 1)
  {
    AssertFatal(n <= mElementCount, "Vector::decrement: below zero");
    mElementCount = n <= mElementCount ? mElementCount - n : 0;
  }

  void clear() { mElementCount = 0; }

  /// Shrinks the storage to the smallest multiple of 16 that holds the elements (none when empty).
  void compact()
  {
    if (mElementCount == 0)
      resizeTo(0);
    else if (mArraySize > ((mElementCount + 15u) & ~15u)) {
      const U32 count = mElementCount;
      mArraySize = 0; // force the reallocation to the smaller size
      resizeTo(count);
    }
  }

  // --- element access
  T& operator[](U32 index)
  {
    AssertFatal(index < mElementCount, "Vector: index out of range");
    return mArray[index];
  }
  const T& operator[](U32 index) const
  {
    AssertFatal(index < mElementCount, "Vector: index out of range");
    return mArray[index];
  }
  T& first() { return (*this)[0]; }
  const T& first() const { return (*this)[0]; }
  T& last() { return (*this)[mElementCount - 1]; }
  const T& last() const { return (*this)[mElementCount - 1]; }
  T& front() { return first(); }
  const T& front() const { return first(); }
  T& back() { return last(); }
  const T& back() const { return last(); }

  iterator begin() { return mArray; }
  iterator end() { return mArray + mElementCount; }
  const_iterator begin() const { return mArray; }
  const_iterator end() const { return mArray + mElementCount; }

  // --- adding
  void push_back(const T& value)
  {
    const T copy = value; // the value may live inside this vector's storage
    increment();
    mArray[mElementCount - 1] = copy;
  }
  void pushBackValue(const T& value) { push_back(value); }

  void push_front(const T& value)
  {
    const T copy = value;
    insert(0);
    mArray[0] = copy;
  }
  void pushFrontValue(const T& value) { push_front(value); }

  /// Opens a slot at index (0..size) by moving the later elements up; the caller fills the slot.
  void insert(U32 index)
  {
    AssertFatal(index <= mElementCount, "Vector::insert: index out of range");
    if (index > mElementCount)
      index = mElementCount;
    increment();
    std::memmove(static_cast<void*>(mArray + index + 1), mArray + index,
                 std::size_t(mElementCount - index - 1) * sizeof(T));
  }

  /// Inserts value before pos and returns the iterator to it.
  iterator insert(iterator pos, const T& value)
  {
    const U32 index = U32(pos - mArray);
    const T copy = value;
    insert(index);
    mArray[index] = copy;
    return mArray + index;
  }

  // --- removing
  void pop_back() { decrement(); }
  void pop_front() { eraseAt(0); }

  /// Removes the element at index, keeping the order of the rest. (Any integer type is taken as an index, so that
  /// erase(0) does not collide with erase(iterator).)
  template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0> void erase(I index) { eraseAt(U32(index)); }
  void erase(iterator pos) { eraseAt(U32(pos - mArray)); }

  /// Removes the element at index by moving the last one into its place (order not kept).
  template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0> void erase_fast(I index)
  {
    eraseFastAt(U32(index));
  }
  void erase_fast(iterator pos) { eraseFastAt(U32(pos - mArray)); }

private:
  void eraseAt(U32 index)
  {
    AssertFatal(index < mElementCount, "Vector::erase: index out of range");
    if (index >= mElementCount)
      return;
    std::memmove(static_cast<void*>(mArray + index), mArray + index + 1,
                 std::size_t(mElementCount - index - 1) * sizeof(T));
    mElementCount--;
  }

  void eraseFastAt(U32 index)
  {
    AssertFatal(index < mElementCount, "Vector::erase_fast: index out of range");
    if (index >= mElementCount)
      return;
    if (index < mElementCount - 1)
      std::memcpy(static_cast<void*>(mArray + index), mArray + mElementCount - 1, sizeof(T));
    mElementCount--;
  }

public:
  // --- searching and merging
  /// Index of the first element equal to value at or after start, or -1.
  S32 find_next(const T& value, U32 start = 0) const
  {
    for (U32 i = start; i < mElementCount; i++)
      if (mArray[i] == value)
        return S32(i);
    return -1;
  }
  bool contains(const T& value) const { return find_next(value) != -1; }

  /// Appends every element of another vector.
  void merge(const Vector& other)
  {
    if (other.mElementCount == 0)
      return;
    const U32 start = mElementCount;
    const U32 n = other.mElementCount;
    if (&other == this) {
      increment(n);
      std::memcpy(static_cast<void*>(mArray + start), mArray, std::size_t(n) * sizeof(T));
      return;
    }
    increment(n);
    std::memcpy(static_cast<void*>(mArray + start), other.mArray, std::size_t(n) * sizeof(T));
  }
};
