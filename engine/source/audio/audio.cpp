/*
 * Plays buffered and streamed sounds on a limited number of OpenAL sources and shares these out by
 * loudness. A handle names a sound through its identity bits, by which slots, looping records and
 * streams are matched, while its flag bits tell its kind and whether it has been started. A louder
 * sound may take the source of a quieter one; loops and streams keep a record from which the
 * update pass can bring them back, whereas a one-shot ends there. OpenALInit must succeed before
 * sounds can be created, and alxUpdate must run regularly to free, score and restart. One
 * re-entrant lock covers creating, playing, stopping and updating.
 */
#include "audio/audio.h"

#include "audio/audioBuffer.h"
#include "audio/audioDataBlock.h"
#include "audio/openALFunctionTable.h"
#include "console/console.h"
#include "math/mMatrix.h"
#include "platform/platformLibrary.h"
#include "platform/threads/mutex.h"
#include "platform/timeManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace AudioHandleBits;

/// Gain handed to OpenAL for a linear volume: entry i serves volumes in [i/128, (i+1)/128).
const F32 sGainCurve[128] = {
  0.0f,   0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.01f,  0.011f, 0.012f, 0.013f, 0.014f, 0.015f, 0.016f,
  0.02f,  0.021f, 0.022f, 0.023f, 0.024f, 0.025f, 0.03f,  0.031f, 0.032f, 0.033f, 0.034f, 0.04f,  0.041f,
  0.042f, 0.043f, 0.044f, 0.05f,  0.051f, 0.052f, 0.053f, 0.054f, 0.06f,  0.061f, 0.062f, 0.063f, 0.064f,
  0.07f,  0.071f, 0.072f, 0.073f, 0.08f,  0.081f, 0.082f, 0.083f, 0.084f, 0.09f,  0.091f, 0.092f, 0.093f,
  0.094f, 0.1f,   0.101f, 0.102f, 0.103f, 0.11f,  0.111f, 0.112f, 0.113f, 0.12f,  0.121f, 0.122f, 0.123f,
  0.124f, 0.13f,  0.131f, 0.132f, 0.14f,  0.141f, 0.142f, 0.143f, 0.15f,  0.151f, 0.152f, 0.16f,  0.161f,
  0.162f, 0.17f,  0.171f, 0.172f, 0.18f,  0.181f, 0.19f,  0.191f, 0.192f, 0.2f,   0.201f, 0.21f,  0.211f,
  0.22f,  0.221f, 0.23f,  0.231f, 0.24f,  0.25f,  0.251f, 0.26f,  0.27f,  0.271f, 0.28f,  0.29f,  0.3f,
  0.301f, 0.31f,  0.32f,  0.33f,  0.34f,  0.35f,  0.36f,  0.37f,  0.38f,  0.39f,  0.4f,   0.41f,  0.43f,
  0.5f,   0.6f,   0.65f,  0.7f,   0.75f,  0.8f,   0.85f,  0.9f,   0.95f,  0.97f,  0.99f,
};

constexpr F32 MasterGain = 1.0f;
/// Sounds at or below this gain get no source (one-shots are refused outright).
constexpr F32 MinAudibleGain = 0.05f;
/// Culled sounds become candidates for a restart above this score, and this long after their cull.
constexpr F32 MinRestartScore = 0.1f;
// The comparisons are strict, so a restart comes 500 ms after the cull at the earliest.
constexpr U32 RestartDelayMs = 499;

/// NaN counts as 0 everywhere a gain, distance or position enters the layer.
F32 finite(F32 value)
{
  // Only NaN is replaced; infinities pass through unchanged.
  return std::isnan(value) ? 0.0f : value;
}

F32 clampUnit(F32 value)
{
  // NaN has to go first: both comparisons below are false for it, so it would be returned as it
  // is.
  value = finite(value);
  return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// What is kept of a looping sound until it is stopped, on a source or off it, so that another
// source can be set up from it. A live record is in sLoopingList; a stopped one waits in
// sLoopingPool for reuse and is deleted at shutdown.
struct LoopingRecord
{
  AudioHandle handle = NULL_AUDIOHANDLE;
  Resource<AudioBuffer> buffer;
  // A copy for this sound alone: alxSourcef and alxSourcei change it without touching the
  // description it was created from.
  AudioDescriptionRecord description;
  AudioSampleEnvironment* environment = nullptr;
  Point3F position;
  Point3F direction = Point3F(0.0f, 1.0f, 0.0f);
  F32 pitch = 1.0f;
  // Set at creation and refreshed by scoreSources while the sound is culled.
  F32 score = 0.0f;
  // Stays 0 for a sound parked before it was ever played, which puts the restart delay in the
  // past, so that alxPlay can start it at once.
  U32 cullTime = 0;

  void reset()
  {
    handle = NULL_AUDIOHANDLE;
    buffer.unlock();
    description = AudioDescriptionRecord();
    environment = nullptr;
    position = Point3F();
    direction = Point3F(0.0f, 1.0f, 0.0f);
    pitch = 1.0f;
    score = 0.0f;
    cullTime = 0;
  }
};

// One OpenAL source and the sound that holds it. The source name stays the same from OpenALInit to
// OpenALShutdown. A null handle alone marks the slot as free; score, volume and channel may still
// be those of the last sound.
struct SourceSlot
{
  ALuint source = 0;
  AudioHandle handle = NULL_AUDIOHANDLE; ///< keeps bits 28 and 29
  F32 score = 0.0f;
  // The sound's own linear volume, before the channel volume and the gain curve are applied.
  F32 volume = 0.0f;
  S32 channel = 0;
  AudioSampleEnvironment* environment = nullptr;
  Resource<AudioBuffer> buffer;
};

// Driver state.
ALCdevice* sDevice = nullptr;
ALCcontext* sContext = nullptr;
// Slots from 0 to sSourceCount - 1 have a real source. The driver may grant fewer than
// MaxAudioSources, and the slots above are then never given out.
U32 sSourceCount = 0;
SourceSlot sSlots[MaxAudioSources];
F32 sChannelVolume[NumAudioChannels] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                         1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                         1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
U32 sHandleCounter = 0;
AlxDeviceOpener sDeviceOpener = nullptr;
const char* sLibraryName = nullptr;

// Sounds that outlive their source. Records and streams in the culled lists are also in the main lists.
std::vector<LoopingRecord*> sLoopingList;
// Loops that have been played, or asked to play, and wait for a source; the update pass restarts
// them without further calls.
std::vector<LoopingRecord*> sCulledLoops;
// Loops without a source that alxPlay has not been called for. restartLoopingSounds does not look
// here, so they stay silent until alxPlay moves them to sCulledLoops.
std::vector<LoopingRecord*> sUnplayedCulledLoops;
std::vector<LoopingRecord*> sLoopingPool;
std::vector<AudioStreamSource*> sStreamList;
std::vector<AudioStreamSource*> sCulledStreams;
// Split as the loops are: a stream that loses its source before alxPlay waits here, out of reach
// of restartStreams.
std::vector<AudioStreamSource*> sUnplayedCulledStreams;

U32 now()
{
  return Platform::getRealMilliseconds();
}

// Compares identities alone, because flags such as Culled change in the slot, the record and the
// stream while the caller still holds the handle it was given at creation.
bool sameSound(AudioHandle a, AudioHandle b)
{
  return (a & Identity) == (b & Identity);
}

/// Removes an element by moving the last one into its place (order is not kept). False when absent.
template <class T>
bool removeFrom(std::vector<T*>& list, T* item)
{
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == item)
    {
      list[i] = list.back();
      list.pop_back();
      return true;
    }
  return false;
}

