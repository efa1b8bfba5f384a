/*
 * Finds the PCM samples inside a RIFF WAVE stream and reads raw bytes from a stream in bounded
 * pieces. findSampleData checks the twelve-byte header, then loops over tag and size pairs,
 * keeping what it learns in the WavInfo and passing other chunks with skip. The stream's position
 * is the state these functions share: they go on from where the last read ended. After a success
 * the caller can therefore start on the samples at once with readUpTo.
 */
#include "audio/wavFile.h"

#include "console/console.h"
#include "core/stream.h"

#include <cstring>

namespace {

bool readTag(Stream& stream, char tag[4])
{
  return stream.read(4, tag);
}

bool tagIs(const char tag[4], const char* name)
{
  return std::memcmp(tag, name, 4) == 0;
}

/// Moves the stream count bytes on, without going past its end. False when the end came first.
bool skip(Stream& stream, U32 count)
{
  // With position 100, size 120 and count 30, left is 20: the stream moves 20 bytes to its end and
  // the result is false, because 20 is not 30.
  const U32 position = stream.getPosition();
  const U32 size = stream.getStreamSize();
  const U32 left = size > position ? size - position : 0;
  const U32 step = count < left ? count : left;
  // Read rather than seek: every stream the resource manager hands out can read, not all can seek cheaply.
  U8 scratch[1024];
  U32 done = 0;
  while (done < step)
  {
    const U32 piece = step - done < sizeof(scratch) ? step - done : U32(sizeof(scratch));
    if (!stream.read(piece, scratch))
      return false;
    done += piece;
  }
  return step == count;
}

} // namespace

namespace WavFile {

U32 readUpTo(Stream& stream, U32 count, void* destination)
{
  U8* out = static_cast<U8*>(destination);
  const U32 position = stream.getPosition();
  const U32 size = stream.getStreamSize();
  // The comparison comes first so that the unsigned subtraction cannot wrap round.
  if (size >= position && count > size - position)
    count = size - position;
  U32 done = 0;
  while (done < count)
  {
    const U32 piece = count - done < 65536u ? count - done : 65536u;
    // A piece counts only when its read succeeds, so the result may leave out bytes that a failed
    // read had already put into the destination.
    if (!stream.read(piece, out + done))
      break;
    done += piece;
  }
  return done;
}

bool findSampleData(Stream& stream, const char* name, WavInfo& info)
{
  // Clearing the result matters later: a format tag still at 0 is how the error messages tell "no
  // format chunk seen" from "not PCM".
  info = WavInfo();
  if (!name)
    name = "";

  char riff[4], wave[4];
  U32 riffSize = 0;
  if (!readTag(stream, riff) || !stream.read(riffSize) || !readTag(stream, wave) || !tagIs(riff, "RIFF") ||
      !tagIs(wave, "WAVE"))
  {
    Con::errorf("WAV file '%s' is not a RIFF WAVE file.", name);
    return false;
  }

  bool haveFormat = false;
  for (;;)
  {
    char tag[4];
    U32 size = 0;
    if (!readTag(stream, tag) || !stream.read(size))
      break;
    // Chunks are padded to an even length: a size of 5 takes 6 bytes in the stream, while the
    // chunk's own size stays 5. For 0xFFFFFFFF the sum wraps to 0, which the next line detects by
    // padded being below size.
    const U32 padded = size + (size & 1);
    const bool padOverflow = padded < size; // a size of 0xFFFFFFFF: its pad byte lies past any stream

    if (tagIs(tag, "fmt "))
    {
      if (size < 16)
      {
        Con::errorf("WAV file '%s' has a \"fmt \" chunk of %u bytes; 16 at least are needed.", name, size);
        return false;
      }
      U32 bytesPerSecond = 0;
      if (!stream.read(info.formatTag) || !stream.read(info.channels) || !stream.read(info.samplesPerSecond) ||
          !stream.read(bytesPerSecond) || !stream.read(info.blockAlign) || !stream.read(info.bitsPerSample))
        break;
      // The six reads above took 2+2+4+4+2+2 = 16 bytes; a chunk of 18 therefore has 2 more to
      // pass before the next tag.
      if (!skip(stream, padded - 16) || padOverflow)
        break;
      // Another format does not end the walk here; the error comes at the "data" chunk or at the
      // end of the stream.
      haveFormat = info.formatTag == 1;
      continue;
    }

    if (tagIs(tag, "data"))
    {
      if (!haveFormat)
      {
        if (info.formatTag != 0)
          Con::errorf("WAV file '%s' is not PCM (format tag %u).", name, info.formatTag);
        else
          Con::errorf("WAV file '%s' has its \"data\" chunk before its \"fmt \" chunk.", name);
        return false;
      }
      if (info.channels != 1 && info.channels != 2)
      {
        Con::errorf("WAV file '%s' has %u channels; only mono and stereo sounds are played.", name, info.channels);
        return false;
      }
      if (info.bitsPerSample != 8 && info.bitsPerSample != 16)
      {
        Con::errorf("WAV file '%s' has %u-bit samples; only 8 and 16 bits are played.", name, info.bitsPerSample);
        return false;
      }
      // The upper bound keeps the rate positive when a stream source casts it to the signed
      // ALsizei.
      if (info.samplesPerSecond == 0 || info.samplesPerSecond > 0x7FFFFFFFu)
      {
        Con::errorf("WAV file '%s' has an invalid sample rate of %u.", name, info.samplesPerSecond);
        return false;
      }
      const bool stereo = info.channels == 2;
      const bool wide = info.bitsPerSample == 16;
      info.alFormat = stereo ? (wide ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8)
                             : (wide ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8);
      info.frameSize = U32(info.channels) * (wide ? 2u : 1u);
      info.dataStart = stream.getPosition();
      // A file cut short holds less than its chunk says; only what is there counts, in whole sample frames.
      const U32 streamSize = stream.getStreamSize();
      const U32 available = streamSize > info.dataStart ? streamSize - info.dataStart : 0;
      // A 16-bit stereo file (frames of 4 bytes) whose chunk states 1000 bytes while 503 remain
      // gives 503, then 500. The result can be 0 and still count as success, so callers must cope
      // with empty data.
      info.dataSize = size < available ? size : available;
      info.dataSize -= info.dataSize % info.frameSize;
      return true;
    }

    // "smpl", "LIST", "fact", "cue " and anything else: not needed here.
    if (padOverflow || !skip(stream, padded))
      break;
  }

  if (haveFormat)
    Con::errorf("WAV file '%s' has no \"data\" chunk.", name);
  else if (info.formatTag != 0)
    Con::errorf("WAV file '%s' is not PCM (format tag %u).", name, info.formatTag);
  else
    Con::errorf("WAV file '%s' has no \"fmt \" chunk.", name);
  return false;
}

} // namespace WavFile
