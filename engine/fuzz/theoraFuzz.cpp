// Fuzz target: the video file reader over arbitrary bytes, as the video player reads a file: the stream headers,
// every picture decoded and converted to RGB, and the whole sound track decoded.
#include "core/memStream.h"
#include "quietConsole.h"
#include "core/theoraStreamReader.h"
#include "dgl/gBitmap.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Fuzz::startQuietConsole();
  if (size > 0x7FFFFFFF)
    return 0;
  std::vector<uint8_t> bytes(data, data + size);
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  TheoraStreamReader reader;
  if (!reader.open(&stream, "fuzz.ogv"))
    return 0;

  GBitmap bitmap(reader.getPictureWidth(), reader.getPictureHeight(), false, GBitmap::RGB);
  // Pictures of a small input can be large; converting a bounded number of pixels keeps each run short.
  U64 pixelBudget = 16u * 1024u * 1024u;
  const U64 pixels = U64(reader.getPictureWidth()) * reader.getPictureHeight();
  F64 start = 0.0, end = 0.0;
  while (reader.nextPicture(start, end))
  {
    if (pixels <= pixelBudget)
    {
      reader.convertPicture(bitmap);
      pixelBudget -= pixels;
    }
  }
  static S16 samples[16384];
  while (reader.readSamples(samples, 4096))
  {
  }
  return 0;
}
