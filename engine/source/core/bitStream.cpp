// BitStream: bit packing, quantised and ranged values, the growing streams and the packet stream.
#include "core/bitStream.h"

#include "console/consoleObject.h"
#include "core/bitUtils.h"
#include "math/mPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Largest quantisation step value for bitCount bits, computed without shifting by 32.
F64 quantMax(S32 bitCount)
{
  // A width of zero or less has no steps; the float readers test for this 0 before they divide by
  // it.
  if (bitCount <= 0)
    return 0.0;
  if (bitCount >= 32)
    return 4294967295.0;
  return F64((U32(1) << bitCount) - 1);
}

// trunc(x) as an integer in [0, q]; NaN gives 0.
U32 quantise(F64 x, F64 q)
{
  // The test is negated because a NaN fails every comparison and so takes this branch.
  if (!(x > 0.0))
    return 0;
  // Capping before the cast matters: converting a double beyond the U32 range is undefined.
  if (x >= q)
    return U32(q);
  return U32(x);
}

// writeInt and readInt both go through this, so a bad width consumes the same bits on both sides
// and never runs past their four-byte arrays.
S32 clampBitCount(S32 bitCount)
{
  return bitCount < 0 ? 0 : (bitCount > 32 ? 32 : bitCount);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Buffer

BitStream::BitStream(void* buffer, S32 size, S32 maxWriteSize)
{
  setBuffer(buffer, size, maxWriteSize);
}

void BitStream::setBuffer(void* buffer, S32 size, S32 maxWriteSize)
{
  if (size < 0)
    size = 0;
  m_dataPtr = static_cast<U8*>(buffer);
  m_bitNum = 0;
  m_bufSize = size;
  // Positions are signed 32-bit bit counts, so the limit stops at S32_MAX bits even when the
  // buffer has 268435456 bytes or more.
  m_maxReadBitNum = S32(std::min<S64>(S64(size) * 8, S32_MAX));
  m_maxWriteBitNum = S32(std::min<S64>(S64(maxWriteSize < 0 ? size : maxWriteSize) * 8, S32_MAX));
  m_error = false;
}

void BitStream::setCurPos(U32 bitPosition)
{
  m_bitNum = S32(std::min<U32>(bitPosition, U32(S32_MAX)));
}

bool BitStream::setPosition(U32 position)
{
  // Only the integer range is enforced here. A position past the end is accepted, and the next
  // read or write there raises the error flag.
  setCurPos(U32(std::min<U64>(U64(position) * 8, U64(S32_MAX))));
  return true;
}

bool BitStream::writeToStream(Stream& stream)
{
  // The byte position rounds up, so a partly filled last byte is sent whole.
  return stream.write(getPosition(), m_dataPtr);
}

// ---------------------------------------------------------------------------------------------------------------
// Bits

void BitStream::writeBits(S32 bitCount, const void* source)
{
  if (bitCount <= 0)
    return;
  // The sum is taken in 64 bits so that a large bitCount cannot wrap past the test. A write that
  // does not fit stores nothing and leaves the position alone.
  if (S64(m_bitNum) + bitCount > m_maxWriteBitNum) {
    m_error = true;
    return;
  }
  const U8* src = static_cast<const U8*>(source);
  // Each target bit is set or cleared explicitly, so old buffer contents do not show through and
  // neighbouring bits of a shared byte survive.
  for (S32 i = 0; i < bitCount; ++i) {
    const S32 bit = m_bitNum + i;
    const U8 mask = U8(1u << (bit & 7));
    if (src[i >> 3] & (1u << (i & 7)))
      m_dataPtr[bit >> 3] |= mask;
    else
      m_dataPtr[bit >> 3] &= U8(~mask);
  }
  m_bitNum += bitCount;
}

void BitStream::readBits(S32 bitCount, void* destination)
{
  if (bitCount <= 0)
    return;
  if (S64(m_bitNum) + bitCount > m_maxReadBitNum) {
    m_error = true;
    return;
  }
  U8* dst = static_cast<U8*>(destination);
  const S32 byteCount = (bitCount + 7) >> 3;
  for (S32 k = 0; k < byteCount; ++k) {
    // Each destination byte is assembled from up to two source bytes. Reading 12 bits from bit 5
    // takes 3 bits of byte 0 and 5 of byte 1, then 3 more of byte 1 and 1 of byte 2.
    const S32 startBit = m_bitNum + (k << 3);
    const S32 bitsHere = std::min(8, bitCount - (k << 3));
    const S32 shift = startBit & 7;
    const U8* src = m_dataPtr + (startBit >> 3);
    U32 value = U32(src[0]) >> shift;
    if (bitsHere > 8 - shift) // the bits run on into the next byte; it is read only then
      value |= U32(src[1]) << (8 - shift);
    dst[k] = U8(value & ((1u << bitsHere) - 1));
  }
  m_bitNum += bitCount;
}

bool BitStream::writeFlag(bool value)
{
  if (S64(m_bitNum) + 1 > m_maxWriteBitNum) {
    m_error = true;
    // Answering false on failure keeps a caller that branches on the result from writing the
    // section the flag announces.
    return false;
  }
  const U8 mask = U8(1u << (m_bitNum & 7));
  if (value)
    m_dataPtr[m_bitNum >> 3] |= mask;
  else
    m_dataPtr[m_bitNum >> 3] &= U8(~mask);
  ++m_bitNum;
  return value;
}

bool BitStream::readFlag()
{
  if (m_bitNum >= m_maxReadBitNum) {
    m_error = true;
    return false;
  }
  const bool value = (m_dataPtr[m_bitNum >> 3] >> (m_bitNum & 7)) & 1;
  ++m_bitNum;
  return value;
}

bool BitStream::read(U32 count, void* destination)
{
  if (count == 0)
    return true;
  if (S64(m_bitNum) + S64(count) * 8 > m_maxReadBitNum) {
    m_error = true;
    return false;
  }
  readBits(S32(count * 8), destination);
  return true;
}

bool BitStream::write(U32 count, const void* source)
{
  if (count == 0)
    return true;
  if (S64(count) * 8 > S32_MAX) {
    m_error = true;
    return false;
  }
  // writeBits returns nothing, so the sticky flag is lowered to see whether this write alone fits,
  // then restored. After an earlier overflow a small write can thus return true while isValid()
  // stays false.
  const bool wasValid = !m_error;
  m_error = false;
  writeBits(S32(count * 8), source);
  const bool ok = !m_error;
  m_error = m_error || !wasValid;
  return ok;
}

// ---------------------------------------------------------------------------------------------------------------
// Integers and floats

void BitStream::writeInt(S32 value, S32 bitCount)
{
  const U32 v = U32(value);
  // Splitting the value by shifts fixes the byte order whatever the host's is. Bits above bitCount
  // are dropped: 300 in 8 bits is stored as 44.
  const U8 bytes[4] = {U8(v), U8(v >> 8), U8(v >> 16), U8(v >> 24)};
  writeBits(clampBitCount(bitCount), bytes);
}

S32 BitStream::readInt(S32 bitCount)
{
  bitCount = clampBitCount(bitCount);
  // These zeros are what make a failed read return 0, since readBits then leaves its destination
  // untouched.
  U8 bytes[4] = {0, 0, 0, 0};
  readBits(bitCount, bytes);
  U32 v = U32(bytes[0]) | (U32(bytes[1]) << 8) | (U32(bytes[2]) << 16) | (U32(bytes[3]) << 24);
  if (bitCount < 32)
    v &= (U32(1) << bitCount) - 1;
  return S32(v);
}

void BitStream::writeFloat(F32 f, S32 bitCount)
{
  const F64 q = quantMax(bitCount);
  // The fraction is truncated: 0.5 in 8 bits gives 127.5, is stored as 127 and reads back as about
  // 0.498.
  writeInt(S32(quantise(F64(f) * q, q)), bitCount);
}

F32 BitStream::readFloat(S32 bitCount)
{
  const F64 q = quantMax(bitCount);
  if (q == 0.0)
    return 0.0f;
  return F32(F64(U32(readInt(bitCount))) / q);
}

void BitStream::writeSignedFloat(F32 f, S32 bitCount)
{
  const F64 q = quantMax(bitCount);
  // Maps [-1, 1] onto [0, q] first; in 8 bits -1 becomes 0, 0 becomes 127 and 1 becomes 255.
  writeInt(S32(quantise((F64(f) + 1.0) * 0.5 * q, q)), bitCount);
}

F32 BitStream::readSignedFloat(S32 bitCount)
{
  const F64 q = quantMax(bitCount);
  if (q == 0.0)
    return -1.0f;
  return F32(2.0 * F64(U32(readInt(bitCount))) / q - 1.0);
}

// ---------------------------------------------------------------------------------------------------------------
// Ranged values

S32 BitStream::rangeBitCount(U32 count)
{
  if (count > 0x80000000u)
    return 32; // no 32-bit power of two holds the range; all bits are needed
  return getBinLog2(getNextPow2(count));
}

void BitStream::writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd)
{
  // Only the offset from rangeStart is sent. The value is not clamped here, so the caller must
  // keep it inside the range.
  writeInt(S32(value - rangeStart), rangeBitCount(rangeEnd - rangeStart + 1));
}

