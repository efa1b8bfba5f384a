// The video player: a worker thread decodes pictures into the back frame and shows them when the clock reaches
// their time. The clock is the test's: the tick count moves only when a test moves it, and the sound track's
// position only when a test renders OpenAL's loopback device. Every picture carries its frame number, so what
// the front frame shows can be held against the clock at every look.
#include "theoraTestSupport.h"

#include "../audio/audioTestSupport.h"
#include "../dgl/drawTestSupport.h"
#include "../dgl/textureTestSupport.h"

#include "audio/oggMixedStreamSource.h"
#include "audio/openALFunctionTable.h"
#include "platform/threads/mutex.h"
#include "core/theoraPlayer.h"
#include "dgl/gTexManager.h"

#include <chrono>
#include <cmath>

using namespace TheoraTest;

namespace {

/// The frame that should be on show at a time, for a video of `frames` pictures at `fps`.
S32 dueFrame(F64 seconds, F64 fps, U32 frames)
{
  return std::min(S32(std::floor(seconds * fps + 1e-9)), S32(frames) - 1);
}

/// Waits until the front frame shows `frame`, failing the test when it ever shows a later one.
::testing::AssertionResult showsFrame(TheoraTexture& video, S32 frame)
{
  S32 seen = -1;
  bool ahead = false;
  const bool reached = eventually([&] {
    seen = TheoraTextureTestAccess::frontFrame(video);
    ahead = ahead || seen > frame;
    return seen == frame || ahead;
  });
  if (ahead)
    return ::testing::AssertionFailure() << "frame " << seen << " was shown before its time (due: " << frame << ")";
  if (!reached)
    return ::testing::AssertionFailure() << "frame " << frame << " never came; the front frame shows " << seen;
  return ::testing::AssertionSuccess();
}

/// Lets the worker run for a while of real time (to show that something does not happen).
void letRun(U32 ms = 150)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

VideoSpec videoOf(U32 frames, U32 fpsNumerator = 20, U32 fpsDenominator = 1)
{
  VideoSpec spec;
  spec.frames = frames;
  spec.fpsNumerator = fpsNumerator;
  spec.fpsDenominator = fpsDenominator;
  return spec;
}

VideoSpec videoWithSound(U32 frames, F64 seconds)
{
  VideoSpec spec = videoOf(frames);
  spec.channels = 1;
  spec.rate = AudioTest::AudioDeviceTest::rate();
  spec.sound = AudioTest::sineF(U32(seconds * spec.rate), 1, 441.0, 0.5, spec.rate);
  return spec;
}

/// Videos on the tick clock: no sound layer runs.
class TheoraPlayer : public TextureTestBase
{
protected:
  void SetUp() override
  {
    TextureTestBase::SetUp();
    TestClock::install();
  }
  void TearDown() override
  {
    TextureTestBase::TearDown();
    TestClock::remove();
  }
  /// Writes the video files and starts the resource manager over them.
  void files(const std::vector<std::pair<std::string, std::string>>& named)
  {
    for (const auto& [name, bytes] : named)
      writeBytes(name, bytes);
    startResources();
  }
};

/// Videos with their sound on OpenAL's loopback device.
class TheoraSound : public AudioTest::AudioDeviceTest
{
protected:
  void SetUp() override
  {
    AudioDeviceTest::SetUp();
    TextureManager::create();
    TestClock::install();
  }
  void TearDown() override
  {
    AudioDeviceTest::TearDown();
    TextureManager::destroy();
    TestClock::remove();
  }
};

} // namespace

TEST_F(TheoraPlayer, WithoutSoundPicturesFollowTheTickCount)
{
  const VideoSpec spec = videoOf(6);
  files({{"clip.ogv", encodeVideo(spec)}});
  TheoraTexture video;
  ASSERT_TRUE(video.setFile("clip.ogv", true));
  EXPECT_TRUE(video.isReady());
  EXPECT_TRUE(video.isPlaying());
  EXPECT_FALSE(video.hasAudio());
  EXPECT_STREQ(video.getFileName(), "clip.ogv");

  // The clock stands at the start: the first picture shows, the second waits for its time however long.
  ASSERT_TRUE(showsFrame(video, 0));
  letRun();
  EXPECT_EQ(TheoraTextureTestAccess::frontFrame(video), 0);
  EXPECT_FLOAT_EQ(video.getCurrentTime(), 0.0f);

  // Quarter frames on: each picture comes when its time has come, never before.
  F64 seconds = 0.0;
  while (seconds < 0.3)
  {
    TestClock::advance(13);
    seconds += 0.013;
    EXPECT_NEAR(video.getCurrentTime(), seconds, 1e-6);
    ASSERT_TRUE(showsFrame(video, dueFrame(seconds, 20.0, spec.frames))) << "at " << seconds << " s";
  }

  // At the end of the file the thread ends by itself; the video stays ready and shows its last picture.
  ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
  EXPECT_TRUE(video.isReady());
  EXPECT_EQ(TheoraTextureTestAccess::frontFrame(video), 5);
  EXPECT_TRUE(video.play()) << "playing again at the end runs out at once";
  EXPECT_TRUE(eventually([&] { return !video.isPlaying(); }));
}

