// The script functions of the "Audio" group: driver start and stop, sounds by profile, description or handle,
// source and listener parameters named by their OpenAL names, channel volumes and stream positions.
#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "audio/audioDataBlock.h"
#include "audio/openALFunctionTable.h"
#include "console/console.h"
#include "console/simBase.h"
#include "math/mMatrix.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

// Each row's flags join who owns the parameter (Source, Listener or Context), whether it can be
// read or written, and the shape of its value. Callers of lookupEnum OR together one flag of each
// sort; only the Context query leaves the shape out, because its rows have none.
enum EnumFlags : U32
{
  Source = 0x001,
  Listener = 0x002,
  Context = 0x004,
  Get = 0x010,
  Set = 0x020,
  Int = 0x040,
  Float = 0x080,
  Float3 = 0x100,
  FloatVector = 0x200,
};

struct EnumRow
{
  const char* name;
  ALenum value;
  U32 flags;
};

// The search takes the first match, so a name needs a single row carrying all its flags.
// AL_GAIN_LINEAR is the sound layer's own value and must not go straight to OpenAL. It is marked
// Float, and the functions here that call gOpenAL directly ask for other flags, so it reaches only
// the alx calls.
const EnumRow sEnumTable[] = {
  {"AL_GAIN", AL_GAIN, Source | Listener | Get | Set | Float},
  {"AL_GAIN_LINEAR", AL_GAIN_LINEAR, Source | Listener | Get | Set | Float},
  {"AL_PITCH", AL_PITCH, Source | Get | Set | Float},
  {"AL_REFERENCE_DISTANCE", AL_REFERENCE_DISTANCE, Source | Get | Set | Float},
  {"AL_MAX_DISTANCE", AL_MAX_DISTANCE, Source | Get | Set | Float},
  {"AL_CONE_OUTER_GAIN", AL_CONE_OUTER_GAIN, Source | Get | Set | Float},
  {"AL_POSITION", AL_POSITION, Source | Listener | Get | Set | Float3},
  {"AL_DIRECTION", AL_DIRECTION, Source | Get | Set | Float3},
  {"AL_VELOCITY", AL_VELOCITY, Source | Listener | Get | Set | Float3},
  {"AL_ORIENTATION", AL_ORIENTATION, Listener | Set | FloatVector},
  {"AL_CONE_INNER_ANGLE", AL_CONE_INNER_ANGLE, Source | Get | Set | Int},
  {"AL_CONE_OUTER_ANGLE", AL_CONE_OUTER_ANGLE, Source | Get | Set | Int},
  {"AL_LOOPING", AL_LOOPING, Source | Get | Set | Int},
  {"AL_VENDOR", AL_VENDOR, Context | Get},
  {"AL_VERSION", AL_VERSION, Context | Get},
  {"AL_RENDERER", AL_RENDERER, Context | Get},
  {"AL_EXTENSIONS", AL_EXTENSIONS, Context | Get},
};

/// The value of the first row named `name` (any case) that has every flag asked for; -1 when there is none.
ALenum lookupEnum(const char* name, U32 flags)
{
  // strcasecmp cannot take null, so a missing name is answered like an unknown one.
  if (!name)
    return -1;
  // The flag test demands every requested bit. alxSourcef asks for 0x001 | 0x020 | 0x080 = 0x0A1:
  // the AL_PITCH row holds 0x0B1 and passes, while AL_POSITION holds 0x133, shares only 0x021 with
  // the request and is refused, so a float call cannot set a three-float parameter.
  for (const EnumRow& row : sEnumTable)
    if (strcasecmp(row.name, name) == 0 && (row.flags & flags) == flags)
      return row.value;
  return -1;
}

/// Handles travel as unsigned decimal text; negative text (a handle once printed as a signed number) is read
/// back to the same 32 bits.
AudioHandle parseHandle(const char* text)
{
  if (!text)
    return NULL_AUDIOHANDLE;
  // Parsing in 64 bits keeps handles with bit 31 set, which exceed a signed 32-bit number, and the
  // cast then keeps the low 32 bits. "3221225473" and "-1073741823" both give 0xC0000001. Text
  // without a leading number gives 0, which is NULL_AUDIOHANDLE.
  return AudioHandle(U64(std::strtoll(text, nullptr, 10)));
}