U32 BitStream::readRangedU32(U32 rangeStart, U32 rangeEnd)
{
  const U32 span = rangeEnd - rangeStart;
  U32 v = U32(readInt(rangeBitCount(span + 1)));
  // Widths are whole bits, so a range such as 0 to 5 takes 3 bits, which can also carry 6 and 7.
  if (v > span)
    v = span; // a value the range cannot hold is taken as its end
  return rangeStart + v;
}

void BitStream::writeRangedS32(S32 value, S32 min, S32 max)
{
  // Unsigned subtraction wraps instead of overflowing, so even the full S32 span works; -3 in
  // [-10, 10] is sent as 7 of 20.
  writeRangedU32(U32(value) - U32(min), 0, U32(max) - U32(min));
}

S32 BitStream::readRangedS32(S32 min, S32 max)
{
  return S32(U32(min) + readRangedU32(0, U32(max) - U32(min)));
}

void BitStream::writeRangedF32(F32 value, F32 min, F32 max, S32 bitCount)
{
  F32 v = value;
  // Negated so that a NaN becomes min as well.
  if (!(v >= min))
    v = min;
  if (v > max)
    v = max;
  // An empty range would divide by zero, so it sends 0, which reads back as min.
  const F32 t = max > min ? F32((v - min) / (max - min)) : 0.0f;
  const F64 q = quantMax(bitCount);
  writeInt(S32(quantise(F64(t) * q, q)), bitCount);
}

