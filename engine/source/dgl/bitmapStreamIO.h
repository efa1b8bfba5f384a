// Small stream helpers shared by the image readers: how much input is left, reading what there is, skipping.
#pragma once

#include "core/stream.h"
#include "platform/types.h"

namespace BitmapIO {

/// Bytes between the stream's position and its end.
inline U32 bytesLeft(Stream& stream)
{
  const U32 size = stream.getStreamSize();
  const U32 position = stream.getPosition();
  return position < size ? size - position : 0;
}

/// Reads up to count bytes (fewer at the end of the stream); returns how many arrived.
inline U32 readUpTo(Stream& stream, U32 count, void* destination)
{
  if (stream.getStatus() != Stream::Ok)
    return 0;
  const U32 left = bytesLeft(stream);
  const U32 wanted = count < left ? count : left;
  if (wanted == 0)
    return 0;
  const U32 before = stream.getPosition();
  if (stream.read(wanted, destination))
    return wanted;
  const U32 after = stream.getPosition();
  return after > before && after - before <= wanted ? after - before : 0;
}

/// Moves count bytes forward; false when the stream ends first.
inline bool skip(Stream& stream, U32 count)
{
  if (count > bytesLeft(stream))
    return false;
  U8 scratch[1024];
  while (count > 0) {
    const U32 n = count < sizeof(scratch) ? count : U32(sizeof(scratch));
    if (!stream.read(n, scratch))
      return false;
    count -= n;
  }
  return true;
}

} // namespace BitmapIO