const char* handleResult(AudioHandle handle)
{
  // Ten digits are the most a 32-bit handle needs, so 16 bytes hold it with its terminator. The
  // unsigned format matters because looping sounds have bit 31 set and would otherwise print as
  // negative.
  char* ret = Con::getReturnBuffer(16);
  std::snprintf(ret, 16, "%u", handle);
  return ret;
}

const char* threeFloats(F32 x, F32 y, F32 z)
{
  // Each number is padded to at least seven characters, so 1, 2.5 and -3 take 23 characters with
  // the two separating blanks. Very large values need more, and snprintf then cuts the text at 63
  // characters instead of writing past the buffer.
  char* ret = Con::getReturnBuffer(64);
  std::snprintf(ret, 64, "%7.3f %7.3f %7.3f", double(x), double(y), double(z));
  return ret;
}

/// Three floats from one argument of blank-separated numbers (missing ones 0).
void scanThree(const char* text, F32& x, F32& y, F32& z)
{
  // sscanf leaves the outputs it did not convert untouched, so the zeros must be set first: "5 6"
  // gives 5, 6, 0.
  x = y = z = 0.0f;
  std::sscanf(text ? text : "", "%g %g %g", &x, &y, &z);
  // The %g format also accepts the word nan, which would otherwise travel on into a position or
  // velocity.
  for (F32* value : {&x, &y, &z})
    if (std::isnan(*value))
      *value = 0.0f;
}

// Elements 3, 7 and 11 are the last column of a row-major 4x4 matrix and carry the position; the
// rest stays as the constructor set it.
MatrixF translation(F32 x, F32 y, F32 z)
{
  MatrixF transform(true);
  transform.m[3] = x;
  transform.m[7] = y;
  transform.m[11] = z;
  return transform;
}

// Nothing resets this at shutdown, so starting the driver again does not run registerExtensions a
// second time.
bool sExtensionsRegistered = false;

} // namespace

// The two numbers in each declaration are the smallest and largest argc, which counts the function
// name itself: 1, 1 takes no arguments, and argv[1] is the first one a script passes.
ConsoleFunctionGroupBegin(Audio, "Functions dealing with the OpenAL audio layer.\n\n"
                                 "@see www.OpenAL.org for what these functions do in OpenAL itself.");

ConsoleFunction(OpenALInitDriver, bool, 1, 1, "() Starts the OpenAL driver.\n@return Whether it started.")
{
  // A failed start returns before the registration, so a later successful call still performs it.
  if (!OpenALInit())
    return false;
  if (!sExtensionsRegistered)
  {
    AudioBuffer::registerExtensions();
    sExtensionsRegistered = true;
  }
  return true;
}

ConsoleFunction(OpenALShutdownDriver, void, 1, 1, "() Stops every sound and shuts the OpenAL driver down.")
{
  OpenALShutdown();
}

ConsoleFunction(OpenALRegisterExtensions, void, 1, 1,
                "OpenALRegisterExtensions()@note Currently does nothing (possibly deprecated)")
{
}

ConsoleFunction(alGetString, const char*, 2, 2,
                "( ALEnum ) Returns a text of the driver: AL_VENDOR, AL_VERSION, AL_RENDERER or AL_EXTENSIONS.")
{
  // Context | Get is matched only by the four text rows, so the name of a numeric parameter is
  // refused before it can reach a string query.
  const ALenum e = lookupEnum(argv[1], Context | Get);
  if (e == -1)
  {
    Con::errorf("alGetString: invalid enum name '%s'", argv[1]);
    return "";
  }
  const ALchar* text = gOpenAL.alGetString(e);
  // alGetString answers null on an error, so null is turned into a text before it goes back to the
  // script.
  return text ? text : "";
}

ConsoleFunction(alxGetWaveLen, S32, 2, 2, "( fileName ) Returns the length of a sound file in milliseconds.")
{
  Resource<AudioBuffer> buffer = AudioBuffer::find(argv[1]);
  if (!buffer.isValid())
    return 0;
  return Con::floatToInt(alxGetWaveLen(buffer->getALBuffer()));
}

