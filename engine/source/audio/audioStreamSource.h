// Stream sources: a sound that is not decoded whole keeps a small ring of AL buffers queued on its source and
// refills the ones that have played. The sound layer creates them through create(), sets them up, refills them
// every update pass, culls and restarts them.
#pragma once

#include "audio/audioTypes.h"

class AudioSampleEnvironment;
class Mutex;

class AudioStreamSource
{
public:
  explicit AudioStreamSource(const char* filename);
  virtual ~AudioStreamSource() = default;
  AudioStreamSource(const AudioStreamSource&) = delete;
  AudioStreamSource& operator=(const AudioStreamSource&) = delete;

  /// Opens the data, makes the buffers, queues the first of them on mSource. False when nothing can play.
  virtual bool initStream() = 0;
  /// Refills and requeues the buffers that have played. False at the end of a non-looping stream or on an AL
  /// error.
  virtual bool updateBuffers() = 0;
  /// Releases the buffers and the data (the common part stays).
  virtual void freeStream() = 0;
  virtual F32 GetElapsedTime() = 0;
  virtual F32 GetTotalTime() = 0;

  /// Whether everything the stream will ever queue has been queued: its source stopping then means the sound
  /// is over, not that it ran dry.
  virtual bool hasQueuedAll() const = 0;

  /// The stream for a file name: "oggMixedStream" for a video's sound track, a ".ogg" or ".wav" file name for
  /// file streams; null for anything else.
  static AudioStreamSource* create(const char* filename);

  // The part the sound layer reads and writes.
  AudioHandle mHandle = NULL_AUDIOHANDLE;
  ALuint mSource = 0;
  AudioDescriptionRecord mDescription;
  AudioSampleEnvironment* mEnvironment = nullptr;
  Point3F mPosition;
  Point3F mDirection;
  F32 mPitch = 1.0f;
  F32 mScore = 0.0f;
  U32 mCullTime = 0;
  /// Set when a non-looping stream has played out.
  bool bFinished = false;
  /// Set by a successful initStream.
  bool bReady = false;
  /// The name the stream was created with (not owned).
  const char* mFilename;
};

/// The lock that keeps a worker thread feeding a stream (the video player's sound track) and the main thread's
/// sound layer (update pass, creation, culling, stopping) off the same stream and AL source at the same time.
/// Re-entrant; the sound layer takes it itself, a feeding thread takes it around each feed.
Mutex& alxGetStreamLock();
