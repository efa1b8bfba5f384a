// Stream sources on the loopback device: the first fill, refills and loop points without a gap, the end of a
// stream, the factory and the video sound track's buffer ring.
#include "audioTestSupport.h"

#include "audio/audioDataBlock.h"
#include "audio/oggMixedStreamSource.h"
#include "audio/vorbisStreamSource.h"
#include "audio/wavStreamSource.h"

using namespace AudioTest;

namespace {

// Each test writes its file, starts the sound layer, builds a stream with makeStream and calls
// initStream, which does the first fill. Then render plays the queue forward and updateBuffers
// services it, so a refill happens only where the test asks for one. The test deletes the stream
// itself; the AL source belongs to the fixture.
class AudioStreamTest : public AudioDeviceTest
{
protected:
  /// A stream of the description on a fresh AL source of its own.
  template <class T>
  T* makeStream(const char* file, bool looping)
  {
    auto* stream = dynamic_cast<T*>(AudioStreamSource::create(file));
    EXPECT_NE(stream, nullptr);
    if (!stream)
      return nullptr;
    gOpenAL.alGenSources(1, &mSource);
    // The source has to be in place before initStream, which queues its first buffers on it.
    stream->mSource = mSource;
    stream->mDescription = AudioDescriptionRecord();
    stream->mDescription.isStreaming = true;
    stream->mDescription.isLooping = looping;
    // A relative source at the default position sits on the listener, so distance does not change
    // the measured level.
    gOpenAL.alSourcei(mSource, AL_SOURCE_RELATIVE, AL_TRUE);
    return stream;
  }
  void TearDown() override
  {
    // Stopping and detaching come first because AL refuses to delete a buffer that is still
    // attached to a source. The base TearDown shuts OpenAL down, so it has to come last.
    if (mSource)
    {
      gOpenAL.alSourceStop(mSource);
      gOpenAL.alSourcei(mSource, AL_BUFFER, 0);
      gOpenAL.alDeleteSources(1, &mSource);
    }
    AudioDeviceTest::TearDown();
  }
  ALint queued()
  {
    // A failed query leaves n untouched, and -1 cannot be mistaken for an empty queue.
    ALint n = -1;
    gOpenAL.alGetSourcei(mSource, AL_BUFFERS_QUEUED, &n);
    return n;
  }
  ALint state()
  {
    ALint s = 0;
    gOpenAL.alGetSourcei(mSource, AL_SOURCE_STATE, &s);
    return s;
  }

  ALuint mSource = 0;
};

/// A 16-bit ramp that never repeats within its length, so that a rendered sample tells where it came from.
std::vector<S16> ramp(U32 n)
{
  std::vector<S16> out(n);
  // The values climb by one from -15000 to 14999, and sample 30000 starts at -15000 again. With
  // 32768 samples the last is -12233, so the jump back to -15000 marks the loop point.
  for (U32 i = 0; i < n; ++i)
    out[i] = S16(S32(i % 30000) - 15000);
  return out;
}

} // namespace

TEST_F(AudioStreamTest, FactoryPicksTheKindByName)
{
  START_AUDIO();
  struct Case
  {
    const char* name;
    const char* kind;
  } cases[] = {
    {"music.ogg", "vorbis"}, {"MUSIC.OGG", "vorbis"}, {"a.wav", "wav"}, {"oggMixedStream", "mixed"},
    {"OGGMIXEDSTREAM", "mixed"}, {"music.mp3", nullptr}, {"ogg", nullptr}, {".og", nullptr}, {"", nullptr},
  };
  for (const Case& c : cases)
  {
    AudioStreamSource* stream = AudioStreamSource::create(c.name);
    // A cast of a null stream is null too, so a refused name falls through to a null kind.
    // EXPECT_STREQ accepts two nulls as equal.
    const char* kind = dynamic_cast<VorbisStreamSource*>(stream) ? "vorbis"
                       : dynamic_cast<WavStreamSource*>(stream)  ? "wav"
                       : dynamic_cast<OggMixedStreamSource*>(stream) ? "mixed"
                                                                     : nullptr;
    EXPECT_STREQ(kind, c.kind) << c.name;
    delete stream;
  }
  EXPECT_EQ(AudioStreamSource::create(nullptr), nullptr);
}