TEST_F(TheoraPlayer, LatePicturesAreSkipped)
{
  files({{"clip.ogv", encodeVideo(videoOf(12))}});
  TheoraTexture video;
  ASSERT_TRUE(video.setFile("clip.ogv", false));
  EXPECT_TRUE(video.isReady());
  EXPECT_FALSE(video.isPlaying());
  ASSERT_TRUE(video.play());
  // 330 ms in: pictures 1 to 5 have had their time; picture 6 (300 to 350 ms) is the one to show.
  TestClock::advance(330);
  ASSERT_TRUE(showsFrame(video, 6));
  video.stop();
  EXPECT_FALSE(video.isPlaying());
  EXPECT_TRUE(video.isReady());
}

TEST_F(TheoraPlayer, StopReturnsAtOnceDuringALongWait)
{
  // One picture every 1000 seconds.
  files({{"slow.ogv", encodeVideo(videoOf(3, 1, 1000))}, {"other.ogv", encodeVideo(videoOf(3, 1, 1000))}});
  TheoraTexture video;
  ASSERT_TRUE(video.setFile("slow.ogv", true));
  ASSERT_TRUE(showsFrame(video, 0));
  // The worker sleeps towards the next picture; stopping wakes it.
  const auto before = std::chrono::steady_clock::now();
  video.stop();
  const auto took = std::chrono::steady_clock::now() - before;
  EXPECT_FALSE(video.isPlaying());
  EXPECT_LT(took, std::chrono::seconds(60));
  EXPECT_EQ(TheoraTextureTestAccess::frontFrame(video), 0);
  video.stop();

  // Playing on goes on from where it stopped; a new file and the destructor stop a waiting worker as well.
  ASSERT_TRUE(video.play());
  EXPECT_TRUE(video.isPlaying());
  letRun(20);
  ASSERT_TRUE(video.setFile("other.ogv", true));
  ASSERT_TRUE(showsFrame(video, 0));
  TheoraTexture another;
  ASSERT_TRUE(another.setFile("slow.ogv", true));
  ASSERT_TRUE(showsFrame(another, 0));
}

TEST_F(TheoraPlayer, FilesThatCannotPlay)
{
  VideoSpec odd = videoOf(2);
  odd.format = TH_PF_444;
  files({{"sound.ogg", AudioTest::encodeVorbis(AudioTest::sineF(1000, 1, 440.0, 0.5), 1, 22050)},
         {"wide.ogv", encodeVideo(odd)},
         {"clip.ogv", encodeVideo(videoOf(2))}});
  struct Case
  {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
    {"missing.ogv", "TheoraTexture::setFile - Theora file 'missing.ogv' not found."},
    {"", "TheoraTexture::setFile - Theora file '' not found."},
    {"sound.ogg", "TheoraTexture::parseHeaders - No theora stream headers found."},
    {"wide.ogv", "only 4:2:0 videos are played."},
  };
  TheoraTexture video;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    // A video that plays is released by the next file, whether that one plays or not.
    ASSERT_TRUE(video.setFile("clip.ogv", true));
    ConsoleCapture console;
    EXPECT_FALSE(video.setFile(c.file, true));
    EXPECT_TRUE(console.contains(c.message));
    EXPECT_FALSE(video.isReady());
    EXPECT_FALSE(video.isPlaying());
    EXPECT_FALSE(video.play());
    EXPECT_TRUE(video.getTexture()->texture.isNull());
  }
}

TEST_F(TheoraPlayer, WithoutASoundDeviceTheSoundTrackIsDropped)
{
  files({{"talk.ogv", encodeVideo(videoWithSound(4, 0.2))}});
  TheoraTexture video;
  ConsoleCapture console;
  ASSERT_TRUE(video.setFile("talk.ogv", true));
  EXPECT_TRUE(console.contains("Ogg logical stream 7e0 is Theora 64x16 20.00 fps video"));
  EXPECT_TRUE(console.contains("Could not alxCreateSource for oggMixedStream."));
  EXPECT_FALSE(video.hasAudio());
  ASSERT_TRUE(showsFrame(video, 0));
  TestClock::advance(60);
  ASSERT_TRUE(showsFrame(video, 1));
}

