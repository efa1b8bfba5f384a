// The non-virtual operations of Stream: typed little-endian values, strings, lines and stream copies.
#include "core/stream.h"

#include "core/stringTable.h"
#include "math/mColor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Values are assembled byte by byte so the stored form is little-endian on every host.
template <class T>
bool readLE(Stream& s, T& value)
{
  // The value passes through a U64, hence the limit of 8. The last branch below copies eight
  // bytes, so T must be 2, 4 or 8 bytes wide, as it is for the callers here.
  static_assert(sizeof(T) <= 8);
  U8 bytes[sizeof(T)] = {};
  // A failed read does not stop the assignment below: value is overwritten either way, so callers
  // must check the result before using it.
  const bool ok = s.read(U32(sizeof(T)), bytes);
  U64 bits = 0;
  // The first byte is the lowest: the bytes 34 12 (hex) give 0x1234.
  for (size_t i = 0; i < sizeof(T); ++i)
    bits |= U64(bytes[i]) << (8 * i);
  // The bits are narrowed to an integer of T's own size before copying, so memcpy takes the right
  // bytes on a big-endian host too. Copying the pattern instead of casting keeps floats exact.
  if constexpr (sizeof(T) == 2) {
    const U16 b = U16(bits);
    std::memcpy(&value, &b, 2);
  } else if constexpr (sizeof(T) == 4) {
    const U32 b = U32(bits);
    std::memcpy(&value, &b, 4);
  } else {
    std::memcpy(&value, &bits, 8);
  }
  return ok;
}

template <class T>
bool writeLE(Stream& s, T value)
{
  U64 bits = 0;
  if constexpr (sizeof(T) == 2) {
    U16 b;
    std::memcpy(&b, &value, 2);
    bits = b;
  } else if constexpr (sizeof(T) == 4) {
    U32 b;
    std::memcpy(&b, &value, 4);
    bits = b;
  } else {
    std::memcpy(&bits, &value, 8);
  }
  U8 bytes[sizeof(T)];
  // Sends the lowest byte first, the mirror of readLE: 0x1234 leaves as 34 12 (hex).
  for (size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = U8(bits >> (8 * i));
  return s.write(U32(sizeof(T)), bytes);
}

} // namespace

// These overloads all end in the virtual byte transfer, so a derived stream gets them by supplying
// the raw read and write.
bool Stream::read(U16& v) { return readLE(*this, v); }
bool Stream::read(S16& v) { return readLE(*this, v); }
bool Stream::read(U32& v) { return readLE(*this, v); }
bool Stream::read(S32& v) { return readLE(*this, v); }
bool Stream::read(F32& v) { return readLE(*this, v); }
bool Stream::read(F64& v) { return readLE(*this, v); }
bool Stream::write(U16 v) { return writeLE(*this, v); }
bool Stream::write(S16 v) { return writeLE(*this, v); }
bool Stream::write(U32 v) { return writeLE(*this, v); }
bool Stream::write(S32 v) { return writeLE(*this, v); }
bool Stream::write(F32 v) { return writeLE(*this, v); }
bool Stream::write(F64 v) { return writeLE(*this, v); }

bool Stream::read(bool& v)
{
  U8 byte = 0;
  const bool ok = read(1, &byte);
  // Any nonzero byte counts as true, although write stores only 0 or 1.
  v = byte != 0;
  return ok;
}

bool Stream::write(bool v)
{
  const U8 byte = v ? 1 : 0;
  return write(1, &byte);
}

void Stream::writeString(const char* text, S32 maxLen)
{
  S32 len = text ? S32(std::strlen(text)) : 0;
  if (maxLen > 255)
    maxLen = 255; // the length travels in one byte
  if (len > maxLen)
    len = maxLen;
  // A negative maxLen makes len negative in the step above; it is raised to 0 here, before the
  // casts to unsigned types could turn it into a large count.
  if (len < 0)
    len = 0;
  write(U8(len));
  if (len > 0)
    write(U32(len), text);
}

void Stream::readString(char* destination)
{
  U8 len = 0;
  if (!read(len))
    len = 0;
  if (len > 0 && !read(U32(len), destination)) {
    // Keep what arrived readable: a failed read leaves the bytes undefined, so end the text at once.
    len = 0;
  }
  // len is at most 255, so the terminator lands at index 255 at the latest, the last of the 256
  // bytes the caller must provide.
  destination[len] = 0;
}

