// FilterStream: a read-only stream that forwards to an inner stream it does not own.
#pragma once

#include "core/stream.h"

class FilterStream : public Stream
{
public:
  ~FilterStream() override = default;

  virtual bool attachStream(Stream* stream) = 0;
  virtual void detachStream() = 0;
  virtual Stream* getStream() = 0;

  using Stream::read;
  using Stream::write;
  /// Reads through the inner stream and takes over its status.
  bool read(U32 count, void* destination) override;
  /// Filter streams are read-only: always false.
  bool write(U32 count, const void* source) override;
  bool hasCapability(U32 capability) const override;
  U32 getPosition() const override;
  bool setPosition(U32 position) override;
  U32 getStreamSize() override;
};