template <class T>
bool contains(const std::vector<T*>& list, const T* item)
{
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Counts within the identity bits and skips 0 when the counter wraps, because a one-shot's handle
// carries no kind flag and would then read as no sound at all.
AudioHandle nextHandle()
{
  sHandleCounter = (sHandleCounter + 1) & Identity;
  if (sHandleCounter == 0)
    sHandleCounter = 1;
  return sHandleCounter;
}

// Returns -1 for a null handle and for a sound without a source at the moment; the latter may
// still live on as a record or a stream.
S32 findSlot(AudioHandle handle)
{
  if (!handle)
    return -1;
  for (U32 i = 0; i < sSourceCount; ++i)
    if (sSlots[i].handle && sameSound(sSlots[i].handle, handle))
      return S32(i);
  return -1;
}

S32 findFreeSlot()
{
  for (U32 i = 0; i < sSourceCount; ++i)
    if (!sSlots[i].handle)
      return S32(i);
  return -1;
}

// Searches the main list, which holds the culled loops as well, so a loop is found whether or not
// it has a source.
LoopingRecord* findLoopingRecord(AudioHandle handle)
{
  if (!handle)
    return nullptr;
  for (LoopingRecord* record : sLoopingList)
    if (sameSound(record->handle, handle))
      return record;
  return nullptr;
}

AudioStreamSource* findStream(AudioHandle handle)
{
  if (!handle)
    return nullptr;
  for (AudioStreamSource* stream : sStreamList)
    if (sameSound(stream->mHandle, handle))
      return stream;
  return nullptr;
}

// A pooled record was reset on its way in, so both paths return one in its default state.
LoopingRecord* takeLoopingRecord()
{
  if (sLoopingPool.empty())
    return new LoopingRecord;
  LoopingRecord* record = sLoopingPool.back();
  sLoopingPool.pop_back();
  return record;
}

// The record must be out of the live lists before this call: its handle is cleared here, and the
// next loop to be created may get the same object.
void poolLoopingRecord(LoopingRecord* record)
{
  record->reset();
  sLoopingPool.push_back(record);
}

// Takes the translation (m[3], m[7], m[11]) as the position and the second column (m[1], m[5],
// m[9]) as the direction, so y is the forward axis. Without a transform both outputs keep the
// values the caller gave them.
void readTransform(const MatrixF* transform, Point3F& position, Point3F& direction)
{
  if (!transform)
    return;
  position.set(finite(transform->m[3]), finite(transform->m[7]), finite(transform->m[11]));
  direction.set(finite(transform->m[1]), finite(transform->m[5]), finite(transform->m[9]));
}

Point3F listenerPosition()
{
  ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
  gOpenAL.alGetListener3f(AL_POSITION, &x, &y, &z);
  return Point3F(finite(x), finite(y), finite(z));
}

F32 distance(const Point3F& a, const Point3F& b)
{
  return finite((a - b).len());
}

// Falls in a straight line from 1 at the reference distance to 0 at the maximum. With reference 10
// and maximum 50, a sound 20 away gets 1 - 10 / 40 = 0.75.
F32 distanceAttenuation(const Point3F& position, const AudioDescriptionRecord& description)
{
  const F32 d = distance(listenerPosition(), position);
  const F32 reference = finite(description.referenceDistance);
  const F32 maximum = finite(description.maxDistance);
  // With the maximum tested first, the division below is reached only when reference <= d <
  // maximum, so its divisor is positive.
  if (d >= maximum)
    return 0.0f;
  if (d < reference)
    return 1.0f;
  return 1.0f - (d - reference) / (maximum - reference);
}

/// The score of a sound that is not on a source, from its cached description and position.
F32 cachedScore(const AudioDescriptionRecord& description, const Point3F& position, const Point3F& listener)
{
  F32 score = finite(description.volume);
  if (description.is3D)
  {
    // Example: volume 0.8, reference 10, maximum 50 and distance 30 give 0.8 * 20 / 40 = 0.4,
    // before the channel volume.
    const F32 d = distance(listener, position);
    const F32 reference = finite(description.referenceDistance);
    const F32 maximum = finite(description.maxDistance);
    if (d >= maximum)
      score = 0.0f;
    else if (d > reference)
      score *= (maximum - d) / (maximum - reference);
  }
  // A negative type turns into a huge unsigned number and so scores 0, like any other channel out
  // of range.
  const U32 channel = U32(description.type);
  return channel < NumAudioChannels ? score * sChannelVolume[channel] : 0.0f;
}

// The volumes are multiplied while still linear and go through the curve once: volume 0.5 on a
// channel at 1 reads entry 64 and gives 0.123.
F32 slotGain(const SourceSlot& slot)
{
  const U32 channel = U32(slot.channel) < NumAudioChannels ? U32(slot.channel) : 0;
  return alxLinearToGain(sChannelVolume[channel] * slot.volume * MasterGain);
}

void setSourcePosition(ALuint source, const Point3F& position)
{
  const ALfloat values[3] = {position.x, position.y, position.z};
  gOpenAL.alSourcefv(source, AL_POSITION, values);
}

// Loads buffer, gain, pitch, cone and distances into a slot's source without starting it; starting
// is left to alxPlay. The pitch goes back to 1 because a source keeps the settings of its last
// sound.
void setupBufferedSource(U32 slot, AudioBuffer* buffer, const AudioDescriptionRecord& description,
                         const MatrixF* transform)
{
  const ALuint source = sSlots[slot].source;
  gOpenAL.alSourcei(source, AL_BUFFER, ALint(buffer ? buffer->getALBuffer() : 0));
  gOpenAL.alSourcef(source, AL_GAIN,
                    alxLinearToGain(sChannelVolume[U32(description.type) % NumAudioChannels] *
                                    finite(description.volume) * MasterGain));
  gOpenAL.alSourcei(source, AL_LOOPING, description.isLooping ? AL_TRUE : AL_FALSE);
  gOpenAL.alSourcef(source, AL_PITCH, 1.0f);
  gOpenAL.alSourcei(source, AL_CONE_INNER_ANGLE, description.coneInsideAngle);
  gOpenAL.alSourcei(source, AL_CONE_OUTER_ANGLE, description.coneOutsideAngle);
  gOpenAL.alSourcef(source, AL_CONE_OUTER_GAIN, finite(description.coneOutsideVolume));
  // The transform decides here, not is3D: a 3D sound created without one also takes the relative
  // branch.
  if (transform)
  {
    Point3F position, direction;
    readTransform(transform, position, direction);
    gOpenAL.alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    setSourcePosition(source, position);
    const ALfloat cone[3] = {description.coneVector.x, description.coneVector.y, description.coneVector.z};
    gOpenAL.alSourcefv(source, AL_DIRECTION, cone);
  }
  else
  {
    // The position now counts from the listener, so the distance stays 1 wherever the listener
    // goes. scoreSources and updateDistanceGains recognise such sources by this flag and leave
    // distance out.
    gOpenAL.alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    setSourcePosition(source, Point3F(0.0f, 0.0f, 1.0f));
  }
  gOpenAL.alSourcef(source, AL_REFERENCE_DISTANCE, finite(description.referenceDistance));
  gOpenAL.alSourcef(source, AL_MAX_DISTANCE, finite(description.maxDistance));
}

// stream->mSource must already name the slot's source, since the settings below are written to it.
// Unlike a buffered sound, a stream is placed in the world whenever its description is 3D, with or
// without a transform.
void setupStreamSource(AudioStreamSource* stream)
{
  stream->initStream();
  const AudioDescriptionRecord& description = stream->mDescription;
  const ALuint source = stream->mSource;
  gOpenAL.alSourcef(source, AL_GAIN,
                    alxLinearToGain(sChannelVolume[U32(description.type) % NumAudioChannels] *
                                    finite(description.volume) * MasterGain));
  gOpenAL.alSourcef(source, AL_PITCH, 1.0f);
  gOpenAL.alSourcei(source, AL_CONE_INNER_ANGLE, description.coneInsideAngle);
  gOpenAL.alSourcei(source, AL_CONE_OUTER_ANGLE, description.coneOutsideAngle);
  gOpenAL.alSourcef(source, AL_CONE_OUTER_GAIN, finite(description.coneOutsideVolume));
  if (description.is3D)
  {
    gOpenAL.alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    setSourcePosition(source, stream->mPosition);
    const ALfloat cone[3] = {description.coneVector.x, description.coneVector.y, description.coneVector.z};
    gOpenAL.alSourcefv(source, AL_DIRECTION, cone);
  }
  else
  {
    stream->mPosition.set(0.0f, 0.0f, 1.0f);
    gOpenAL.alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    setSourcePosition(source, stream->mPosition);
  }
  gOpenAL.alSourcef(source, AL_REFERENCE_DISTANCE, finite(description.referenceDistance));
  gOpenAL.alSourcef(source, AL_MAX_DISTANCE, finite(description.maxDistance));
}

/// Takes a stream off its source: its buffers and file are released and it forgets the source, which may go to
/// another sound from now on.
void releaseStreamSource(AudioStreamSource* stream)
{
  stream->freeStream();
  stream->mSource = 0;
}

/// Frees a slot: the source stops and lets go of its buffer.
void clearSlot(SourceSlot& slot, bool stop)
{
  if (stop)
    gOpenAL.alSourceStop(slot.source);
  // OpenAL refuses a buffer change on a source that is playing or paused, so a caller may pass
  // stop as false only for a source that has ended or never started.
  gOpenAL.alSourcei(slot.source, AL_BUFFER, 0);
  slot.handle = NULL_AUDIOHANDLE;
  slot.environment = nullptr;
  slot.buffer.unlock();
}

/// Stops the quietest sound whose score is below gain and returns its slot, or -1.
S32 cullSource(F32 gain)
{
  gOpenAL.alGetError();
  S32 victim = -1;
  // Only strictly lower scores qualify, so sounds of equal loudness do not push each other out in
  // turn. For a gain of 0.4 and scores 0.5, 0.2 and 0.3 the slot scored 0.2 goes. The scores are
  // as fresh as the last scoreSources run.
  for (U32 i = 0; i < sSourceCount; ++i)
    if (sSlots[i].handle && sSlots[i].score < gain && (victim < 0 || sSlots[i].score < sSlots[victim].score))
      victim = S32(i);
  if (victim < 0)
    return -1;

  SourceSlot& slot = sSlots[victim];
  const AudioHandle handle = slot.handle;
  if (LoopingRecord* record = findLoopingRecord(handle))
  {
    // Culled on a sound that still holds a source means created but not yet played, so it must go
    // on waiting for alxPlay and not restart by itself.
    if (handle & Culled)
    {
      if (!contains(sUnplayedCulledLoops, record))
        sUnplayedCulledLoops.push_back(record);
    }
    else
    {
      record->handle |= Culled;
      record->cullTime = now();
      sCulledLoops.push_back(record);
    }
  }
  if (AudioStreamSource* stream = findStream(handle))
  {
    if (handle & Culled)
    {
      if (!contains(sUnplayedCulledStreams, stream))
        sUnplayedCulledStreams.push_back(stream);
    }
    else
    {
      stream->mHandle |= Culled;
      stream->mCullTime = now();
      sCulledStreams.push_back(stream);
    }
    releaseStreamSource(stream);
  }
  // A one-shot has neither record nor stream, so this ends it for good and its handle matches
  // nothing afterwards.
  clearSlot(slot, true);
  return victim;
}

// Rates a sound by channel volume times its own volume, faded by distance. That is the same scale
// as the gain in alxCreateSource, which is why cullSource can compare the two. skipRestartLists is
// for a caller that only needs a victim among the slots.
void scoreSources(bool skipRestartLists)
{
  const Point3F listener = listenerPosition();
  for (U32 i = 0; i < MaxAudioSources; ++i)
  {
    SourceSlot& slot = sSlots[i];
    if (i >= sSourceCount || !slot.handle)
    {
      slot.score = 0.0f;
      continue;
    }
    F32 score = sChannelVolume[U32(slot.channel) % NumAudioChannels] * slot.volume;
    ALint relative = AL_FALSE;
    // Relation, position and distances are read back from the source, so changes made through
    // alxSource3f and alxSourcef count without separate bookkeeping.
    gOpenAL.alGetSourcei(slot.source, AL_SOURCE_RELATIVE, &relative);
    if (!relative)
    {
      ALfloat position[3] = {0.0f, 0.0f, 0.0f};
      gOpenAL.alGetSourcefv(slot.source, AL_POSITION, position);
      const F32 x = position[0], y = position[1], z = position[2];
      ALfloat reference = 0.0f, maximum = 1.0f;
      gOpenAL.alGetSourcef(slot.source, AL_REFERENCE_DISTANCE, &reference);
      gOpenAL.alGetSourcef(slot.source, AL_MAX_DISTANCE, &maximum);
      reference = finite(reference);
      maximum = finite(maximum);
      const F32 d = distance(listener, Point3F(finite(x), finite(y), finite(z)));
      if (d >= maximum)
        score = 0.0f;
      else if (d > reference)
        score *= (maximum - d) / (maximum - reference);
    }
    slot.score = finite(score);
  }
  if (skipRestartLists)
    return;
  const U32 time = now();
  for (LoopingRecord* record : sLoopingList)
    if (record->handle & Culled)
      record->score = cachedScore(record->description, record->position, listener);
  // The subtraction is unsigned, so the elapsed time stays right when the millisecond counter
  // wraps.
  for (AudioStreamSource* stream : sStreamList)
    if ((stream->mHandle & Culled) && time - stream->mCullTime > RestartDelayMs)
      stream->mScore = cachedScore(stream->mDescription, stream->mPosition, listener);
}

// Gives sources to waiting loops, loudest first. It walks a separate candidate list because
// sCulledLoops changes on the way: restarted loops leave it, and loops pushed out by cullSource
// join it.
void restartLoopingSounds()
{
  const U32 time = now();
  std::vector<LoopingRecord*> candidates;
  for (LoopingRecord* record : sCulledLoops)
    if (record->score > MinRestartScore && time - record->cullTime > RestartDelayMs)
      candidates.push_back(record);
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const LoopingRecord* a, const LoopingRecord* b) { return a->score > b->score; });

  for (LoopingRecord* record : candidates)
  {
    // Culling for an earlier candidate may have stopped this one's list entry; it is still in the list.
    if (!contains(sCulledLoops, record))
      continue;
    S32 slot = findFreeSlot();
    if (slot < 0)
      slot = cullSource(record->score);
    // The candidates come in falling order of score, so when this one finds nothing quieter to
    // push out, none after it can.
    if (slot < 0)
      break;
    if (!record->buffer.isValid())
    {
      // Its file is gone: the sound cannot come back.
      removeFrom(sCulledLoops, record);
      removeFrom(sLoopingList, record);
      poolLoopingRecord(record);
      continue;
    }
    removeFrom(sCulledLoops, record);
    SourceSlot& target = sSlots[slot];
    target.handle = record->handle;
    target.buffer = record->buffer;
    target.score = record->score;
    target.volume = record->description.volume;
    target.channel = record->description.type;
    target.environment = record->environment;
    gOpenAL.alGetError();
    // The setup needs only the position from the transform, as the cone axis comes from the
    // description; the rotation can therefore stay identity.
    MatrixF transform(true);
    transform.m[3] = record->position.x;
    transform.m[7] = record->position.y;
    transform.m[11] = record->position.z;
    setupBufferedSource(U32(slot), record->buffer, record->description,
                        record->description.is3D ? &transform : nullptr);
    // The handle copied into the slot still carries Culled, and that flag is what makes alxPlay
    // start the source and clear it in slot and record.
    alxPlay(record->handle);
  }
}