F32 BitStream::readRangedF32(F32 min, F32 max, S32 bitCount)
{
  const F64 q = quantMax(bitCount);
  const U32 v = U32(readInt(bitCount));
  if (q == 0.0)
    return min;
  return F32(min + F64(v) / q * (max - min));
}

void BitStream::writeNormalVector(const Point3F& vec, S32 bitCount)
{
  // The direction is sent as two angles, so the vector's length is lost and the reader rebuilds a
  // unit vector. Theta covers a full turn and phi half of one; the extra bit for theta keeps their
  // steps about equal.
  const F32 theta = F32(std::atan2(vec.x, vec.y) / M_PI);
  const F32 phi = F32(std::atan2(vec.z, std::sqrt(vec.x * vec.x + vec.y * vec.y)) / (M_PI / 2.0));
  writeSignedFloat(theta, bitCount + 1);
  writeSignedFloat(phi, bitCount);
}

void BitStream::readNormalVector(Point3F* vec, S32 bitCount)
{
  const F64 theta = F64(readSignedFloat(bitCount + 1)) * M_PI;
  const F64 phi = F64(readSignedFloat(bitCount)) * (M_PI / 2.0);
  vec->x = F32(std::sin(theta) * std::cos(phi));
  vec->y = F32(std::cos(theta) * std::cos(phi));
  vec->z = F32(std::sin(phi));
}

// ---------------------------------------------------------------------------------------------------------------
// Class ids

void BitStream::writeClassId(U32 classId, U32 classType, U32 classGroup)
{
  if (classType >= NetClassTypesCount || classGroup >= NetClassGroupsCount) {
    m_error = true;
    return;
  }
  writeInt(S32(classId), S32(AbstractClassRep::getNetClassBitSize(classGroup, classType)));
}

