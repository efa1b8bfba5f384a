/*
 * Lets the vorbisfile library read from an engine Stream and turns the result into 16-bit PCM. A
 * caller opens the file, then runs readFormat, which accepts mono or stereo and stores the format,
 * then calls decode for each buffer to fill. decode compares each decoded chunk with that stored
 * format and sets ended when the sound is over, after which it returns 0 until readFormat clears
 * the flag.
 */
#include "audio/vorbisFile.h"

#include "console/console.h"
#include "core/stream.h"

namespace {

size_t readCallback(void* destination, size_t size, size_t count, void* source)
{
  Stream* stream = static_cast<Stream*>(source);
  if (!stream || size == 0 || count == 0)
    return 0;
  const U64 wanted = U64(size) * U64(count);
  const U32 position = stream->getPosition();
  const U32 total = stream->getStreamSize();
  // The request is limited to what is left: at position 900 of 1000, a wish for 4096 bytes reads
  // 100.
  U32 bytes = wanted > 0x7FFFFFFFu ? 0x7FFFFFFFu : U32(wanted);
  if (total >= position && bytes > total - position)
    bytes = total - position;
  if (bytes)
    stream->read(bytes, destination);
  // Whole items of what the position moved by; a failed read that moved nothing gives 0, which ends the file.
  const U32 after = stream->getPosition();
  return after > position ? size_t(after - position) / size : 0;
}

int seekCallback(void* source, ogg_int64_t offset, int whence)
{
  Stream* stream = static_cast<Stream*>(source);
  if (!stream)
    return -1;
  // 64 bits keep a negative or oversized sum intact for the range check below.
  S64 target;
  switch (whence)
  {
  case SEEK_SET:
    target = offset;
    break;
  case SEEK_CUR:
    target = S64(stream->getPosition()) + offset;
    break;
  case SEEK_END:
    target = S64(stream->getStreamSize()) + offset;
    break;
  default:
    return -1;
  }
  if (target < 0 || target > S64(stream->getStreamSize()))
    return -1;
  if (!stream->setPosition(U32(target)))
  {
    // Some streams refuse their own end as a position; the decoder only asks for it to learn the size.
    if (U32(target) != stream->getStreamSize())
      return -1;
  }
  return 0;
}

long tellCallback(void* source)
{
  Stream* stream = static_cast<Stream*>(source);
  return stream ? long(stream->getPosition()) : -1;
}

} // namespace

namespace VorbisFile {

int open(OggVorbis_File& file, Stream& stream)
{
  ov_callbacks callbacks;
  callbacks.read_func = &readCallback;
  // With no close callback the Stream stays the caller's, and it must outlive its use by the
  // decoder.
  callbacks.close_func = nullptr;
  if (stream.hasCapability(Stream::StreamPosition))
  {
    callbacks.seek_func = &seekCallback;
    callbacks.tell_func = &tellCallback;
  }
  else
  {
    // Null seek and tell make the library treat the data as unseekable.
    callbacks.seek_func = nullptr;
    callbacks.tell_func = nullptr;
  }
  return ov_open_callbacks(&stream, &file, nullptr, 0, callbacks);
}

const char* openErrorSuffix(int result)
{
  switch (result)
  {
  case OV_ENOTVORBIS:
    return "; not a Vorbis file";
  case OV_EVERSION:
    return "; bad version";
  case OV_EBADHEADER:
    return "; bad header";
  default:
    return "";
  }
}

bool readFormat(Decoder& decoder, const char* name)
{
  vorbis_info* info = ov_info(decoder.file, -1);
  if (!info)
  {
    Con::errorf("Vorbis file '%s' has no stream information.", name ? name : "");
    return false;
  }
  if (info->channels != 1 && info->channels != 2)
  {
    Con::errorf("Vorbis file '%s' has %d channels; only mono and stereo sounds are played.", name ? name : "",
                info->channels);
    return false;
  }
  if (info->rate <= 0 || info->rate > 0x7FFFFFFFL)
  {
    Con::errorf("Vorbis file '%s' has an invalid sample rate of %ld.", name ? name : "", info->rate);
    return false;
  }
  decoder.channels = info->channels;
  decoder.rate = info->rate;
  decoder.ended = false;
  return true;
}

U32 decode(Decoder& decoder, char* buffer, U32 bytes)
{
  U32 done = 0;
  while (!decoder.ended && done < bytes)
  {
    // Whole sample frames only: asked for less than one, the decoder would report the end.
    const U32 frame = U32(decoder.channels) * 2u;
    if (frame == 0)
    {
      decoder.ended = true;
      break;
    }
    // With 10 bytes left in stereo, a frame is 4 bytes, so 8 are asked for; the last 2 then round
    // down to 0 and the loop stops without marking the end.
    U32 want = bytes - done < 4096u ? bytes - done : 4096u;
    want -= want % frame;
    if (want == 0)
      break;
    int link = 0;
    const long got = ov_read(decoder.file, buffer + done, int(want), 0, 2, 1, &link);
    // A hole is a gap in the data, not the end, so decoding goes on after it.
    if (got == OV_HOLE)
      continue;
    if (got <= 0 || U64(got) > want)
    {
      decoder.ended = true;
      break;
    }
    // A chained file whose next part has another format would play as noise: it ends here.
    vorbis_info* info = ov_info(decoder.file, link);
    if (!info || info->channels != decoder.channels || info->rate != decoder.rate)
    {
      // done has not moved yet, so the chunk of the other format is left out of the count.
      decoder.ended = true;
      break;
    }
    done += U32(got);
  }
  return done;
}

} // namespace VorbisFile
