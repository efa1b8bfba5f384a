// The sound datablocks scripts declare and servers send to clients: AudioDescription (how a sound plays),
// AudioProfile (which file plays with which description), AudioEnvironment (reverb of a room) and
// AudioSampleEnvironment (per-sound environment values). The two environments are stored and sent, never applied.
//
// The console types TypeAudioEnvironmentPtr, TypeAudioSampleEnvironmentPtr, TypeAudioDescriptionPtr and
// TypeAudioProfilePtr refer to these datablocks by name or id. A field of one of these types is a
// SimObjectPtr<T> of its class (AudioProfilePtr and the others below), so that it clears itself when the
// datablock is deleted.
#pragma once

#include "audio/audioBuffer.h"
#include "audio/audioTypes.h"
#include "console/consoleTypes.h"
#include "console/simBase.h"

class AudioEnvironment;
class AudioSampleEnvironment;
class AudioDescription;
class AudioProfile;

typedef SimObjectPtr<AudioEnvironment> AudioEnvironmentPtr;
typedef SimObjectPtr<AudioSampleEnvironment> AudioSampleEnvironmentPtr;
typedef SimObjectPtr<AudioDescription> AudioDescriptionPtr;
typedef SimObjectPtr<AudioProfile> AudioProfilePtr;

DefineConsoleType(TypeAudioEnvironmentPtr)
DefineConsoleType(TypeAudioSampleEnvironmentPtr)
DefineConsoleType(TypeAudioDescriptionPtr)
DefineConsoleType(TypeAudioProfilePtr)

//---------------------------------------------------------------------------------------------------------------

class AudioEnvironment : public SimDataBlock
{
  typedef SimDataBlock Parent;

public:
  AudioEnvironment();
  DECLARE_CONOBJECT(AudioEnvironment);
  static void initPersistFields();

  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  bool mUseRoom = true;
  S32 mRoom = 0;
  S32 mRoomHF = 0;
  S32 mReflections = 0;
  S32 mReverb = 0;
  F32 mRoomRolloffFactor = 0.1f;
  F32 mDecayTime = 0.1f;
  F32 mDecayHFRatio = 0.1f;
  F32 mReflectionsDelay = 0.0f;
  F32 mReverbDelay = 0.0f;
  S32 mRoomVolume = 0;
  F32 mEffectVolume = 0.0f;
  F32 mDamping = 0.0f;
  F32 mEnvironmentSize = 10.0f;
  F32 mEnvironmentDiffusion = 1.0f;
  F32 mAirAbsorption = 0.0f;
  S32 mFlags = 0;
};

//---------------------------------------------------------------------------------------------------------------

class AudioSampleEnvironment : public SimDataBlock
{
  typedef SimDataBlock Parent;

public:
  AudioSampleEnvironment();
  DECLARE_CONOBJECT(AudioSampleEnvironment);
  static void initPersistFields();

  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  S32 mDirect = 0;
  S32 mDirectHF = 0;
  S32 mRoom = 0;
  /// No field: sent and received, 0 unless received.
  S32 mRoomHF = 0;
  F32 mObstruction = 0.0f;
  F32 mObstructionLFRatio = 0.0f;
  F32 mOcclusion = 0.0f;
  F32 mOcclusionLFRatio = 0.0f;
  F32 mOcclusionRoomRatio = 0.0f;
  F32 mRoomRolloff = 0.0f;
  F32 mAirAbsorption = 0.0f;
  S32 mOutsideVolumeHF = 0;
  S32 mFlags = 0;
};

//---------------------------------------------------------------------------------------------------------------

class AudioDescription : public SimDataBlock
{
  typedef SimDataBlock Parent;

public:
  AudioDescription();
  DECLARE_CONOBJECT(AudioDescription);
  static void initPersistFields();

  bool onAdd() override;
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  const AudioDescriptionRecord* getDescription() const { return &mDescription; }

  /// The corrections onAdd makes: volume, gaps and loop count, the 3D values of a 3D sound, the channel.
  static void validate(AudioDescriptionRecord& description);

  AudioDescriptionRecord mDescription;
};

//---------------------------------------------------------------------------------------------------------------

class AudioProfile : public SimDataBlock
{
  typedef SimDataBlock Parent;

public:
  AudioProfile();
  DECLARE_CONOBJECT(AudioProfile);
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;
  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;
  bool preload(bool server, char* errorBuffer) override;

  StringTableEntry mFilename = nullptr;
  AudioDescriptionPtr mDescriptionObject;
  AudioSampleEnvironmentPtr mSampleEnvironment;
  bool mPreload = false;
  /// The profile's file, held once preloaded.
  Resource<AudioBuffer> mBuffer;
};
