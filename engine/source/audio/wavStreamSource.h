// A WAV file played through a ring of 16 AL buffers of at most 32 KB.
#pragma once

#include "audio/audioStreamSource.h"

class Stream;

class WavStreamSource : public AudioStreamSource
{
public:
  explicit WavStreamSource(const char* filename);
  ~WavStreamSource() override;

  bool initStream() override;
  bool updateBuffers() override;
  void freeStream() override;
  F32 GetElapsedTime() override;
  F32 GetTotalTime() override;
  bool hasQueuedAll() const override { return bEndOfData && !mDescription.isLooping; }

  enum : U32
  {
    NumBuffers = 16,
    BufferSize = 32768,
  };

  U32 getDrainCount() const { return mDrainCount; }
  bool isEndOfData() const { return bEndOfData; }

private:
  /// Reads the next buffer's worth, wrapping round for a looping stream; see VorbisStreamSource::fill.
  U32 fill(char* data);
  bool rewind();

  ALuint mBuffers[NumBuffers] = {};
  Stream* mStream = nullptr;
  bool bStreamOpen = false;
  ALenum mFormat = 0;
  ALsizei mFrequency = 0;
  U32 mTotalBytes = 0;
  U32 mRemaining = 0;
  U32 mDataStart = 0;
  U32 mDrainCount = 0;
  bool bEndOfData = false;
  bool bBuffersAllocated = false;
};
