/*
 * Defines the four sound datablocks: their script fields, their corrections and their network
 * form. Script values arrive through the fields that initPersistFields registers, with references
 * between datablocks going through the AudioDataBlockType console types. onAdd then corrects a
 * description or checks and loads a profile. packData and unpackData are mirror images: the same
 * values, ranges and bit counts in the same order, since the stream carries no labels and one
 * mismatch shifts everything after it. A profile refers to its description and environment by
 * datablock id, so those must exist on the receiving side before the profile is unpacked.
 */
#include "audio/audioDataBlock.h"

#include "audio/openALFunctionTable.h"
#include "console/consoleObject.h"
#include "core/bitStream.h"
#include "math/mathTypes.h"
#include "sim/netDownloadState.h"

#include <cstdio>
#include <cstring>

namespace {

/// The datablock pointer types: set by name or id of an object of the class, read back as its name (its id
/// when it has none, so that an unnamed datablock is not lost when the field is written out).
template <class T>
class AudioDataBlockType : public ConsoleDatablockType
{
public:
  // The registered size is that of SimObjectPtr<T>, so a field of this type must be declared as
  // one and not as a plain pointer; setData and getData cast to it unchecked.
  AudioDataBlockType(S32* idPtr, const char* typeName, const char* className)
      : ConsoleDatablockType(sizeof(SimObjectPtr<T>), idPtr, typeName), mClassName(className)
  {
  }

  // The object starts as null, so a failed lookup clears the field instead of keeping the old
  // reference. An empty argument clears it without a message; more than one argument leaves it
  // untouched.
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*, U32) override
  {
    if (argc != 1)
    {
      Con::printf("Cannot set multiple args to a single pointer.");
      return;
    }
    SimObjectPtr<T>& field = *static_cast<SimObjectPtr<T>*>(dptr);
    T* object = nullptr;
    if (!Sim::findObject(argv[0], object) && argv[0][0])
      Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], mClassName);
    field = object;
  }

  // An empty reference reads as "", which setData takes as a clear, so a value written out can be
  // read back in.
  const char* getData(void* dptr, const EnumTable*, U32) override
  {
    T* object = static_cast<SimObjectPtr<T>*>(dptr)->getObject();
    if (!object)
      return "";
    if (object->getName())
      return object->getName();
    // Sixteen bytes are enough: a 32-bit id has at most ten digits plus the terminator.
    char* ret = Con::getReturnBuffer(16);
    std::snprintf(ret, 16, "%u", object->getId());
    return ret;
  }

  const char* getTypeClassName() override { return mClassName; }

private:
  const char* mClassName;
};

/// Writes an integer that a ranged field holds, clamped into the range: a value outside it would spill into
/// the bits of the next field.
void writeClampedS32(BitStream* stream, S32 value, S32 min, S32 max)
{
  // With the range -10000 to 0, a value of -12000 is sent as -10000 and 50 as 0.
  stream->writeRangedS32(value < min ? min : (value > max ? max : value), min, max);
}

F32 clampUnit(F32 value)
{
  // The negated test also catches NaN, which fails every comparison and so becomes 0.
  if (!(value > 0.0f))
    return 0.0f;
  return value > 1.0f ? 1.0f : value;
}

} // namespace

// Each class is followed by its pointer type, so that the types are made in the order of the classes.
IMPLEMENT_CO_DATABLOCK_V1(AudioEnvironment);
// The -1 is a constant initialiser, in place before any constructor runs, so it cannot overwrite
// an id that the type object below stores through the pointer.
S32 TypeAudioEnvironmentPtr = -1;
static AudioDataBlockType<AudioEnvironment> sAudioEnvironmentType(&TypeAudioEnvironmentPtr,
                                                                  "TypeAudioEnvironmentPtr", "AudioEnvironment");
IMPLEMENT_CO_DATABLOCK_V1(AudioSampleEnvironment);
S32 TypeAudioSampleEnvironmentPtr = -1;
static AudioDataBlockType<AudioSampleEnvironment> sAudioSampleEnvironmentType(
    &TypeAudioSampleEnvironmentPtr, "TypeAudioSampleEnvironmentPtr", "AudioSampleEnvironment");
IMPLEMENT_CO_DATABLOCK_V1(AudioDescription);
S32 TypeAudioDescriptionPtr = -1;
static AudioDataBlockType<AudioDescription> sAudioDescriptionType(&TypeAudioDescriptionPtr,
                                                                  "TypeAudioDescriptionPtr", "AudioDescription");
