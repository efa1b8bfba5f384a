// Editable UTF-16 text.
#include "core/stringBuffer.h"

#include "core/frameAllocator.h"
#include "core/unicode.h"

#include <cstring>

StringBuffer::StringBuffer() { setEmpty(); }

StringBuffer::StringBuffer(const UTF8* text) { set(text); }

StringBuffer::StringBuffer(const UTF16* text) { set(text); }

StringBuffer::StringBuffer(const StringBuffer& other) { set(&other); }

// Unlike the UTF8 constructor, this one decodes nothing: each byte becomes one unit, so the byte
// E9 (hex) becomes the unit 00E9.
StringBuffer::StringBuffer(const U8* text8)
{
  if (!text8) {
    setEmpty();
    return;
  }
  const U32 n = U32(std::strlen(reinterpret_cast<const char*>(text8)));
  mBuffer.setSize(n + 1);
  for (U32 i = 0; i < n; i++)
    mBuffer[i] = UTF16(text8[i]); // widened as unsigned bytes
  mBuffer[n] = 0;
  mDirty8 = true;
}

StringBuffer& StringBuffer::operator=(const StringBuffer& other)
{
  set(&other);
  return *this;
}

void StringBuffer::setEmpty()
{
  // Empty text still holds one unit, the terminator. The rest of the class relies on mBuffer never
  // having size 0.
  mBuffer.resize(1);
  mBuffer[0] = 0;
  // Marks the cached UTF-8 copy as stale. Each method that changes mBuffer must do this, or
  // getPtr8 would return the old text.
  mDirty8 = true;
}

void StringBuffer::set(const UTF8* text)
{
  if (!text || !*text) {
    setEmpty();
    return;
  }
  // The byte count is enough room, as UTF-16 never needs more units than UTF-8 needs bytes: a
  // two-byte sequence gives one unit, a four-byte one gives two.
  const U32 room = U32(std::strlen(text)) + 1;
  FrameTemp<UTF16> scratch(room);
  const U32 n = convertUTF8toUTF16(text, scratch, room);
  if (n == 0) {
    setEmpty();
    return;
  }
  mBuffer.setSize(n + 1);
  std::memcpy(mBuffer.address(), scratch.address(), (n + 1) * sizeof(UTF16));
  mBuffer.compact();
  mDirty8 = true;
}

void StringBuffer::set(const UTF16* text)
{
  if (!text) {
    setEmpty();
    return;
  }
  // Measured before the buffer is resized. If text lies inside this buffer, n + 1 is no more than
  // the current size, so setSize does not need to grow the storage and text stays valid for the
  // move below.
  const U32 n = UTF16Length(text);
  mBuffer.setSize(n + 1);
  std::memmove(mBuffer.address(), text, (n + 1) * sizeof(UTF16)); // text may lie inside this buffer
  mDirty8 = true;
}

void StringBuffer::set(const StringBuffer* other)
{
  if (!other) {
    setEmpty();
    return;
  }
  // Setting a buffer from itself changes nothing, so the cached UTF-8 copy stays valid too.
  if (other == this)
    return;
  set(other->getPtr());
}

bool StringBuffer::isOwnStorage(const UTF16* units) const
{
  const UTF16* base = mBuffer.address();
  // Compares with the capacity and not the size, so a pointer into the spare room behind the text
  // also counts as own storage.
  return base && units >= base && units < base + mBuffer.capacity();
}

void StringBuffer::appendUnits(const UTF16* units, U32 count)
{
  if (count == 0)
    return;
  if (isOwnStorage(units)) {
    // Growing may move the storage the units live in: work from a copy.
    Vector<UTF16> copy;
    copy.setSize(count);
    std::memcpy(copy.address(), units, count * sizeof(UTF16));
    // The copy has storage of its own, so this second call skips the branch and the recursion ends
    // there.
    appendUnits(copy.address(), count);
    return;
  }
  const U32 oldLength = length();
  // The old terminator's slot is reused, so growing by count is enough: "abc" has size 4, and two
  // more units make 6, with the new units at 3 and 4 and the terminator at 5.
  mBuffer.increment(count);
  std::memmove(mBuffer.address() + oldLength, units, count * sizeof(UTF16));
  mBuffer[oldLength + count] = 0;
  mDirty8 = true;
}

void StringBuffer::insertUnits(U32 position, const UTF16* units, U32 count)
{
  const U32 oldLength = length();
  // A position at or past the end appends, so no gap can arise.
  if (position >= oldLength) {
    appendUnits(units, count);
    return;
  }
  if (count == 0)
    return;
  if (isOwnStorage(units)) {
    Vector<UTF16> copy;
    copy.setSize(count);
    std::memcpy(copy.address(), units, count * sizeof(UTF16));
    insertUnits(position, copy.address(), count);
    return;
  }
  mBuffer.increment(count);
  // Fetched after the increment, which may have moved the storage. For two units put into "abcd"
  // at 1, four units (b, c, d and the terminator) move from index 1 to 3; the ranges overlap,
  // hence memmove.
  UTF16* base = mBuffer.address();
  // Move the tail (with its terminator) up, then copy the new units into the gap.
  std::memmove(base + position + count, base + position, (oldLength + 1 - position) * sizeof(UTF16));
  std::memcpy(base + position, units, count * sizeof(UTF16));
  mDirty8 = true;
}

