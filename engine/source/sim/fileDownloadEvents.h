// The events of file download: a client's request for the files it misses, and the chunks of the file the
// server sends back.
#pragma once

#include "sim/netEvent.h"

class FileDownloadRequestEvent : public NetEvent
{
  typedef NetEvent Parent;

public:
  enum : U32
  {
    MaxFileNames = 31,
    MaxNameLength = 255,
  };
  /// The first 31 names of the list, each logged as it is requested.
  FileDownloadRequestEvent(const char* const* names = nullptr, U32 count = 0);
  DECLARE_CONOBJECT(FileDownloadRequestEvent);
  void pack(NetConnection* connection, BitStream* stream) override;
  void unpack(NetConnection* connection, BitStream* stream) override;
  void process(NetConnection* connection) override;

  U32 getNameCount() const { return mNameCount; }
  const char* getName(U32 index) const { return mNames[index]; }

private:
  U32 mNameCount = 0;
  char mNames[MaxFileNames][MaxNameLength + 1] = {};
};

class FileChunkEvent : public NetEvent
{
  typedef NetEvent Parent;

public:
  enum : U32
  {
    ChunkSize = 63,
  };
  /// A chunk of up to 63 bytes; an empty one says the file is not available.
  FileChunkEvent(const U8* data = nullptr, U32 length = 0);
  DECLARE_CONOBJECT(FileChunkEvent);
  void pack(NetConnection* connection, BitStream* stream) override;
  void unpack(NetConnection* connection, BitStream* stream) override;
  void process(NetConnection* connection) override;
  void notifyDelivered(NetConnection* connection, bool delivered) override;

private:
  U8 mData[ChunkSize] = {};
  U32 mLength = 0;
};
