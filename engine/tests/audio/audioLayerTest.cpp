// The sound source layer on the loopback device: the gain curve and the levels it gives, channels, 3D distance,
// culling with few sources and the restart of culled sounds, the life of a handle, streams that stop, and the
// update pass paced by the time step.
#include "audioTestSupport.h"

#include "audio/audioDataBlock.h"
#include "game/gameProcess.h"
#include "math/mMatrix.h"

using namespace AudioTest;

namespace {

class AudioLayerTest : public AudioDeviceTest
{
protected:
  static AudioDescriptionRecord description(F32 volume, S32 channel = 0, bool looping = false, bool streaming = false)
  {
    AudioDescriptionRecord d;
    d.volume = volume;
    d.type = channel;
    d.isLooping = looping;
    d.isStreaming = streaming;
    return d;
  }
  static AudioHandle create(const AudioDescriptionRecord& d, const char* file, const MatrixF* transform = nullptr)
  {
    return alxCreateSource(&d, file, transform);
  }
  /// Plays a sound of the description and file; 0 when refused.
  static AudioHandle play(const AudioDescriptionRecord& d, const char* file, const MatrixF* transform = nullptr)
  {
    const AudioHandle h = alxCreateSource(&d, file, transform);
    return h ? alxPlay(h) : 0;
  }
  /// The level after gain changes have settled (the mixer fades them in over a few thousand samples).
  F32 settledLevel()
  {
    const std::vector<F32> out = render(8192);
    return out.back();
  }
  static MatrixF at(F32 x, F32 y, F32 z)
  {
    MatrixF m(true);
    m.m[3] = x;
    m.m[7] = y;
    m.m[11] = z;
    return m;
  }
  /// A constant 0.5 for ten seconds, and a short one.
  void addLevelFiles()
  {
    addFile("dc.wav", wav16(constant(10 * rate(), 16384), 1, rate()));
    addFile("dc2.wav", wav16(constant(10 * rate(), 16384), 1, rate()));
    addFile("blip.wav", wav16(constant(2000, 16384), 1, rate()));
  }
};

} // namespace

