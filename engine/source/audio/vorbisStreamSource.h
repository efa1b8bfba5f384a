// A Vorbis file played through a ring of 16 AL buffers of at most 32 KB.
#pragma once

#include "audio/audioStreamSource.h"
#include "audio/vorbisFile.h"

class Stream;

class VorbisStreamSource : public AudioStreamSource
{
public:
  explicit VorbisStreamSource(const char* filename);
  ~VorbisStreamSource() override;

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

  /// How many buffers are queued and still to be counted down once the data has ended.
  U32 getDrainCount() const { return mDrainCount; }
  bool isEndOfData() const { return bEndOfData; }

private:
  /// Decodes the next buffer's worth into data: a looping stream wraps round to the start so that every buffer
  /// is full; otherwise the last buffer holds what is left. Sets the end-of-data flag when nothing is left.
  U32 fill(char* data);
  bool rewind();

  ALuint mBuffers[NumBuffers] = {};
  Stream* mStream = nullptr;
  bool bStreamOpen = false;
  ALenum mFormat = 0;
  ALsizei mFrequency = 0;
  U64 mTotalBytes = 0;
  U64 mRemaining = 0;
  U32 mDrainCount = 0;
  bool bEndOfData = false;
  bool bBuffersAllocated = false;
  bool bDecoderOpen = false;
  OggVorbis_File mFile;
  VorbisFile::Decoder mDecoder;
  F32 mTotalTime = 0.0f;
};