TEST_F(AudioStreamTest, ShortVorbisStreamQueuesOnlyWhatItFilled)
{
  // 10000 mono frames: 20000 decoded bytes, less than one buffer.
  addFile("short.ogg", encodeVorbis(sineF(10000, 1, 441, 0.5), 1, rate()));
  START_AUDIO();
  VorbisStreamSource* stream = makeStream<VorbisStreamSource>("short.ogg", false);
  ASSERT_TRUE(stream->initStream());
  EXPECT_TRUE(stream->isEndOfData());
  EXPECT_EQ(queued(), 1);
  // The drain count is the number of queued buffers still to be played out once the data has
  // ended.
  EXPECT_EQ(stream->getDrainCount(), 1u);
  EXPECT_TRUE(stream->hasQueuedAll());
  EXPECT_NEAR(stream->GetTotalTime(), 10000.0f / rate(), 0.01f);

  gOpenAL.alSourcePlay(mSource);
  // 10000 frames of tone are followed by 2000 frames of silence. The measured windows keep clear
  // of the edges.
  const std::vector<F32> out = render(12000);
  EXPECT_NEAR(rms(out, 1000, 9000), 0.5 / std::sqrt(2.0), 0.03); // it is heard
  EXPECT_LT(rms(out, 10500, 12000), 0.01);
  EXPECT_FALSE(stream->updateBuffers()); // the one buffer is counted down: finished
  EXPECT_TRUE(stream->bFinished);
  delete stream;
}

TEST_F(AudioStreamTest, LongVorbisStreamRefillsWithoutAGap)
{
  // 6 seconds of stereo: 529200 bytes, more than the 16 buffers of 32 KB hold.
  addFile("long.ogg", encodeVorbis(sineF(6 * rate(), 2, 441, 0.4), 2, rate()));
  START_AUDIO();
  VorbisStreamSource* stream = makeStream<VorbisStreamSource>("long.ogg", false);
  ASSERT_TRUE(stream->initStream());
  // 16 buffers of 32768 bytes take 524288 of the 529200 bytes. The last 4912 can only be heard if
  // a played buffer is refilled.
  EXPECT_EQ(queued(), 16);
  EXPECT_FALSE(stream->isEndOfData());
  gOpenAL.alSourcePlay(mSource);
  std::vector<F32> all;
  // A pass renders 2756 frames, so the 132300 frames need about 49 passes. The limit of 64 ends
  // the test if the stream never finishes.
  for (int pass = 0; pass < 64 && !stream->bFinished; ++pass)
  {
    const std::vector<F32> out = render(rate() / 8);
    all.insert(all.end(), out.begin(), out.end());
    stream->updateBuffers();
  }
  EXPECT_TRUE(stream->bFinished);
  // Sound all the way through the six seconds: no quarter of a second of silence anywhere in them.
  for (U32 from = rate() / 10; from + rate() / 4 < 6 * rate() - rate() / 10; from += rate() / 8)
    EXPECT_GT(rms(all, from, from + rate() / 4), 0.2) << "at frame " << from;
  EXPECT_GT(stream->GetElapsedTime(), 0.0f);
  delete stream;
}

