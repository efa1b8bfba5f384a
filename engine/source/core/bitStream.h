// BitStream: a Stream that packs values into a byte buffer bit by bit.
//
// Bit n lives in byte n >> 3 at bit position n & 7, counted from the least significant bit; every multi-bit
// value is written least significant bit first. Reading or writing past the stream's limits transfers nothing
// and sets the error flag, which only setBuffer clears: callers parse a whole packet and test isValid() once.
#pragma once

#include "core/stream.h"

class Point3F;

class BitStream : public Stream
{
  friend class HuffmanStringCoder;

public:
  /// A stream over size bytes at buffer (the caller's). Writing is limited to maxWriteSize bytes (size when
  /// negative); the buffer must hold the larger of the two.
  BitStream(void* buffer, S32 size, S32 maxWriteSize = -1);
  ~BitStream() override = default;

  /// Starts over on another buffer: position 0, limits from the sizes, error flag cleared. The string buffer
  /// is kept.
  void setBuffer(void* buffer, S32 size, S32 maxWriteSize = -1);
  /// A buffer of at least 256 bytes holding the last string sent or received, for prefix compression; null
  /// turns prefix compression off. Both ends of a stream must agree.
  void setStringBuffer(char* buffer) { m_stringBuffer = buffer; }
  char* getStringBuffer() const { return m_stringBuffer; }

  U8* getBuffer() const { return m_dataPtr; }
  /// The byte the bit position is in.
  U8* getBytePtr() const { return m_dataPtr + getPosition(); }
  /// The next bit to read or write.
  U32 getCurPos() const { return U32(m_bitNum); }
  void setCurPos(U32 bitPosition);
  /// False once a read or write went past a limit.
  bool isValid() const { return !m_error; }
  S32 getRemainingByteCount() const { return m_maxReadBitNum / 8 - S32(getPosition()); }
  /// Bits that may still be written before a write fails.
  S32 getWritableBitCount() const { return m_maxWriteBitNum - m_bitNum; }
  /// Writes the bytes written so far (up to the byte position) to another stream.
  bool writeToStream(Stream& stream);

  // ---- bits ----
  virtual void writeBits(S32 bitCount, const void* source);
  virtual void readBits(S32 bitCount, void* destination);
  /// Stores one bit and returns the value written, so a caller can write a condition and branch on it.
  virtual bool writeFlag(bool value);
  virtual bool readFlag();

  // ---- integers ----
  void writeInt(S32 value, S32 bitCount);
  /// bitCount bits as an unsigned value (all 32 for bitCount 32); 0 when the read failed.
  S32 readInt(S32 bitCount);

  // ---- quantised floats ----
  void writeFloat(F32 f, S32 bitCount);       ///< f in [0, 1]
  F32 readFloat(S32 bitCount);
  void writeSignedFloat(F32 f, S32 bitCount); ///< f in [-1, 1]
  F32 readSignedFloat(S32 bitCount);
  void writeNormalVector(const Point3F& vec, S32 bitCount);
  void readNormalVector(Point3F* vec, S32 bitCount);

  // ---- ranged values: as many bits as the range needs ----
  void writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd);
  /// Never answers outside [rangeStart, rangeEnd], whatever the peer sent.
  U32 readRangedU32(U32 rangeStart, U32 rangeEnd);
  void writeRangedS32(S32 value, S32 min, S32 max);
  S32 readRangedS32(S32 min, S32 max);
  /// The value is clamped to [min, max] and quantised to bitCount bits.
  void writeRangedF32(F32 value, F32 min, F32 max, S32 bitCount);
  F32 readRangedF32(F32 min, F32 max, S32 bitCount);

  // ---- class ids, as wide as the class registry's tables say for the group and type ----
  void writeClassId(U32 classId, U32 classType, U32 classGroup);
  /// -1 for an id outside the registered classes of that group and type.
  S32 readClassId(U32 classType, U32 classGroup);

  /// Bits needed for a value of a range of count values (the full 32-bit range, count 0, takes 31).
  static S32 rangeBitCount(U32 count);

  // ---- Stream ----
  using Stream::read;
  using Stream::write;
  /// count whole bytes; false (and the error flag) when they do not fit within the limit.
  bool read(U32 count, void* destination) override;
  bool write(U32 count, const void* source) override;
  bool hasCapability(U32) const override { return true; }
  /// The byte position: the bit position rounded up.
  U32 getPosition() const override { return U32((S64(m_bitNum) + 7) >> 3); }
  bool setPosition(U32 position) override;
  U32 getStreamSize() override { return U32(m_bufSize); }
  /// Huffman-coded or raw, whichever is shorter, with prefix compression when a string buffer is set.
  void readString(char* destination) override;
  void writeString(const char* text, S32 maxLen = 255) override;

  // ---- the packet stream: one 1500-byte buffer in which datagrams are built ----
  enum : U32 { PacketSize = 1500 };
  /// Resets the packet stream: reads limited to writeSize bytes (1500 when 0), writes to 1500.
  static BitStream* getPacketStream(U32 writeSize = 0);

protected:
  void setError() { m_error = true; }

  U8* m_dataPtr = nullptr;
  S32 m_bitNum = 0;
  S32 m_bufSize = 0;
  bool m_error = false;
  S32 m_maxReadBitNum = 0;
  S32 m_maxWriteBitNum = 0;
  char* m_stringBuffer = nullptr;
};

/// A BitStream that owns and grows its buffer. Callers call validate() before writing each unit of data.
class ResizeBitStream : public BitStream
{
public:
  /// Allocates initialSize bytes (2 * minSpace when 0).
  explicit ResizeBitStream(U32 minSpace = 1500, U32 initialSize = 0);
  ~ResizeBitStream() override;
  ResizeBitStream(const ResizeBitStream&) = delete;
  ResizeBitStream& operator=(const ResizeBitStream&) = delete;

  /// Grows the buffer (contents kept) when fewer than minSpace bytes are left after the byte position.
  void validate();

protected:
  /// Reallocates to newSize bytes, keeping the contents, and moves both limits to the new end.
  void reallocate(U32 newSize);

  U32 m_minSpace;
};

/// A growing BitStream that never reports an overflow on writing.
class InfiniteBitStream : public ResizeBitStream
{
public:
  InfiniteBitStream();

  /// Grows the buffer when fewer than minSpace + extra bytes are left after the byte position.
  void validate(U32 extra);
  /// Shrinks the buffer to the bytes written plus 2 * minSpace.
  void compact();

  void writeBits(S32 bitCount, const void* source) override;
  bool writeFlag(bool value) override;
};