// Does for streams what restartLoopingSounds does for loops. cullSource may take the source of a
// loop here as well as that of a stream, since both compete for the same slots.
void restartStreams()
{
  const U32 time = now();
  std::vector<AudioStreamSource*> candidates;
  for (AudioStreamSource* stream : sCulledStreams)
    if (stream->mScore > MinRestartScore && time - stream->mCullTime > RestartDelayMs)
      candidates.push_back(stream);
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const AudioStreamSource* a, const AudioStreamSource* b) { return a->mScore > b->mScore; });

  for (AudioStreamSource* stream : candidates)
  {
    if (!contains(sCulledStreams, stream))
      continue;
    S32 slot = findFreeSlot();
    if (slot < 0)
      slot = cullSource(stream->mScore);
    if (slot < 0)
      break;
    removeFrom(sCulledStreams, stream);
    SourceSlot& target = sSlots[slot];
    // Assigned before the setup, which writes to stream->mSource; releaseStreamSource had set it
    // to 0 when the stream was culled.
    stream->mSource = target.source;
    setupStreamSource(stream);
    target.handle = stream->mHandle;
    target.score = stream->mScore;
    target.volume = stream->mDescription.volume;
    target.channel = stream->mDescription.type;
    target.environment = stream->mEnvironment;
    gOpenAL.alGetError();
    alxPlay(stream->mHandle);
  }
}