S32 BitStream::readClassId(U32 classType, U32 classGroup)
{
  // This exit consumes no bits and leaves the error flag as it was, so callers must test for -1.
  if (classType >= NetClassTypesCount || classGroup >= NetClassGroupsCount)
    return -1;
  const U32 id = U32(readInt(S32(AbstractClassRep::getNetClassBitSize(classGroup, classType))));
  // A failed read yields 0, which could pass for a real id, hence the validity test. An error from
  // any earlier read also gives -1.
  if (!isValid() || id >= AbstractClassRep::getNetClassCount(classGroup, classType))
    return -1;
  return S32(id);
}

// ---------------------------------------------------------------------------------------------------------------
// Growing streams

ResizeBitStream::ResizeBitStream(U32 minSpace, U32 initialSize)
  : BitStream(nullptr, 0, 0), m_minSpace(minSpace)
{
  const U32 size = initialSize ? initialSize : 2 * minSpace;
  U8* buffer = static_cast<U8*>(std::calloc(size ? size : 1, 1));
  // If the allocation failed, both limits are 0 and writes set the error flag instead of touching
  // memory.
  setBuffer(buffer, buffer ? S32(size) : 0, buffer ? S32(size) : 0);
}

ResizeBitStream::~ResizeBitStream()
{
  std::free(m_dataPtr);
  m_dataPtr = nullptr;
}

void ResizeBitStream::reallocate(U32 newSize)
{
  // The block may move, so pointers taken earlier from getBuffer() or getBytePtr() must not be
  // used afterwards.
  U8* buffer = static_cast<U8*>(std::realloc(m_dataPtr, newSize ? newSize : 1));
  if (!buffer)
    return; // keep the old buffer; writes past it set the error flag
  if (newSize > U32(m_bufSize))
    std::memset(buffer + m_bufSize, 0, newSize - U32(m_bufSize));
  m_dataPtr = buffer;
  m_bufSize = S32(newSize);
  // The limits are set directly because setBuffer would also reset the position and the error
  // flag.
  m_maxReadBitNum = S32(std::min<U64>(U64(newSize) * 8, U64(S32_MAX)));
  m_maxWriteBitNum = m_maxReadBitNum;
}

void ResizeBitStream::validate()
{
  const U64 pos = getPosition();
  // With minSpace 1500, position 1600 and 3000 bytes, only 1400 are left, so the buffer grows to
  // 4600. The second test keeps the size countable in signed 32-bit bits; beyond it the buffer
  // stays as it is.
  if (U64(m_bufSize) < pos + m_minSpace && pos + 2ull * m_minSpace < U64(S32_MAX) / 8)
    reallocate(U32(pos + 2ull * m_minSpace));
}

InfiniteBitStream::InfiniteBitStream() : ResizeBitStream(1500) {}

void InfiniteBitStream::validate(U32 extra)
{
  const U64 pos = getPosition();
  const U64 want = pos + m_minSpace + extra;
  if (U64(m_bufSize) < want && want < U64(S32_MAX) / 8)
    reallocate(U32(want));
}

void InfiniteBitStream::compact()
{
  const U64 want = U64(getPosition()) + 2ull * m_minSpace;
  // The size is set outright, so a nearly full buffer grows here rather than shrinks.
  if (want < U64(S32_MAX) / 8)
    reallocate(U32(want));
}

void InfiniteBitStream::writeBits(S32 bitCount, const void* source)
{
  // The added byte covers the bits left over by the shift: 12 bits ask for 2 bytes. Integer and
  // byte writes reach this override too, because the base class calls writeBits virtually.
  if (bitCount > 0)
    validate(U32(bitCount >> 3) + 1);
  BitStream::writeBits(bitCount, source);
}

bool InfiniteBitStream::writeFlag(bool value)
{
  // The base writeFlag stores its bit without calling writeBits, so it needs its own growth check.
  validate(1);
  return BitStream::writeFlag(value);
}

// ---------------------------------------------------------------------------------------------------------------
// Packet stream

BitStream* BitStream::getPacketStream(U32 writeSize)
{
  // Every caller shares this one buffer, so a new call starts over on the bytes of the previous
  // packet; finish with one before asking for the next.
  static U8 packetBuffer[PacketSize];
  static BitStream packetStream(packetBuffer, PacketSize);
  packetStream.setBuffer(packetBuffer, S32(writeSize ? std::min<U32>(writeSize, PacketSize) : PacketSize), PacketSize);
  packetStream.setPosition(0);
  return &packetStream;
}
