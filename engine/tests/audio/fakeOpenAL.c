/* A stand-in for the OpenAL library, for the tests of the engine's loader. It exports every entry point the
   engine's table resolves by name, each doing nothing; built once whole and once without alcGetError
   (FAKE_OPENAL_WITHOUT_ALCGETERROR). Its alGetProcAddress knows EAXSet but not EAXGet. */
#include <stddef.h>
#include <string.h>

/* Every function here returns a constant and keeps no state, so calls can come in any order and
   none affects a later one. The answers let a test tell the library from the loader's stubs:
   alGetError gives 0 and alGetString a real string, where the stubs give an error code and null.
   Opening a device always fails, so the library loads but a driver cannot start on it. The types
   are declared here, so no OpenAL header is needed, but their sizes must match those the engine
   calls with. */
typedef char ALboolean;
typedef char ALchar;
typedef int ALint;
typedef unsigned int ALuint;
typedef int ALsizei;
typedef int ALenum;
typedef float ALfloat;
typedef double ALdouble;
typedef void ALvoid;
/* Device and context stay incomplete types: only pointers to them are passed, and no function here
   looks inside one. */
typedef struct ALCdevice ALCdevice;
typedef struct ALCcontext ALCcontext;
typedef char ALCboolean;
typedef char ALCchar;
typedef int ALCint;
typedef int ALCenum;

/* Keeps a symbol visible to a lookup by name even when the build hides symbols by default; a
   function without it could then be reported as missing. */
#define EXPORT __attribute__((visibility("default")))

/* Defined ahead of alGetProcAddress, which takes its address. */
EXPORT ALenum EAXSet(const void* a, ALuint b, ALuint c, ALvoid* d, ALuint e)
{
  (void)a; (void)b; (void)c; (void)d; (void)e;
  return 0;
}

EXPORT void alEnable(ALenum a0)
{
  (void)a0;
}
EXPORT void alDisable(ALenum a0)
{
  (void)a0;
}
EXPORT ALboolean alIsEnabled(ALenum a0)
{
  (void)a0;
  return 0;
}
EXPORT ALboolean alGetBoolean(ALenum a0)
{
  (void)a0;
  return 0;
}
EXPORT ALint alGetInteger(ALenum a0)
{
  (void)a0;
  return 0;
}
/* The 0 is converted to 0.0f and comes back the way a float does, so the declared return type
   matters to the caller. */
EXPORT ALfloat alGetFloat(ALenum a0)
{
  (void)a0;
  return 0;
}
EXPORT ALdouble alGetDouble(ALenum a0)
{
  (void)a0;
  return 0;
}
EXPORT void alGetBooleanv(ALenum a0, ALboolean* a1)
{
  (void)a0; (void)a1;
}
/* The output is left unwritten, as in the other getters that take a pointer: a caller reads back
   whatever it stored there before. */
EXPORT void alGetIntegerv(ALenum a0, ALint* a1)
{
  (void)a0; (void)a1;
}
EXPORT void alGetFloatv(ALenum a0, ALfloat* a1)
{
  (void)a0; (void)a1;
}
EXPORT void alGetDoublev(ALenum a0, ALdouble* a1)
{
  (void)a0; (void)a1;
}
/* The same literal answers every query, AL_VENDOR included. It lives in the library's own data, so
   the pointer must not be used after the library is unloaded. */
EXPORT const ALchar* alGetString(ALenum a0)
{
  (void)a0;
  return "fake OpenAL";
}
EXPORT ALenum alGetError(void)
{
  return 0; /* AL_NO_ERROR: the stub would say AL_INVALID_VALUE */
}
EXPORT ALboolean alIsExtensionPresent(const ALchar* a0)
{
  (void)a0;
  return 0;
}
/* The name must not be null, since strcmp reads it. Any name but EAXSet gives NULL, even one
   exported here, such as alEnable; for EAXGet the loader reports a missing extension and still
   succeeds. */
EXPORT void* alGetProcAddress(const ALchar* a0)
{
  (void)a0;
  return strcmp(a0, "EAXSet") == 0 ? (void*)&EAXSet : NULL;
}
EXPORT ALenum alGetEnumValue(const ALchar* a0)
{
  (void)a0;
  return 0;
}
EXPORT void alListeneri(ALenum a0, ALint a1)
{
  (void)a0; (void)a1;
}
EXPORT void alListenerf(ALenum a0, ALfloat a1)
{
  (void)a0; (void)a1;
}
EXPORT void alListener3f(ALenum a0, ALfloat a1, ALfloat a2, ALfloat a3)
{
  (void)a0; (void)a1; (void)a2; (void)a3;
}
EXPORT void alListenerfv(ALenum a0, const ALfloat* a1)
{
  (void)a0; (void)a1;
}
EXPORT void alGetListeneri(ALenum a0, ALint* a1)
{
  (void)a0; (void)a1;
}
EXPORT void alGetListenerf(ALenum a0, ALfloat* a1)
{
  (void)a0; (void)a1;
}
EXPORT void alGetListener3f(ALenum a0, ALfloat* a1, ALfloat* a2, ALfloat* a3)
{
  (void)a0; (void)a1; (void)a2; (void)a3;
}
EXPORT void alGetListenerfv(ALenum a0, ALfloat* a1)
{
  (void)a0; (void)a1;
}
/* No names are handed out: the caller's array keeps its contents, and alIsSource denies every
   number. */
