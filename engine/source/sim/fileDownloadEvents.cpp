/*
 * Carries file downloads over a connection: one event lists the wanted file names, the other
 * brings a piece of file data. Both only move bytes; process hands the content to NetConnection,
 * which does the actual work. Delivery of one chunk triggers sending the next, so the transfer
 * paces itself.
 */
#include "sim/fileDownloadEvents.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "sim/netConnection.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_CO_CLIENTEVENT_V1(FileDownloadRequestEvent);
IMPLEMENT_CO_SERVEREVENT_V1(FileChunkEvent);

FileDownloadRequestEvent::FileDownloadRequestEvent(const char* const* names, U32 count)
{
  for (U32 i = 0; i < count && i < MaxFileNames; i++) {
    // Names past MaxFileNames are dropped, and snprintf cuts a longer name to MaxNameLength
    // characters, the same limit pack uses.
    std::snprintf(mNames[mNameCount++], MaxNameLength + 1, "%s", names[i]);
    Con::printf("Sending request for file %s", names[i]);
  }
}

void FileDownloadRequestEvent::pack(NetConnection*, BitStream* stream)
{
  stream->writeRangedU32(mNameCount, 0, MaxFileNames);
  for (U32 i = 0; i < mNameCount; i++)
    stream->writeString(mNames[i], MaxNameLength);
}

void FileDownloadRequestEvent::unpack(NetConnection*, BitStream* stream)
{
  // The range must match the one in pack, since it determines how many bits the count takes.
  mNameCount = stream->readRangedU32(0, MaxFileNames);
  for (U32 i = 0; i < mNameCount; i++)
    stream->readString(mNames[i]);
}

void FileDownloadRequestEvent::process(NetConnection* connection)
{
  connection->onFileRequest(mNameCount, mNames);
}

// ---------------------------------------------------------------------------------------------------------------

FileChunkEvent::FileChunkEvent(const U8* data, U32 length)
{
  // Bytes beyond ChunkSize are not kept, so a caller must split larger data itself. A length of
  // zero makes an empty chunk.
  mLength = length > ChunkSize ? U32(ChunkSize) : length;
  if (data && mLength)
    std::memcpy(mData, data, mLength);
}

void FileChunkEvent::pack(NetConnection*, BitStream* stream)
{
  stream->writeRangedU32(mLength, 0, ChunkSize);
  stream->write(mLength, mData);
}

void FileChunkEvent::unpack(NetConnection*, BitStream* stream)
{
  mLength = stream->readRangedU32(0, ChunkSize);
  stream->read(mLength, mData);
}

void FileChunkEvent::process(NetConnection* connection)
{
  connection->receiveFileChunk(mData, mLength);
}

void FileChunkEvent::notifyDelivered(NetConnection* connection, bool)
{
  // Each confirmed chunk lets the next one go, keeping the window of chunks in flight full. A connection going
  // away confirms its queued events without wanting more.
  if (!connection->isRemoved() && connection->isProperlyAdded())
    connection->sendNextChunk();
}