IMPLEMENT_CO_DATABLOCK_V1(AudioProfile);
S32 TypeAudioProfilePtr = -1;
static AudioDataBlockType<AudioProfile> sAudioProfileType(&TypeAudioProfilePtr, "TypeAudioProfilePtr",
                                                          "AudioProfile");

//---------------------------------------------------------------------------------------------------------------
// AudioEnvironment

namespace {
// The numbers are what mRoom stores and packData sends, so renumbering an entry changes the
// meaning of values already in use.
const EnumTable::Enums sRoomPresets[] = {
  {0, "GENERIC"},      {1, "PADDEDCELL"},       {2, "ROOM"},          {3, "BATHROOM"},      {4, "LIVINGROOM"},
  {5, "STONEROOM"},    {6, "AUDITORIUM"},       {7, "CONCERTHALL"},   {8, "CAVE"},          {9, "ARENA"},
  {10, "HANGAR"},      {11, "CARPETEDHALLWAY"}, {12, "HALLWAY"},      {13, "STONECORRIDOR"}, {14, "ALLEY"},
  {15, "FOREST"},      {16, "CITY"},            {17, "MOUNTAINS"},    {18, "QUARRY"},       {19, "PLAIN"},
  {20, "PARKINGLOT"},  {21, "SEWERPIPE"},       {22, "UNDERWATER"},   {23, "DRUGGED"},      {24, "DIZZY"},
  {25, "PSYCHOTIC"},
};
const EnumTable sRoomPresetTable(S32(sizeof(sRoomPresets) / sizeof(sRoomPresets[0])), sRoomPresets);
} // namespace

AudioEnvironment::AudioEnvironment() = default;

// Values are stored as scripts give them; nothing is limited here. The integers with a range are
// clamped later, in packData.
void AudioEnvironment::initPersistFields()
{
  Parent::initPersistFields();
  addField("useRoom", TypeBool, Offset(mUseRoom, AudioEnvironment));
  // Scripts use the preset's name while the member holds its number: "CAVE" is stored as 8.
  addField("room", TypeEnum, Offset(mRoom, AudioEnvironment), 1, &sRoomPresetTable);
  addField("roomHF", TypeS32, Offset(mRoomHF, AudioEnvironment));
  addField("reflections", TypeS32, Offset(mReflections, AudioEnvironment));
  addField("reverb", TypeS32, Offset(mReverb, AudioEnvironment));
  addField("roomRolloffFactor", TypeF32, Offset(mRoomRolloffFactor, AudioEnvironment));
  addField("decayTime", TypeF32, Offset(mDecayTime, AudioEnvironment));
  addField("decayHFRatio", TypeF32, Offset(mDecayHFRatio, AudioEnvironment));
  addField("reflectionsDelay", TypeF32, Offset(mReflectionsDelay, AudioEnvironment));
  addField("reverbDelay", TypeF32, Offset(mReverbDelay, AudioEnvironment));
  addField("roomVolume", TypeS32, Offset(mRoomVolume, AudioEnvironment));
  addField("effectVolume", TypeF32, Offset(mEffectVolume, AudioEnvironment));
  addField("damping", TypeF32, Offset(mDamping, AudioEnvironment));
  addField("environmentSize", TypeF32, Offset(mEnvironmentSize, AudioEnvironment));
  addField("environmentDiffusion", TypeF32, Offset(mEnvironmentDiffusion, AudioEnvironment));
  addField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioEnvironment));
  addField("flags", TypeS32, Offset(mFlags, AudioEnvironment));
}