TEST(AudioGainCurve, LinearAndGainConvertThroughTheCurve)
{
  struct Case
  {
    F32 linear;
    F32 gain;
  } toGain[] = {{0.5f, 0.123f}, {1.5f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-3.0f, 0.0f}, {1.0f / 128, 0.001f},
                {0.999f, 0.99f}, {0.3f, 0.064f}, {std::nanf(""), 0.0f}};
  for (const Case& c : toGain)
    EXPECT_EQ(alxLinearToGain(c.linear), c.gain) << c.linear;
  struct Back
  {
    F32 gain;
    F32 linear;
  } toLinear[] = {{0.123f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
  for (const Back& c : toLinear)
    EXPECT_EQ(alxGainToLinear(c.gain), c.linear) << c.gain;
  // Every entry leads back to the volume that selects it.
  for (U32 i = 1; i < 128; ++i)
  {
    const F32 gain = alxLinearToGain(F32(i) / 128.0f);
    EXPECT_EQ(alxLinearToGain(alxGainToLinear(gain)), gain) << i;
  }
}

TEST_F(AudioLayerTest, ChannelSourceAndListenerVolumesSetTheLevel)
{
  addLevelFiles();
  START_AUDIO();
  EXPECT_EQ(alxGetSourceCount(), 16u);
  const AudioHandle h = play(description(1.0f, 2), "dc.wav");
  ASSERT_NE(h, 0u);
  EXPECT_FLOAT_EQ(settledLevel(), 0.5f);

  struct Case
  {
    F32 channel;
    F32 source;
    F32 listener;
  } cases[] = {{0.5f, 1.0f, 1.0f}, {1.0f, 0.5f, 1.0f}, {0.25f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.5f}, {0.5f, 0.5f, 1.0f},
               {0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  for (const Case& c : cases)
  {
    alxSetChannelVolume(2, c.channel);
    alxSourcef(h, AL_GAIN_LINEAR, c.source);
    alxListenerf(AL_GAIN_LINEAR, c.listener);
    const F32 expected = 0.5f * alxLinearToGain(c.channel * c.source) * alxLinearToGain(c.listener);
    EXPECT_NEAR(settledLevel(), expected, 1e-5f) << c.channel << " " << c.source << " " << c.listener;
    ALfloat linear = -1.0f;
    alxGetSourcef(h, AL_GAIN_LINEAR, &linear);
    EXPECT_EQ(linear, c.source);
    alxGetListenerf(AL_GAIN_LINEAR, &linear);
    EXPECT_EQ(linear, alxGainToLinear(alxLinearToGain(c.listener)));
  }
  EXPECT_EQ(alxGetChannelVolume(2), 1.0f);

  // AL_GAIN is taken as a gain of the curve and kept as its linear volume.
  alxSourcef(h, AL_GAIN, 0.123f);
  ALfloat value = 0.0f;
  alxGetSourcef(h, AL_GAIN_LINEAR, &value);
  EXPECT_EQ(value, 0.5f);
  alxGetSourcef(h, AL_GAIN, &value);
  EXPECT_EQ(value, 0.123f);
  EXPECT_NEAR(settledLevel(), 0.5f * 0.123f, 1e-5f);

  // A channel volume change reaches only the sounds of that channel.
  alxSourcef(h, AL_GAIN_LINEAR, 1.0f);
  const AudioHandle other = play(description(1.0f, 5), "dc2.wav");
  ASSERT_NE(other, 0u);
  EXPECT_NEAR(settledLevel(), 1.0f, 1e-5f);
  alxSetChannelVolume(5, 0.0f);
  EXPECT_NEAR(settledLevel(), 0.5f, 1e-5f);
  alxSetChannelVolume(7, 1.5f);
  EXPECT_EQ(alxGetChannelVolume(7), 1.0f);
}

TEST_F(AudioLayerTest, DistanceAttenuatesThreeDimensionalSounds)
{
  addLevelFiles();
  START_AUDIO();
  AudioDescriptionRecord d = description(1.0f);
  d.is3D = true;
  d.referenceDistance = 1.0f;
  d.maxDistance = 10.0f;
  const MatrixF near = at(0, 0, -2);
  const AudioHandle h = play(d, "dc.wav", &near);
  ASSERT_NE(h, 0u);
  // OpenAL's inverse distance: reference / (reference + (d - reference)).
  EXPECT_NEAR(settledLevel(), 0.5f * 0.5f, 1e-4f);
  alxSource3f(h, AL_POSITION, 0, 0, -4);
  EXPECT_NEAR(settledLevel(), 0.5f * 0.25f, 1e-4f);
  ALfloat x = 0, y = 0, z = 0;
  alxGetSource3f(h, AL_POSITION, &x, &y, &z);
  EXPECT_EQ(z, -4.0f);

  // Beyond the maximum distance the update pass silences it.
  alxSource3f(h, AL_POSITION, 0, 0, -20);
  update();
  EXPECT_NEAR(settledLevel(), 0.0f, 1e-6f);
  alxSource3f(h, AL_POSITION, 0, 0, -2);
  update();
  EXPECT_NEAR(settledLevel(), 0.25f, 1e-4f);

  // Created out of range, a one-shot is too quiet to be worth a source.
  const MatrixF far = at(0, 0, -50);
  EXPECT_EQ(alxCreateSource(&d, "dc2.wav", &far), 0u);
  // A non-3D description ignores the transform.
  const MatrixF anywhere = at(0, 0, -50);
  EXPECT_NE(create(description(1.0f), "dc2.wav", &anywhere), 0u);
}

TEST_F(AudioLayerTest, WhatCreationRefuses)
{
  addLevelFiles();
  START_AUDIO();
  alxSetChannelVolume(3, 0.0f);
  struct Case
  {
    const char* name;
    AudioDescriptionRecord d;
    const char* file;
    bool created;
    U32 bits;
  } cases[] = {
    {"channel 40", description(1.0f, 40), "blip.wav", false, 0},
    {"channel -1", description(1.0f, -1), "blip.wav", false, 0},
    {"channel 31", description(1.0f, 31), "blip.wav", true, 0},
    {"gain 0.05", description(0.05f), "blip.wav", false, 0},
    {"gain 0.0501", description(0.0501f), "blip.wav", true, 0},
    {"silent channel, one-shot", description(1.0f, 3), "blip.wav", false, 0},
    {"silent channel, looping", description(1.0f, 3, true), "blip.wav", true, 0x80000000u},
    {"missing file", description(1.0f), "none.wav", false, 0},
    {"no file name", description(1.0f), "", false, 0},
    {"stream of another kind", description(1.0f, 0, false, true), "blip.mp3", false, 0},
    {"looping", description(1.0f, 0, true), "blip.wav", true, 0x80000000u},
    {"stream", description(1.0f, 0, false, true), "blip.wav", true, 0x40000000u},
  };
  for (const Case& c : cases)
  {
    const AudioHandle h = alxCreateSource(&c.d, c.file);
    EXPECT_EQ(h != 0, c.created) << c.name;
    EXPECT_EQ(h & 0xF0000000u, c.bits) << c.name; // callers never see bits 28 and 29
  }
  EXPECT_EQ(alxCreateSource(static_cast<AudioProfile*>(nullptr)), 0u);
  EXPECT_EQ(alxCreateSource(static_cast<AudioDescription*>(nullptr), "blip.wav"), 0u);
  const AudioDescriptionRecord d = description(1.0f);
  EXPECT_EQ(alxCreateSource(&d, nullptr), 0u);
}

TEST_F(AudioLayerTest, ParkedLoopStartsOnceItCanBeHeard)
{
  addLevelFiles();
  START_AUDIO();
  alxSetChannelVolume(3, 0.0f);
  const AudioHandle h = create(description(1.0f, 3, true), "dc.wav");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(alxGetListSizes().unplayedCulledLoops, 1u);
  EXPECT_EQ(alxPlay(h), h);
  EXPECT_EQ(alxGetListSizes().unplayedCulledLoops, 0u);
  EXPECT_EQ(alxGetListSizes().culledLoops, 1u);
  update();
  EXPECT_FALSE(alxIsPlaying(h)); // still inaudible
  alxSetChannelVolume(3, 1.0f);
  update();
  EXPECT_TRUE(alxIsPlaying(h));
  EXPECT_EQ(alxGetListSizes().culledLoops, 0u);
  EXPECT_NEAR(settledLevel(), 0.5f, 1e-5f);
}

TEST_F(AudioLayerTest, CullingWithFewSources)
{
  addLevelFiles();
  setMaxSources(4);
  START_AUDIO();
  ASSERT_EQ(alxGetSourceCount(), 4u);
  std::vector<AudioHandle> handles;
  for (int i = 0; i < 4; ++i)
  {
    handles.push_back(play(description(0.3f), "dc.wav"));
    ASSERT_NE(handles.back(), 0u);
  }
  // Quieter than everything playing: refused.
  EXPECT_EQ(create(description(0.2f), "dc.wav"), 0u);
  // Louder: the first of the equally quiet sounds makes room.
  const AudioHandle loud = play(description(0.5f), "dc2.wav");
  ASSERT_NE(loud, 0u);
  EXPECT_EQ(alxGetSlotHandle(0) & 0x4FFFFFFFu, loud);
  EXPECT_FALSE(alxIsPlaying(handles[0]));
  for (int i = 1; i < 4; ++i)
    EXPECT_TRUE(alxIsPlaying(handles[i])) << i;
  EXPECT_EQ(alxPlay(handles[0]), 0u); // a culled one-shot is gone
}

TEST_F(AudioLayerTest, CulledLoopComesBackHalfASecondLater)
{
  addLevelFiles();
  setMaxSources(4);
  START_AUDIO();
  const AudioHandle loop = play(description(0.3f, 0, true), "dc.wav");
  std::vector<AudioHandle> others;
  for (int i = 0; i < 3; ++i)
    others.push_back(play(description(0.4f), "dc2.wav"));
  const AudioHandle loud = play(description(0.5f), "dc2.wav");
  ASSERT_NE(loud, 0u);
  EXPECT_FALSE(alxIsPlaying(loop));
  EXPECT_EQ(alxGetListSizes().culledLoops, 1u);

  alxStop(others[0]); // a source is free now
  update(400);
  EXPECT_FALSE(alxIsPlaying(loop)); // culled 400 ms ago: not yet
  update(200);
  EXPECT_TRUE(alxIsPlaying(loop));
  EXPECT_EQ(alxGetListSizes().culledLoops, 0u);
  EXPECT_EQ(alxGetListSizes().looping, 1u);

  // Parameters of a culled loop are kept in its record and read from there.
  alxSourcef(loud, AL_GAIN_LINEAR, 1.0f);
  const AudioHandle louder = play(description(0.9f), "dc2.wav");
  ASSERT_NE(louder, 0u);
  EXPECT_FALSE(alxIsPlaying(loop));
  alxSourcef(loop, AL_PITCH, 1.5f);
  alxSourcef(loop, AL_GAIN_LINEAR, 0.8f);
  alxSource3f(loop, AL_DIRECTION, 1, 0, 0);
  ALfloat value = 0;
  alxGetSourcef(loop, AL_PITCH, &value);
  EXPECT_EQ(value, 1.5f);
  alxGetSourcef(loop, AL_GAIN_LINEAR, &value);
  EXPECT_EQ(value, 0.8f);
  ALint looping = 0;
  alxGetSourcei(loop, AL_LOOPING, &looping);
  EXPECT_EQ(looping, 1);
  ALfloat x = 0, y = 0, z = 0;
  alxGetSource3f(loop, AL_DIRECTION, &x, &y, &z);
  EXPECT_EQ(x, 1.0f);

  alxStopAll();
  const AlxListSizes sizes = alxGetListSizes();
  EXPECT_EQ(sizes.looping + sizes.culledLoops + sizes.streams, 0u);
  for (U32 i = 0; i < alxGetSourceCount(); ++i)
    EXPECT_EQ(alxGetSlotHandle(i), 0u);
}

TEST_F(AudioLayerTest, LifeOfAHandle)
{
  addLevelFiles();
  START_AUDIO();
  const AudioHandle h = create(description(1.0f), "dc.wav");
  ASSERT_NE(h, 0u);
  EXPECT_FALSE(alxIsPlaying(h));
  EXPECT_EQ(alxPlay(h), h);
  EXPECT_TRUE(alxIsPlaying(h));
  render(5000);
  // Playing again changes nothing: the sound is not restarted.
  EXPECT_EQ(alxPlay(h), h);
  ALint offset = 0;
  alxGetSourcei(h, AL_SAMPLE_OFFSET, &offset);
  EXPECT_GE(offset, 5000);

  // A one-shot that has played out is forgotten at the next pass.
  const AudioHandle blip = play(description(1.0f), "blip.wav");
  render(3000);
  update();
  EXPECT_FALSE(alxIsPlaying(blip));
  EXPECT_EQ(alxPlay(blip), 0u);

  // Created but not played: a one-shot loses its source at the next pass, a loop keeps its record.
  const AudioHandle unplayed = create(description(1.0f), "blip.wav");
  const AudioHandle unplayedLoop = create(description(1.0f, 0, true), "dc2.wav");
  update();
  EXPECT_EQ(alxPlay(unplayed), 0u);
  EXPECT_EQ(alxGetListSizes().unplayedCulledLoops, 1u);
  EXPECT_EQ(alxPlay(unplayedLoop), unplayedLoop);
  EXPECT_TRUE(alxIsPlaying(unplayedLoop));

  alxStop(h);
  EXPECT_FALSE(alxIsPlaying(h));
  EXPECT_EQ(alxPlay(h), 0u);
  alxStop(h); // stale handles are ignored
  alxStop(0);
  EXPECT_EQ(alxPlay(AudioHandle(0)), 0u);
}

TEST_F(AudioLayerTest, HandlesWrapRoundToOneNeverZero)
{
  addLevelFiles();
  START_AUDIO();
  alxSetLastHandleSerial(0x0FFFFFFEu);
  const AudioHandle last = create(description(1.0f), "blip.wav");
  const AudioHandle wrapped = create(description(1.0f), "blip.wav");
  EXPECT_EQ(last, 0x0FFFFFFFu);
  EXPECT_EQ(wrapped, 1u);
}

TEST_F(AudioLayerTest, NotANumberCountsAsZero)
{
  addLevelFiles();
  START_AUDIO();
  const F32 nan = std::nanf("");
  const AudioHandle h = play(description(1.0f), "dc.wav");
  alxSourcef(h, AL_GAIN_LINEAR, nan);
  ALfloat value = -1.0f;
  alxGetSourcef(h, AL_GAIN_LINEAR, &value);
  EXPECT_EQ(value, 0.0f);
  EXPECT_NEAR(settledLevel(), 0.0f, 1e-6f);
  alxSetChannelVolume(0, nan);
  EXPECT_EQ(alxGetChannelVolume(0), 0.0f);
  alxSetChannelVolume(0, 1.0f);

  AudioDescriptionRecord d = description(1.0f);
  d.is3D = true;
  d.maxDistance = nan;
  const MatrixF nowhere = at(nan, 0, nan);
  EXPECT_EQ(alxCreateSource(&d, "dc2.wav", &nowhere), 0u); // a maximum distance of 0: out of range
  d.maxDistance = 100.0f;
  const AudioHandle placed = play(d, "dc2.wav", &nowhere);
  EXPECT_NE(placed, 0u); // the position counts as the origin
  update();
  alxListenerf(AL_GAIN_LINEAR, nan);
  alxGetListenerf(AL_GAIN_LINEAR, &value);
  EXPECT_EQ(value, 0.0f);
}

TEST_F(AudioLayerTest, StreamThatPlayedOutLetsGoOfItsSource)
{
  addFile("short.ogg", encodeVorbis(sineF(8000, 1, 441, 0.5), 1, rate()));
  addLevelFiles();
  setMaxSources(1);
  START_AUDIO();
  ASSERT_EQ(alxGetSourceCount(), 1u);
  const AudioHandle stream = play(description(1.0f, 0, false, true), "short.ogg");
  ASSERT_NE(stream, 0u);
  EXPECT_EQ(stream & 0x40000000u, 0x40000000u);
  EXPECT_GT(alxGetStreamDuration(stream), 0.3f);
  EXPECT_GT(rms(render(6000), 500), 0.3);
  update();
  render(6000);
  update();
  // Played out: off its source, kept (inert) until stopped.
  EXPECT_EQ(alxGetSlotHandle(0), 0u);
  EXPECT_EQ(alxGetListSizes().streams, 1u);
  EXPECT_FALSE(alxIsPlaying(stream));

  // The source now belongs to another sound, which the old stream leaves alone.
  const AudioHandle next = play(description(1.0f), "dc.wav");
  ASSERT_NE(next, 0u);
  for (int i = 0; i < 4; ++i)
  {
    update();
    EXPECT_NEAR(render(4000).back(), 0.5f, 1e-5f) << i;
  }
  EXPECT_TRUE(alxIsPlaying(next));
  alxStop(stream);
  EXPECT_EQ(alxGetListSizes().streams, 0u);
  EXPECT_TRUE(alxIsPlaying(next));
}

TEST_F(AudioLayerTest, StalledStreamIsCulledAndComesBack)
{
  // A looping stream whose refills stop for longer than its queue lasts runs dry.
  addFile("loop.wav", wav16(sine(rate(), 441, 0.5), 1, rate()));
  START_AUDIO();
  const AudioHandle stream = play(description(1.0f, 0, true, true), "loop.wav");
  ASSERT_NE(stream, 0u);
  EXPECT_TRUE(alxIsPlaying(stream));
  render(20 * rate()); // 16 buffers of 32 KB last about 12 s
  EXPECT_FALSE(alxIsPlaying(stream));
  update();
  EXPECT_EQ(alxGetListSizes().culledStreams, 1u);
  EXPECT_EQ(alxGetSlotHandle(0), 0u);
  update(600);
  EXPECT_EQ(alxGetListSizes().culledStreams, 0u);
  EXPECT_TRUE(alxIsPlaying(stream));
  EXPECT_GT(rms(render(4000), 500), 0.3);
  EXPECT_EQ(alxGetStreamPosition(NULL_AUDIOHANDLE), -1.0f);
  EXPECT_EQ(alxGetStreamPosition(stream & ~0x40000000u), -1.0f);
}

TEST_F(AudioLayerTest, ShutdownPutsTheStubsBackAndInitStartsAfresh)
{
  addLevelFiles();
  START_AUDIO();
  const AudioHandle h = play(description(1.0f, 0, true), "dc.wav");
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(OpenALInit()); // again: from scratch
  EXPECT_FALSE(alxIsPlaying(h));
  EXPECT_EQ(alxGetListSizes().looping, 0u);
  const AudioHandle again = play(description(1.0f), "dc.wav");
  EXPECT_NE(again, 0u);
  EXPECT_NEAR(settledLevel(), 0.5f, 1e-5f); // the buffer was made anew for the new device

  OpenALShutdown();
  EXPECT_FALSE(gOpenAL.isLoaded());
  EXPECT_EQ(create(description(1.0f), "dc.wav"), 0u);
  EXPECT_EQ(alxGetSourceCount(), 0u);
  alxUpdate();
  alxStopAll();
  EXPECT_FALSE(alxIsPlaying(again));
}

TEST_F(AudioLayerTest, TimeStepRunsTheUpdatePassEvery125Milliseconds)
{
  addLevelFiles();
  START_AUDIO();
  resetTimeStepState();
  clientProcessTime(32); // the first step runs a pass
  const AudioHandle unplayed = create(description(1.0f), "blip.wav");
  ASSERT_NE(unplayed, 0u);
  advanceClock(100);
  clientProcessTime(32);
  EXPECT_NE(alxGetSlotHandle(0), 0u); // no pass yet: the created sound keeps its source
  advanceClock(25);
  clientProcessTime(32);
  EXPECT_EQ(alxGetSlotHandle(0), 0u); // 125 ms: the pass released it
  resetTimeStepState();
}

TEST_F(AudioLayerTest, HandlesWithBit31TravelAsUnsignedOrSignedText)
{
  addLevelFiles();
  START_AUDIO();
  const AudioHandle loop = play(description(1.0f, 0, true), "dc.wav");
  ASSERT_GE(loop, 0x80000000u);
  const std::string asUnsigned = std::to_string(loop);
  const std::string asSigned = std::to_string(S32(loop));
  EXPECT_EQ(call("alxIsPlaying", asUnsigned.c_str()), "1");
  EXPECT_EQ(call("alxIsPlaying", asSigned.c_str()), "1");
  EXPECT_EQ(call("alxPlay", asSigned.c_str()), asUnsigned);
  call("alxStop", asSigned.c_str());
  EXPECT_FALSE(alxIsPlaying(loop));
}