// Silences positioned sounds beyond their maximum distance and gives those that came back their
// normal gain. OpenAL's inverse distance model, chosen in OpenALInit, fades with distance but
// never reaches zero by itself.
void updateDistanceGains()
{
  const Point3F listener = listenerPosition();
  for (U32 i = 0; i < sSourceCount; ++i)
  {
    SourceSlot& slot = sSlots[i];
    if (!slot.handle)
      continue;
    ALint relative = AL_FALSE;
    gOpenAL.alGetSourcei(slot.source, AL_SOURCE_RELATIVE, &relative);
    if (relative)
      continue;
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    ALfloat maximum = 0.0f;
    gOpenAL.alGetSourcefv(slot.source, AL_POSITION, position);
    const F32 x = position[0], y = position[1], z = position[2];
    gOpenAL.alGetSourcef(slot.source, AL_MAX_DISTANCE, &maximum);
    const F32 d = distance(listener, Point3F(finite(x), finite(y), finite(z)));
    gOpenAL.alSourcef(slot.source, AL_GAIN, d > finite(maximum) ? 0.0f : slotGain(slot));
  }
}

// Frees the slots of sounds that are no longer playing. A stream that has not been started is
// passed over. A buffered sound has no such exemption: a one-shot must be played before the next
// pass, or its slot goes and its handle matches nothing.
void releaseStoppedSources()
{
  for (U32 i = 0; i < sSourceCount; ++i)
  {
    SourceSlot& slot = sSlots[i];
    const AudioHandle handle = slot.handle;
    if (!handle || (handle & StreamNotStarted))
      continue;
    ALint state = AL_INITIAL;
    gOpenAL.alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
      continue;

    if (AudioStreamSource* stream = findStream(handle))
    {
      // The stream must not go on driving a source that is about to be someone else's. One that ran dry
      // before its end (a long stall) is culled and starts again later; one that has played out, or never got
      // going, is detached: it keeps its record, inert, until it is stopped.
      const bool playedOut = stream->hasQueuedAll() || !stream->bReady;
      // Set in both cases, because updateStreams feeds only streams without this flag. A stream
      // that has played out is kept off sCulledStreams, so restartStreams never picks it up.
      stream->mHandle |= Culled;
      if (!playedOut)
      {
        stream->mCullTime = now();
        sCulledStreams.push_back(stream);
      }
      else
        stream->bFinished = true;
      releaseStreamSource(stream);
      clearSlot(slot, false);
      continue;
    }

    if (LoopingRecord* record = findLoopingRecord(handle))
    {
      // No Culled flag in the slot means that the loop had been played, so it joins those that
      // restart on their own. Slot and record carry their flags separately, hence the second test,
      // which prevents a double entry.
      if (!(handle & Culled))
      {
        if (!(record->handle & Culled))
        {
          record->handle |= Culled;
          sCulledLoops.push_back(record);
        }
      }
      else if (!contains(sUnplayedCulledLoops, record) && !contains(sCulledLoops, record))
      {
        // Created but never played: it waits for its alxPlay instead of being lost with its source.
        sUnplayedCulledLoops.push_back(record);
      }
    }
    clearSlot(slot, false);
  }
}

void updateStreams()
{
  for (size_t i = 0; i < sStreamList.size(); ++i)
  {
    AudioStreamSource* stream = sStreamList[i];
    // Culled marks streams without a source as well as those created but not played; neither is
    // fed with data.
    if (!(stream->mHandle & Culled))
      stream->updateBuffers();
  }
  restartStreams();
}

} // namespace

//---------------------------------------------------------------------------------------------------------------
// Gains

F32 alxLinearToGain(F32 linear)
{
  linear = finite(linear);
  if (linear <= 0.0f)
    return 0.0f;
  if (linear >= 1.0f)
    return 1.0f;
  // The value lies strictly between 0 and 1 here, so the product stays below 128: 0.5 gives entry
  // 64, a gain of 0.123.
  const S32 index = S32(linear * 128.0f);
  return sGainCurve[index < 0 ? 0 : (index > 127 ? 127 : index)];
}

// Inverts the curve by binary search and returns the step whose entry equals the gain or is the
// last one below it. A gain of 0.5 visits entries 64, 96, 112, 120, 116, 118 and 117, matches
// there and returns 117 / 128, about 0.914.
F32 alxGainToLinear(F32 gain)
{
  gain = finite(gain);
  if (gain <= 0.0f)
    return 0.0f;
  if (gain >= 1.0f)
    return 1.0f;
  // high starts one past the table but is never read, as the midpoint stays below it. The search
  // ends when low and high are neighbours and the midpoint no longer moves.
  S32 low = 0, high = 128, i = 64;
  for (;;)
  {
    if (gain == sGainCurve[i])
      break;
    if (gain > sGainCurve[i])
      low = i;
    else
      high = i;
    const S32 next = low + (high - low) / 2;
    if (next == i)
      break;
    i = next;
  }
  return F32(i) / 128.0f;
}

