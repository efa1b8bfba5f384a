// Sound files loaded whole: the WAV chunk walk with its good and broken variants, Vorbis decoding, and
// AudioBuffer's sharing, ".ogg" fall-back and AL buffer.
#include "audioTestSupport.h"

#include "audio/audioBuffer.h"
#include "audio/wavFile.h"
#include "core/memStream.h"

using namespace AudioTest;

namespace {

using SoundFileTest = SimTest;

// Holds the result of one decode and owns the sample block, which the destructor gives back with
// std::free. It also runs after a refused decode, where a null pointer is harmless to free. Pass
// it by reference as decode() does, because a copy would free the same block twice.
struct Decoded
{
  bool ok = false;
  DecodedSound sound;
  std::vector<std::string> lines;
  ~Decoded() { std::free(sound.data); }
};

void decode(const std::string& bytes, bool vorbis, Decoded& out)
{
  ConsoleCapture capture;
  // The stream wants a writable pointer, which the const argument can't give. The copy is declared
  // before the stream, so it outlives it.
  std::string copy = bytes;
  MemStream stream(U32(copy.size()), copy.data(), true, false);
  out.ok = vorbis ? SoundFile::decodeVorbis(stream, "test", out.sound) : SoundFile::decodeWav(stream, "test", out.sound);
  out.lines = capture.lines();
}

// Matches a fragment anywhere in a line, so the tables need only the telling part of a message.
// With no lines at all the answer is false.
bool anyLineHas(const std::vector<std::string>& lines, const std::string& text)
{
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos)
      return true;
  return false;
}

} // namespace

TEST_F(SoundFileTest, WavChunksAreWalkedAsTheyCome)
{
  // 1000 samples of two bytes each give the 2000 bytes expected in the table; sizes there count
  // bytes, not frames.
  const std::vector<S16> samples = sine(1000, 440, 0.5);
  const std::string data = pcm16(samples);
  // 8-bit WAV samples are unsigned, so 0x80 is the midpoint, silence. 300 bytes also divide into
  // 150 whole stereo frames.
  std::string eightBit(300, '\x80');
  struct Case
  {
    const char* name;
    std::string file;
    ALenum format;
    U32 size;
  } cases[] = {
    {"plain mono 16", wav16(samples), AL_FORMAT_MONO16, 2000},
    {"stereo 16", wav16(samples, 2), AL_FORMAT_STEREO16, 2000},
    {"mono 8", riff(chunk("fmt ", fmtBody(1, 11025, 8)) + chunk("data", eightBit)), AL_FORMAT_MONO8, 300},
    {"stereo 8", riff(chunk("fmt ", fmtBody(2, 11025, 8)) + chunk("data", eightBit)), AL_FORMAT_STEREO8, 300},
    {"18-byte fmt", riff(chunk("fmt ", fmtBody(1, 22050, 16, 1, 2)) + chunk("data", data)), AL_FORMAT_MONO16, 2000},
    {"LIST of 5000 bytes first", riff(chunk("fmt ", fmtBody(1, 22050, 16)) + chunk("LIST", std::string(5000, 'x')) +
                                      chunk("data", data)), AL_FORMAT_MONO16, 2000},
    {"odd chunk padded", riff(chunk("junk", "abc") + chunk("fmt ", fmtBody(1, 22050, 16)) + chunk("data", data)),
     AL_FORMAT_MONO16, 2000},
    {"smpl chunk", riff(chunk("fmt ", fmtBody(1, 22050, 16)) + chunk("smpl", std::string(60, 's')) +
                        chunk("data", data)), AL_FORMAT_MONO16, 2000},
    // A file cut short: only the samples it holds, in whole frames.
    {"truncated data", riff(chunk("fmt ", fmtBody(1, 22050, 16)) + "data" + [] {
       // The chunk header claims 2000 bytes but 1001 follow. The last byte is half a 16-bit
       // sample, so 1000 bytes are expected.
       std::string size;
       put32(size, 2000);
       return size;
     }() + data.substr(0, 1001)),
     AL_FORMAT_MONO16, 1000},
  };
  for (const Case& c : cases)
  {
    Decoded d;
    decode(c.file, false, d);
    ASSERT_TRUE(d.ok) << c.name;
    EXPECT_EQ(d.sound.format, c.format) << c.name;
    EXPECT_EQ(d.sound.size, c.size) << c.name;
    // The mono 16-bit cases carry the samples of `data`, whatever chunks surround them. Comparing
    // c.size bytes also covers the truncated case, which must match the first 1000.
    if (c.format == AL_FORMAT_MONO16) {
      EXPECT_EQ(std::memcmp(d.sound.data, data.data(), c.size), 0) << c.name;
    }
  }
}