TEST_F(AudioStreamTest, LoopingWavStreamIsSeamlessAtItsLoopPoint)
{
  // Exactly 65536 bytes of data: two buffers' worth, played again and again.
  const std::vector<S16> samples = ramp(32768);
  addFile("loop.wav", wav16(samples, 1, rate()));
  START_AUDIO();
  WavStreamSource* stream = makeStream<WavStreamSource>("loop.wav", true);
  ASSERT_TRUE(stream->initStream());
  // A looping stream has no last buffer, so it must not report that everything is queued.
  EXPECT_FALSE(stream->hasQueuedAll());
  EXPECT_EQ(queued(), 16); // every buffer full: the data wraps round inside them
  gOpenAL.alSourcePlay(mSource);
  std::vector<F32> all;
  for (int pass = 0; pass < 60; ++pass)
  {
    const std::vector<F32> out = render(rate() / 8);
    all.insert(all.end(), out.begin(), out.end());
    // The 165360 frames rendered in all cover ten buffers of 16384 frames and pass the loop point
    // five times.
    EXPECT_TRUE(stream->updateBuffers());
  }
  // 7.5 s of output is the ramp repeated sample for sample, across refills and loop points.
  ASSERT_EQ(all.size(), size_t(60 * (rate() / 8)));
  // Mismatches are counted so that a shifted stream gives one failure and not thousands. The
  // tolerance of 1e-6 is well below one 16-bit step, about 3e-5, so a single lost or doubled
  // sample shows.
  size_t mismatches = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (std::fabs(all[i] - F32(samples[i % samples.size()]) / 32768.0f) > 1e-6f)
      ++mismatches;
  EXPECT_EQ(mismatches, 0u);
  // A queue that ran dry would have left the source in AL_STOPPED.
  EXPECT_EQ(state(), AL_PLAYING);
  delete stream;
}

TEST_F(AudioStreamTest, LoopingVorbisStreamWrapsWithoutLosingBuffers)
{
  // 5000 frames decode to 10000 bytes, so filling one 32 KB buffer takes more than three passes
  // through the file. The wrap has to happen inside a fill, several times over.
  addFile("loop.ogg", encodeVorbis(sineF(5000, 1, 441, 0.5), 1, rate()));
  START_AUDIO();
  VorbisStreamSource* stream = makeStream<VorbisStreamSource>("loop.ogg", true);
  ASSERT_TRUE(stream->initStream());
  EXPECT_EQ(queued(), 16);
  gOpenAL.alSourcePlay(mSource);
  for (int pass = 0; pass < 40; ++pass)
  {
    const std::vector<F32> out = render(rate() / 8);
    EXPECT_GT(rms(out), 0.3) << pass;
    EXPECT_TRUE(stream->updateBuffers());
    // Each buffer that was played must be back in the queue after the update; a lower count means
    // one was lost at a wrap.
    EXPECT_EQ(queued(), 16) << pass;
  }
  delete stream;
}

TEST_F(AudioStreamTest, NonLoopingWavStreamDrainsAndFinishes)
{
  addFile("once.wav", wav16(constant(40000, 8000), 1, rate()));
  START_AUDIO();
  WavStreamSource* stream = makeStream<WavStreamSource>("once.wav", false);
  ASSERT_TRUE(stream->initStream());
  EXPECT_EQ(queued(), 3); // 80000 bytes: 32768 + 32768 + 14464
  EXPECT_TRUE(stream->hasQueuedAll());
  gOpenAL.alSourcePlay(mSource);
  const std::vector<F32> out = render(44000);
  // Frame 39990 lies in the short third buffer and frame 40100 is past the data. Exact silence
  // there shows that the last buffer is queued at its filled length, without leftover bytes behind
  // it.
  EXPECT_NEAR(out[1000], 8000.0f / 32768.0f, 1e-6f);
  EXPECT_NEAR(out[39990], 8000.0f / 32768.0f, 1e-6f);
  EXPECT_EQ(out[40100], 0.0f);
  EXPECT_FALSE(stream->updateBuffers());
  EXPECT_TRUE(stream->bFinished);
  EXPECT_EQ(state(), AL_STOPPED);

  // The capture starts just before the two calls whose console messages are checked. Both answer
  // -1 for a time they cannot give.
  ConsoleCapture capture;
  EXPECT_EQ(stream->GetElapsedTime(), -1.0f);
  EXPECT_EQ(stream->GetTotalTime(), -1.0f);
  EXPECT_TRUE(capture.contains("GetElapsedTime not implemented in WaveStreams yet"));
  EXPECT_TRUE(capture.contains("GetTotalTime not implemented in WaveStreams yet"));
  delete stream;
}

