#include "audio/audioStreamSource.h"

#include "audio/oggMixedStreamSource.h"
#include "audio/vorbisStreamSource.h"
#include "audio/wavStreamSource.h"
#include "core/stringTable.h"
#include "platform/threads/mutex.h"

#include <cstring>
#include <strings.h>

AudioStreamSource::AudioStreamSource(const char* filename)
    : mDirection(0.0f, 1.0f, 0.0f), mFilename(filename)
{
  // The description starts all zero; the sound layer copies the real one in.
  mDescription.volume = 0.0f;
  mDescription.referenceDistance = 0.0f;
  mDescription.maxDistance = 0.0f;
  mDescription.coneInsideAngle = 0;
  mDescription.coneOutsideAngle = 0;
  mDescription.coneOutsideVolume = 0.0f;
  mDescription.coneVector = Point3F(0.0f, 0.0f, 0.0f);
  mDescription.loopCount = 0;
}

AudioStreamSource* AudioStreamSource::create(const char* filename)
{
  if (!filename)
    return nullptr;
  // The name is kept for the stream's life, which may outlast the caller's text.
  StringTableEntry name = StringTable::insert(filename, true);
  if (strcasecmp(name, "oggMixedStream") == 0)
    return new OggMixedStreamSource(name);
  const size_t length = std::strlen(name);
  if (length < 4)
    return nullptr;
  if (strcasecmp(name + length - 4, ".ogg") == 0)
    return new VorbisStreamSource(name);
  if (strcasecmp(name + length - 4, ".wav") == 0)
    return new WavStreamSource(name);
  return nullptr;
}

Mutex& alxGetStreamLock()
{
  static Mutex lock;
  return lock;
}