// Each file is wrong in one way, and the message has to name that fault. In the "huge chunk size"
// case the LIST chunk claims 0xFFFFFFFF bytes; rounded up to an even length that no longer fits 32
// bits, yet the walk must treat it as running past the end and not find the data chunk behind it.
TEST_F(SoundFileTest, BrokenAndUnsupportedWavFilesAreRefusedWithAReason)
{
  const std::string data = pcm16(sine(100, 440, 0.5));
  struct Case
  {
    const char* name;
    std::string file;
    const char* message;
  } cases[] = {
    {"empty", "", "is not a RIFF WAVE file"},
    {"not RIFF", std::string("OggS") + std::string(40, '\0'), "is not a RIFF WAVE file"},
    {"data before fmt", riff(chunk("data", data) + chunk("fmt ", fmtBody(1, 22050, 16))), "before its \"fmt \""},
    {"not PCM", riff(chunk("fmt ", fmtBody(1, 22050, 16, 3)) + chunk("data", data)), "is not PCM (format tag 3)"},
    {"three channels", riff(chunk("fmt ", fmtBody(3, 22050, 16)) + chunk("data", data)), "has 3 channels"},
    {"24 bits", riff(chunk("fmt ", fmtBody(1, 22050, 24)) + chunk("data", data)), "has 24-bit samples"},
    {"rate 0", riff(chunk("fmt ", fmtBody(1, 0, 16)) + chunk("data", data)), "invalid sample rate of 0"},
    {"short fmt", riff(chunk("fmt ", fmtBody(1, 22050, 16).substr(0, 12)) + chunk("data", data)),
     "\"fmt \" chunk of 12 bytes"},
    {"no data", riff(chunk("fmt ", fmtBody(1, 22050, 16))), "has no \"data\" chunk"},
    {"no fmt", riff(chunk("LIST", "abcd")), "has no \"fmt \" chunk"},
    {"huge chunk size", riff(chunk("fmt ", fmtBody(1, 22050, 16)) + chunk("LIST", "ab", 0xFFFFFFFFll) + chunk("data", data)),
     "has no \"data\" chunk"},
    {"empty data", riff(chunk("fmt ", fmtBody(1, 22050, 16)) + chunk("data", "")), "holds no samples"},
  };
  for (const Case& c : cases)
  {
    Decoded d;
    decode(c.file, false, d);
    EXPECT_FALSE(d.ok) << c.name;
    // Refusal alone isn't enough: a file turned down for another reason fails here, and the first
    // captured line is shown to tell which.
    EXPECT_TRUE(anyLineHas(d.lines, c.message)) << c.name << ": " << (d.lines.empty() ? "" : d.lines[0]);
  }
}