//---------------------------------------------------------------------------------------------------------------
// Creation and playing

AudioHandle alxCreateSource(const AudioProfile* profile, const MatrixF* transform)
{
  if (!profile)
    return NULL_AUDIOHANDLE;
  return alxCreateSource(profile->mDescriptionObject.getObject(), profile->mFilename, transform,
                         profile->mSampleEnvironment.getObject());
}

AudioHandle alxCreateSource(AudioDescription* description, const char* filename, const MatrixF* transform,
                            AudioSampleEnvironment* environment)
{
  if (!description)
    return NULL_AUDIOHANDLE;
  return alxCreateSource(description->getDescription(), filename, transform, environment);
}

// The creation path the other overloads lead to. It ends in one of three ways: a null handle, a
// sound set up on a source, or a loop parked without one. Nothing is heard until alxPlay.
AudioHandle alxCreateSource(const AudioDescriptionRecord* description, const char* filename,
                            const MatrixF* transform, AudioSampleEnvironment* environment)
{
  if (!sContext || !description || !filename || !*filename)
    return NULL_AUDIOHANDLE;
  MutexGuard guard(alxGetStreamLock());

  F32 gain = finite(description->volume);
  if (transform && description->is3D)
  {
    Point3F position, direction;
    readTransform(transform, position, direction);
    gain *= distanceAttenuation(position, *description);
  }
  // Checked before sChannelVolume is indexed; a negative type becomes a huge unsigned number and
  // is refused too.
  const U32 channel = U32(description->type);
  if (channel >= NumAudioChannels)
    return NULL_AUDIOHANDLE;
  // A one-shot that cannot be heard now is refused, since there is no record to bring it back
  // later. Loops and streams are exempt from these two tests.
  const bool persistent = description->isLooping || description->isStreaming;
  if (!persistent && sChannelVolume[channel] == 0.0f)
    return NULL_AUDIOHANDLE;
  gain *= sChannelVolume[channel];
  if (!persistent && gain <= MinAudibleGain)
    return NULL_AUDIOHANDLE;

  S32 slot = -1;
  if (gain > MinAudibleGain)
  {
    slot = findFreeSlot();
    if (slot < 0)
    {
      // cullSource compares stored scores, which may date from the last update, so they are
      // refreshed first. The waiting loops and streams play no part in the choice of a victim.
      scoreSources(true);
      slot = cullSource(gain);
    }
  }

  Point3F position, direction(0.0f, 1.0f, 0.0f);
  readTransform(transform, position, direction);

  if (slot < 0)
  {
    // Only buffered loops can be parked; a stream, looping or not, needs a source at creation.
    if (!description->isLooping || description->isStreaming)
      return NULL_AUDIOHANDLE;
    // A looping sound too quiet for a source now is parked and starts once it can be heard.
    Resource<AudioBuffer> buffer = AudioBuffer::find(filename);
    if (!buffer.isValid() || !buffer->getALBuffer())
      return NULL_AUDIOHANDLE;
    LoopingRecord* record = takeLoopingRecord();
    // Culled without a slot sends alxPlay to its list branch, which moves the record from the
    // unplayed list to the waiting one.
    record->handle = nextHandle() | Looping | Culled;
    record->buffer = buffer;
    record->description = *description;
    record->score = gain;
    record->environment = environment;
    record->position = position;
    record->direction = direction;
    sLoopingList.push_back(record);
    sUnplayedCulledLoops.push_back(record);
    // Internal flags are masked off the caller's copy. Visible has to include Looping and
    // Streaming, because alxPlay, findCached and alxFindStreamSource test them on the handle they
    // are given.
    return record->handle & Visible;
  }

  SourceSlot& target = sSlots[slot];
  gOpenAL.alGetError();
  Resource<AudioBuffer> buffer;
  // The buffer is fetched before the slot gets a handle, so a failure here simply leaves the slot
  // free.
  if (!description->isStreaming)
  {
    buffer = AudioBuffer::find(filename);
    // A file that cannot be decoded gets no source either: it would only play silence.
    if (!buffer.isValid() || !buffer->getALBuffer())
      return NULL_AUDIOHANDLE;
  }

  // On a sound with a source Culled means not yet played; alxPlay starts the source only while it
  // finds the flag.
  target.handle = nextHandle() | Culled;
  target.channel = description->type;
  target.buffer = buffer;
  target.score = gain;
  target.environment = environment;
  target.volume = finite(description->volume);

  if (!description->isStreaming)
    setupBufferedSource(U32(slot), buffer, *description, description->is3D ? transform : nullptr);

  if (description->isLooping && !description->isStreaming)
  {
    target.handle |= Looping;
    LoopingRecord* record = takeLoopingRecord();
    // Copied after Looping has been added, so slot and record begin with identical flags.
    record->handle = target.handle;
    record->buffer = buffer;
    record->description = *description;
    record->score = gain;
    record->environment = environment;
    record->position = position;
    record->direction = direction;
    sLoopingList.push_back(record);
  }

  if (description->isStreaming)
  {
    // StreamNotStarted keeps releaseStoppedSources from taking the source away while the stream
    // waits for alxPlay.
    target.handle |= Streaming | StreamNotStarted;
    AudioStreamSource* stream = AudioStreamSource::create(filename);
    if (!stream)
    {
      // The slot was already marked as taken above, so it has to be given back by hand.
      target.environment = nullptr;
      target.handle = NULL_AUDIOHANDLE;
      target.buffer.unlock();
      return NULL_AUDIOHANDLE;
    }
    stream->mHandle = target.handle;
    stream->mSource = target.source;
    stream->mDescription = *description;
    stream->mScore = gain;
    stream->mEnvironment = environment;
    stream->mPosition = position;
    stream->mDirection = direction;
    setupStreamSource(stream);
    sStreamList.push_back(stream);
  }
  return target.handle & Visible;
}

AudioHandle alxPlay(AudioHandle handle)
{
  if (!handle)
    return NULL_AUDIOHANDLE;
  MutexGuard guard(alxGetStreamLock());
  const S32 slot = findSlot(handle);
  if (slot >= 0)
  {
    SourceSlot& target = sSlots[slot];
    // A sound already playing has lost the flag, so a second alxPlay returns its handle without
    // starting the sound from the beginning.
    if (target.handle & Culled)
    {
      // Slot, record and stream hold their own copies of the handle, and the flags must go from
      // all of them: a record still marked Culled would be treated as waiting while it plays.
      target.handle &= ~(Culled | StreamNotStarted);
      if (LoopingRecord* record = findLoopingRecord(handle))
        record->handle &= ~(Culled | StreamNotStarted);
      if (AudioStreamSource* stream = findStream(handle))
        stream->mHandle &= ~(Culled | StreamNotStarted);
      gOpenAL.alSourcePlay(target.source);
    }
    return handle & Visible;
  }

  // Without a source only a waiting loop or stream can still be played; an ended one-shot falls
  // through to the null handle.
  if (handle & Looping)
  {
    if (LoopingRecord* record = findLoopingRecord(handle))
    {
      if (removeFrom(sUnplayedCulledLoops, record))
      {
        // The move is what allows the loop to restart. It starts at once if its score and a source
        // permit, otherwise in a later update; the handle is returned either way, so a non-null
        // result does not mean that the sound can be heard.
        sCulledLoops.push_back(record);
        restartLoopingSounds();
        return handle & Visible;
      }
      if (contains(sCulledLoops, record))
      {
        restartLoopingSounds();
        return handle & Visible;
      }
    }
  }
  else if (handle & Streaming)
  {
    if (AudioStreamSource* stream = findStream(handle))
    {
      if (removeFrom(sUnplayedCulledStreams, stream))
      {
        sCulledStreams.push_back(stream);
        restartStreams();
        return handle & Visible;
      }
      if (contains(sCulledStreams, stream))
      {
        restartStreams();
        return handle & Visible;
      }
    }
  }
  return NULL_AUDIOHANDLE;
}