ConsoleFunction(alxCreateSource, const char*, 2, 6,
                "(profile, [x,y,z]) or (description, filename, [x,y,z]) Creates a sound without playing it.\n"
                "@return The sound's handle, or 0.")
{
  // argv[1] is tried as a profile first and as a description second, because the meaning of the
  // later arguments depends on which it is: after a profile they are a position, after a
  // description the file name comes first and the position moves one place along.
  AudioProfile* profile = nullptr;
  if (Sim::findObject(argv[1], profile))
  {
    if (argc == 2)
      return handleResult(alxCreateSource(profile));
    // Trailing coordinates may be left out and count as 0, so a profile followed by 10 is placed
    // at 10 0 0.
    const MatrixF transform = translation(Con::parseFloat(argv[2]), argc > 3 ? Con::parseFloat(argv[3]) : 0.0f,
                                          argc > 4 ? Con::parseFloat(argv[4]) : 0.0f);
    return handleResult(alxCreateSource(profile, &transform));
  }

  AudioDescription* description = nullptr;
  if (!Sim::findObject(argv[1], description))
  {
    Con::printf("Unable to locate audio profile/description '%s'", argv[1]);
    return handleResult(NULL_AUDIOHANDLE);
  }
  // A description holds playback settings, so without a file name in argv[2] there is nothing to
  // create.
  if (argc < 3)
    return handleResult(NULL_AUDIOHANDLE);
  if (argc == 3)
    return handleResult(alxCreateSource(description, argv[2]));
  const MatrixF transform = translation(Con::parseFloat(argv[3]), argc > 4 ? Con::parseFloat(argv[4]) : 0.0f,
                                        argc > 5 ? Con::parseFloat(argv[5]) : 0.0f);
  return handleResult(alxCreateSource(description, argv[2], &transform));
}

ConsoleFunction(alxSourcef, void, 4, 4, "( handle , ALEnum , value ) Sets a float parameter of a sound.")
{
  // The name is checked before the handle is even parsed, so an unknown name or one of another
  // shape changes nothing on the sound. The other source and listener functions follow the same
  // pattern with their own flags.
  const ALenum e = lookupEnum(argv[2], Source | Set | Float);
  if (e == -1)
  {
    Con::errorf("cAudio_alxSourcef: invalid enum name '%s'", argv[2]);
    return;
  }
  alxSourcef(parseHandle(argv[1]), e, Con::parseFloat(argv[3]));
}

ConsoleFunction(alxSource3f, void, 3, 6,
                "( handle , ALEnum , x , y , z ) Sets a three-float parameter of a sound; the three values may "
                "also come as one argument.")
{
  const ALenum e = lookupEnum(argv[2], Source | Set | Float3);
  if (e == -1)
  {
    Con::errorf("cAudio_alxSource3f: invalid enum name '%s'", argv[2]);
    return;
  }
  F32 x, y, z;
  // With the function name counted, 4 means one text such as "1 2 3" and 6 means three separate
  // values. Counts of 3 and 5 pass the declared range but hold no complete vector, so they are
  // refused before x, y and z could be used unset.
  if (argc == 4)
    scanThree(argv[3], x, y, z);
  else if (argc == 6)
  {
    x = Con::parseFloat(argv[3]);
    y = Con::parseFloat(argv[4]);
    z = Con::parseFloat(argv[5]);
  }
  else
  {
    Con::errorf("cAudio_alxSource3f: wrong number of args");
    return;
  }
  alxSource3f(parseHandle(argv[1]), e, x, y, z);
}

ConsoleFunction(alxSourcei, void, 4, 4, "( handle , ALEnum , value ) Sets an integer parameter of a sound.")
{
  // The Int rows are the two cone angles and AL_LOOPING, so these names work here and are refused
  // by alxSourcef.
  const ALenum e = lookupEnum(argv[2], Source | Set | Int);
  if (e == -1)
  {
    Con::errorf("cAudio_alxSourcei: invalid enum name '%s'", argv[2]);
    return;
  }
  alxSourcei(parseHandle(argv[1]), e, Con::parseInt(argv[3]));
}