// A preset room sends just the flag and its number; the detailed values are left out. Any change
// to a range or bit count here has to be made in unpackData as well.
void AudioEnvironment::packData(BitStream* stream)
{
  Parent::packData(stream);
  if (stream->writeFlag(mUseRoom))
  {
    writeClampedS32(stream, mRoom, 0, 27);
    return;
  }
  // The bounds decide how many bits the value takes: -10000 to 0 has 10001 values, which need 14
  // bits.
  writeClampedS32(stream, mRoomHF, -10000, 0);
  writeClampedS32(stream, mReflections, -10000, 10000);
  writeClampedS32(stream, mReverb, -10000, 2000);
  // Eight bits can tell at most 256 values apart, so between 0.1 and 10 the steps are about 0.04
  // and the receiver gets a rounded value.
  stream->writeRangedF32(mRoomRolloffFactor, 0.1f, 10.0f, 8);
  stream->writeRangedF32(mDecayTime, 0.1f, 20.0f, 8);
  stream->writeRangedF32(mDecayHFRatio, 0.1f, 20.0f, 8);
  stream->writeRangedF32(mReflectionsDelay, 0.0f, 0.3f, 9);
  stream->writeRangedF32(mReverbDelay, 0.0f, 0.1f, 7);
  writeClampedS32(stream, mRoomVolume, -10000, 0);
  stream->writeRangedF32(mEffectVolume, 0.0f, 1.0f, 8);
  stream->writeRangedF32(mDamping, 0.0f, 2.0f, 9);
  stream->writeRangedF32(mEnvironmentSize, 1.0f, 100.0f, 10);
  stream->writeRangedF32(mEnvironmentDiffusion, 0.0f, 1.0f, 8);
  stream->writeRangedF32(mAirAbsorption, -100.0f, 0.0f, 10);
  // Six bits carry flag values from 0 to 63.
  stream->writeInt(mFlags, 6);
}

// The flag decides how much follows. For a preset room the function returns early, and the
// detailed members keep the values they had, which on a new object are the defaults.
void AudioEnvironment::unpackData(BitStream* stream)
{
  Parent::unpackData(stream);
  mUseRoom = stream->readFlag();
  if (mUseRoom)
  {
    mRoom = stream->readRangedS32(0, 27);
    return;
  }
  mRoomHF = stream->readRangedS32(-10000, 0);
  mReflections = stream->readRangedS32(-10000, 10000);
  mReverb = stream->readRangedS32(-10000, 2000);
  mRoomRolloffFactor = stream->readRangedF32(0.1f, 10.0f, 8);
  mDecayTime = stream->readRangedF32(0.1f, 20.0f, 8);
  mDecayHFRatio = stream->readRangedF32(0.1f, 20.0f, 8);
  mReflectionsDelay = stream->readRangedF32(0.0f, 0.3f, 9);
  mReverbDelay = stream->readRangedF32(0.0f, 0.1f, 7);
  mRoomVolume = stream->readRangedS32(-10000, 0);
  mEffectVolume = stream->readRangedF32(0.0f, 1.0f, 8);
  mDamping = stream->readRangedF32(0.0f, 2.0f, 9);
  mEnvironmentSize = stream->readRangedF32(1.0f, 100.0f, 10);
  mEnvironmentDiffusion = stream->readRangedF32(0.0f, 1.0f, 8);
  mAirAbsorption = stream->readRangedF32(-100.0f, 0.0f, 10);
  mFlags = stream->readInt(6);
}

//---------------------------------------------------------------------------------------------------------------
// AudioSampleEnvironment

AudioSampleEnvironment::AudioSampleEnvironment() = default;

// The names are the script interface and need not match the members. As in AudioEnvironment,
// values are stored unchecked until they are packed.
void AudioSampleEnvironment::initPersistFields()
{
  Parent::initPersistFields();
  addField("direct", TypeS32, Offset(mDirect, AudioSampleEnvironment));
  addField("directHF", TypeS32, Offset(mDirectHF, AudioSampleEnvironment));
  addField("room", TypeS32, Offset(mRoom, AudioSampleEnvironment));
  addField("obstruction", TypeF32, Offset(mObstruction, AudioSampleEnvironment));
  addField("obstructionLFRatio", TypeF32, Offset(mObstructionLFRatio, AudioSampleEnvironment));
  addField("occlusion", TypeF32, Offset(mOcclusion, AudioSampleEnvironment));
  addField("occlusionLFRatio", TypeF32, Offset(mOcclusionLFRatio, AudioSampleEnvironment));
  addField("occlusionRoomRatio", TypeF32, Offset(mOcclusionRoomRatio, AudioSampleEnvironment));
  addField("roomRolloff", TypeF32, Offset(mRoomRolloff, AudioSampleEnvironment));
  addField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioSampleEnvironment));
  addField("outsideVolumeHF", TypeS32, Offset(mOutsideVolumeHF, AudioSampleEnvironment));
  addField("flags", TypeS32, Offset(mFlags, AudioSampleEnvironment));
}

