/*
 * Turns a sound file into an OpenAL buffer in two steps. AudioBuffer::find gets or registers an
 * instance with the resource manager without reading any samples; getALBuffer later opens the
 * file, picks a SoundFile decoder by the extension of the stored name and uploads the result. The
 * decoders hand over malloc'd memory, which getALBuffer frees after the upload. Live instances are
 * linked in one static list, so that releaseALBuffers can reach them when the device goes away.
 */
#include "audio/audioBuffer.h"

#include "audio/openALFunctionTable.h"
#include "console/console.h"
#include "audio/vorbisFile.h"
#include "audio/wavFile.h"
#include "core/frameAllocator.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

/// The create function of ".wav" and ".ogg": the resource manager never builds these itself.
ResourceInstance* constructAudioFile(Stream&)
{
  return nullptr;
}

// Case is ignored, so "BOOM.WAV" matches ".wav". The length test comes first because the
// subtraction would otherwise point before the start of a short text.
bool endsWith(const char* text, const char* suffix)
{
  const size_t length = std::strlen(text);
  const size_t suffixLength = std::strlen(suffix);
  return length >= suffixLength && strcasecmp(text + length - suffixLength, suffix) == 0;
}

/// The largest sound loaded whole: AL takes its size as a signed int.
constexpr U64 MaxDecodedBytes = 0x7FFFFFFFu;
/// What decoding reserves first; it doubles as the samples come.
constexpr U32 InitialDecodeBytes = 1u << 20;

} // namespace

namespace SoundFile {

bool decodeWav(Stream& stream, const char* name, DecodedSound& out)
{
  // Resetting first means a failed decode leaves data null, with nothing for the caller to free.
  out = DecodedSound();
  WavInfo info;
  if (!WavFile::findSampleData(stream, name, info))
    return false;
  if (info.dataSize == 0)
  {
    Con::errorf("WAV file '%s' holds no samples.", name ? name : "");
    return false;
  }
  U8* data = static_cast<U8*>(std::malloc(info.dataSize));
  if (!data)
    return false;
  U32 read = WavFile::readUpTo(stream, info.dataSize, data);
  // A cut file can end inside a frame. With 4-byte frames, 1003 bytes read become 1000, so the
  // buffer holds whole frames.
  read -= read % info.frameSize;
  if (read == 0)
  {
    std::free(data);
    return false;
  }
  out.format = info.alFormat;
  out.frequency = info.samplesPerSecond;
  out.size = read;
  out.data = data;
  return true;
}

bool decodeVorbis(Stream& stream, const char* name, DecodedSound& out)
{
  out = DecodedSound();
  OggVorbis_File file;
  const int opened = VorbisFile::open(file, stream);
  if (opened < 0)
  {
    Con::errorf("Could not open '%s' for decoding%s", name ? name : "", VorbisFile::openErrorSuffix(opened));
    return false;
  }
  // The decoder points at the local file, so its use must end before ov_clear below.
  VorbisFile::Decoder decoder;
  decoder.file = &file;
  bool ok = VorbisFile::readFormat(decoder, name);
  U64 size = 0;
  if (ok)
  {
    const ogg_int64_t samples = ov_pcm_total(&file, -1);
    if (samples < 0)
    {
      Con::errorf("Vorbis file '%s' has no known length.", name ? name : "");
      ok = false;
    }
    else
    {
      // Two bytes per sample and channel: 441000 stereo samples make 1764000 bytes. The product is
      // 64 bits wide, so a long file cannot wrap around and slip under the limit.
      size = U64(samples) * U64(decoder.channels) * 2u;
      if (size > MaxDecodedBytes)
      {
        Con::errorf("Vorbis file '%s' is too long to be loaded whole; stream it instead.", name ? name : "");
        ok = false;
      }
    }
  }
  // Memory follows what is really decoded, up to the stated length: a file may claim more than it holds.
  U8* data = nullptr;
  U32 decoded = 0;
  if (ok && size > 0)
  {
    U32 capacity = size < InitialDecodeBytes ? U32(size) : InitialDecodeBytes;
    data = static_cast<U8*>(std::malloc(capacity));
    while (data)
    {
      const U32 got = VorbisFile::decode(decoder, reinterpret_cast<char*>(data) + decoded, capacity - decoded);
      decoded += got;
      // Zero bytes ends the loop and keeps what came before, so a short file still gives a sound.
      if (got == 0 || decoded >= size)
        break;
      if (decoded == capacity)
      {
        // Doubles, but stops at the stated size: for 3000000 bytes the capacity goes 1048576,
        // 2097152, 3000000.
        const U64 grown = U64(capacity) * 2 < size ? U64(capacity) * 2 : size;
        U8* larger = static_cast<U8*>(std::realloc(data, size_t(grown)));
        // A failed realloc leaves the old block allocated, so it is freed here; the null pointer
        // then makes the whole decode fail.
        if (!larger)
        {
          std::free(data);
          data = nullptr;
          break;
        }
        data = larger;
        capacity = U32(grown);
      }
    }
  }
  ov_clear(&file);
  if (!ok || !data || decoded == 0)
  {
    std::free(data);
    return false;
  }
  out.format = decoder.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  out.frequency = U32(decoder.rate);
  out.size = decoded;
  out.data = data;
  return true;
}

} // namespace SoundFile

AudioBuffer* AudioBuffer::smBufferList = nullptr;

