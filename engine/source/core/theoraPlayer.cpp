#include "core/theoraPlayer.h"

#include "audio/audio.h"
#include "audio/oggMixedStreamSource.h"
#include "audio/openALFunctionTable.h"
#include "console/console.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "platform/platformProcess.h"
#include "platform/profiler.h"
#include "platform/threads/semaphore.h"
#include "platform/threads/thread.h"
#include "platform/timeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

/// The longest single sleep of the worker; it looks at the clock again after each.
constexpr F64 MaxSleepMs = 3600.0 * 1000.0;
/// A picture whose time is this close counts as due (clock and picture times are computed differently).
constexpr F64 ClockTolerance = 1e-6;

/// A line for the debugger's output: the worker thread must not print through the console.
void debugLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debugLine(const char* format, ...)
{
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  Platform::outputDebugString(text);
}

AudioDescriptionRecord makeDefaultAudioDescription()
{
  AudioDescriptionRecord description;
  description.volume = 1.0f;
  description.isLooping = false;
  description.isStreaming = true;
  description.is3D = false;
  description.referenceDistance = 1.0f;
  description.maxDistance = 100.0f;
  description.coneInsideAngle = 360;
  description.coneOutsideAngle = 360;
  description.coneOutsideVolume = 1.0f;
  description.coneVector = Point3F(0.0f, 0.0f, 1.0f);
  description.environmentLevel = 0.0f;
  description.loopCount = -1;
  description.minLoopGap = 0;
  description.maxLoopGap = 0;
  description.type = 1;
  return description;
}

} // namespace

const AudioDescriptionRecord& TheoraTexture::getDefaultAudioDescription()
{
  static const AudioDescriptionRecord description = makeDefaultAudioDescription();
  return description;
}

TheoraTexture::TheoraTexture() = default;

TheoraTexture::~TheoraTexture()
{
  release();
}

// ---- Opening and releasing --------------------------------------------------------------------------------------

bool TheoraTexture::setFile(const char* fileName, bool startPlaying, const AudioDescriptionRecord* description)
{
  release();
  mFileName = fileName ? fileName : "";
  ResManager* resources = ResManager::get();
  mStream = resources && !mFileName.empty() ? resources->openStream(mFileName.c_str()) : nullptr;
  if (!mStream)
  {
    Con::errorf("TheoraTexture::setFile - Theora file '%s' not found.", mFileName.c_str());
    mFileName.clear();
    return false;
  }
  Con::printf("TheoraTexture - Loading file '%s'", mFileName.c_str());

  if (!mReader.open(mStream, mFileName.c_str()))
  {
    release();
    return false;
  }
  mFramesPerSecond = mReader.getFramesPerSecond();

  mHasAudio = mReader.hasAudio();
  if (mHasAudio)
  {
    mAudioDescription = description ? *description : getDefaultAudioDescription();
    mAudioHandle = alxCreateSource(&mAudioDescription, "oggMixedStream");
    if (!mAudioHandle)
    {
      Con::warnf("Could not alxCreateSource for oggMixedStream.");
      dropAudio();
    }
    else
    {
      bool found;
      {
        MutexGuard guard(alxGetStreamLock());
        found = findAudioStream() != nullptr;
      }
      if (!found)
      {
        Con::warnf("Could not find oggMixedStreamSource ptr.");
        dropAudio();
      }
    }
  }

  // The two frames: RGB bitmaps of the picture size, kept by clamped textures and uploaded again from them.
  const U32 width = mReader.getPictureWidth();
  const U32 height = mReader.getPictureHeight();
  for (TheoraFrameTexture& frame : mFrames)
  {
    GBitmap* bitmap = new GBitmap(width, height, false, GBitmap::RGB);
    if (!bitmap->getWritableBits())
    {
      delete bitmap;
      break;
    }
    std::memset(bitmap->getWritableBits(), 0, bitmap->getByteSize());
    frame.texture = TextureHandle(nullptr, bitmap, true); // the manager owns the bitmap from here on
    frame.bitmap = frame.texture.isNull() ? nullptr : bitmap;
    frame.ready = false;
  }
  if (!mFrames[0].bitmap || !mFrames[1].bitmap)
  {
    Con::errorf("TheoraTexture::setFile - Could not make the frame textures of '%s'.", mFileName.c_str());
    release();
    return false;
  }
  mTextureEventKey = TextureManager::registerEventCallback(&textureEvent, this);
  mClockBase = 0.0;
  mReady = true;

  if (startPlaying)
    play();
  return true;
}