TEST_F(TheoraPlayer, TheFrontFrameIsUploadedOncePerPicture)
{
  files({{"clip.ogv", encodeVideo(videoOf(3))}});
  TheoraTexture video;
  ASSERT_TRUE(video.setFile("clip.ogv", true));
  ASSERT_TRUE(showsFrame(video, 0));
  TheoraFrameTexture* front = video.getTexture();
  ASSERT_FALSE(front->texture.isNull());
  EXPECT_EQ(front->texture.getWidth(), 64u);
  EXPECT_EQ(front->texture.getHeight(), 16u);
  EXPECT_TRUE(front->texture.getClamp());
  EXPECT_FALSE(front->ready) << "taken by the upload";
  EXPECT_EQ(video.getTexture(), front);
  TestClock::advance(50);
  ASSERT_TRUE(showsFrame(video, 1));
  EXPECT_NE(video.getTexture(), front) << "the frames have swapped";
}

// ---- With sound ---------------------------------------------------------------------------------------------------

TEST_F(TheoraSound, PicturesFollowTheSoundTrack)
{
  START_AUDIO();
  const VideoSpec spec = videoWithSound(40, 2.5);
  addFile("talk.ogv", encodeVideo(spec));
  TheoraTexture video;
  ASSERT_TRUE(video.setFile("talk.ogv", true));
  ASSERT_TRUE(video.hasAudio());
  ASSERT_TRUE(showsFrame(video, 0));

  // Rendered sound moves the clock; each picture shows when the sound reaches its time, never before. The tick
  // count moves too, as time does, but the sound's position is what counts.
  U32 rendered = 0;
  auto hear = [&](U32 frames) {
    rendered += frames;
    return render(frames);
  };
  for (U32 step = 0; step < 20; ++step)
  {
    hear(1654);
    TestClock::advance(step % 2 ? 200 : 10);
    alxUpdate();
    const F64 seconds = video.getCurrentTime();
    EXPECT_NEAR(seconds, F64(rendered) / rate(), 0.002);
    ASSERT_TRUE(showsFrame(video, dueFrame(seconds, 20.0, spec.frames))) << "at " << seconds << " s of sound";
  }

  // The sound plays on channel 1 (the video's own description); that channel's volume silences it.
  EXPECT_GT(AudioTest::rms(hear(2205)), 0.2);
  alxSetChannelVolume(1, 0.0f);
  hear(2205);
  EXPECT_LT(AudioTest::rms(hear(2205)), 0.01);
  alxSetChannelVolume(1, 1.0f);
  hear(2205);
  EXPECT_GT(AudioTest::rms(hear(2205)), 0.2);
}

TEST_F(TheoraSound, AStalledSoundTrackHoldsThePicturesBack)
{
  START_AUDIO();
  addFile("talk.ogv", encodeVideo(videoWithSound(20, 1.0)));
  TheoraTexture video;
  ASSERT_TRUE(video.setFile("talk.ogv", true));
  ASSERT_TRUE(showsFrame(video, 0));
  // Seconds of tick count pass, but no sound plays: the pictures wait for it.
  TestClock::advance(5000);
  letRun();
  EXPECT_EQ(TheoraTextureTestAccess::frontFrame(video), 0);
  EXPECT_NEAR(video.getCurrentTime(), 0.0, 1e-6);
  render(2646); // 0.12 s
  ASSERT_TRUE(showsFrame(video, 2));
}

TEST_F(TheoraSound, WhenTheSoundTrackGoesTheTickCountTakesOver)
{
  START_AUDIO();
  addFile("talk.ogv", encodeVideo(videoWithSound(30, 1.5)));
  TheoraTexture video;
  ASSERT_TRUE(video.setFile("talk.ogv", true));
  render(2205); // 0.1 s
  ASSERT_TRUE(showsFrame(video, 2));
  // Something else stops every sound: the video goes on, counting from where the sound was.
  alxStopAll();
  EXPECT_NEAR(video.getCurrentTime(), 0.1, 0.002);
  EXPECT_EQ(alxFindStreamSource(video.getAudioHandle()), nullptr);
  TestClock::advance(100);
  ASSERT_TRUE(showsFrame(video, 4));
  video.stop();
  EXPECT_FALSE(video.hasAudio());
}