TEST_F(SoundFileTest, VorbisDecodesEverySampleItHas)
{
  // Frames count per channel, so {2, 11025} holds as many samples as {1, 22050}.
  struct Case
  {
    U32 channels;
    U32 frames;
  } cases[] = {{1, 22050}, {2, 11025}, {1, 100}};
  for (const Case& c : cases)
  {
    const std::string ogg = encodeVorbis(sineF(c.frames, c.channels, 441, 0.5), c.channels, 22050);
    ASSERT_FALSE(ogg.empty());
    Decoded d;
    decode(ogg, true, d);
    ASSERT_TRUE(d.ok) << c.channels << " " << c.frames;
    EXPECT_EQ(d.sound.format, c.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
    EXPECT_EQ(d.sound.frequency, 22050u);
    // Two bytes per sample: 11025 stereo frames give 11025 x 2 x 2 = 44100 bytes, and the 100 mono
    // frames give 200.
    EXPECT_EQ(d.sound.size, c.frames * c.channels * 2);
    if (c.frames > 1000)
    {
      std::vector<F32> decoded(d.sound.size / 2);
      for (size_t i = 0; i < decoded.size(); ++i)
        decoded[i] = F32(reinterpret_cast<const S16*>(d.sound.data)[i]) / 32768.0f;
      // Vorbis is lossy, so loudness is compared instead of samples. A sine of amplitude 0.5 has
      // an RMS of 0.5 / sqrt(2), about 0.354.
      EXPECT_NEAR(rms(decoded), 0.5 / std::sqrt(2.0), 0.02);
    }
  }
}

TEST_F(SoundFileTest, BrokenVorbisFiles)
{
  const std::string ogg = encodeVorbis(sineF(44100, 1, 441, 0.5), 1, 22050);
  {
    // Cut in the middle: the samples before the cut are there, and only they count.
    Decoded d;
    decode(ogg.substr(0, ogg.size() / 2), true, d);
    // A cut file may be refused or decoded in part; both pass, and the size checks apply only to
    // the second outcome.
    if (d.ok)
    {
      EXPECT_GT(d.sound.size, 0u);
      // The uncut sound would be 44100 samples, 88200 bytes, so a result of that size would claim
      // samples lost in the cut.
      EXPECT_LT(d.sound.size, 44100u * 2);
      EXPECT_EQ(d.sound.size % 2, 0u);
    }
  }
  {
    Decoded d;
    decode(std::string(4000, 'x'), true, d);
    EXPECT_FALSE(d.ok);
    EXPECT_TRUE(anyLineHas(d.lines, "Could not open 'test' for decoding; not a Vorbis file"));
  }
  {
    // More channels than mono or stereo would play as noise: refused.
    Decoded d;
    decode(encodeVorbis(sineF(2000, 3, 441, 0.5), 3, 22050), true, d);
    EXPECT_FALSE(d.ok);
    EXPECT_TRUE(anyLineHas(d.lines, "has 3 channels; only mono and stereo sounds are played."));
  }
}

namespace {
using AudioBufferTest = AudioDeviceTest;
} // namespace

TEST_F(AudioBufferTest, FindSharesAndFallsBackToOgg)
{
  addFile("sounds/click.wav", wav16(sine(2205, 440, 0.5)));
  addFile("sounds/music.ogg", encodeVorbis(sineF(22050, 1, 441, 0.5), 1, 22050));

  {
    // No context yet: the buffer is found, but no AL buffer is made.
    Resource<AudioBuffer> early = AudioBuffer::find("sounds/click.wav");
    ASSERT_TRUE(early.isValid());
    // 0 is OpenAL's null buffer and not a name it generates, so it can stand for "none".
    EXPECT_EQ(early->getALBuffer(), 0u);
  }
  // Starting the device after the first request shows that asking too early does no lasting harm:
  // the same file must give a real buffer below.
  START_AUDIO();

  Resource<AudioBuffer> a = AudioBuffer::find("sounds/click.wav");
  Resource<AudioBuffer> b = AudioBuffer::find("sounds/click.wav");
  ASSERT_TRUE(a.isValid());
  // The casts compare object addresses, so two handles to equal but separate buffers would fail.
  EXPECT_EQ(static_cast<AudioBuffer*>(a), static_cast<AudioBuffer*>(b));
  const ALuint name = a->getALBuffer();
  EXPECT_NE(name, 0u);
  EXPECT_EQ(a->getALBuffer(), name); // made once

  // Only the ".ogg" twin exists: the buffer is registered under the ".ogg" name.
  Resource<AudioBuffer> music = AudioBuffer::find("sounds/music.wav");
  ASSERT_TRUE(music.isValid());
  EXPECT_STREQ(StringTable::insert(music->getFilename()), StringTable::insert("sounds/music.ogg"));
  EXPECT_NE(music->getALBuffer(), 0u);
  // 22050 frames at 22050 Hz last 1000 ms, so the length shows that the Vorbis data reached the AL
  // buffer.
  EXPECT_NEAR(alxGetWaveLen(music->getALBuffer()), 1000.0f, 0.1f);

  // Neither the name nor an ".ogg" twin exists, so the fall-back must end in an invalid resource.
  EXPECT_FALSE(AudioBuffer::find("sounds/none.wav").isValid());
  EXPECT_FALSE(AudioBuffer::find("").isValid());
}

TEST_F(AudioBufferTest, BrokenFileGivesNoALBuffer)
{
  addFile("bad.wav", riff(chunk("fmt ", fmtBody(6, 22050, 16)) + chunk("data", std::string(600, 'x'))));
  START_AUDIO();
  Resource<AudioBuffer> bad = AudioBuffer::find("bad.wav");
  ASSERT_TRUE(bad.isValid());
  // Opened after find() has succeeded, so the message caught must come from getALBuffer(). A bad
  // file is therefore found normally and refused only when its AL buffer is wanted.
  ConsoleCapture capture;
  EXPECT_EQ(bad->getALBuffer(), 0u);
  EXPECT_TRUE(capture.contains("has 6 channels"));
}

TEST_F(AudioBufferTest, WaveLengthInMilliseconds)
{
  // 44100 bytes of 22050 Hz 16-bit mono: one second.
  addFile("second.wav", wav16(constant(22050, 100)));
  // 4 MB of 44100 Hz 16-bit stereo: the size times 8000 does not fit 32 bits.
  addFile("long.wav", riff(chunk("fmt ", fmtBody(2, 44100, 16)) + chunk("data", std::string(4000000, '\0'))));
  START_AUDIO();
  EXPECT_FLOAT_EQ(alxGetWaveLen(AudioBuffer::find("second.wav")->getALBuffer()), 1000.0f);
  // 4000000 x 8000 is 32000000000, far above the 32-bit limit of about 4.29 billion. The right
  // answer is 4000000 bytes at 176400 bytes a second, about 22675.74 ms.
  EXPECT_NEAR(alxGetWaveLen(AudioBuffer::find("long.wav")->getALBuffer()), 4000000.0 * 1000.0 / (44100 * 4), 0.01);
  EXPECT_EQ(alxGetWaveLen(ALuint(-1)), 0.0f);
  // Opened after the ALuint(-1) query, so the message can only belong to the unknown name below.
  ConsoleCapture capture;
  EXPECT_EQ(alxGetWaveLen(987654), 0.0f);
  EXPECT_TRUE(capture.contains("alxGetWaveLen: invalid buffer"));
}