// There is no flag here: the thirteen values are sent each time, in a fixed order. mRoomHF keeps
// its place in that order although scripts have no field for it.
void AudioSampleEnvironment::packData(BitStream* stream)
{
  Parent::packData(stream);
  writeClampedS32(stream, mDirect, -10000, 1000);
  writeClampedS32(stream, mDirectHF, -10000, 0);
  writeClampedS32(stream, mRoom, -10000, 1000);
  writeClampedS32(stream, mRoomHF, -10000, 0);
  stream->writeRangedF32(mObstruction, 0.0f, 1.0f, 9);
  stream->writeRangedF32(mObstructionLFRatio, 0.0f, 1.0f, 8);
  stream->writeRangedF32(mOcclusion, 0.0f, 1.0f, 9);
  stream->writeRangedF32(mOcclusionLFRatio, 0.0f, 1.0f, 8);
  stream->writeRangedF32(mOcclusionRoomRatio, 0.0f, 10.0f, 9);
  stream->writeRangedF32(mRoomRolloff, 0.0f, 10.0f, 9);
  // The range is 0 to 10 here, while the member of the same name in AudioEnvironment uses -100 to
  // 0; the two are not interchangeable.
  stream->writeRangedF32(mAirAbsorption, 0.0f, 10.0f, 9);
  writeClampedS32(stream, mOutsideVolumeHF, -10000, 0);
  stream->writeInt(mFlags, 3);
}

// Reads what packData wrote, with the same bounds. A ranged read with other bounds would take a
// different number of bits or scale the value wrongly.
void AudioSampleEnvironment::unpackData(BitStream* stream)
{
  Parent::unpackData(stream);
  mDirect = stream->readRangedS32(-10000, 1000);
  mDirectHF = stream->readRangedS32(-10000, 0);
  mRoom = stream->readRangedS32(-10000, 1000);
  mRoomHF = stream->readRangedS32(-10000, 0);
  mObstruction = stream->readRangedF32(0.0f, 1.0f, 9);
  mObstructionLFRatio = stream->readRangedF32(0.0f, 1.0f, 8);
  mOcclusion = stream->readRangedF32(0.0f, 1.0f, 9);
  mOcclusionLFRatio = stream->readRangedF32(0.0f, 1.0f, 8);
  mOcclusionRoomRatio = stream->readRangedF32(0.0f, 10.0f, 9);
  mRoomRolloff = stream->readRangedF32(0.0f, 10.0f, 9);
  mAirAbsorption = stream->readRangedF32(0.0f, 10.0f, 9);
  mOutsideVolumeHF = stream->readRangedS32(-10000, 0);
  mFlags = stream->readInt(3);
}

//---------------------------------------------------------------------------------------------------------------
// AudioDescription

AudioDescription::AudioDescription() = default;

// The fields write straight into the nested mDescription record, the same one that validate
// corrects and getDescription hands out.
void AudioDescription::initPersistFields()
{
  Parent::initPersistFields();
  addField("volume", TypeF32, Offset(mDescription.volume, AudioDescription));
  addField("isLooping", TypeBool, Offset(mDescription.isLooping, AudioDescription));
  addField("isStreaming", TypeBool, Offset(mDescription.isStreaming, AudioDescription));
  addField("is3D", TypeBool, Offset(mDescription.is3D, AudioDescription));
  addField("referenceDistance", TypeF32, Offset(mDescription.referenceDistance, AudioDescription));
  addField("maxDistance", TypeF32, Offset(mDescription.maxDistance, AudioDescription));
  addField("coneInsideAngle", TypeS32, Offset(mDescription.coneInsideAngle, AudioDescription));
  addField("coneOutsideAngle", TypeS32, Offset(mDescription.coneOutsideAngle, AudioDescription));
  addField("coneOutsideVolume", TypeF32, Offset(mDescription.coneOutsideVolume, AudioDescription));
  addField("coneVector", TypePoint3F, Offset(mDescription.coneVector, AudioDescription));
  addField("environmentLevel", TypeF32, Offset(mDescription.environmentLevel, AudioDescription));
  addField("loopCount", TypeS32, Offset(mDescription.loopCount, AudioDescription));
  addField("minLoopGap", TypeS32, Offset(mDescription.minLoopGap, AudioDescription));
  addField("maxLoopGap", TypeS32, Offset(mDescription.maxLoopGap, AudioDescription));
  addField("type", TypeS32, Offset(mDescription.type, AudioDescription));
}

