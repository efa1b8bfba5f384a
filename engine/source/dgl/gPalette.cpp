/*
 * Loads a palette from a stream; type and colours change only after the 1024-byte entry table was
 * read without failure.
 */
#include "dgl/gPalette.h"

#include "core/stream.h"

bool GPalette::read(Stream& stream)
{
  U32 unused = 0, type = 0;
  stream.read(unused);
  stream.read(type);
  U8 bytes[256 * 4];
  if (!stream.read(sizeof(bytes), bytes))
    return false;
  mPaletteType = type;
  for (U32 i = 0; i < 256; ++i)
    mColors[i].set(bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]);
  return stream.getStatus() == Stream::Ok;
}
