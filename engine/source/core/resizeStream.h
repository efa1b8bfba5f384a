// ResizeFilterStream: a window [start, start + size) of an inner stream, seen as a whole stream.
#pragma once

#include "core/filterStream.h"

class ResizeFilterStream : public FilterStream
{
public:
  ResizeFilterStream() = default;
  ~ResizeFilterStream() override;

  /// Attaches the inner stream with a window over all of it; status EOS until setStreamOffset.
  bool attachStream(Stream* stream) override;
  void detachStream() override;
  Stream* getStream() override { return m_stream; }

  /// Sets the window; false without an inner stream or when the window does not lie inside it.
  bool setStreamOffset(U32 start, U32 size);

  using Stream::read;
  using Stream::write;
  /// Reads inside the window only and leaves the inner stream's position as it found it.
  bool read(U32 count, void* destination) override;
  bool hasCapability(U32 capability) const override;
  U32 getPosition() const override;
  /// Positions 0 to size - 1 are accepted; the window's end itself is refused.
  bool setPosition(U32 position) override;
  U32 getStreamSize() override { return m_streamSize; }

private:
  Stream* m_stream = nullptr;
  U32 m_startOffset = 0;
  U32 m_streamSize = 0;
  U32 m_currOffset = 0;
};