AudioBuffer::AudioBuffer(StringTableEntry filename) : mFilename(filename)
{
  // New buffers go in at the head. The head's mPrevBuffer stays null, which is how the destructor
  // knows to move smBufferList.
  mNextBuffer = smBufferList;
  if (smBufferList)
    smBufferList->mPrevBuffer = this;
  smBufferList = this;
}

AudioBuffer::~AudioBuffer()
{
  if (mALBuffer)
  {
    // AL holds an error until it is read. Reading before and after keeps older errors and those of
    // this delete away from later checks.
    gOpenAL.alGetError();
    gOpenAL.alDeleteBuffers(1, &mALBuffer);
    gOpenAL.alGetError();
  }
  if (mPrevBuffer)
    mPrevBuffer->mNextBuffer = mNextBuffer;
  else
    smBufferList = mNextBuffer;
  if (mNextBuffer)
    mNextBuffer->mPrevBuffer = mPrevBuffer;
}

void AudioBuffer::releaseALBuffers()
{
  for (AudioBuffer* buffer = smBufferList; buffer; buffer = buffer->mNextBuffer)
    if (buffer->mALBuffer)
    {
      gOpenAL.alGetError();
      gOpenAL.alDeleteBuffers(1, &buffer->mALBuffer);
      gOpenAL.alGetError();
      // Without the zero, the destructor would delete the same name again, when it may already
      // belong to another buffer.
      buffer->mALBuffer = 0;
    }
}

void AudioBuffer::registerExtensions()
{
  if (ResManager* manager = ResManager::get())
  {
    manager->registerExtension(".wav", &constructAudioFile);
    manager->registerExtension(".ogg", &constructAudioFile);
  }
}

Resource<AudioBuffer> AudioBuffer::find(const char* filename)
{
  ResManager* manager = ResManager::get();
  if (!manager || !filename || !*filename)
    return Resource<AudioBuffer>();

  Resource<AudioBuffer> buffer(manager->load(filename));
  if (buffer.isValid())
    return buffer;

  // The ".ogg" twin of a ".wav" name, in scratch memory.
  const U32 mark = FrameAllocator::getWaterMark();
  char* oggName = nullptr;
  if (endsWith(filename, ".wav"))
  {
    const size_t length = std::strlen(filename);
    oggName = static_cast<char*>(FrameAllocator::alloc(U32(length + 1)));
    std::memcpy(oggName, filename, length + 1);
    // Overwrites just the extension: "boom.wav" has length 8, so ".ogg" lands at offset 4 and the
    // copied terminator stays.
    std::memcpy(oggName + length - 4, ".ogg", 4);
    Resource<AudioBuffer> ogg(manager->load(oggName));
    if (ogg.isValid())
    {
      FrameAllocator::setWaterMark(mark);
      return ogg;
    }
  }

  // The buffer goes to the file found, under its full name (the player's folder's may stand in for the game's),
  // so that the lookup below loads that buffer; the buffer keeps the name it was asked for by.
  const char* asked = filename;
  ResourceObject* found = manager->find(filename);
  // The ".wav" file wins when both exist. For the twin, asked must change too, because getALBuffer
  // chooses the decoder by the stored name.
  if (!found && oggName && (found = manager->find(oggName)) != nullptr)
    asked = oggName;
  const char* chosen = found ? StringTable::insert(manager->buildPath(found->path, found->name), true) : nullptr;
  if (chosen)
  {
    // The name is interned because oggName lies in scratch memory that is given back below.
    AudioBuffer* instance = new AudioBuffer(StringTable::insert(asked));
    if (!manager->add(chosen, instance))
      delete instance;
    buffer = Resource<AudioBuffer>(manager->load(chosen));
  }
  FrameAllocator::setWaterMark(mark);
  return buffer;
}

ALuint AudioBuffer::getALBuffer()
{
  if (!gOpenAL.alcGetCurrentContext())
    return 0;

  gOpenAL.alGetError();
  // A name can die with its device, so it is checked with AL before reuse; a dead one is forgotten
  // and the file decoded anew.
  if (mALBuffer && gOpenAL.alIsBuffer(mALBuffer))
    return mALBuffer;
  mALBuffer = 0;

  ALuint name = 0;
  gOpenAL.alGenBuffers(1, &name);
  if (gOpenAL.alGetError() != AL_NO_ERROR || name == 0)
    return 0;

  ResManager* manager = ResManager::get();
  Stream* stream = manager && mSourceResource ? manager->openStream(mSourceResource) : nullptr;
  DecodedSound sound;
  bool decoded = false;
  if (stream)
  {
    if (endsWith(mFilename, ".wav"))
      decoded = SoundFile::decodeWav(*stream, mFilename, sound);
    else if (endsWith(mFilename, ".ogg"))
      decoded = SoundFile::decodeVorbis(*stream, mFilename, sound);
    manager->closeStream(stream);
  }
  if (decoded)
  {
    // AL copies the samples during this call, so they can be freed right after it.
    gOpenAL.alBufferData(name, sound.format, sound.data, ALsizei(sound.size), ALsizei(sound.frequency));
    std::free(sound.data);
    if (gOpenAL.alGetError() == AL_NO_ERROR)
    {
      mALBuffer = name;
      return mALBuffer;
    }
  }
  // Reached when opening, decoding or uploading failed. mALBuffer is still 0, so the next call
  // tries again.
  gOpenAL.alDeleteBuffers(1, &name);
  gOpenAL.alGetError();
  return 0;
}
