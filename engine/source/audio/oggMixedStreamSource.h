// The sound track of a video: an empty ring of 128 AL buffers that the video player's decode thread fills.
// Every call on it, from either thread, is made while holding alxGetStreamLock().
#pragma once

#include "audio/audioStreamSource.h"

class OggMixedStreamSource : public AudioStreamSource
{
public:
  explicit OggMixedStreamSource(const char* filename);
  ~OggMixedStreamSource() override;

  bool initStream() override;
  bool updateBuffers() override;
  void freeStream() override;
  F32 GetElapsedTime() override;
  F32 GetTotalTime() override;
  bool hasQueuedAll() const override { return bFeedEnded; }

  enum : U32
  {
    NumBuffers = 128,
  };

  /// A buffer for the feeder to fill with alBufferData: each of the 128 once, in order, then one the source has
  /// played (unqueued here). 0 before initStream and while none has played yet.
  ALuint getFreeBuffer();
  /// Queues a filled buffer on the source.
  bool queueBuffer(ALuint buffer);
  bool isPlaying();
  /// The feeder has queued its last buffer: when the source runs dry now, the sound is over.
  void setFeedEnded() { bFeedEnded = true; }

private:
  /// Seconds of sound in an AL buffer.
  static F32 bufferSeconds(ALuint buffer);

  ALuint mBuffers[NumBuffers] = {};
  bool mBufferUsed[NumBuffers] = {};
  F32 mElapsedSeconds = 0.0f;
  F32 mQueuedSeconds = 0.0f;
  bool bBuffersAllocated = false;
  bool bFeedEnded = false;
};
