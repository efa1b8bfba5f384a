#include "audio/vorbisStreamSource.h"

#include "audio/openALFunctionTable.h"
#include "console/console.h"
#include "core/resManager.h"

namespace {

// Decoded data passes through one scratch block for first fills and one for refills, shared by every Vorbis
// stream: streams are only touched by the main thread.
char sFirstFillBuffer[VorbisStreamSource::BufferSize];
char sRefillBuffer[VorbisStreamSource::BufferSize];

constexpr U64 UnknownLength = ~U64(0);

} // namespace

VorbisStreamSource::VorbisStreamSource(const char* filename) : AudioStreamSource(filename) {}

VorbisStreamSource::~VorbisStreamSource()
{
  freeStream();
}

bool VorbisStreamSource::rewind()
{
  if (!bDecoderOpen || ov_pcm_seek(&mFile, 0) != 0)
    return false;
  mRemaining = mTotalBytes;
  mDecoder.ended = false;
  bEndOfData = false;
  return true;
}

U32 VorbisStreamSource::fill(char* data)
{
  U32 got = 0;
  bool progressSinceRewind = true;
  while (got < BufferSize)
  {
    if (mRemaining == 0 || mDecoder.ended)
    {
      // A looping stream carries on from the start in the same buffer, so that the ring never holds a short
      // or empty buffer at the loop point; a file with nothing to decode stops the wrap.
      if (mDescription.isLooping && progressSinceRewind && rewind())
      {
        progressSinceRewind = false;
        continue;
      }
      bEndOfData = true;
      break;
    }
    U64 want = BufferSize - got;
    if (want > mRemaining)
      want = mRemaining;
    const U32 decoded = VorbisFile::decode(mDecoder, data + got, U32(want));
    if (decoded == 0)
    {
      mDecoder.ended = true;
      continue;
    }
    got += decoded;
    if (mRemaining != UnknownLength)
      mRemaining -= decoded;
    progressSinceRewind = true;
  }
  if (!mDescription.isLooping && (mRemaining == 0 || mDecoder.ended))
    bEndOfData = true;
  return got;
}

bool VorbisStreamSource::initStream()
{
  freeStream();
  bEndOfData = false;
  bFinished = false;
  bReady = false;
  gOpenAL.alSourceStop(mSource);
  gOpenAL.alSourcei(mSource, AL_BUFFER, 0);

  ResManager* manager = ResManager::get();
  mStream = manager ? manager->openStream(mFilename) : nullptr;
  if (!mStream)
    return false;
  bStreamOpen = true;

  const int opened = VorbisFile::open(mFile, *mStream);
  if (opened < 0)
  {
    Con::errorf("Could not open '%s' for streaming%s", mFilename, VorbisFile::openErrorSuffix(opened));
    freeStream();
    return false;
  }
  bDecoderOpen = true;
  mDecoder = VorbisFile::Decoder();
  mDecoder.file = &mFile;
  if (!VorbisFile::readFormat(mDecoder, mFilename))
  {
    freeStream();
    return false;
  }
  mFrequency = ALsizei(mDecoder.rate);
  mFormat = mDecoder.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  const ogg_int64_t samples = ov_pcm_total(&mFile, -1);
  // Without a known length (an unseekable stream) the decoder alone tells where the data ends.
  mTotalBytes = samples >= 0 ? U64(samples) * U64(mDecoder.channels) * 2u : UnknownLength;
  mRemaining = mTotalBytes;
  const double seconds = ov_time_total(&mFile, -1);
  mTotalTime = seconds > 0.0 ? F32(seconds) : 0.0f;

  gOpenAL.alGetError();
  gOpenAL.alGenBuffers(NumBuffers, mBuffers);
  if (gOpenAL.alGetError() != AL_NO_ERROR)
  {
    for (ALuint& buffer : mBuffers)
      buffer = 0;
    freeStream();
    return false;
  }
  bBuffersAllocated = true;

  // Only buffers that received data are queued: AL refuses a queue that holds a buffer never filled.
  U32 filled = 0;
  while (filled < NumBuffers && !bEndOfData)
  {
    const U32 bytes = fill(sFirstFillBuffer);
    if (bytes == 0)
      break;
    gOpenAL.alBufferData(mBuffers[filled], mFormat, sFirstFillBuffer, ALsizei(bytes), mFrequency);
    if (gOpenAL.alGetError() != AL_NO_ERROR)
    {
      freeStream();
      return false;
    }
    ++filled;
  }
  if (filled == 0)
  {
    freeStream();
    return false;
  }
  gOpenAL.alSourceQueueBuffers(mSource, ALsizei(filled), mBuffers);
  if (gOpenAL.alGetError() != AL_NO_ERROR)
  {
    freeStream();
    return false;
  }
  mDrainCount = filled;
  // The stream loops by itself.
  gOpenAL.alSourcei(mSource, AL_LOOPING, AL_FALSE);
  bReady = true;
  return true;
}