AudioHandle alxPlay(const AudioProfile* profile, const MatrixF* transform)
{
  if (!profile)
    return NULL_AUDIOHANDLE;
  const AudioHandle handle = alxCreateSource(profile, transform);
  return handle ? alxPlay(handle) : NULL_AUDIOHANDLE;
}

void alxStop(AudioHandle handle)
{
  if (!handle)
    return;
  MutexGuard guard(alxGetStreamLock());
  const S32 slot = findSlot(handle);
  // A source whose sound is still marked Culled was never started and needs no stop.
  if (slot >= 0)
    clearSlot(sSlots[slot], !(sSlots[slot].handle & Culled));

  if (LoopingRecord* record = findLoopingRecord(handle))
  {
    // A culled loop is in one waiting list or the other, or in neither if it was created but still
    // holds its source; failed removals do no harm.
    if (record->handle & Culled)
    {
      if (!removeFrom(sUnplayedCulledLoops, record))
        removeFrom(sCulledLoops, record);
    }
    removeFrom(sLoopingList, record);
    poolLoopingRecord(record);
  }

  if (AudioStreamSource* stream = findStream(handle))
  {
    if (stream->mHandle & Culled)
    {
      if (!removeFrom(sUnplayedCulledStreams, stream))
        removeFrom(sCulledStreams, stream);
    }
    stream->freeStream();
    removeFrom(sStreamList, stream);
    // Streams are owned through sStreamList, so a pointer from alxFindStreamSource must not be
    // used after the sound has been stopped.
    delete stream;
  }
}

void alxStopAll()
{
  // alxStop takes the same lock again, so the lock has to be re-entrant. alxUpdate relies on this
  // too, through the alxPlay calls of the restarts.
  MutexGuard guard(alxGetStreamLock());
  for (S32 i = S32(sSourceCount) - 1; i >= 0; --i)
    if (sSlots[i].handle)
      alxStop(sSlots[i].handle);
  // Each call takes one record out of the list, which is what ends the loop; a record without a
  // handle in this list would keep it running forever.
  while (!sLoopingList.empty())
    alxStop(sLoopingList.back()->handle);
  while (!sStreamList.empty())
  {
    AudioStreamSource* stream = sStreamList.back();
    if (!stream->mHandle)
    {
      // A stream without a handle cannot be found by one: it goes directly.
      sStreamList.pop_back();
      stream->freeStream();
      delete stream;
      continue;
    }
    alxStop(stream->mHandle);
  }
}