TEST_F(TheoraSound, StoppingSilencesTheSoundTrack)
{
  START_AUDIO();
  addFile("talk.ogv", encodeVideo(videoWithSound(20, 1.0)));
  TheoraTexture video;
  ASSERT_TRUE(video.setFile("talk.ogv", true));
  const AudioHandle handle = video.getAudioHandle();
  ASSERT_NE(handle, NULL_AUDIOHANDLE);
  EXPECT_GT(AudioTest::rms(render(2205)), 0.2);
  video.stop();
  EXPECT_LT(AudioTest::rms(render(2205)), 1e-6);
  EXPECT_EQ(alxFindStreamSource(handle), nullptr);
}

TEST_F(TheoraSound, SoundLongerThanThePicturesPlaysToItsEnd)
{
  START_AUDIO();
  // Shorter pictures than sound: the thread goes on feeding the sound after the last picture.
  VideoSpec spec = videoWithSound(4, 0.8);
  addFile("talk.ogv", encodeVideo(spec));
  TheoraTexture video;
  ASSERT_TRUE(video.setFile("talk.ogv", true));
  std::vector<F32> heard;
  for (U32 i = 0; i < 10; ++i)
  {
    const std::vector<F32> part = render(2205);
    heard.insert(heard.end(), part.begin(), part.end());
    TestClock::advance(100);
    alxUpdate();
  }
  // 0.8 s of tone, then silence; the thread ended with both.
  EXPECT_GT(AudioTest::rms(heard, 0, 17000), 0.3);
  EXPECT_LT(AudioTest::rms(heard, 18000), 1e-6);
  ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
  EXPECT_TRUE(video.isReady());
}

TEST_F(TheoraSound, ALongSoundTrackIsFedAsItPlays)
{
  START_AUDIO();
  // 13 s of stereo at 44100 Hz: 4096 sample frames a buffer, so the 128 buffers of the first fill hold 11.9 s
  // and the rest is fed by the worker, which has run out of pictures after 0.2 s.
  VideoSpec spec = videoOf(4);
  spec.channels = 2;
  spec.rate = 44100;
  spec.sound = AudioTest::sineF(13 * 44100, 2, 441.0, 0.5, 44100);
  addFile("long.ogv", encodeVideo(spec));
  TheoraTexture video;
  ASSERT_TRUE(video.setFile("long.ogv", true));
  ASSERT_TRUE(video.hasAudio());
  const AudioHandle handle = video.getAudioHandle();
  // Buffers queued and not yet played; -1 once the whole sound track is queued (or the stream is gone).
  auto ahead = [&] {
    MutexGuard guard(alxGetStreamLock());
    auto* stream = dynamic_cast<OggMixedStreamSource*>(alxFindStreamSource(handle));
    if (!stream || stream->hasQueuedAll())
      return -1;
    ALint queued = 0, processed = 0;
    gOpenAL.alGetSourcei(stream->mSource, AL_BUFFERS_QUEUED, &queued);
    gOpenAL.alGetSourcei(stream->mSource, AL_BUFFERS_PROCESSED, &processed);
    return S32(queued - processed);
  };
  EXPECT_GE(ahead(), 120);
  std::vector<F32> heard;
  for (U32 step = 0; step < 28; ++step)
  {
    const std::vector<F32> part = render(11025); // 0.5 s
    heard.insert(heard.end(), part.begin(), part.end());
    TestClock::advance(500);
    // The worker refills what has played.
    ASSERT_TRUE(eventually([&] {
      const S32 n = ahead();
      return n < 0 || n >= 100;
    })) << "at step " << step;
  }
  // All of it was heard, to its end, and the thread ended with the sound.
  const size_t end = 13 * size_t(rate());
  EXPECT_GT(AudioTest::rms(heard, end - rate(), end - 500), 0.3);
  EXPECT_LT(AudioTest::rms(heard, end + 500), 1e-6);
  ASSERT_TRUE(eventually([&] { return !video.isPlaying(); }));
  // Once the sound has ended the clock counts on by the tick count from where the sound stood. Each step renders
  // before it moves the tick count, so the sound was up to 0.5 s ahead of the 14 s of ticks.
  EXPECT_GE(video.getCurrentTime(), 13.99f);
  EXPECT_LE(video.getCurrentTime(), 14.51f);
}

// ---- On a GL device -----------------------------------------------------------------------------------------------