ConsoleFunction(alxGetSourcef, F32, 3, 3, "( handle , ALEnum ) Returns a float parameter of a sound.")
{
  const ALenum e = lookupEnum(argv[2], Source | Get | Float);
  if (e == -1)
  {
    Con::errorf("cAudio_alxGetSourcef: invalid enum name '%s'", argv[2]);
    return 0.0f;
  }
  // Starts at 0 so that the script gets 0, not an undefined number, if the call writes nothing for
  // this handle.
  ALfloat value = 0.0f;
  alxGetSourcef(parseHandle(argv[1]), e, &value);
  return value;
}

ConsoleFunction(alxGetSource3f, const char*, 3, 3, "( handle , ALEnum ) Returns a three-float parameter of a sound.")
{
  const ALenum e = lookupEnum(argv[2], Source | Get | Float3);
  if (e == -1)
  {
    Con::errorf("cAudio_alxGetSource3f: invalid enum name '%s'", argv[2]);
    // The error answer keeps the three-number form, so a script that splits the result into words
    // still finds x, y and z.
    return "0 0 0";
  }
  ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
  alxGetSource3f(parseHandle(argv[1]), e, &x, &y, &z);
  return threeFloats(x, y, z);
}

ConsoleFunction(alxGetSourcei, S32, 3, 3, "( handle , ALEnum ) Returns an integer parameter of a sound.")
{
  const ALenum e = lookupEnum(argv[2], Source | Get | Int);
  if (e == -1)
  {
    Con::errorf("cAudio_alxGetSourcei: invalid enum name '%s'", argv[2]);
    return 0;
  }
  ALint value = 0;
  alxGetSourcei(parseHandle(argv[1]), e, &value);
  return value;
}

ConsoleFunction(alxPlay, const char*, 2, 5,
                "( profile [or handle] [x , y , z (with profile)] ) Plays a created sound by its handle, or a "
                "new sound of a profile at a position.\n@return The sound's handle, or 0.")
{
  // A lone argument that parses to a nonzero integer is taken as a handle and plays that existing
  // sound; anything else is looked up as a profile. The test comes first, so a profile given by a
  // numeric id is seen as one only when more arguments follow.
  if (argc == 2 && Con::parseInt(argv[1]) != 0)
    return handleResult(alxPlay(parseHandle(argv[1])));

  AudioProfile* profile = nullptr;
  if (!Sim::findObject(argv[1], profile))
  {
    Con::printf("Unable to locate audio profile '%s'", argv[1]);
    return handleResult(NULL_AUDIOHANDLE);
  }
  F32 x = 0.0f, y = 0.0f, z = 0.0f;
  if (argc == 3)
    scanThree(argv[2], x, y, z);
  else if (argc == 5)
  {
    x = Con::parseFloat(argv[2]);
    y = Con::parseFloat(argv[3]);
    z = Con::parseFloat(argv[4]);
  }
  // A transform is passed even when no position was given, so a profile played alone sits at 0 0
  // 0, whereas alxCreateSource passes none in that case.
  const MatrixF transform = translation(x, y, z);
  return handleResult(alxPlay(profile, &transform));
}

ConsoleFunction(alxStop, void, 2, 2, "( handle ) Stops a sound and forgets it.")
{
  const AudioHandle handle = parseHandle(argv[1]);
  // Text that is no number parses to handle 0, which names no sound, so it ends here without
  // reaching the sound layer.
  if (handle)
    alxStop(handle);
}

ConsoleFunction(alxStopAll, void, 1, 1, "() Stops every sound.")
{
  alxStopAll();
}

ConsoleFunction(alxIsPlaying, bool, 2, 5, "( handle ) Whether the sound is playing now.")
{
  const AudioHandle handle = parseHandle(argv[1]);
  return handle ? alxIsPlaying(handle) : false;
}

ConsoleFunction(alxListenerf, void, 3, 3, "( AlEnum , value ) Sets a float parameter of the listener.")
{
  const ALenum e = lookupEnum(argv[1], Listener | Set | Float);
  if (e == -1)
  {
    Con::errorf("alxListenerf: invalid enum name '%s'", argv[1]);
    return;
  }
  alxListenerf(e, Con::parseFloat(argv[2]));
}