// Corrects the record in place instead of rejecting it, so a bad value in a script still gives a
// usable datablock. The order matters where one limit depends on another, as with the distances
// and the cone angles.
void AudioDescription::validate(AudioDescriptionRecord& d)
{
  d.volume = clampUnit(d.volume);
  // -1 is the lowest loop count kept; -5 becomes -1.
  if (d.loopCount < -1)
    d.loopCount = -1;
  // The upper gap gives way to the lower one: 500 and 200 become 500 and 500.
  if (d.maxLoopGap < d.minLoopGap)
    d.maxLoopGap = d.minLoopGap;
  if (d.minLoopGap > d.maxLoopGap)
    d.minLoopGap = d.maxLoopGap;
  if (d.minLoopGap <= 0)
    d.minLoopGap = 0;

  // A sound that is not 3D keeps these values as they are, and packData does not send them.
  if (d.is3D)
  {
    // Written as a negated test so that NaN is replaced along with negative distances.
    if (!(d.referenceDistance >= 0.0f))
      d.referenceDistance = 0.0f;
    // Uses the reference distance corrected just above: 20 with a maximum of 10 gives a maximum of
    // 20.01. NaN is caught here too.
    if (!(d.maxDistance > d.referenceDistance))
      d.maxDistance = d.referenceDistance + 0.01f;
    if (d.coneInsideAngle > 360)
      d.coneInsideAngle = 360;
    if (d.coneInsideAngle <= 0)
      d.coneInsideAngle = 0;
    if (d.coneOutsideAngle > 360)
      d.coneOutsideAngle = 360;
    // Comes after both angles are capped, so that 0 <= inside <= outside <= 360 holds. An inside
    // angle of 400 and an outside of 90 both end as 360.
    if (d.coneOutsideAngle < d.coneInsideAngle)
      d.coneOutsideAngle = d.coneInsideAngle;
    d.coneOutsideVolume = clampUnit(d.coneOutsideVolume);
    // packData sends this as a normal vector, which carries a direction and no length.
    d.coneVector.normalize();
    d.environmentLevel = clampUnit(d.environmentLevel);
  }

  // A channel number at or past the end of the channel list falls back to channel 0.
  if (d.type >= S32(NumAudioChannels))
    d.type = 0;
}

// The corrections run once, when the object is added. Members changed afterwards are not checked
// again, so packData clamps the volumes itself.
bool AudioDescription::onAdd()
{
  if (!Parent::onAdd())
    return false;
  validate(mDescription);
  return true;
}

void AudioDescription::packData(BitStream* stream)
{
  Parent::packData(stream);
  const AudioDescriptionRecord& d = mDescription;
  // The clamp matters because this packed float covers 0 to 1. Six bits give 64 levels, so the
  // volume arrives in steps of about 0.016.
  stream->writeFloat(clampUnit(d.volume), 6);
  // writeFlag returns the flag it wrote, so the same test decides what follows on both sides. The
  // loop values cost 96 bits and are skipped for a sound that does not loop.
  if (stream->writeFlag(d.isLooping))
  {
    // The full 32 bits let a count of -1 survive the trip.
    stream->writeInt(d.loopCount, 32);
    stream->writeInt(d.minLoopGap, 32);
    stream->writeInt(d.maxLoopGap, 32);
  }
  stream->writeFlag(d.isStreaming);
  if (stream->writeFlag(d.is3D))
  {
    stream->write(d.referenceDistance);
    stream->write(d.maxDistance);
    // Nine bits hold 0 to 511, which covers the 0 to 360 that validate leaves.
    stream->writeInt(d.coneInsideAngle, 9);
    stream->writeInt(d.coneOutsideAngle, 9);
    stream->writeFloat(clampUnit(d.coneOutsideVolume), 6);
    stream->writeNormalVector(d.coneVector, 8);
    stream->write(d.environmentLevel);
  }
  // Three bits: only channels 0 to 7 travel whole.
  stream->writeInt(d.type, 3);
}

// Reads without validating; corrections are left to onAdd. Loop and 3D values that were not sent
// keep what the record held before.
void AudioDescription::unpackData(BitStream* stream)
{
  Parent::unpackData(stream);
  AudioDescriptionRecord& d = mDescription;
  d.volume = stream->readFloat(6);
  d.isLooping = stream->readFlag();
  if (d.isLooping)
  {
    d.loopCount = stream->readInt(32);
    d.minLoopGap = stream->readInt(32);
    d.maxLoopGap = stream->readInt(32);
  }
  d.isStreaming = stream->readFlag();
  d.is3D = stream->readFlag();
  if (d.is3D)
  {
    stream->read(d.referenceDistance);
    stream->read(d.maxDistance);
    d.coneInsideAngle = stream->readInt(9);
    d.coneOutsideAngle = stream->readInt(9);
    d.coneOutsideVolume = stream->readFloat(6);
    stream->readNormalVector(&d.coneVector, 8);
    stream->read(d.environmentLevel);
  }
  d.type = stream->readInt(3);
}