void StringBuffer::append(const UTF8* text)
{
  if (!text || !*text)
    return;
  UTF16* units = convertUTF8toUTF16_create(text);
  appendUnits(units, UTF16Length(units));
  // The converted array belongs to this call and can go, because appendUnits has copied it.
  delete[] units;
}

void StringBuffer::append(const UTF16* text)
{
  if (!text)
    return;
  appendUnits(text, UTF16Length(text));
}

void StringBuffer::append(const StringBuffer& other)
{
  // Appending a buffer to itself works because appendUnits recognises its own storage, and the
  // length is taken before anything grows.
  appendUnits(other.getPtr(), other.length());
}

void StringBuffer::insert(U32 position, const UTF8* text)
{
  if (!text || !*text)
    return;
  UTF16* units = convertUTF8toUTF16_create(text);
  insertUnits(position, units, UTF16Length(units));
  delete[] units;
}

void StringBuffer::insert(U32 position, const UTF16* text)
{
  if (!text)
    return;
  insertUnits(position, text, UTF16Length(text));
}

void StringBuffer::insert(U32 position, const StringBuffer& other)
{
  insertUnits(position, other.getPtr(), other.length());
}

void StringBuffer::cut(U32 start, U32 count)
{
  const U32 len = length();
  if (start >= len || count == 0)
    return;
  // Compared with len - start because start + count could wrap for a very large count. Callers may
  // therefore pass a huge count to cut everything from start on.
  if (count > len - start)
    count = len - start;
  UTF16* base = mBuffer.address();
  // Moves the tail down with its terminator: cutting 2 units at 1 from "abcdef" moves four units
  // from index 3 to 1 and leaves "adef".
  std::memmove(base + start, base + start + count, (len + 1 - start - count) * sizeof(UTF16));
  mBuffer.setSize(len + 1 - count);
  mBuffer.compact();
  mDirty8 = true;
}

// An index past the end reads as 0, the same value as the terminator.
UTF16 StringBuffer::getChar(U32 index) const { return index < mBuffer.size() ? mBuffer[index] : UTF16(0); }

void StringBuffer::getCopy(UTF16* destination, U32 size) const
{
  if (size == 0 || !destination)
    return;
  const U32 n = mBuffer.size() < size ? mBuffer.size() : size;
  std::memcpy(destination, mBuffer.address(), n * sizeof(UTF16));
  // Ends a text that was cut to fit. A shorter text brought its own terminator in the copy, and
  // the units between that and this last one are left untouched.
  destination[size - 1] = 0;
}

void StringBuffer::getCopy8(UTF8* destination, U32 size) const
{
  if (!destination)
    return;
  convertUTF16toUTF8(mBuffer.address(), destination, size);
}

void StringBuffer::updateBuffer8()
{
  const U32 n = mBuffer.size();
  // This is 3 * (n - 1) + 1: at most three bytes for each unit before the terminator, and one for
  // the terminator. A surrogate pair needs only four bytes for its two units.
  mBuffer8.setSize(3 * n - 2);
  const U32 written = convertUTF16toUTF8(mBuffer.address(), mBuffer8.address(), mBuffer8.size());
  mBuffer8.setSize(written + 1);
  mBuffer8.compact();
  mDirty8 = false;
}

const UTF8* StringBuffer::getPtr8()
{
  // The UTF-8 copy is built on demand and kept until the text changes. A pointer returned earlier
  // must not be used after a rebuild, which rewrites and may move the bytes.
  if (mDirty8 || mBuffer8.empty())
    updateBuffer8();
  return mBuffer8.address();
}

// Converts from the UTF-16 units directly and leaves the cached copy alone, so it can be const
// where getPtr8 cannot.
UTF8* StringBuffer::createCopy8() const { return convertUTF16toUTF8_create(mBuffer.address()); }

StringBuffer StringBuffer::substring(U32 start, U32 count) const
{
  StringBuffer result;
  const U32 len = length();
  // Positions and counts are in UTF-16 units. A start at or past the end gives an empty buffer,
  // and a count that is too large is held to the rest of the text.
  if (start >= len || count == 0)
    return result;
  if (count > len - start)
    count = len - start;
  result.appendUnits(mBuffer.address() + start, count);
  return result;
}

UTF8* StringBuffer::createSubstring8(U32 start, U32 count) const
{
  const StringBuffer sub = substring(start, count);
  // The temporary buffer ends with this call, so the text must leave as a separate copy and not as
  // a pointer into it.
  return sub.createCopy8();
}