TEST_F(AudioStreamTest, StreamsThatCannotStartSayWhy)
{
  addFile("notvorbis.ogg", std::string(3000, 'q'));
  addFile("surround.wav", riff(chunk("fmt ", fmtBody(6, 22050, 16)) + chunk("data", std::string(1200, '\0'))));
  START_AUDIO();
  struct Case
  {
    const char* file;
    const char* message;
  } cases[] = {
    {"notvorbis.ogg", "Could not open 'notvorbis.ogg' for streaming; not a Vorbis file"},
    {"surround.wav", "has 6 channels"},
    {"missing.ogg", nullptr},
  };
  for (const Case& c : cases)
  {
    ConsoleCapture capture;
    // The factory goes by the name alone, so even a missing file yields a stream. The failure
    // appears in initStream, and updateBuffers on such a stream must return false.
    AudioStreamSource* stream = AudioStreamSource::create(c.file);
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->initStream()) << c.file;
    EXPECT_FALSE(stream->bReady) << c.file;
    EXPECT_FALSE(stream->updateBuffers()) << c.file;
    // A null message means that only the failure is checked, not its text.
    if (c.message) {
      EXPECT_TRUE(capture.contains(c.message)) << c.file;
    }
    delete stream;
  }
}

// The caller drives this kind of stream: it takes a buffer from getFreeBuffer, fills it through AL
// and hands it back with queueBuffer. A result of 0 from getFreeBuffer means that none is
// available now.
TEST_F(AudioStreamTest, VideoSoundTrackHandsOutEachBufferOnceBeforeReusingOne)
{
  START_AUDIO();
  auto* stream = makeStream<OggMixedStreamSource>("oggMixedStream", false);
  EXPECT_EQ(stream->getFreeBuffer(), 0u); // nothing before initStream
  ASSERT_TRUE(stream->initStream());

  std::vector<ALuint> seen;
  const std::vector<S16> block = constant(1000, 4000);
  for (U32 i = 0; i < OggMixedStreamSource::NumBuffers; ++i)
  {
    const ALuint buffer = stream->getFreeBuffer();
    ASSERT_NE(buffer, 0u) << i;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), buffer), 0) << i;
    seen.push_back(buffer);
    gOpenAL.alBufferData(buffer, AL_FORMAT_MONO16, block.data(), ALsizei(block.size() * 2), ALsizei(rate()));
    EXPECT_TRUE(stream->queueBuffer(buffer));
  }
  // All 128 queued and none played yet: nothing free.
  EXPECT_EQ(stream->getFreeBuffer(), 0u);
  // Queueing does not start playback; the source has to be played separately.
  EXPECT_FALSE(stream->isPlaying());
  gOpenAL.alSourcePlay(mSource);
  EXPECT_TRUE(stream->isPlaying());
  // 2500 frames finish buffers 0 and 1 and end halfway through buffer 2, which therefore cannot be
  // reused yet.
  const std::vector<F32> out = render(2500);
  EXPECT_NEAR(out[100], 4000.0f / 32768.0f, 1e-6f);
  // Two buffers of 1000 frames have played: two come back, the first ones handed out.
  EXPECT_EQ(stream->getFreeBuffer(), seen[0]);
  EXPECT_EQ(stream->getFreeBuffer(), seen[1]);
  EXPECT_EQ(stream->getFreeBuffer(), 0u);
  // The two buffers already taken back still count: 2000 frames plus 500 of the third give about
  // 0.113 s.
  EXPECT_NEAR(stream->GetElapsedTime(), 2500.0f / rate(), 0.01f);
  EXPECT_EQ(stream->GetTotalTime(), 1.0f);
  EXPECT_TRUE(stream->updateBuffers());

  // After freeStream even a buffer name that was valid before is refused.
  stream->freeStream();
  EXPECT_EQ(stream->getFreeBuffer(), 0u);
  EXPECT_FALSE(stream->queueBuffer(seen[5]));
  delete stream;
}
