// Ogg Vorbis decoding over the engine's streams, shared by the whole-file loader and the Vorbis stream source.
#pragma once

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/types.h"

class Stream;

namespace VorbisFile {

/// Opens a decoder over the stream (which must outlive it; ov_clear does not close it). Seeking is offered only
/// when the stream can position. Returns ov_open_callbacks' result: 0, or a negative OV_ code.
int open(OggVorbis_File& file, Stream& stream);

/// The text that follows "Could not open '%s' for streaming" for an ov_open result.
const char* openErrorSuffix(int result);

/// The decoding state of one file: the format of its first logical stream, which every later one must share.
struct Decoder
{
  OggVorbis_File* file = nullptr;
  int channels = 0;
  long rate = 0;
  /// Set once the end, a read error or a logical stream of another format was met.
  bool ended = false;
};

/// Fills the decoder's format from the first logical stream. False (with a console error naming `name`) when
/// the file is neither mono nor stereo or has no usable rate.
bool readFormat(Decoder& decoder, const char* name);

/// Decodes up to `bytes` (a multiple of 4096 is not needed) of 16-bit signed little-endian samples in calls of
/// at most 4096 bytes; holes in the data are stepped over. Returns the bytes decoded, fewer at the end.
U32 decode(Decoder& decoder, char* buffer, U32 bytes);

} // namespace VorbisFile
