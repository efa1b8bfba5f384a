// Fuzz target: the WAV loader (the chunk walk and the sample read) over arbitrary bytes.
#include "audio/audioBuffer.h"
#include "audio/wavFile.h"
#include "core/memStream.h"
#include "quietConsole.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Fuzz::startQuietConsole();
  if (size > 0x7FFFFFFF)
    return 0;
  std::vector<uint8_t> bytes(data, data + size);
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  DecodedSound sound;
  if (SoundFile::decodeWav(stream, "fuzz.wav", sound))
    std::free(sound.data);
  // The stream source's own walk, from the start again.
  MemStream again(U32(bytes.size()), bytes.data(), true, false);
  WavInfo info;
  if (WavFile::findSampleData(again, "fuzz.wav", info) && info.dataSize)
  {
    std::vector<uint8_t> samples(info.dataSize < 65536 ? info.dataSize : 65536);
    WavFile::readUpTo(again, U32(samples.size()), samples.data());
  }
  return 0;
}
