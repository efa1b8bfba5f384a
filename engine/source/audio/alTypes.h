// The OpenAL 1.1 types and enumeration values the engine uses. The library itself is loaded at run time
// (openALFunctionTable.h), so nothing here comes from, or links against, a system header.
#pragma once

#include <cstdint>

// These widths must match the library's binary interface: its functions are looked up at run time,
// so no compiler checks a mismatch.
typedef char ALboolean;
typedef char ALchar;
typedef signed char ALbyte;
typedef unsigned char ALubyte;
typedef short ALshort;
typedef unsigned short ALushort;
typedef int ALint;
typedef unsigned int ALuint;
typedef int ALsizei;
typedef int ALenum;
typedef float ALfloat;
typedef double ALdouble;
typedef void ALvoid;

// Only pointers to these are passed around; the library owns what lies behind them.
struct ALCdevice;
struct ALCcontext;
typedef char ALCboolean;
typedef char ALCchar;
typedef int ALCint;
typedef int ALCsizei;
typedef int ALCenum;
typedef void ALCvoid;

// The fixed underlying type lets the values pass as ALenum or ALint without a cast.
enum : ALenum
{
  AL_NONE = 0,
  AL_FALSE = 0,
  AL_TRUE = 1,

  AL_SOURCE_RELATIVE = 0x202,
  AL_CONE_INNER_ANGLE = 0x1001,
  AL_CONE_OUTER_ANGLE = 0x1002,
  AL_PITCH = 0x1003,
  AL_POSITION = 0x1004,
  AL_DIRECTION = 0x1005,
  AL_VELOCITY = 0x1006,
  AL_LOOPING = 0x1007,
  AL_BUFFER = 0x1009,
  AL_GAIN = 0x100A,
  AL_ORIENTATION = 0x100F,
  AL_SOURCE_STATE = 0x1010,
  // AL_INITIAL to AL_STOPPED are answers to an AL_SOURCE_STATE query, not parameters of their own.
  AL_INITIAL = 0x1011,
  AL_PLAYING = 0x1012,
  AL_PAUSED = 0x1013,
  AL_STOPPED = 0x1014,
  AL_BUFFERS_QUEUED = 0x1015,
  AL_BUFFERS_PROCESSED = 0x1016,
  AL_REFERENCE_DISTANCE = 0x1020,
  AL_ROLLOFF_FACTOR = 0x1021,
  AL_CONE_OUTER_GAIN = 0x1022,
  AL_MAX_DISTANCE = 0x1023,
  AL_SEC_OFFSET = 0x1024,
  AL_SAMPLE_OFFSET = 0x1025,
  AL_BYTE_OFFSET = 0x1026,

  // OpenAL positions mono buffers in space; stereo ones normally play without positioning.
  AL_FORMAT_MONO8 = 0x1100,
  AL_FORMAT_MONO16 = 0x1101,
  AL_FORMAT_STEREO8 = 0x1102,
  AL_FORMAT_STEREO16 = 0x1103,

  AL_FREQUENCY = 0x2001,
  AL_BITS = 0x2002,
  AL_CHANNELS = 0x2003,
  AL_SIZE = 0x2004,

  AL_NO_ERROR = 0,
  AL_INVALID_NAME = 0xA001,
  AL_INVALID_ENUM = 0xA002,
  AL_INVALID_VALUE = 0xA003,
  AL_INVALID_OPERATION = 0xA004,
  AL_OUT_OF_MEMORY = 0xA005,

  AL_VENDOR = 0xB001,
  AL_VERSION = 0xB002,
  AL_RENDERER = 0xB003,
  AL_EXTENSIONS = 0xB004,

  AL_DISTANCE_MODEL = 0xD000,
  AL_INVERSE_DISTANCE = 0xD001,
  AL_INVERSE_DISTANCE_CLAMPED = 0xD002,
};

// Context values are a separate number space: ALC_FREQUENCY equals AL_LOOPING, and
// ALC_INVALID_DEVICE equals AL_INVALID_NAME, so the two sets must not be mixed.
enum : ALCenum
{
  ALC_FALSE = 0,
  ALC_TRUE = 1,
  ALC_FREQUENCY = 0x1007,
  ALC_NO_ERROR = 0,
  ALC_INVALID_DEVICE = 0xA001,
};
