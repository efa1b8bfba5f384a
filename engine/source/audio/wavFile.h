// RIFF WAV files: the chunk walk shared by the whole-file loader and the WAV stream source.
#pragma once

#include "audio/alTypes.h"
#include "platform/types.h"

class Stream;

/// What the chunk walk found: the sample format and where the sample data lies.
struct WavInfo
{
  U16 formatTag = 0;
  U16 channels = 0;
  U32 samplesPerSecond = 0;
  U16 blockAlign = 0;
  U16 bitsPerSample = 0;
  /// AL_FORMAT_MONO8, AL_FORMAT_MONO16, AL_FORMAT_STEREO8 or AL_FORMAT_STEREO16.
  ALenum alFormat = 0;
  /// Bytes of one sample frame (channels x bytes per sample).
  U32 frameSize = 0;
  /// Stream position of the first sample byte, and the bytes of sample data the file really holds from there
  /// (the "data" chunk's stated size, cut at the end of the stream and down to whole sample frames).
  U32 dataStart = 0;
  U32 dataSize = 0;
};

namespace WavFile {

/// Walks the chunks from the stream's start to the "data" chunk that follows a PCM "fmt " chunk and leaves the
/// stream at its first sample byte. Chunks are walked as they come: "fmt " may be longer than 16 bytes, other
/// chunks ("LIST", "smpl", anything) come before or between them, odd sizes are padded. Fails, with a console
/// error naming `name`, for a file that is not a RIFF WAVE, has no PCM "fmt " before its "data", or whose
/// channels (1 or 2), sample size (8 or 16 bits) or rate are not ones this engine plays.
bool findSampleData(Stream& stream, const char* name, WavInfo& info);

/// Reads up to count bytes, stopping early at the end of the stream or a read error; returns the bytes read.
U32 readUpTo(Stream& stream, U32 count, void* destination);

} // namespace WavFile
