// Editable UTF-16 text with a UTF-8 copy rebuilt on demand.
//
// Positions and lengths count UTF-16 units. The text always ends with one 0 unit. Every change marks the UTF-8
// copy out of date; getPtr8 rebuilds it when asked.
#pragma once

#include "core/tVector.h"
#include "platform/types.h"

class StringBuffer
{
public:
  StringBuffer();
  StringBuffer(const UTF8* text);
  StringBuffer(const UTF16* text);
  StringBuffer(const StringBuffer& other);
  /// 8-bit (Latin-1) text: each byte becomes the unit of the same value (0xE9 is U+00E9).
  explicit StringBuffer(const U8* text8);
  ~StringBuffer() = default;

  StringBuffer& operator=(const StringBuffer& other);

  void set(const UTF8* text);
  void set(const UTF16* text);
  void set(const StringBuffer* other);

  void append(const UTF8* text);
  void append(const UTF16* text);
  void append(const StringBuffer& other);

  /// Inserts at position; a position at or past the end appends.
  void insert(U32 position, const UTF8* text);
  void insert(U32 position, const UTF16* text);
  void insert(U32 position, const StringBuffer& other);

  /// Removes up to `length` units from start (as many as the text has there).
  void cut(U32 start, U32 length);

  /// The unit at index, or 0 past the end.
  UTF16 getChar(U32 index) const;
  U32 length() const { return mBuffer.size() - 1; }

  /// Copies min(length + 1, size) units and terminates at destination[size - 1]; nothing when size is 0.
  void getCopy(UTF16* destination, U32 size) const;
  /// The text as UTF-8 into the caller's buffer of `size` bytes.
  void getCopy8(UTF8* destination, U32 size) const;

  const UTF16* getPtr() const { return mBuffer.address(); }
  /// The UTF-8 copy, rebuilt first when out of date; valid until the next change.
  const UTF8* getPtr8();
  /// A new UTF-8 string for the caller (free it with delete[]).
  UTF8* createCopy8() const;

  /// The units from start on, at most `length` of them; empty when start is at or past the end.
  StringBuffer substring(U32 start, U32 length) const;
  /// The same units as a new UTF-8 string (free it with delete[]).
  UTF8* createSubstring8(U32 start, U32 length) const;

private:
  void setEmpty();
  bool isOwnStorage(const UTF16* units) const;
  void appendUnits(const UTF16* units, U32 count);
  void insertUnits(U32 position, const UTF16* units, U32 count);
  void updateBuffer8();

  Vector<UTF16> mBuffer;  // the text and its terminator
  Vector<UTF8> mBuffer8;  // the UTF-8 copy and its terminator
  bool mDirty8 = true;
};
