// The sound source layer: the one door through which the engine plays sound.
//
// It owns the few AL sources the device grants (at most 16), hands out AudioHandle values and keeps more sounds
// alive than there are sources: when sources run out the quietest sound is culled, and culled looping and
// streamed sounds start again later when a source frees up. Every gain handed to OpenAL is description volume x
// channel volume (32 channels) x master gain, passed through a fixed perceptual curve.
//
// Main thread only. The one exception is a stream fed by a worker thread (a video's sound track): the layer
// holds alxGetStreamLock() while it touches streams, and the worker holds it around each feed.
#pragma once

#include "audio/audioStreamSource.h"
#include "audio/audioTypes.h"

class AudioDescription;
class AudioProfile;
class AudioSampleEnvironment;
class MatrixF;

/// (Re)initialises the layer on the default output device. False without an OpenAL library, device or source.
bool OpenALInit();
/// Stops every sound, releases the sources, the context and the device, and unloads the library.
void OpenALShutdown();
bool alxIsInitialised();

AudioHandle alxCreateSource(const AudioProfile* profile, const MatrixF* transform = nullptr);
AudioHandle alxCreateSource(AudioDescription* description, const char* filename, const MatrixF* transform = nullptr,
                            AudioSampleEnvironment* environment = nullptr);
AudioHandle alxCreateSource(const AudioDescriptionRecord* description, const char* filename,
                            const MatrixF* transform = nullptr, AudioSampleEnvironment* environment = nullptr);

/// Starts a created sound, or asks for a culled looping or streamed one to start again. 0 for unknown handles.
AudioHandle alxPlay(AudioHandle handle);
/// Creates a sound from the profile and plays it.
AudioHandle alxPlay(const AudioProfile* profile, const MatrixF* transform = nullptr);
void alxStop(AudioHandle handle);
void alxStopAll();
bool alxIsPlaying(AudioHandle handle);

void alxSourcef(AudioHandle handle, ALenum parameter, ALfloat value);
void alxSource3f(AudioHandle handle, ALenum parameter, ALfloat x, ALfloat y, ALfloat z);
void alxSourcei(AudioHandle handle, ALenum parameter, ALint value);
void alxGetSourcef(AudioHandle handle, ALenum parameter, ALfloat* value);
void alxGetSource3f(AudioHandle handle, ALenum parameter, ALfloat* x, ALfloat* y, ALfloat* z);
void alxGetSourcei(AudioHandle handle, ALenum parameter, ALint* value);
void alxListenerf(ALenum parameter, ALfloat value);
void alxGetListenerf(ALenum parameter, ALfloat* value);

/// Channel volumes, 0 to 1; the channel must be below NumAudioChannels.
void alxSetChannelVolume(U32 channel, F32 volume);
F32 alxGetChannelVolume(U32 channel);

/// A live stream's elapsed and total seconds; -1 for anything else.
F32 alxGetStreamPosition(AudioHandle handle);
F32 alxGetStreamDuration(AudioHandle handle);
/// The stream object of a streaming handle, or null.
AudioStreamSource* alxFindStreamSource(AudioHandle handle);

/// The periodic pass: distance gains, finished sources freed, scores, culled sounds restarted, streams refilled.
void alxUpdate();

/// Milliseconds of sound in an AL buffer; 0 (with an error line) for a buffer that says nothing of itself.
F32 alxGetWaveLen(ALuint buffer);

F32 alxLinearToGain(F32 linear);
F32 alxGainToLinear(F32 gain);

//---------------------------------------------------------------------------------------------------------------
// For tests and diagnostics.

/// Opens the output device in place of the default one (for instance an in-memory loopback device), with the
/// attributes its context is to be made with. Null restores the default device.
typedef ALCdevice* (*AlxDeviceOpener)(const ALCint** contextAttributes);
void alxSetDeviceOpener(AlxDeviceOpener opener);
/// The OpenAL library OpenALInit loads; null for the system's.
void alxSetLibraryName(const char* name);

/// Makes the next handle's serial number the one after `serial` (the serials wrap after 0x0FFFFFFF).
void alxSetLastHandleSerial(U32 serial);

U32 alxGetSourceCount();
/// The AL source name and the handle (with all its bits) of a slot.
ALuint alxGetSlotSource(U32 slot);
AudioHandle alxGetSlotHandle(U32 slot);

struct AlxListSizes
{
  U32 looping = 0;
  U32 culledLoops = 0;
  U32 unplayedCulledLoops = 0;
  U32 streams = 0;
  U32 culledStreams = 0;
  U32 unplayedCulledStreams = 0;
};
AlxListSizes alxGetListSizes();