//---------------------------------------------------------------------------------------------------------------
// AudioProfile

AudioProfile::AudioProfile() = default;

// The two reference fields use the pointer types made above, so scripts can set them by name or id
// and an object of the wrong class is refused with a message.
void AudioProfile::initPersistFields()
{
  Parent::initPersistFields();
  addField("filename", TypeFilename, Offset(mFilename, AudioProfile));
  addField("description", TypeAudioDescriptionPtr, Offset(mDescriptionObject, AudioProfile));
  addField("environment", TypeAudioSampleEnvironmentPtr, Offset(mSampleEnvironment, AudioProfile));
  addField("preload", TypeBool, Offset(mPreload, AudioProfile));
}

// Both ends are included, the same bounds that packData and unpackData use for ids. An id has to
// pass this test before it is written in that range.
static bool isNetworkableId(SimObjectId id)
{
  return id >= DataBlockObjectIdFirst && id <= DataBlockObjectIdLast;
}

bool AudioProfile::onAdd()
{
  if (!Parent::onAdd())
    return false;
  AudioDescription* description = mDescriptionObject;
  // A networked profile with a local description is refused, because packData would drop the
  // reference and clients would get a profile without one. A profile outside the datablock range
  // may use either kind, and one with no description is accepted.
  if (description && isNetworkableId(getId()) && !isNetworkableId(description->getId()))
  {
    Con::errorf("AudioProfile: data dataBlock not networkable (use datablock to create).");
    return false;
  }
  // Loading is skipped without an OpenAL context, such as when sound is off. A file that is
  // missing or cannot be decoded does not make onAdd fail.
  if (mPreload && mFilename && *mFilename && gOpenAL.alcGetCurrentContext())
  {
    mBuffer = AudioBuffer::find(mFilename);
    // Asking for the AL buffer now makes the decoding happen here and not at the first play.
    if (mBuffer.isValid())
      mBuffer->getALBuffer();
  }
  return true;
}

// The profile gives up its buffer before the parent's removal runs, so a removed profile no longer
// holds on to the sound.
void AudioProfile::onRemove()
{
  mBuffer.purge();
  Parent::onRemove();
}

// On a client that has downloaded files, the lookup is made again, since the file may have arrived
// after onAdd looked for it. In that case a file still missing makes the preload fail; on a
// server, or without downloads, it does not.
bool AudioProfile::preload(bool server, char* errorBuffer)
{
  if (!Parent::preload(server, errorBuffer))
    return false;
  if (!server && NetDownloadState::filesWereDownloaded())
  {
    mBuffer = AudioBuffer::find(mFilename);
    if (!mBuffer.isValid())
      return false;
  }
  return true;
}

// Each reference is a flag and, when set, an id within the datablock range. The preload setting is
// not sent.
void AudioProfile::packData(BitStream* stream)
{
  Parent::packData(stream);
  AudioDescription* description = mDescriptionObject;
  // Only a datablock id travels; a description outside the datablock range is not sent.
  if (stream->writeFlag(description && isNetworkableId(description->getId())))
    stream->writeRangedU32(description->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
  AudioSampleEnvironment* environment = mSampleEnvironment;
  if (stream->writeFlag(environment && isNetworkableId(environment->getId())))
    stream->writeRangedU32(environment->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
  // At most 255 characters are sent, and a longer name is cut by snprintf. The size matches the
  // buffer that unpackData reads into, so the two should change together.
  char buffer[256];
  std::snprintf(buffer, sizeof(buffer), "%s", mFilename ? mFilename : "");
  stream->writeString(buffer);
}

// The ids are looked up at once. A description or environment not yet present here leaves the
// reference null, and nothing in this class looks it up again later.
void AudioProfile::unpackData(BitStream* stream)
{
  Parent::unpackData(stream);
  AudioDescription* description = nullptr;
  if (stream->readFlag())
    Sim::findObject(stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast), description);
  mDescriptionObject = description;
  AudioSampleEnvironment* environment = nullptr;
  if (stream->readFlag())
    Sim::findObject(stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast), environment);
  mSampleEnvironment = environment;
  char buffer[256];
  stream->readString(buffer);
  // The name is interned because the buffer is gone when the function returns.
  mFilename = StringTable::insert(buffer);
  // Set whatever the sender had, so a received profile tries to load its sound in onAdd.
  mPreload = true;
}