EXPORT void alGenSources(ALsizei a0, ALuint* a1)
{
  (void)a0; (void)a1;
}
EXPORT void alDeleteSources(ALsizei a0, const ALuint* a1)
{
  (void)a0; (void)a1;
}
EXPORT ALboolean alIsSource(ALuint a0)
{
  (void)a0;
  return 0;
}
EXPORT void alSourcei(ALuint a0, ALenum a1, ALint a2)
{
  (void)a0; (void)a1; (void)a2;
}
EXPORT void alSourcef(ALuint a0, ALenum a1, ALfloat a2)
{
  (void)a0; (void)a1; (void)a2;
}
EXPORT void alSource3f(ALuint a0, ALenum a1, ALfloat a2, ALfloat a3, ALfloat a4)
{
  (void)a0; (void)a1; (void)a2; (void)a3; (void)a4;
}
EXPORT void alSourcefv(ALuint a0, ALenum a1, const ALfloat* a2)
{
  (void)a0; (void)a1; (void)a2;
}
EXPORT void alGetSourcei(ALuint a0, ALenum a1, ALint* a2)
{
  (void)a0; (void)a1; (void)a2;
}
EXPORT void alGetSourcef(ALuint a0, ALenum a1, ALfloat* a2)
{
  (void)a0; (void)a1; (void)a2;
}
EXPORT void alGetSourcefv(ALuint a0, ALenum a1, ALfloat* a2)
{
  (void)a0; (void)a1; (void)a2;
}
EXPORT void alSourcePlayv(ALsizei a0, const ALuint* a1)
{
  (void)a0; (void)a1;
}
EXPORT void alSourcePausev(ALsizei a0, const ALuint* a1)
{
  (void)a0; (void)a1;
}
EXPORT void alSourceStopv(ALsizei a0, const ALuint* a1)
{
  (void)a0; (void)a1;
}
EXPORT void alSourceRewindv(ALsizei a0, const ALuint* a1)
{
  (void)a0; (void)a1;
}
EXPORT void alSourcePlay(ALuint a0)
{
  (void)a0;
}
EXPORT void alSourcePause(ALuint a0)
{
  (void)a0;
}
EXPORT void alSourceStop(ALuint a0)
{
  (void)a0;
}
EXPORT void alSourceRewind(ALuint a0)
{
  (void)a0;
}
EXPORT void alGenBuffers(ALsizei a0, ALuint* a1)
{
  (void)a0; (void)a1;
}
EXPORT void alDeleteBuffers(ALsizei a0, const ALuint* a1)
{
  (void)a0; (void)a1;
}
EXPORT ALboolean alIsBuffer(ALuint a0)
{
  (void)a0;
  return 0;
}
/* The sample data is neither read nor copied, so the pointer and size have no effect. */
EXPORT void alBufferData(ALuint a0, ALenum a1, const ALvoid* a2, ALsizei a3, ALsizei a4)
{
  (void)a0; (void)a1; (void)a2; (void)a3; (void)a4;
}
EXPORT void alGetBufferi(ALuint a0, ALenum a1, ALint* a2)
{
  (void)a0; (void)a1; (void)a2;
}
EXPORT void alGetBufferf(ALuint a0, ALenum a1, ALfloat* a2)
{
  (void)a0; (void)a1; (void)a2;
}
EXPORT void alSourceQueueBuffers(ALuint a0, ALsizei a1, const ALuint* a2)
{
  (void)a0; (void)a1; (void)a2;
}
EXPORT void alSourceUnqueueBuffers(ALuint a0, ALsizei a1, ALuint* a2)
{
  (void)a0; (void)a1; (void)a2;
}
EXPORT void alDistanceModel(ALenum a0)
{
  (void)a0;
}
EXPORT void alDopplerFactor(ALfloat a0)
{
  (void)a0;
}
EXPORT void alDopplerVelocity(ALfloat a0)
{
  (void)a0;
}
/* NULL for every device name is what makes OpenALInit fail in the loader test after the library
   itself has loaded. */
EXPORT ALCdevice* alcOpenDevice(const ALCchar* a0)
{
  (void)a0;
  return NULL;
}
EXPORT ALCboolean alcCloseDevice(ALCdevice* a0)
{
  (void)a0;
  return 0;
}
EXPORT ALCcontext* alcCreateContext(ALCdevice* a0, const ALCint* a1)
{
  (void)a0; (void)a1;
  return NULL;
}
/* Reports failure, in agreement with alcGetCurrentContext, which has no context to return. */
EXPORT ALCboolean alcMakeContextCurrent(ALCcontext* a0)
{
  (void)a0;
  return 0;
}
EXPORT void alcProcessContext(ALCcontext* a0)
{
  (void)a0;
}
EXPORT ALCcontext* alcGetCurrentContext(void)
{
  return NULL;
}
EXPORT ALCdevice* alcGetContextsDevice(ALCcontext* a0)
{
  (void)a0;
  return NULL;
}
EXPORT void alcSuspendContext(ALCcontext* a0)
{
  (void)a0;
}
EXPORT void alcDestroyContext(ALCcontext* a0)
{
  (void)a0;
}
#ifndef FAKE_OPENAL_WITHOUT_ALCGETERROR
/* Leaving this out removes the symbol itself, so exactly one required name is missing and the
   loader test can expect a single report and a failed load. */
EXPORT ALCenum alcGetError(ALCdevice* a0)
{
  (void)a0;
  return 0;
}
#endif
