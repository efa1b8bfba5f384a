/*
 * Holds the AL buffers of a sound whose data comes from another thread, so the usual refill step
 * has nothing to do. After initStream has cleared the source and made the buffers, the feeder
 * repeats getFreeBuffer, fill, queueBuffer. Played buffers come back through getFreeBuffer, which
 * also adds their length to the elapsed time.
 */
#include "audio/oggMixedStreamSource.h"

#include "audio/openALFunctionTable.h"

OggMixedStreamSource::OggMixedStreamSource(const char* filename) : AudioStreamSource(filename) {}

OggMixedStreamSource::~OggMixedStreamSource()
{
  freeStream();
}

bool OggMixedStreamSource::initStream()
{
  freeStream();
  bReady = false;
  gOpenAL.alSourceStop(mSource);
  gOpenAL.alSourcei(mSource, AL_BUFFER, 0);
  gOpenAL.alGetError();
  gOpenAL.alGenBuffers(NumBuffers, mBuffers);
  if (gOpenAL.alGetError() != AL_NO_ERROR)
  {
    // bBuffersAllocated stays false, so getFreeBuffer hands out nothing.
    for (ALuint& buffer : mBuffers)
      buffer = 0;
    return false;
  }
  bBuffersAllocated = true;
  // A looping source would never report its queued buffers as played, and getFreeBuffer would run
  // dry.
  gOpenAL.alSourcei(mSource, AL_LOOPING, AL_FALSE);
  bReady = true;
  return true;
}

bool OggMixedStreamSource::updateBuffers()
{
  // The video player's decode thread feeds the queue.
  return true;
}

void OggMixedStreamSource::freeStream()
{
  if (!bBuffersAllocated)
    return;
  // OpenAL refuses to delete buffers still attached to a source.
  if (mSource)
  {
    gOpenAL.alSourceStop(mSource);
    gOpenAL.alSourcei(mSource, AL_BUFFER, 0);
  }
  gOpenAL.alDeleteBuffers(NumBuffers, mBuffers);
  gOpenAL.alGetError();
  for (U32 i = 0; i < NumBuffers; ++i)
  {
    mBuffers[i] = 0;
    mBufferUsed[i] = false;
  }
  bBuffersAllocated = false;
  bReady = false;
}

F32 OggMixedStreamSource::bufferSeconds(ALuint buffer)
{
  ALint size = 0, bits = 0, channels = 0, frequency = 0;
  gOpenAL.alGetBufferi(buffer, AL_SIZE, &size);
  gOpenAL.alGetBufferi(buffer, AL_BITS, &bits);
  gOpenAL.alGetBufferi(buffer, AL_CHANNELS, &channels);
  gOpenAL.alGetBufferi(buffer, AL_FREQUENCY, &frequency);
  // 16-bit stereo at 44100 Hz is 2 * 2 * 44100 = 176400 bytes a second, so 88200 bytes last 0.5 s.
  const F64 bytesPerSecond = F64(bits / 8) * F64(channels) * F64(frequency);
  return bytesPerSecond > 0.0 && size > 0 ? F32(F64(size) / bytesPerSecond) : 0.0f;
}

ALuint OggMixedStreamSource::getFreeBuffer()
{
  if (!bBuffersAllocated)
    return 0;
  for (U32 i = 0; i < NumBuffers; ++i)
    if (!mBufferUsed[i])
    {
      mBufferUsed[i] = true;
      return mBuffers[i];
    }
  ALint processed = 0;
  gOpenAL.alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
  if (processed <= 0)
    return 0;
  gOpenAL.alGetError();
  ALuint buffer = 0;
  gOpenAL.alSourceUnqueueBuffers(mSource, 1, &buffer);
  if (gOpenAL.alGetError() != AL_NO_ERROR || buffer == 0)
    return 0;
  // AL_SEC_OFFSET counts from the first buffer still queued, so a removed buffer's length must be
  // kept here or the elapsed time would jump back.
  mElapsedSeconds += bufferSeconds(buffer);
  return buffer;
}

bool OggMixedStreamSource::queueBuffer(ALuint buffer)
{
  if (!bBuffersAllocated || buffer == 0)
    return false;
  gOpenAL.alSourceQueueBuffers(mSource, 1, &buffer);
  mQueuedSeconds += bufferSeconds(buffer);
  return true;
}

bool OggMixedStreamSource::isPlaying()
{
  ALint state = AL_INITIAL;
  gOpenAL.alGetSourcei(mSource, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

F32 OggMixedStreamSource::GetElapsedTime()
{
  ALfloat offset = 0.0f;
  gOpenAL.alGetSourcef(mSource, AL_SEC_OFFSET, &offset);
  return mElapsedSeconds + offset;
}

F32 OggMixedStreamSource::GetTotalTime()
{
  return 1.0f;
}
