// MemStream: a stream over a fixed memory block that belongs to the caller.
#pragma once

#include "core/stream.h"

class MemStream : public Stream
{
public:
  /// A stream over size bytes at buffer; the buffer must outlive the stream.
  MemStream(U32 size, void* buffer, bool allowRead = true, bool allowWrite = true);
  ~MemStream() override;

  using Stream::read;
  using Stream::write;
  /// Copies what is left up to the end; false (status EOS) when fewer than count bytes were there.
  bool read(U32 count, void* destination) override;
  /// Stores what fits up to the end; false when not all count bytes fitted. EOS once the end is reached.
  bool write(U32 count, const void* source) override;
  bool hasCapability(U32 capability) const override;
  U32 getPosition() const override { return m_position; }
  /// Positions past the end are refused (UnknownError); the end itself gives EOS.
  bool setPosition(U32 position) override;
  U32 getStreamSize() override { return m_bufferSize; }

  /// The caller's block.
  void* getBuffer() const { return m_buffer; }

private:
  U32 m_bufferSize;
  U8* m_buffer;
  U32 m_capabilities;
  U32 m_position = 0;
};
