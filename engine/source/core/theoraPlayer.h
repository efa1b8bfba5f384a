// The video player: plays an Ogg Theora file, with its optional Vorbis sound track, into a texture.
//
// A worker thread of its own decodes the pictures, converts each from Y'CbCr to RGB into the back one of two
// frame bitmaps, waits until the picture's time has come and swaps the two frames under a mutex; the main thread
// uploads the front frame to its texture when it draws (getTexture). The sound track is decoded on the same
// thread and queued into an Ogg-mixed stream of the sound layer; while that plays, its position is the video's
// clock, otherwise the clock runs on the system tick count from where the sound left it.
//
// Threads: every public operation is for the main thread. The worker never calls the console, the texture
// manager or the resource manager; it reaches the sound layer only through the sound track's stream, found
// anew and fed under the sound layer's stream lock each time.
#pragma once

#include "audio/audioTypes.h"
#include "core/theoraStreamReader.h"
#include "dgl/gTexManager.h"
#include "platform/threads/mutex.h"
#include "platform/types.h"

#include <atomic>
#include <string>
#include <vector>

class GBitmap;
class OggMixedStreamSource;
class Semaphore;
class Stream;
class Thread;

/// One of the two frames of a video: its texture and the bitmap the texture keeps.
struct TheoraFrameTexture
{
  /// A new picture is in the bitmap and not yet uploaded.
  bool ready = false;
  TextureHandle texture;
  /// The texture's kept bitmap (owned by the texture manager).
  GBitmap* bitmap = nullptr;
};

class TheoraTexture
{
public:
  enum : U32
  {
    /// The most sound-track bytes handed to one AL buffer.
    AudioBlockBytes = 16384,
    /// While sound is fed, the longest sleep between two looks at the sound track and the clock.
    AudioFeedIntervalMs = 50,
  };

  TheoraTexture();
  ~TheoraTexture();
  TheoraTexture(const TheoraTexture&) = delete;
  TheoraTexture& operator=(const TheoraTexture&) = delete;

  /// Opens and prepares a video (releasing the previous one), and starts it when asked. The sound track plays
  /// with `description`, or with the video's default description (channel 1, streaming) when null.
  bool setFile(const char* fileName, bool startPlaying = false, const AudioDescriptionRecord* description = nullptr);
  /// Starts playback on the worker thread; true when it runs.
  bool play();
  /// Stops the worker thread, and the sound track with it.
  void stop();
  /// Seconds of playback: the sound track's position while it plays, otherwise the tick count.
  F32 getCurrentTime();
  /// The front frame, its texture brought up to date with the latest picture.
  TheoraFrameTexture* getTexture();

  /// Headers parsed and frame textures made.
  bool isReady() const { return mReady; }
  /// The worker thread runs (it stops by itself when the video and its sound have ended).
  bool isPlaying() const { return mPlaying.load(); }
  const char* getFileName() const { return mFileName.c_str(); }
  /// The video has a sound track that plays.
  bool hasAudio() const { return mHasAudio; }
  AudioHandle getAudioHandle() const { return mAudioHandle; }

  /// The sound description a video plays its sound track with when given none.
  static const AudioDescriptionRecord& getDefaultAudioDescription();

private:
  friend struct TheoraTextureTestAccess;

  /// Releases the video: thread, sound track, reader, file and frame textures.
  void release();
  /// Stops and forgets the sound track.
  void dropAudio();

  static void playThreadEntry(void* argument);
  void playThread();
  bool shouldRun() const;

  /// Decodes up to the next picture whose time has not passed; false at the end of the video.
  bool readyVideo(F64& startTime);
  /// Feeds the sound track while it has room; false when the sound track has ended or is gone.
  bool readyAudio();
  /// Converts the current picture into the back frame.
  void convertFrame();
  /// Sleeps until the clock reaches `time`, feeding the sound track meanwhile; false when stopped first.
  bool waitUntil(F64 time, bool& audioPending);
  F64 currentTime();

  /// The sound track's stream, or null when the sound layer has let it go. Call with the stream lock held.
  OggMixedStreamSource* findAudioStream() const;

  static void textureEvent(U32 eventCode, void* userData);

  // The worker thread and what it shares with the main thread.
  Thread* mThread = nullptr;
  Semaphore* mWakeUp = nullptr;
  Mutex mFrameMutex;
  /// Held by the worker while it writes the back bitmap, and by the main thread while the texture manager
  /// uploads every kept bitmap again after a display-device change.
  Mutex mBackBitmapMutex;
  bool mHoldingBackBitmap = false;
  S32 mTextureEventKey = -1;
  std::atomic<bool> mPlaying{false};

  // The file.
  std::string mFileName;
  Stream* mStream = nullptr;
  TheoraStreamReader mReader;
  bool mReady = false;
  F64 mFramesPerSecond = 0.0;

  // The sound track.
  bool mHasAudio = false;
  AudioHandle mAudioHandle = NULL_AUDIOHANDLE;
  AudioDescriptionRecord mAudioDescription;
  /// Decoded sound not yet handed to a buffer (the sound track had no free buffer when it was decoded).
  std::vector<S16> mPendingSamples;
  U32 mPendingBytes = 0;

  // The clock: seconds mClockBase at tick mClockBaseTick, counted on by the tick count; while the sound plays,
  // its position moves that base along. Written under the stream lock while there is sound.
  U32 mClockBaseTick = 0;
  F64 mClockBase = 0.0;

  TheoraFrameTexture mFrames[2];
  TheoraFrameTexture* mFront = &mFrames[0];
  TheoraFrameTexture* mBack = &mFrames[1];
};
