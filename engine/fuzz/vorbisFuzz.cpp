// Fuzz target: the Ogg Vorbis loader over arbitrary bytes, whole-file decoding and the streaming decoder.
#include "audio/audioBuffer.h"
#include "audio/vorbisFile.h"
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
  if (SoundFile::decodeVorbis(stream, "fuzz.ogg", sound))
    std::free(sound.data);

  // As a stream source decodes: buffer by buffer, seeking back to the start once.
  MemStream again(U32(bytes.size()), bytes.data(), true, false);
  OggVorbis_File file;
  if (VorbisFile::open(file, again) < 0)
    return 0;
  VorbisFile::Decoder decoder;
  decoder.file = &file;
  if (VorbisFile::readFormat(decoder, "fuzz.ogg"))
  {
    static char buffer[32768];
    for (int round = 0; round < 2; ++round)
    {
      while (VorbisFile::decode(decoder, buffer, sizeof(buffer)) > 0)
      {
      }
      if (ov_pcm_seek(&file, 0) != 0)
        break;
      decoder.ended = false;
    }
  }
  ov_clear(&file);
  return 0;
}
