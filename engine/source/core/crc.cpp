// CRC-32.
#include "core/crc.h"

#include "core/stream.h"

namespace {

struct CRCTable
{
  U32 entries[256];
  CRCTable()
  {
    for (U32 i = 0; i < 256; i++) {
      U32 v = i;
      for (int bit = 0; bit < 8; bit++)
        v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
      entries[i] = v;
    }
  }
};

// Built on first use; a function-local static is initialised exactly once even with several threads.
const U32* crcTable()
{
  static const CRCTable table;
  return table.entries;
}

} // namespace

U32 calculateCRC(const void* buffer, U32 length, U32 crc)
{
  const U32* table = crcTable();
  const U8* bytes = static_cast<const U8*>(buffer);
  for (U32 i = 0; i < length; i++)
    crc = (crc >> 8) ^ table[(bytes[i] ^ crc) & 0xFF];
  return crc;
}

U32 calculateCRCStream(Stream* stream, U32 crc)
{
  if (!stream)
    return crc;
  const U32 size = stream->getStreamSize();
  stream->setPosition(0);
  U8 block[4096];
  U32 done = 0;
  while (done < size) {
    const U32 n = size - done < sizeof(block) ? size - done : U32(sizeof(block));
    if (!stream->read(n, block))
      break; // a short stream ends the checksum rather than summing stale bytes
    crc = calculateCRC(block, n, crc);
    done += n;
  }
  stream->setPosition(0);
  return crc;
}
