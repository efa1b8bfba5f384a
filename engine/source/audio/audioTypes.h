// The sound layer's shared vocabulary: sound handles, the playback description every sound is created from,
// and the fixed sizes of the layer.
#pragma once

#include "audio/alTypes.h"
#include "math/mPoint.h"
#include "platform/types.h"

/// A sound as callers see it; 0 is no sound.
///   bits 0-27  serial number
///   bit 31     looping buffered sound (a looping record exists)
///   bit 30     streamed sound (a stream object exists)
///   bit 29     not started, or culled from its source
///   bit 28     stream not started yet
/// Callers receive handles with bits 28 and 29 cleared.
typedef U32 AudioHandle;

constexpr AudioHandle NULL_AUDIOHANDLE = 0;

namespace AudioHandleBits {
constexpr U32 Looping = 0x80000000u;
constexpr U32 Streaming = 0x40000000u;
constexpr U32 Culled = 0x20000000u;
constexpr U32 StreamNotStarted = 0x10000000u;
/// The bits that name one sound: serial and streaming bit.
constexpr U32 Identity = 0x4FFFFFFFu;
/// What callers see.
constexpr U32 Visible = 0xCFFFFFFFu;
} // namespace AudioHandleBits

enum : U32
{
  /// Channels of the channel volume table; a description's type picks one.
  NumAudioChannels = 32,
  /// The most AL sources the layer asks the device for.
  MaxAudioSources = 16,
};

/// The layer's own parameter for a sound's or the listener's linear volume; it never reaches OpenAL.
constexpr ALenum AL_GAIN_LINEAR = 0xFF01;

/// How a sound plays. Held by every AudioDescription and copied into every looping record and stream.
struct AudioDescriptionRecord
{
  F32 volume = 1.0f;
  bool isLooping = false;
  bool isStreaming = false;
  bool is3D = false;
  F32 referenceDistance = 1.0f;
  F32 maxDistance = 100.0f;
  S32 coneInsideAngle = 360;
  S32 coneOutsideAngle = 360;
  F32 coneOutsideVolume = 1.0f;
  Point3F coneVector = Point3F(0.0f, 0.0f, 1.0f);
  F32 environmentLevel = 0.0f;
  S32 loopCount = -1;
  S32 minLoopGap = 0;
  S32 maxLoopGap = 0;
  /// The channel, 0 to 31.
  S32 type = 0;
};
