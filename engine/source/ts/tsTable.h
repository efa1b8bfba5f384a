// A fixed table of a loaded shape: an address inside the shape's memory and an element count.
#pragma once

#include "platform/types.h"

template <class T> struct TSTable
{
  T* address = nullptr;
  S32 count = 0;

  S32 size() const { return count; }
  bool empty() const { return count == 0; }
  T& operator[](S32 i) { return address[i]; }
  const T& operator[](S32 i) const { return address[i]; }
  T* begin() { return address; }
  T* end() { return address + count; }
  const T* begin() const { return address; }
  const T* end() const { return address + count; }
  /// True when i indexes an element.
  bool has(S32 i) const { return i >= 0 && i < count; }
  void set(T* at, S32 n)
  {
    address = at;
    count = at ? n : 0;
  }
};