void TheoraTexture::dropAudio()
{
  if (mAudioHandle)
    alxStop(mAudioHandle);
  mAudioHandle = NULL_AUDIOHANDLE;
  mReader.dropAudio();
  mHasAudio = false;
  mPendingBytes = 0;
}

void TheoraTexture::release()
{
  stop();
  dropAudio();
  mReader.close();
  if (mStream)
  {
    if (ResManager* resources = ResManager::get())
      resources->closeStream(mStream);
    mStream = nullptr;
  }
  if (mTextureEventKey >= 0)
  {
    TextureManager::unregisterEventCallback(mTextureEventKey);
    mTextureEventKey = -1;
  }
  if (mHoldingBackBitmap)
  {
    mBackBitmapMutex.unlock();
    mHoldingBackBitmap = false;
  }
  for (TheoraFrameTexture& frame : mFrames)
  {
    frame.texture.unlock();
    frame.bitmap = nullptr;
    frame.ready = false;
  }
  mFront = &mFrames[0];
  mBack = &mFrames[1];
  mFileName.clear();
  mFramesPerSecond = 0.0;
  mClockBase = 0.0;
  mReady = false;
}

// ---- Playing and stopping ---------------------------------------------------------------------------------------

bool TheoraTexture::play()
{
  if (!mReady)
    return false;
  if (mPlaying.load())
    return true;
  if (mThread)
  {
    // The last run ended by itself.
    mThread->join();
    delete mThread;
    mThread = nullptr;
    delete mWakeUp;
    mWakeUp = nullptr;
  }
  if (mHasAudio)
  {
    readyAudio();
    alxPlay(mAudioHandle);
  }
  // The clock goes on from where it stood: 0 for a new video.
  mClockBaseTick = Platform::getRealMilliseconds();
  mWakeUp = new Semaphore(0);
  mPlaying.store(true);
  mThread = new Thread(&playThreadEntry, this, false);
  mThread->start();
  return true;
}

void TheoraTexture::stop()
{
  if (mThread)
  {
    mPlaying.store(false);
    mThread->requestStop();
    mWakeUp->release();
    // A texture listener may stop the video in the middle of a re-upload, while this thread holds the back
    // bitmap: let it go, or the worker could not finish its frame.
    if (mHoldingBackBitmap)
    {
      mBackBitmapMutex.unlock();
      mHoldingBackBitmap = false;
    }
    mThread->join();
    delete mThread;
    mThread = nullptr;
    delete mWakeUp;
    mWakeUp = nullptr;
    // A later play goes on from here.
    mClockBase = currentTime();
    mClockBaseTick = Platform::getRealMilliseconds();
  }
  mPlaying.store(false);
  // The sound track stops with the pictures (what is queued would otherwise play on).
  dropAudio();
}

F32 TheoraTexture::getCurrentTime()
{
  return F32(currentTime());
}

TheoraFrameTexture* TheoraTexture::getTexture()
{
  MutexGuard guard(mFrameMutex);
  if (mFront->ready)
  {
    mFront->texture.refresh();
    mFront->ready = false;
  }
  return mFront;
}

// ---- The clock ----------------------------------------------------------------------------------------------------

OggMixedStreamSource* TheoraTexture::findAudioStream() const
{
  if (!mAudioHandle)
    return nullptr;
  return dynamic_cast<OggMixedStreamSource*>(alxFindStreamSource(mAudioHandle));
}

F64 TheoraTexture::currentTime()
{
  const U32 now = Platform::getRealMilliseconds();
  if (mHasAudio)
  {
    MutexGuard guard(alxGetStreamLock());
    OggMixedStreamSource* stream = findAudioStream();
    if (stream && stream->isPlaying())
    {
      mClockBase = stream->GetElapsedTime();
      mClockBaseTick = now;
      return mClockBase;
    }
    return mClockBase + F64(U32(now - mClockBaseTick)) * 0.001;
  }
  return mClockBase + F64(U32(now - mClockBaseTick)) * 0.001;
}

// ---- The worker thread --------------------------------------------------------------------------------------------

void TheoraTexture::playThreadEntry(void* argument)
{
  static_cast<TheoraTexture*>(argument)->playThread();
}

bool TheoraTexture::shouldRun() const
{
  return mPlaying.load() && !mThread->shouldStop();
}