namespace {

class TheoraDrawn : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    TextureManager::create();
    TestClock::install();
    mOldDirectory = Platform::getCurrentDirectory();
    Platform::setCurrentDirectory(mDir.path().c_str());
  }
  void TearDown() override
  {
    if (ResManager::get())
      ResManager::destroy();
    if (PlatformState::get().glContext)
      TextureManager::preDestroy();
    TextureManager::destroy();
    Platform::setCurrentDirectory(mOldDirectory.c_str());
    TestClock::remove();
    DrawTest::TearDown();
  }
  void files(const std::vector<std::pair<std::string, std::string>>& named)
  {
    for (const auto& [name, bytes] : named)
      mDir.writeFile(name, bytes);
    ResManager::create();
    ResManager::get()->addPath(mDir.path().c_str());
  }
  /// Level 0 of a texture as GL holds it, RGB, cut to width x height.
  static std::vector<U8> textureRGB(U32 name, U32 width, U32 height)
  {
    GLint textureWidth = 0, textureHeight = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
    std::vector<U8> all(size_t(textureWidth) * size_t(textureHeight) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!all.empty())
      glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, all.data());
    std::vector<U8> out;
    for (U32 y = 0; y < height && y < U32(textureHeight); ++y)
      out.insert(out.end(), all.begin() + size_t(y) * textureWidth * 3,
                 all.begin() + (size_t(y) * textureWidth + std::min(width, U32(textureWidth))) * 3);
    return out;
  }
  static std::vector<U8> bitmapRGB(const GBitmap& bitmap)
  {
    return std::vector<U8>(bitmap.getBits(), bitmap.getBits() + bitmap.getSurfaceSize(0));
  }

  TempDir mDir;
  std::string mOldDirectory;
};

} // namespace

TEST_F(TheoraDrawn, OddWidthPicturesUploadRowByRow)
{
  GLTEST_NEED(mReason);
  // Rows of 3 x width bytes (and of their power-of-two padding: 3 and 6 bytes for widths 1 and 2) must not be
  // taken as padded to four bytes.
  struct Case
  {
    U32 width, height, offsetX;
  };
  std::vector<std::pair<std::string, std::string>> named;
  const Case cases[] = {{33, 17, 1}, {1, 5, 0}, {2, 3, 3}};
  for (const Case& c : cases)
  {
    VideoSpec spec = videoOf(3);
    spec.width = c.width;
    spec.height = c.height;
    spec.offsetX = c.offsetX;
    spec.luma = [](U32 frame, U32 x, U32 y) { return U8(16 + (x * 11 + y * 23 + 60 + frame * 50) % 220); };
    named.push_back({std::to_string(c.width) + ".ogv", encodeVideo(spec)});
  }
  files(named);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    TheoraTexture video;
    ASSERT_TRUE(video.setFile((std::to_string(c.width) + ".ogv").c_str(), true));
    // The top left pixel tells the pictures apart: luma 76 + 50 n, red about 70 + 58 n; the black of no
    // picture reads as -1.
    GBitmap shown;
    auto frameShown = [&] {
      TheoraTextureTestAccess::copyFront(video, shown);
      return shown.getBits() ? S32(std::lround((shown.getAddress(0, 0)[0] - 69.8) / 58.2)) : -1;
    };
    for (S32 frame = 0; frame < 3; ++frame)
    {
      SCOPED_TRACE(frame);
      ASSERT_TRUE(eventually([&] { return frameShown() == frame; }));
      // The clock stands still, so the front frame stays while it is uploaded and read back.
      TheoraFrameTexture* front = video.getTexture();
      EXPECT_EQ(textureRGB(front->texture.getGLName(), c.width, c.height), bitmapRGB(shown));
      TestClock::advance(50);
    }
  }
}

TEST_F(TheoraDrawn, DeviceChangesWhilePlaying)
{
  GLTEST_NEED(mReason);
  const VideoSpec spec = videoOf(40);
  files({{"clip.ogv", encodeVideo(spec)}});
  TheoraTexture video;
  ASSERT_TRUE(video.setFile("clip.ogv", true));
  // The worker converts picture after picture while the texture manager drops and re-uploads every texture.
  for (U32 round = 0; round < 12; ++round)
  {
    TestClock::advance(75);
    TextureManager::makeZombie();
    TextureManager::resurrect();
    video.getTexture();
  }
  video.stop();
  GBitmap shown;
  TheoraTextureTestAccess::copyFront(video, shown);
  TheoraFrameTexture* front = video.getTexture();
  TextureManager::makeZombie();
  TextureManager::resurrect();
  EXPECT_EQ(textureRGB(front->texture.getGLName(), 64, 16), bitmapRGB(shown));
}