ConsoleFunction(alListener3f, void, 3, 5,
                "( ALEnum , x , y , z) Sets a three-float parameter of the listener; the three values may also "
                "come as one argument.")
{
  // AL_POSITION and AL_VELOCITY are the rows that match. AL_ORIENTATION takes six numbers and is
  // marked FloatVector, so it is refused here.
  const ALenum e = lookupEnum(argv[1], Listener | Set | Float3);
  if (e == -1)
  {
    Con::errorf("alListener3f: invalid enum name '%s'", argv[1]);
    return;
  }
  F32 x, y, z;
  // There is no handle argument, so the counts are one lower than in alxSource3f: 3 for one text,
  // 5 for three values, and 4 is refused.
  if (argc == 3)
    scanThree(argv[2], x, y, z);
  else if (argc == 5)
  {
    x = Con::parseFloat(argv[2]);
    y = Con::parseFloat(argv[3]);
    z = Con::parseFloat(argv[4]);
  }
  else
  {
    Con::errorf("alListener3f: wrong number of arguments");
    return;
  }
  gOpenAL.alListener3f(e, x, y, z);
}

ConsoleFunction(alxGetListenerf, F32, 2, 2, "( ALEnum ) Returns a float parameter of the listener.")
{
  const ALenum e = lookupEnum(argv[1], Listener | Get | Float);
  if (e == -1)
  {
    Con::errorf("alxGetListenerf: invalid enum name '%s'", argv[1]);
    return 0.0f;
  }
  ALfloat value = 0.0f;
  alxGetListenerf(e, &value);
  return value;
}

ConsoleFunction(alGetListener3f, const char*, 2, 2, "( ALEnum ) Returns a three-float parameter of the listener.")
{
  const ALenum e = lookupEnum(argv[1], Listener | Get | Float3);
  if (e == -1)
  {
    Con::errorf("alGetListener3f: invalid enum name '%s'", argv[1]);
    return "0 0 0";
  }
  ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
  gOpenAL.alGetListener3f(e, &x, &y, &z);
  return threeFloats(x, y, z);
}

ConsoleFunction(alGetListeneri, S32, 2, 2, "( ALEnum ) Returns an integer parameter of the listener.")
{
  const ALenum e = lookupEnum(argv[1], Listener | Get | Int);
  if (e == -1)
  {
    Con::errorf("alGetListeneri: invalid enum name '%s'", argv[1]);
    return 0;
  }
  ALint value = 0;
  gOpenAL.alGetListeneri(e, &value);
  return value;
}

ConsoleFunction(alxGetChannelVolume, F32, 2, 2, "( channelID ) Returns the volume of a channel (0 to 31).")
{
  const S32 channel = Con::parseInt(argv[1]);
  // The cast folds both range checks into one: -1 becomes 4294967295 and fails the comparison just
  // as 32 does, leaving 0 to 31.
  if (U32(channel) >= NumAudioChannels)
  {
    Con::errorf("alxGetChannelVolume: invalid channel '%d'", channel);
    return 0.0f;
  }
  return alxGetChannelVolume(U32(channel));
}

ConsoleFunction(alxSetChannelVolume, bool, 3, 3,
                "( channelD , volume ) Sets the volume of a channel (0 to 31) between 0 and 1.")
{
  const S32 channel = Con::parseInt(argv[1]);
  F32 volume = Con::parseFloat(argv[2]);
  // A volume out of range is pulled to the nearest limit, 1.5 to 1 and -0.2 to 0, while a channel
  // out of range is refused below, since a neighbouring channel would be a different setting.
  volume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
  if (U32(channel) >= NumAudioChannels)
  {
    Con::errorf("alxSetChannelVolume: channel '%d' out of range [0, %d]", channel, S32(NumAudioChannels));
    return false;
  }
  alxSetChannelVolume(U32(channel), volume);
  return true;
}

ConsoleFunction(alxGetStreamPosition, F32, 2, 2, "( handle ) Returns the seconds a stream has played, or -1.")
{
  const AudioHandle handle = parseHandle(argv[1]);
  // 0 is a real position at the start of a stream, so a missing handle answers -1 instead.
  return handle ? alxGetStreamPosition(handle) : -1.0f;
}

ConsoleFunction(alxGetStreamDuration, F32, 2, 2, "( handle ) Returns the length of a stream in seconds, or -1.")
{
  const AudioHandle handle = parseHandle(argv[1]);
  return handle ? alxGetStreamDuration(handle) : -1.0f;
}

ConsoleFunctionGroupEnd(Audio);