void TheoraTexture::playThread()
{
  debugLine("Theora play thread #%u starts", Thread::getCurrentThreadId());
  bool videoPending = true;
  bool audioPending = mHasAudio;
  while (shouldRun())
  {
    if (audioPending)
      audioPending = readyAudio();
    F64 startTime = 0.0;
    bool picture = false;
    if (videoPending)
    {
      picture = readyVideo(startTime);
      videoPending = picture;
    }
    if (!videoPending && !audioPending)
      break;
    if (!picture)
    {
      // The pictures have ended before the sound: look after the sound track now and then.
      mWakeUp->acquire(true, S32(AudioFeedIntervalMs));
      continue;
    }
    convertFrame();
    if (!waitUntil(startTime, audioPending))
      break;
    MutexGuard guard(mFrameMutex);
    std::swap(mFront, mBack);
  }
  mPlaying.store(false);
  debugLine("Theora play thread #%u exits", Thread::getCurrentThreadId());
}

bool TheoraTexture::waitUntil(F64 time, bool& audioPending)
{
  // The clock is read again after every wake: a sound track that stalls holds the pictures back with it.
  for (;;)
  {
    if (!shouldRun())
      return false;
    const F64 remaining = time - currentTime();
    if (remaining <= ClockTolerance)
      return true;
    F64 sleepMs = std::min(std::ceil(remaining * 1000.0), MaxSleepMs);
    if (audioPending)
      sleepMs = std::min(sleepMs, F64(AudioFeedIntervalMs));
    mWakeUp->acquire(true, S32(std::max(sleepMs, 1.0)));
    if (audioPending && shouldRun())
      audioPending = readyAudio();
  }
}

bool TheoraTexture::readyVideo(F64& startTime)
{
  PROFILE_SCOPE(TheoraTexture_readyVideo);
  F64 start = 0.0, end = 0.0;
  while (shouldRun() && mReader.nextPicture(start, end))
  {
    if (currentTime() < end - ClockTolerance)
    {
      startTime = start;
      return true;
    }
    // Late: its time is over before it could be shown. Decoded (the next pictures build on it), not converted.
  }
  return false;
}

void TheoraTexture::convertFrame()
{
  MutexGuard guard(mBackBitmapMutex);
  TheoraFrameTexture* back = mBack;
  if (back->bitmap && mReader.convertPicture(*back->bitmap))
    back->ready = true;
}

bool TheoraTexture::readyAudio()
{
  PROFILE_SCOPE(TheoraTexture_readyAudio);
  const U32 channels = mReader.getChannels();
  if (channels == 0 || !mAudioHandle)
    return false;
  const U32 maxFrames = AudioBlockBytes / (channels * 2);
  mPendingSamples.resize(size_t(maxFrames) * channels);
  for (;;)
  {
    if (mPendingBytes == 0)
    {
      const U32 frames = mReader.readSamples(mPendingSamples.data(), maxFrames);
      if (frames == 0)
      {
        // Everything is queued: when the sound runs dry now it is over, not starved.
        {
          MutexGuard guard(alxGetStreamLock());
          if (OggMixedStreamSource* stream = findAudioStream())
            stream->setFeedEnded();
        }
        debugLine("[Theora] Audio stream at end");
        return false;
      }
      mPendingBytes = frames * channels * 2;
    }
    MutexGuard guard(alxGetStreamLock());
    OggMixedStreamSource* stream = findAudioStream();
    if (!stream)
      return false; // the sound layer has let the sound track go
    const ALuint buffer = stream->getFreeBuffer();
    if (!buffer)
      return true; // every buffer is queued and none has played yet
    gOpenAL.alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, mPendingSamples.data(),
                         ALsizei(mPendingBytes), ALsizei(mReader.getSampleRate()));
    stream->queueBuffer(buffer);
    mPendingBytes = 0;
  }
}

// ---- Texture events -----------------------------------------------------------------------------------------------

void TheoraTexture::textureEvent(U32 eventCode, void* userData)
{
  TheoraTexture* self = static_cast<TheoraTexture*>(userData);
  // While the texture manager uploads every kept bitmap again, the worker must not write the back one.
  if (eventCode == TextureEventResurrecting && !self->mHoldingBackBitmap)
  {
    self->mBackBitmapMutex.lock();
    self->mHoldingBackBitmap = true;
  }
  else if (eventCode == TextureEventResurrected && self->mHoldingBackBitmap)
  {
    self->mBackBitmapMutex.unlock();
    self->mHoldingBackBitmap = false;
  }
}
