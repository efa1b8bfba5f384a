/*
 * Streams a WAV file by cycling its samples through a queue of AL buffers on one source.
 * initStream opens the file, locates the samples and queues the first buffers without starting
 * playback; updateBuffers must then be called repeatedly to take back played buffers, refill them
 * through fill and queue them again. When the data ends, buffers drop out one by one until the
 * sound is finished. mRemaining and bEndOfData carry the read position from call to call, and
 * freeStream gives back the stream and the buffers on failure, restart and destruction.
 */
#include "audio/wavStreamSource.h"

#include "audio/openALFunctionTable.h"
#include "audio/wavFile.h"
#include "console/console.h"
#include "core/resManager.h"

namespace {

// Samples pass through one scratch block shared by every WAV stream (main thread only).
char sWavBuffer[WavStreamSource::BufferSize];

} // namespace

WavStreamSource::WavStreamSource(const char* filename) : AudioStreamSource(filename) {}

WavStreamSource::~WavStreamSource()
{
  freeStream();
}

bool WavStreamSource::rewind()
{
  // Seeks to the first sample byte, not the start of the file, so the headers are not played. On
  // failure the counters stay as they were.
  if (!mStream || !mStream->setPosition(mDataStart))
    return false;
  mRemaining = mTotalBytes;
  bEndOfData = false;
  return true;
}

U32 WavStreamSource::fill(char* data)
{
  U32 got = 0;
  // Stops endless wrapping when a rewind yields nothing. A looping file of 10000 bytes fills a
  // buffer with three full passes plus 2768 bytes, leaving mRemaining at 7232. With no data at
  // all, the second look at mRemaining finds the flag false and ends the loop.
  bool progressSinceRewind = true;
  while (got < BufferSize)
  {
    if (mRemaining == 0)
    {
      if (mDescription.isLooping && progressSinceRewind && rewind())
      {
        progressSinceRewind = false;
        continue;
      }
      bEndOfData = true;
      break;
    }
    const U32 want = BufferSize - got < mRemaining ? BufferSize - got : mRemaining;
    const U32 read = WavFile::readUpTo(*mStream, want, data + got);
    if (read < want)
    {
      // A read error: what came is kept, the rest of the data counts as gone.
      mRemaining = 0;
      got += read;
      if (!mDescription.isLooping)
        break;
      // Back at the top, a looping stream may rewind after the error, unless this short read
      // itself followed a rewind: the flag is still false then and the data ends.
      continue;
    }
    got += read;
    mRemaining -= read;
    progressSinceRewind = true;
  }
  // Flags the end in the same call that delivers the last bytes, so hasQueuedAll is true as soon
  // as that buffer is queued.
  if (!mDescription.isLooping && mRemaining == 0)
    bEndOfData = true;
  return got;
}

bool WavStreamSource::initStream()
{
  // Releasing first lets the same object be started again without leaking its earlier stream and
  // buffers.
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

  WavInfo info;
  if (!WavFile::findSampleData(*mStream, mFilename, info))
  {
    freeStream();
    return false;
  }
  mFormat = info.alFormat;
  mFrequency = ALsizei(info.samplesPerSecond);
  mTotalBytes = mRemaining = info.dataSize;
  mDataStart = info.dataStart;

  gOpenAL.alGetError();
  gOpenAL.alGenBuffers(NumBuffers, mBuffers);
  if (gOpenAL.alGetError() != AL_NO_ERROR)
  {
    // bBuffersAllocated is still false here, so freeStream will not try to delete these names.
    for (ALuint& buffer : mBuffers)
      buffer = 0;
    freeStream();
    return false;
  }
  bBuffersAllocated = true;

  U32 filled = 0;
  while (filled < NumBuffers && !bEndOfData)
  {
    U32 bytes = fill(sWavBuffer);
    // AL takes whole sample frames. Data and buffer sizes are multiples of the frame, so this
    // trims only after a read error: 1003 bytes at 4 per frame become 1000.
    bytes -= bytes % (info.frameSize ? info.frameSize : 1);
    if (bytes == 0)
      break;
    // alBufferData copies the samples, which is why one scratch block can serve all buffers and
    // streams.
    gOpenAL.alBufferData(mBuffers[filled], mFormat, sWavBuffer, ALsizei(bytes), mFrequency);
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
  // Looping is done by fill; AL's own looping would repeat the queue and keep its buffers from
  // being reported as processed.
  gOpenAL.alSourcei(mSource, AL_LOOPING, AL_FALSE);
  bReady = true;
  return true;
}

bool WavStreamSource::updateBuffers()
{
  if (!bReady)
    return false;
  // Covers looping being switched on after the data had ended: reading resumes from the first
  // sample.
  if (bEndOfData && mDescription.isLooping)
    rewind();

  gOpenAL.alGetError();
  ALint processed = 0;
  gOpenAL.alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
  while (processed > 0)
  {
    ALuint buffer = 0;
    gOpenAL.alSourceUnqueueBuffers(mSource, 1, &buffer);
    if (gOpenAL.alGetError() != AL_NO_ERROR)
      return false;
    --processed;
    U32 bytes = bEndOfData ? 0 : fill(sWavBuffer);
    // The WavInfo is gone by now, so the frame size is derived from the format: 4 for 16-bit
    // stereo, 1 for 8-bit mono, 2 for the other two.
    const U32 frame = mFormat == AL_FORMAT_STEREO16 ? 4u : (mFormat == AL_FORMAT_MONO8 ? 1u : 2u);
    bytes -= bytes % frame;
    if (bytes == 0)
    {
      // This buffer is not queued again. With 3 left, three such passes bring the count to 0 and
      // set bFinished; a false return after an AL error leaves bFinished alone.
      if (mDrainCount > 0)
        --mDrainCount;
      if (mDrainCount == 0)
      {
        bFinished = true;
        return false;
      }
      continue;
    }
    gOpenAL.alBufferData(buffer, mFormat, sWavBuffer, ALsizei(bytes), mFrequency);
    if (gOpenAL.alGetError() != AL_NO_ERROR)
      return false;
    gOpenAL.alSourceQueueBuffers(mSource, 1, &buffer);
    if (gOpenAL.alGetError() != AL_NO_ERROR)
      return false;
  }
  return true;
}

void WavStreamSource::freeStream()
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
    if (mSource)
    {
      // AL refuses to delete a buffer still attached to a source, so the source is stopped and
      // emptied first.
      gOpenAL.alSourceStop(mSource);
      gOpenAL.alSourcei(mSource, AL_BUFFER, 0);
    }
    if (mBuffers[0] != 0)
      gOpenAL.alDeleteBuffers(NumBuffers, mBuffers);
    // Drops any error left by the release, so that a later check does not take it for its own.
    gOpenAL.alGetError();
    for (ALuint& buffer : mBuffers)
      buffer = 0;
    bBuffersAllocated = false;
  }
  bReady = false;
}

F32 WavStreamSource::GetElapsedTime()
{
  Con::warnf("GetElapsedTime not implemented in WaveStreams yet");
  return -1.0f;
}

F32 WavStreamSource::GetTotalTime()
{
  Con::warnf("GetTotalTime not implemented in WaveStreams yet");
  return -1.0f;
}