// False also for a loop or stream that is waiting for a source, although its handle is still good
// and it may be heard again later.
bool alxIsPlaying(AudioHandle handle)
{
  const S32 slot = findSlot(handle);
  if (slot < 0)
    return false;
  ALint state = AL_INITIAL;
  gOpenAL.alGetSourcei(sSlots[slot].source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

//---------------------------------------------------------------------------------------------------------------
// Parameters

void alxSourcef(AudioHandle handle, ALenum parameter, ALfloat value)
{
  if (!handle)
    return;
  value = finite(value);
  const S32 slot = findSlot(handle);
  if (slot >= 0)
  {
    SourceSlot& target = sSlots[slot];
    ALenum p = parameter;
    ALfloat v = value;
    // Both gain parameters meet in one path that stores a linear volume, so the channel volume can
    // be applied again later without knowing which of them was used.
    if (p == AL_GAIN)
    {
      v = alxGainToLinear(v);
      p = AL_GAIN_LINEAR;
    }
    if (p == AL_GAIN_LINEAR)
    {
      target.volume = v;
      gOpenAL.alSourcef(target.source, AL_GAIN,
                        alxLinearToGain(clampUnit(v * sChannelVolume[U32(target.channel) % NumAudioChannels] *
                                                  MasterGain)));
    }
    else
      gOpenAL.alSourcef(target.source, p, v);
  }

  // The cached copy is updated even while the sound has a source: after a cull, its volume and
  // distances are what cachedScore and the next setup work from.
  AudioDescriptionRecord* description = nullptr;
  F32* pitch = nullptr;
  if (LoopingRecord* record = findLoopingRecord(handle))
  {
    description = &record->description;
    pitch = &record->pitch;
  }
  else if (AudioStreamSource* stream = findStream(handle))
  {
    description = &stream->mDescription;
    pitch = &stream->mPitch;
  }
  if (!description)
    return;
  switch (parameter)
  {
  case AL_PITCH:
    *pitch = value;
    break;
  case AL_GAIN:
    description->volume = alxGainToLinear(value);
    break;
  case AL_GAIN_LINEAR:
    description->volume = value;
    break;
  case AL_REFERENCE_DISTANCE:
    description->referenceDistance = value;
    break;
  case AL_CONE_OUTER_GAIN:
    description->coneOutsideVolume = value;
    break;
  default:
    break;
  }
}

void alxSource3f(AudioHandle handle, ALenum parameter, ALfloat x, ALfloat y, ALfloat z)
{
  if (!handle)
    return;
  const Point3F value(finite(x), finite(y), finite(z));
  const S32 slot = findSlot(handle);
  if (slot >= 0)
  {
    const ALfloat values[3] = {value.x, value.y, value.z};
    gOpenAL.alSourcefv(sSlots[slot].source, parameter, values);
  }
  // A culled sound can still be moved: cachedScore measures the distance from this position, so a
  // silent loop that comes near the listener gets its source back.
  Point3F* position = nullptr;
  Point3F* direction = nullptr;
  if (LoopingRecord* record = findLoopingRecord(handle))
  {
    position = &record->position;
    direction = &record->direction;
  }
  else if (AudioStreamSource* stream = findStream(handle))
  {
    position = &stream->mPosition;
    direction = &stream->mDirection;
  }
  if (position && parameter == AL_POSITION)
    *position = value;
  else if (direction && parameter == AL_DIRECTION)
    *direction = value;
}

void alxSourcei(AudioHandle handle, ALenum parameter, ALint value)
{
  if (!handle)
    return;
  const S32 slot = findSlot(handle);
  if (slot >= 0)
    gOpenAL.alSourcei(sSlots[slot].source, parameter, value);
  // The angles are also kept for the next source that the sound is set up on.
  AudioDescriptionRecord* description = nullptr;
  if (LoopingRecord* record = findLoopingRecord(handle))
    description = &record->description;
  else if (AudioStreamSource* stream = findStream(handle))
    description = &stream->mDescription;
  if (!description)
    return;
  if (parameter == AL_CONE_INNER_ANGLE)
    description->coneInsideAngle = value;
  else if (parameter == AL_CONE_OUTER_ANGLE)
    description->coneOutsideAngle = value;
}

namespace {

/// The cached part of a sound that is not on a source: its looping record (handles with bit 31) or stream.
struct CachedSound
{
  // The four pointers are set together or stay null together, so a test of one covers them all.
  // They point into the record or stream and end with it.
  AudioDescriptionRecord* description = nullptr;
  F32* pitch = nullptr;
  Point3F* position = nullptr;
  Point3F* direction = nullptr;
};

CachedSound findCached(AudioHandle handle)
{
  CachedSound cached;
  // Relies on the caller's handle still having its Looping bit; without it only the streams are
  // searched.
  if (handle & Looping)
  {
    if (LoopingRecord* record = findLoopingRecord(handle))
      cached = {&record->description, &record->pitch, &record->position, &record->direction};
  }
  else if (AudioStreamSource* stream = findStream(handle))
    cached = {&stream->mDescription, &stream->mPitch, &stream->mPosition, &stream->mDirection};
  return cached;
}

} // namespace

void alxGetSourcef(AudioHandle handle, ALenum parameter, ALfloat* value)
{
  if (!value)
    return;
  // A gain query always gets an answer, 0 for an unknown sound. Other parameters may leave the
  // value untouched, so a caller should set it beforehand.
  if (parameter == AL_GAIN || parameter == AL_GAIN_LINEAR)
    *value = 0.0f;
  if (!handle)
    return;
  const S32 slot = findSlot(handle);
  if (slot >= 0)
  {
    // Answered from the slot, because the driver's gain also contains the channel volume and may
    // be 0 through the distance cut-off.
    if (parameter == AL_GAIN)
      *value = alxLinearToGain(sSlots[slot].volume);
    else if (parameter == AL_GAIN_LINEAR)
      *value = sSlots[slot].volume;
    else
      gOpenAL.alGetSourcef(sSlots[slot].source, parameter, value);
    return;
  }
  const CachedSound cached = findCached(handle);
  if (!cached.description)
    return;
  switch (parameter)
  {
  case AL_PITCH:
    *value = *cached.pitch;
    break;
  case AL_GAIN:
    *value = alxLinearToGain(cached.description->volume);
    break;
  case AL_GAIN_LINEAR:
    *value = cached.description->volume;
    break;
  case AL_REFERENCE_DISTANCE:
    *value = cached.description->referenceDistance;
    break;
  case AL_CONE_OUTER_GAIN:
    *value = cached.description->coneOutsideVolume;
    break;
  default:
    break;
  }
}

void alxGetSource3f(AudioHandle handle, ALenum parameter, ALfloat* x, ALfloat* y, ALfloat* z)
{
  if (!handle || !x || !y || !z)
    return;
  const S32 slot = findSlot(handle);
  if (slot >= 0)
  {
    // Filled with the caller's values, so a query that the driver rejects leaves them as they
    // were.
    ALfloat values[3] = {*x, *y, *z};
    gOpenAL.alGetSourcefv(sSlots[slot].source, parameter, values);
    *x = values[0];
    *y = values[1];
    *z = values[2];
    return;
  }
  const CachedSound cached = findCached(handle);
  const Point3F* value = nullptr;
  if (parameter == AL_POSITION)
    value = cached.position;
  else if (parameter == AL_DIRECTION)
    value = cached.direction;
  if (!value)
    return;
  *x = value->x;
  *y = value->y;
  *z = value->z;
}

void alxGetSourcei(AudioHandle handle, ALenum parameter, ALint* value)
{
  if (!handle || !value)
    return;
  const S32 slot = findSlot(handle);
  if (slot >= 0)
  {
    gOpenAL.alGetSourcei(sSlots[slot].source, parameter, value);
    return;
  }
  const CachedSound cached = findCached(handle);
  if (!cached.description)
    return;
  if (parameter == AL_CONE_INNER_ANGLE)
    *value = cached.description->coneInsideAngle;
  else if (parameter == AL_CONE_OUTER_ANGLE)
    *value = cached.description->coneOutsideAngle;
  else if (parameter == AL_LOOPING)
    *value = AL_TRUE;
}

void alxListenerf(ALenum parameter, ALfloat value)
{
  value = finite(value);
  // AL_GAIN_LINEAR is not passed on to the driver; the value goes through the curve and is set as
  // AL_GAIN.
  if (parameter == AL_GAIN_LINEAR)
    gOpenAL.alListenerf(AL_GAIN, alxLinearToGain(value));
  else
    gOpenAL.alListenerf(parameter, value);
}

void alxGetListenerf(ALenum parameter, ALfloat* value)
{
  if (!value)
    return;
  if (parameter == AL_GAIN_LINEAR)
  {
    // The way back gives the step of the curve and not the exact value: 0.3 is set through entry
    // 38 as 0.064 and is read back as 38 / 128 = 0.296875 if the driver returns the gain
    // unchanged.
    ALfloat gain = 0.0f;
    gOpenAL.alGetListenerf(AL_GAIN, &gain);
    *value = alxGainToLinear(gain);
  }
  else
    gOpenAL.alGetListenerf(parameter, value);
}

void alxSetChannelVolume(U32 channel, F32 volume)
{
  if (channel >= NumAudioChannels)
    return;
  // Stored before the slots are visited. Culled sounds need no work here, since cachedScore and
  // the next setup read the new value.
  sChannelVolume[channel] = clampUnit(volume);
  for (U32 i = 0; i < sSourceCount; ++i)
  {
    SourceSlot& slot = sSlots[i];
    if (!slot.handle || U32(slot.channel) != channel)
      continue;
    ALint state = AL_INITIAL;
    gOpenAL.alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
      gOpenAL.alSourcef(slot.source, AL_GAIN,
                        alxLinearToGain(clampUnit(sChannelVolume[channel] * slot.volume * MasterGain)));
  }
}

F32 alxGetChannelVolume(U32 channel)
{
  return channel < NumAudioChannels ? sChannelVolume[channel] : 0.0f;
}

//---------------------------------------------------------------------------------------------------------------
// Streams

AudioStreamSource* alxFindStreamSource(AudioHandle handle)
{
  // The kind bit is tested first, so a loop's or one-shot's handle is turned away without a
  // search.
  if (!(handle & Streaming))
    return nullptr;
  return findStream(handle);
}

F32 alxGetStreamPosition(AudioHandle handle)
{
  MutexGuard guard(alxGetStreamLock());
  AudioStreamSource* stream = alxFindStreamSource(handle);
  // -1 means no such stream, which keeps it apart from a stream at position 0.
  return stream ? stream->GetElapsedTime() : -1.0f;
}

F32 alxGetStreamDuration(AudioHandle handle)
{
  MutexGuard guard(alxGetStreamLock());
  AudioStreamSource* stream = alxFindStreamSource(handle);
  return stream ? stream->GetTotalTime() : -1.0f;
}

//---------------------------------------------------------------------------------------------------------------
// The update pass

void alxUpdate()
{
  if (!sContext)
    return;
  MutexGuard guard(alxGetStreamLock());
  // The order matters. Stopped sounds are released first, so their slots are free for the
  // restarts; scoring comes next, because the candidates and cullSource are judged by it; streams
  // come last and are topped up before waiting ones restart.
  updateDistanceGains();
  releaseStoppedSources();
  scoreSources(false);
  restartLoopingSounds();
  updateStreams();
}

// Length in milliseconds: bytes times 8 bits times 1000, divided by bits per second. 88200 bytes
// of 16-bit mono at 44100 Hz give 88200 * 8000 / (44100 * 16) = 1000.
F32 alxGetWaveLen(ALuint buffer)
{
  if (buffer == ALuint(-1))
    return 0.0f;
  ALint frequency = 0, bits = 0, channels = 0, size = 0;
  gOpenAL.alGetBufferi(buffer, AL_FREQUENCY, &frequency);
  gOpenAL.alGetBufferi(buffer, AL_BITS, &bits);
  gOpenAL.alGetBufferi(buffer, AL_CHANNELS, &channels);
  gOpenAL.alGetBufferi(buffer, AL_SIZE, &size);
  // These three are divisors below; they also stay 0 when the driver rejects the buffer.
  if (frequency == 0 || bits == 0 || channels == 0)
  {
    Con::errorf("alxGetWaveLen: invalid buffer");
    return 0.0f;
  }
  // In doubles: the size times 8000 overflows 32 bits for any buffer above half a megabyte.
  return F32(F64(size) * 8000.0 / (F64(frequency) * F64(bits) * F64(channels)));
}

//---------------------------------------------------------------------------------------------------------------
// Driver start and stop

bool alxIsInitialised()
{
  return sContext != nullptr;
}

bool OpenALInit()
{
  // A second call is therefore a full restart: sounds are stopped and the library is loaded again.
  OpenALShutdown();
  if (!gOpenAL.load(sLibraryName))
    return false;

  const ALCint* attributes = nullptr;
  // An opener replaces the default device and may also supply the attributes for the context;
  // otherwise they stay null.
  sDevice = sDeviceOpener ? sDeviceOpener(&attributes) : gOpenAL.alcOpenDevice(nullptr);
  if (!sDevice)
  {
    OpenALShutdown();
    return false;
  }
  sContext = gOpenAL.alcCreateContext(sDevice, attributes);
  if (!sContext)
  {
    OpenALShutdown();
    return false;
  }
  gOpenAL.alcMakeContextCurrent(sContext);
  // The device has loaded its output back end by now: keep it, like the library itself, until the process ends.
  Platform::keepLoadedLibrariesToExit();

  // An error left from earlier would look like a failure of alGenSources, so it is cleared first.
  gOpenAL.alGetError();
  ALuint names[MaxAudioSources] = {};
  S32 count = MaxAudioSources;
  gOpenAL.alGenSources(count, names);
  // alGenSources creates all the sources asked for or none, so the request shrinks by one until it
  // fits. A driver limited to two fewer than MaxAudioSources succeeds on the third try; one that
  // grants none makes the start fail.
  while (gOpenAL.alGetError() != AL_NO_ERROR)
  {
    if (--count == 0)
    {
      OpenALShutdown();
      return false;
    }
    gOpenAL.alGenSources(count, names);
  }
  sSourceCount = U32(count);
  for (U32 i = 0; i < MaxAudioSources; ++i)
  {
    sSlots[i].source = i < sSourceCount ? names[i] : 0;
    sSlots[i].handle = NULL_AUDIOHANDLE;
    sSlots[i].score = 0.0f;
  }
  for (F32& volume : sChannelVolume)
    volume = 1.0f;
  gOpenAL.alGetError();
  gOpenAL.alEnable(AL_DISTANCE_MODEL);
  // This model takes no account of AL_MAX_DISTANCE; updateDistanceGains applies that limit.
  gOpenAL.alDistanceModel(AL_INVERSE_DISTANCE);
  gOpenAL.alGetError();
  alxListenerf(AL_GAIN_LINEAR, 1.0f);
  return true;
}

// Works from a half-finished start too: sSourceCount is still 0 until the sources exist, so the
// slot loop of alxStopAll then makes no OpenAL call.
void OpenALShutdown()
{
  // Comes first, while the sources still exist: it detaches the buffers, and OpenAL does not
  // delete a buffer that a source still uses. The loop records end up in the pool, which is
  // emptied below.
  alxStopAll();
  for (LoopingRecord* record : sLoopingList)
    delete record;
  sLoopingList.clear();
  sCulledLoops.clear();
  sUnplayedCulledLoops.clear();
  for (LoopingRecord* record : sLoopingPool)
    delete record;
  sLoopingPool.clear();
  for (SourceSlot& slot : sSlots)
  {
    slot.buffer.unlock();
    slot.handle = NULL_AUDIOHANDLE;
  }

  if (sContext)
  {
    // Buffers belong to the device: every AudioBuffer forgets its own before the device goes.
    AudioBuffer::releaseALBuffers();
    if (sSourceCount)
    {
      ALuint names[MaxAudioSources];
      for (U32 i = 0; i < sSourceCount; ++i)
        names[i] = sSlots[i].source;
      gOpenAL.alDeleteSources(ALsizei(sSourceCount), names);
    }
    // A context should not be destroyed while it is current, and the device can be closed only
    // after its contexts are gone.
    gOpenAL.alcMakeContextCurrent(nullptr);
    gOpenAL.alcDestroyContext(sContext);
    sContext = nullptr;
  }
  for (SourceSlot& slot : sSlots)
    slot.source = 0;
  sSourceCount = 0;
  if (sDevice)
  {
    gOpenAL.alcCloseDevice(sDevice);
    sDevice = nullptr;
  }
  // Last, because the calls above go through this function table.
  gOpenAL.unload();
}

//---------------------------------------------------------------------------------------------------------------
// Test and diagnostic access

void alxSetDeviceOpener(AlxDeviceOpener opener)
{
  // Takes effect at the next OpenALInit; a device already open is not changed.
  sDeviceOpener = opener;
}

void alxSetLibraryName(const char* name)
{
  // Keeps the pointer and not the text, so the string must live until the last OpenALInit that
  // uses it.
  sLibraryName = name;
}

// The next sound gets the number after serial, so the wrap in nextHandle can be reached without
// creating all the handles before it.
void alxSetLastHandleSerial(U32 serial)
{
  sHandleCounter = serial & Identity;
}

U32 alxGetSourceCount()
{
  return sSourceCount;
}

ALuint alxGetSlotSource(U32 slot)
{
  return slot < MaxAudioSources ? sSlots[slot].source : 0;
}

// Returns the slot's own copy with its internal flags, so it may differ from the handle
// alxCreateSource gave out for the same sound.
AudioHandle alxGetSlotHandle(U32 slot)
{
  return slot < MaxAudioSources ? sSlots[slot].handle : NULL_AUDIOHANDLE;
}

// The counts overlap: a waiting loop or stream is counted in its main list as well. Pooled records
// are not counted.
AlxListSizes alxGetListSizes()
{
  AlxListSizes sizes;
  sizes.looping = U32(sLoopingList.size());
  sizes.culledLoops = U32(sCulledLoops.size());
  sizes.unplayedCulledLoops = U32(sUnplayedCulledLoops.size());
  sizes.streams = U32(sStreamList.size());
  sizes.culledStreams = U32(sCulledStreams.size());
  sizes.unplayedCulledStreams = U32(sUnplayedCulledStreams.size());
  return sizes;
}