bool VorbisStreamSource::updateBuffers()
{
  if (!bReady)
    return false;
  if (bEndOfData && mDescription.isLooping)
    rewind();

  gOpenAL.alGetError();
  ALint state = AL_INITIAL;
  gOpenAL.alGetSourcei(mSource, AL_SOURCE_STATE, &state);
  // A source that ran dry before the end of the data plays on once its buffers are refilled: played again at
  // once, it would repeat what it had already played. One that stopped at the end is only counted down.
  const bool ranDry = state == AL_STOPPED && !hasQueuedAll();

  ALint processed = 0;
  gOpenAL.alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
  while (processed > 0)
  {
    ALuint buffer = 0;
    gOpenAL.alSourceUnqueueBuffers(mSource, 1, &buffer);
    if (gOpenAL.alGetError() != AL_NO_ERROR)
      return false;
    --processed;
    const U32 bytes = bEndOfData ? 0 : fill(sRefillBuffer);
    if (bytes == 0)
    {
      // Nothing more to queue: this buffer leaves the ring, and the sound has played out with the last one.
      if (mDrainCount > 0)
        --mDrainCount;
      if (mDrainCount == 0)
      {
        bFinished = true;
        return false;
      }
      continue;
    }
    gOpenAL.alBufferData(buffer, mFormat, sRefillBuffer, ALsizei(bytes), mFrequency);
    if (gOpenAL.alGetError() != AL_NO_ERROR)
      return false;
    gOpenAL.alSourceQueueBuffers(mSource, 1, &buffer);
    if (gOpenAL.alGetError() != AL_NO_ERROR)
      return false;
  }
  if (ranDry)
    gOpenAL.alSourcePlay(mSource);
  return true;
}

void VorbisStreamSource::freeStream()
{
  bStreamOpen = false;
  if (mStream)
  {
    if (ResManager* manager = ResManager::get())
      manager->closeStream(mStream);
    mStream = nullptr;
  }
  if (bBuffersAllocated)
  {
    // Queued buffers cannot be deleted: the source lets go of them first.
    if (mSource)
    {
      gOpenAL.alSourceStop(mSource);
      gOpenAL.alSourcei(mSource, AL_BUFFER, 0);
    }
    if (mBuffers[0] != 0)
      gOpenAL.alDeleteBuffers(NumBuffers, mBuffers);
    gOpenAL.alGetError();
    for (ALuint& buffer : mBuffers)
      buffer = 0;
    bBuffersAllocated = false;
  }
  if (bDecoderOpen)
  {
    ov_clear(&mFile);
    bDecoderOpen = false;
  }
  mDecoder = VorbisFile::Decoder();
  bReady = false;
}

F32 VorbisStreamSource::GetElapsedTime()
{
  if (bDecoderOpen)
  {
    const double seconds = ov_time_tell(&mFile);
    return seconds >= 0.0 ? F32(seconds) : 0.0f;
  }
  return bFinished ? mTotalTime : 0.0f;
}

F32 VorbisStreamSource::GetTotalTime()
{
  if (bDecoderOpen)
  {
    const double seconds = ov_time_total(&mFile, -1);
    return seconds >= 0.0 ? F32(seconds) : -1.0f;
  }
  return mTotalTime;
}
