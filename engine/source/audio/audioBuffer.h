// AudioBuffer: the decoded samples of one sound file in one OpenAL buffer, shared through the resource manager
// by every profile and source that names the file.
#pragma once

#include "audio/alTypes.h"
#include "core/resManager.h"
#include "core/stringTable.h"

class Stream;

class AudioBuffer : public ResourceInstance
{
public:
  explicit AudioBuffer(StringTableEntry filename);
  ~AudioBuffer() override;

  /// The buffer of a sound file: loaded when the resource manager has it already, otherwise created for the
  /// file and added. A ".wav" name that is not there falls back to the ".ogg" file of the same name. The
  /// handle is empty when neither file exists.
  static Resource<AudioBuffer> find(const char* filename);

  /// The AL buffer, created and filled from the file on the first call. 0 without a current OpenAL context or
  /// when the file cannot be decoded.
  ALuint getALBuffer();

  StringTableEntry getFilename() const { return mFilename; }

  /// Tells the resource manager about ".wav" and ".ogg" files, with a create function that builds nothing:
  /// the manager knows the files, and find() builds their instances.
  static void registerExtensions();

  /// Deletes the AL buffer of every AudioBuffer (the device is going away); each makes a new one when next
  /// asked.
  static void releaseALBuffers();

private:
  StringTableEntry mFilename;
  ALuint mALBuffer = 0;
  /// Every live AudioBuffer, for releaseALBuffers.
  AudioBuffer* mNextBuffer = nullptr;
  AudioBuffer* mPrevBuffer = nullptr;
  static AudioBuffer* smBufferList;
};

/// The decoded samples of a whole sound file (the loader behind AudioBuffer, usable without OpenAL).
struct DecodedSound
{
  ALenum format = 0;
  U32 frequency = 0;
  U32 size = 0;
  U8* data = nullptr; ///< malloc'd; the caller frees it
};

namespace SoundFile {
/// Decodes a RIFF WAV file. A file cut short gives the samples it holds.
bool decodeWav(Stream& stream, const char* name, DecodedSound& out);
/// Decodes an Ogg Vorbis file to 16-bit samples. Only the samples really decoded count.
bool decodeVorbis(Stream& stream, const char* name, DecodedSound& out);
} // namespace SoundFile