const char* Stream::readSTString(bool caseSensitive)
{
  // Exactly the size readString needs: 255 bytes of text and the terminator. The interned copy is
  // what outlives this local buffer.
  char buffer[256];
  readString(buffer);
  return StringTable::insert(buffer, caseSensitive);
}

void Stream::readLongString(U32 maxLen, char* buffer)
{
  U32 len = 0;
  // Set first, so that both early returns below leave an empty string.
  buffer[0] = 0;
  if (!read(len))
    return;
  // The four length bytes are already consumed when a length is refused, so the stream then stands
  // at the start of the unread text.
  if (len > maxLen) {
    setStatus(IOError);
    return;
  }
  if (len > 0 && !read(len, buffer))
    len = 0;
  buffer[len] = 0;
}

void Stream::writeLongString(U32 maxLen, const char* text)
{
  U32 len = text ? U32(std::strlen(text)) : 0;
  // The length is cut before it is written, so the stored number matches the bytes that follow.
  if (len > maxLen)
    len = maxLen;
  write(len);
  if (len > 0)
    write(len, text);
}

void Stream::readLine(U8* buffer, U32 bufferSize)
{
  if (bufferSize == 0)
    return;
  U32 used = 0;
  // One byte is held back for the terminator; with a bufferSize of 1 the result is always empty.
  const U32 keep = bufferSize - 1;
  for (;;) {
    U8 c = 0;
    if (!read(1, &c))
      break;
    // Carriage returns are skipped wherever they stand in the line, and do not count towards the
    // room in the buffer.
    if (c == '\r')
      continue;
    if (c == '\n')
      break;
    // Tested after the line end, so a line of exactly keep bytes still finishes normally. With
    // bufferSize 4, "abcdef\n" gives "abc", drops the "d", and the next call gives "ef".
    if (used == keep)
      break; // the line goes on: this byte is dropped, the rest waits for the next call
    buffer[used++] = c;
  }
  buffer[used] = 0;
}

void Stream::writeLine(const U8* text)
{
  // A null text still produces a line, an empty one.
  if (text)
    write(U32(std::strlen(reinterpret_cast<const char*>(text))), text);
  write(2, "\r\n");
}

bool Stream::copyFrom(Stream* other)
{
  if (!other)
    return false;
  U8 scratch[1024];
  const U32 size = other->getStreamSize();
  const U32 pos = other->getPosition();
  // A position beyond the size counts as nothing left, where a plain subtraction would wrap to a
  // huge number.
  U32 remaining = size > pos ? size - pos : 0;
  while (other->getStatus() != EOS) {
    if (remaining == 0)
      return true;
    // With 2500 bytes left the rounds take 1024, 1024 and 452. Asking for the exact rest matters
    // because a read that falls short returns false and ends the copy.
    const U32 n = std::min<U32>(1024, remaining);
    if (!other->read(n, scratch))
      return false;
    if (!write(n, scratch))
      return false;
    remaining -= n;
  }
  return true;
}

bool Stream::writeColorI(const ColorI& color)
{
  const U8 bytes[4] = {color.red, color.green, color.blue, color.alpha};
  return write(4, bytes);
}

bool Stream::readColorI(ColorI& color)
{
  U8 bytes[4] = {0, 0, 0, 0};
  const bool ok = read(4, bytes);
  color.set(bytes[0], bytes[1], bytes[2], bytes[3]);
  return ok;
}

namespace {

// A component in [0, 1] as a byte; values outside the range (and NaN) take the nearest end instead of wrapping.
U8 colorByte(F32 c)
{
  // Written as a negated test because every comparison with NaN is false, which sends NaN to 0 as
  // well.
  if (!(c > 0.0f))
    return 0;
  if (c >= 1.0f)
    return 255;
  // Adding 0.5 before the cast rounds instead of truncating: 0.5 becomes 127.5 + 0.5 = 128.
  return U8(c * 255.0f + 0.5f);
}

} // namespace

bool Stream::writeColorF(const ColorF& color)
{
  const U8 bytes[4] = {colorByte(color.red), colorByte(color.green), colorByte(color.blue), colorByte(color.alpha)};
  return write(4, bytes);
}

bool Stream::readColorF(ColorF& color)
{
  U8 bytes[4] = {0, 0, 0, 0};
  const bool ok = read(4, bytes);
  // Dividing by 255 rather than 256 lets a stored 255 come back as exactly 1.0.
  color.set(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
  return ok;
}
