// The video file reader: finding and parsing the stream headers (and refusing what cannot be played), decoding
// pictures with their times, the sound track, and the Y'CbCr to RGB conversion of odd picture regions.
#include "theoraTestSupport.h"

#include "../audio/audioTestSupport.h"
#include "console/simTestSupport.h"
#include "core/memStream.h"
#include "core/theoraStreamReader.h"
#include "dgl/gBitmap.h"
#include "math/mColor.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace TheoraTest;

namespace {

// Gives each reader test a running console, which the tests search for messages, and an in-memory
// file to read from. The fixture owns the bytes and the stream while each test owns its reader, so
// a reader declared in the test body is gone before the stream it was opened on.
class TheoraReader : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The console is initialised once per process and not shut down here, so a later test finds it
    // active and must not initialise it again.
    if (!Con::isActive())
      Con::init();
    Con::setStdoutEcho(false);
  }

  /// Opens the bytes with a fresh reader; the stream lives as long as the fixture.
  bool open(TheoraStreamReader& reader, const std::string& bytes)
  {
    // Callers pass temporaries, so the bytes are kept here before the stream is pointed at them. A
    // second call replaces both bytes and stream; a reader opened earlier must not be read from
    // after that.
    mBytes = bytes;
    mStream.reset(new MemStream(U32(mBytes.size()), mBytes.data(), true, false));
    return reader.open(mStream.get(), "test.ogv");
  }

  // Declared before the stream so that it is destroyed after it: the stream is built on this
  // string's memory.
  std::string mBytes;
  std::unique_ptr<MemStream> mStream;
};

/// Planes of one frame as a decoder hands them out, each in a buffer of exactly its own size so that the
/// sanitizer sees any read past a plane. With bottomUp the rows lie last to first in memory (negative stride).
struct Planes
{
  std::vector<U8> y, u, v;
  // Points into the three vectors above, so a copied Planes would still refer to the buffers of
  // the one it was copied from.
  yuv_buffer frame{};

  // Width and height must be at least 1. Chroma sizes round up, so a 21x11 frame has 11x6 chroma
  // planes.
  Planes(U32 width, U32 height, U32 padding, bool bottomUp, U8 (*luma)(U32, U32), U8 (*cr)(U32, U32))
  {
    const U32 chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    const U32 yStride = width + padding, uvStride = chromaWidth + padding;
    // The last row in memory gets no padding. With 21x11 and 7 bytes of padding the stride is 28
    // and the plane holds 28 * 10 + 21 = 301 bytes, so reading a full stride on the last row
    // already leaves the buffer.
    y.assign(size_t(yStride) * (height - 1) + width, 0);
    u.assign(size_t(uvStride) * (chromaHeight - 1) + chromaWidth, 128);
    v.assign(size_t(uvStride) * (chromaHeight - 1) + chromaWidth, 0);
    // Finds picture row r in memory. Bottom-up, row 0 of 11 rows with stride 28 starts at byte 280
    // and row 10 at byte 0.
    auto row = [&](std::vector<U8>& plane, U32 stride, U32 rows, U32 r) {
      return plane.data() + size_t(bottomUp ? rows - 1 - r : r) * stride;
    };
    for (U32 r = 0; r < height; ++r)
      for (U32 c = 0; c < width; ++c)
        row(y, yStride, height, r)[c] = luma(c, r);
    for (U32 r = 0; r < chromaHeight; ++r)
      for (U32 c = 0; c < chromaWidth; ++c)
        row(v, uvStride, chromaHeight, r)[c] = cr(c, r);
    frame.y_width = int(width);
    frame.y_height = int(height);
    frame.uv_width = int(chromaWidth);
    frame.uv_height = int(chromaHeight);
    // The frame pointers below name picture row 0, which bottom-up is the last row in memory; the
    // negative stride then leads from there back towards the start of the buffer.
    frame.y_stride = bottomUp ? -int(yStride) : int(yStride);
    frame.uv_stride = bottomUp ? -int(uvStride) : int(uvStride);
    frame.y = row(y, yStride, height, 0);
    frame.u = row(u, uvStride, chromaHeight, 0);
    frame.v = row(v, uvStride, chromaHeight, 0);
  }
};

// Stays within 16 to 215. The steps for x and y differ, so a pixel taken from the wrong column or
// row nearby shows up as a wrong colour.
U8 lumaPattern(U32 x, U32 y)
{
  return U8(16 + (x * 7 + y * 13) % 200);
}
// Takes chroma coordinates, not pixels. The largest frame used here, 33x17, has 17x9 chroma
// samples, so the value peaks at 100 + 48 + 40 = 188 and does not wrap.
U8 crPattern(U32 x, U32 y)
{
  return U8(100 + x * 3 + y * 5);
}

/// The colour the conversion gives frame pixel (x, y) of the pattern planes (Cb = 128 adds nothing).
ColorI expectedPatternColor(U32 x, U32 y)
{
  // Fixed point with 8 fractional bits: 4768 is 298 * 16, which takes off the black level. In the
  // chroma terms 52224 is 409 * 128 - 128 and 26496 is 208 * 128 - 128, so each is centred on 128
  // and rounded by half a unit. Pixel (0, 0) has luma 16 and Cr 100: luma 0, red -45, green 23,
  // clamped to (0, 23, 0).
  const S32 luma = (298 * lumaPattern(x, y) - 4768) >> 8;
  // Chroma is looked up by frame position, not picture position. For a picture at x = 3, its first
  // pixel uses chroma column 1 and its second, frame column 4, already uses column 2.
  const S32 cr = crPattern(x / 2, y / 2);
  auto clamp = [](S32 value) { return U8(std::clamp(value, 0, 255)); };
  return ColorI(clamp(luma + ((409 * cr - 52224) >> 8)), clamp(luma - ((208 * cr - 26496) >> 8)), clamp(luma),
                255);
}

// A file that cannot be opened gives an empty string, which the seed test takes as missing.
std::string readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<F32> tone(U32 frames, U32 channels, U32 rate = 22050)
{
  return AudioTest::sineF(frames, channels, 440.0, 0.5, rate);
}

} // namespace

TEST(TheoraConversion, KnownColours)
{
  struct Case
  {
    U8 y, u, v;
    U8 r, g, b;
  };
  // The red row, for example: luma (298 * 81 - 4768) >> 8 = 75 and the Cr term (409 * 240 - 52224)
  // >> 8 = 179 make 254. White stops at 254 because 298 * 219 / 256 is cut down, not rounded.
  const Case cases[] = {
    {16, 128, 128, 0, 0, 0},       // black
    {235, 128, 128, 254, 254, 254}, // white of the studio range
    {255, 128, 128, 255, 255, 255}, // above it: clamped
    {0, 128, 128, 0, 0, 0},        // below black: clamped
    {81, 90, 240, 254, 0, 0},      // red
    {145, 54, 34, 0, 255, 1},      // green
    {41, 240, 110, 0, 0, 255},     // blue
  };
  for (const Case& c : cases)
  {
    // Copied because the frame takes pointers to writable bytes and the case is const. Each
    // variable serves as a whole 1x1 plane.
    U8 y = c.y, u = c.u, v = c.v;
    yuv_buffer frame{};
    frame.y_width = frame.y_height = frame.uv_width = frame.uv_height = 1;
    frame.y_stride = frame.uv_stride = 1;
    frame.y = &y;
    frame.u = &u;
    frame.v = &v;
    GBitmap bitmap(1, 1, false, GBitmap::RGB);
    ASSERT_TRUE(TheoraStreamReader::convertYUV420(frame, 0, 0, bitmap));
    const U8* p = bitmap.getAddress(0, 0);
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2]}), std::vector<int>({c.r, c.g, c.b}))
      << "Y " << int(c.y) << " U " << int(c.u) << " V " << int(c.v);
  }
}

TEST(TheoraConversion, OddRegionsAndStridesStayInside)
{
  // Frame size, picture offset and size, row padding, bottom-up storage.
  struct Case
  {
    U32 frameWidth, frameHeight, x, y, width, height, padding;
    bool bottomUp;
  };
  // All regions lie inside their frames, and several end exactly on the last column or row. In the
  // 33x17 frame the region at 3,5 reaches column 32, which needs chroma column 16, the last of 17.
  const Case cases[] = {
    {16, 16, 0, 0, 16, 16, 0, false}, {16, 16, 0, 0, 15, 13, 0, false}, {17, 9, 0, 0, 17, 9, 0, false},
    {16, 16, 3, 5, 13, 11, 0, false}, {16, 16, 1, 1, 1, 1, 0, false},   {16, 16, 15, 15, 1, 1, 0, false},
    {21, 11, 1, 2, 19, 9, 7, true},   {16, 16, 0, 0, 16, 16, 32, true}, {33, 17, 3, 5, 30, 12, 5, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.frameWidth << "x" << c.frameHeight << " picture " << c.width << "x"
                                    << c.height << " at " << c.x << "," << c.y << (c.bottomUp ? " bottom-up" : ""));
    Planes planes(c.frameWidth, c.frameHeight, c.padding, c.bottomUp, &lumaPattern, &crPattern);
    GBitmap bitmap(c.width, c.height, false, GBitmap::RGB);
    ASSERT_TRUE(TheoraStreamReader::convertYUV420(planes.frame, c.x, c.y, bitmap));
    for (U32 py = 0; py < c.height; ++py)
      for (U32 px = 0; px < c.width; ++px)
      {
        ColorI got;
        ASSERT_TRUE(bitmap.getColor(px, py, got));
        const ColorI want = expectedPatternColor(c.x + px, c.y + py);
        ASSERT_TRUE(got == want) << "pixel " << px << "," << py << ": " << int(got.red) << " " << int(got.green)
                                 << " " << int(got.blue) << " for " << int(want.red) << " " << int(want.green)
                                 << " " << int(want.blue);
      }
  }
}

TEST(TheoraConversion, RegionOutsideThePlanesIsRefused)
{
  Planes planes(16, 16, 0, false, &lumaPattern, &crPattern);
  struct Case
  {
    U32 x, y, width, height;
  };
  // The first two regions stick out by one column or row, and the third starts just past the edge.
  // In the fourth, x + width wraps around to 1 in 32 bits, so a bounds check on that sum alone
  // would let it through.
  for (const Case& c : {Case{1, 0, 16, 16}, Case{0, 1, 16, 16}, Case{16, 0, 1, 1}, Case{0xFFFFFFFFu, 0, 2, 2}})
  {
    GBitmap bitmap(c.width, c.height, false, GBitmap::RGB);
    // A known fill shows whether a refused conversion has written to the start of the bitmap.
    std::memset(bitmap.getWritableBits(), 7, bitmap.getByteSize());
    EXPECT_FALSE(TheoraStreamReader::convertYUV420(planes.frame, c.x, c.y, bitmap)) << c.x << "," << c.y;
    EXPECT_EQ(bitmap.getWritableBits()[0], 7);
  }
  // Chroma planes too small for the luma plane they come with.
  yuv_buffer small = planes.frame;
  // A luma plane 16 wide needs 8 chroma columns. Only the described width changes; the buffers are
  // still those of the valid frame.
  small.uv_width = 4;
  GBitmap bitmap(16, 16, false, GBitmap::RGB);
  EXPECT_FALSE(TheoraStreamReader::convertYUV420(small, 0, 0, bitmap));
  GBitmap rgba(16, 16, false, GBitmap::RGBA);
  EXPECT_FALSE(TheoraStreamReader::convertYUV420(planes.frame, 0, 0, rgba));
}

TEST_F(TheoraReader, PicturesComeInOrderWithTheirTimes)
{
  VideoSpec spec;
  spec.frames = 6;
  spec.fpsNumerator = 25;
  TheoraStreamReader reader;
  ASSERT_TRUE(open(reader, encodeVideo(spec)));
  EXPECT_EQ(reader.getPictureWidth(), 64u);
  EXPECT_EQ(reader.getPictureHeight(), 16u);
  EXPECT_DOUBLE_EQ(reader.getFramesPerSecond(), 25.0);
  EXPECT_FALSE(reader.hasAudio());
  GBitmap bitmap(64, 16, false, GBitmap::RGB);
  EXPECT_FALSE(reader.convertPicture(bitmap)) << "no picture decoded yet";
  F64 start = 0.0, end = 0.0;
  for (U32 frame = 0; frame < spec.frames; ++frame)
  {
    ASSERT_TRUE(reader.nextPicture(start, end)) << frame;
    // Picture n is shown from n / fps until (n + 1) / fps.
    EXPECT_NEAR(start, frame / 25.0, 1e-9);
    EXPECT_NEAR(end, (frame + 1) / 25.0, 1e-9);
    ASSERT_TRUE(reader.convertPicture(bitmap));
    EXPECT_EQ(frameNumberOf(bitmap), S32(frame));
  }
  EXPECT_FALSE(reader.nextPicture(start, end)) << "end of file";
  // The end is lasting: asking again must not start over or return the last picture.
  EXPECT_FALSE(reader.nextPicture(start, end));
  GBitmap wrongSize(63, 16, false, GBitmap::RGB);
  EXPECT_FALSE(reader.convertPicture(wrongSize));
}

TEST_F(TheoraReader, OddPictureAtAnOddOffsetDecodes)
{
  VideoSpec spec;
  spec.width = 67;
  spec.height = 17;
  spec.offsetX = 3;
  spec.offsetY = 5;
  spec.frames = 3;
  TheoraStreamReader reader;
  ASSERT_TRUE(open(reader, encodeVideo(spec)));
  EXPECT_EQ(reader.getPictureWidth(), 67u);
  EXPECT_EQ(reader.getPictureHeight(), 17u);
  GBitmap bitmap(67, 17, false, GBitmap::RGB);
  F64 start, end;
  for (U32 frame = 0; frame < spec.frames; ++frame)
  {
    ASSERT_TRUE(reader.nextPicture(start, end));
    ASSERT_TRUE(reader.convertPicture(bitmap));
    EXPECT_EQ(frameNumberOf(bitmap), S32(frame));
    // The last column and row hold the picture's own content (the stripes end at column 64: dark).
    for (U32 y = 0; y < 17; ++y)
      EXPECT_LT(bitmap.getAddress(66, S32(y))[0], 20) << y;
    // Row 16 is the last one, and column 60 carries the lowest bit of the frame number plus one:
    // bright for frames 0 and 2, dark for frame 1. Theora is lossy, so brightness is held against
    // a threshold.
    EXPECT_EQ(bitmap.getAddress(60, 16)[0] > 127, ((frame + 1) & 1) != 0);
  }
}

TEST_F(TheoraReader, SoundTrackDecodes)
{
  VideoSpec spec;
  spec.channels = 2;
  spec.sound = tone(11025, 2);
  TheoraStreamReader reader;
  ASSERT_TRUE(open(reader, encodeVideo(spec)));
  ASSERT_TRUE(reader.hasAudio());
  EXPECT_EQ(reader.getChannels(), 2u);
  EXPECT_EQ(reader.getSampleRate(), 22050u);
  // readSamples counts sample frames, so the buffer needs that count times the two channels.
  std::vector<S16> samples(4096 * 2);
  U64 frames = 0;
  F64 sum = 0.0;
  // A call may give fewer frames than asked for; only 0 ends the track.
  while (U32 got = reader.readSamples(samples.data(), 4096))
  {
    ASSERT_LE(got, 4096u);
    for (U32 i = 0; i < got * 2; ++i)
      sum += F64(samples[i]) * samples[i];
    frames += got;
  }
  EXPECT_EQ(frames, 11025u);
  // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The tolerance leaves room
  // for Vorbis being lossy.
  EXPECT_NEAR(std::sqrt(sum / F64(frames * 2)) / 32768.0, 0.5 / std::sqrt(2.0), 0.02);
  // The pictures are all still there after the sound has been read through.
  F64 start, end;
  U32 pictures = 0;
  while (reader.nextPicture(start, end))
    ++pictures;
  EXPECT_EQ(pictures, spec.frames);

  // Dropped, the sound track gives nothing.
  TheoraStreamReader again;
  // This replaces the stream under the first reader, which is therefore not read from again.
  ASSERT_TRUE(open(again, encodeVideo(spec)));
  again.dropAudio();
  EXPECT_FALSE(again.hasAudio());
  EXPECT_EQ(again.readSamples(samples.data(), 4096), 0u);
  EXPECT_TRUE(again.nextPicture(start, end));
}

TEST_F(TheoraReader, MissingOrBrokenHeadersAreReported)
{
  VideoSpec spec;
  const std::string video = encodeVideo(spec);
  const std::string soundOnly = AudioTest::encodeVorbis(tone(2000, 1), 1, 22050);
  std::string garbage(3000, '\0');
  // Neighbouring bytes always differ by 37 modulo 256, so the two equal letters in "OggS" cannot
  // occur and no page start is found.
  for (size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = char(i * 37 + 11);
  // The video's pages: the first ("OggS" at 0) holds the first header alone; cutting after it leaves the others.
  const size_t secondPage = video.find("OggS", 4);
  ASSERT_NE(secondPage, std::string::npos);
  std::string brokenHeader = video;
  brokenHeader[secondPage + 40] ^= 0x55; // inside the second page: its checksum fails, the page is skipped

  struct Case
  {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // The first three inputs hold no Theora header at all. The fourth has the first header and then
  // ends; the fifth goes on after it, but with a needed header page lost, hence the different
  // message.
  const Case cases[] = {
    {"empty", "", "TheoraTexture::parseHeaders - No theora stream headers found."},
    {"no Ogg", garbage, "TheoraTexture::parseHeaders - No theora stream headers found."},
    {"sound only", soundOnly, "TheoraTexture::parseHeaders - No theora stream headers found."},
    {"cut after the first page", video.substr(0, secondPage),
     "TheoraTexture::parseHeaders - End of file while searching for codec headers."},
    {"damaged header page", brokenHeader, "TheoraPlayer::parseHeaders - Error parsing Theora stream headers"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ConsoleCapture console;
    TheoraStreamReader reader;
    EXPECT_FALSE(open(reader, c.bytes));
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(console.contains(c.message));
    // The general failure is reported in addition to the specific cause.
    EXPECT_TRUE(console.contains("TheoraTexture::setFile - Failed to parse Ogg headers"));
    F64 start, end;
    EXPECT_FALSE(reader.nextPicture(start, end));
  }
}

TEST_F(TheoraReader, OnlyFourTwoZeroVideosArePlayed)
{
  struct Case
  {
    th_pixel_fmt format;
    const char* name;
  };
  for (const Case& c : {Case{TH_PF_422, "4:2:2"}, Case{TH_PF_444, "4:4:4"}})
  {
    VideoSpec spec;
    spec.format = c.format;
    spec.frames = 2;
    const std::string bytes = encodeVideo(spec);
    // Empty bytes would be refused too, but for lack of headers and not for their pixel format.
    ASSERT_FALSE(bytes.empty()) << "the encoder makes " << c.name << " videos";
    ConsoleCapture console;
    TheoraStreamReader reader;
    EXPECT_FALSE(open(reader, bytes));
    EXPECT_TRUE(console.contains(std::string("TheoraTexture::setFile - 'test.ogv' is a ") + c.name +
                                 " video; only 4:2:0 videos are played."));
  }
}

TEST_F(TheoraReader, ReopeningStartsOver)
{
  VideoSpec spec;
  spec.frames = 3;
  TheoraStreamReader reader;
  ASSERT_TRUE(open(reader, encodeVideo(spec)));
  F64 start, end;
  ASSERT_TRUE(reader.nextPicture(start, end));
  ASSERT_TRUE(reader.nextPicture(start, end));
  // Calls the reader directly, because the fixture's open would build a fresh stream. This one has
  // already been read from and is not rewound here, so the reader has to find the start itself.
  ASSERT_TRUE(reader.open(mStream.get(), "test.ogv"));
  ASSERT_TRUE(reader.nextPicture(start, end));
  EXPECT_NEAR(start, 0.0, 1e-9);
  reader.close();
  EXPECT_FALSE(reader.isOpen());
  EXPECT_FALSE(reader.nextPicture(start, end));
}

// ---- Fuzz seeds -------------------------------------------------------------------------------------------------

namespace {

const std::string kSeedFolder = std::string(VORANT_TEST_DATA_DIR) + "/../../fuzz/corpus/theora";

std::map<std::string, std::string> makeSeeds()
{
  VideoSpec plain;
  plain.frames = 3;
  VideoSpec odd;
  odd.width = 35;
  odd.height = 9;
  odd.offsetX = 1;
  odd.offsetY = 3;
  odd.frames = 2;
  odd.luma = [](U32 frame, U32 x, U32 y) { return U8(16 + (x * 5 + y * 9 + frame * 40) % 220); };
  // The rate is given twice, in the spec and to the tone, and the two must agree: 1200 frames at
  // 8000 Hz are 0.15 s.
  VideoSpec withSound;
  withSound.frames = 2;
  withSound.width = 16;
  withSound.channels = 1;
  withSound.rate = 8000;
  withSound.sound = tone(1200, 1, 8000);
  return {{"plain.ogv", encodeVideo(plain)}, {"odd.ogv", encodeVideo(odd)}, {"sound.ogv", encodeVideo(withSound)}};
}

/// Reads a seed as the fuzz target does: every picture converted, the whole sound track decoded.
bool playsThrough(std::string bytes)
{
  // The bytes are taken by value to give the stream a writable buffer that outlives it. The stream
  // is declared before the reader so that the reader goes first.
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  TheoraStreamReader reader;
  if (!reader.open(&stream, "seed"))
    return false;
  GBitmap bitmap(reader.getPictureWidth(), reader.getPictureHeight(), false, GBitmap::RGB);
  U32 pictures = 0;
  F64 start, end;
  while (reader.nextPicture(start, end))
    pictures += reader.convertPicture(bitmap) ? 1 : 0;
  // Room for 2048 sample frames of at most two channels; a seed with more channels would need a
  // larger buffer.
  S16 samples[4096];
  while (reader.readSamples(samples, 2048))
  {
  }
  return pictures > 0;
}

} // namespace

TEST(FuzzSeeds, TheoraVideosPlayThrough)
{
  if (!Con::isActive())
    Con::init();
  Con::setStdoutEcho(false);
  const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT");
  for (const auto& [name, bytes] : makeSeeds())
  {
    EXPECT_TRUE(playsThrough(bytes)) << name;
    // With the variable set, each new seed is written before the stored one is looked up, as a
    // missing stored seed ends the test at once. The files go into a "theora" folder, like the one
    // the stored seeds are read from.
    if (out && *out)
    {
      std::filesystem::create_directories(std::filesystem::path(out) / "theora");
      // The temporary stream is closed at the end of this statement, so the file is complete if
      // the read below opens the same path.
      std::ofstream(std::filesystem::path(out) / "theora" / name, std::ios::binary) << bytes;
    }
    // Stored seeds only have to play through; they are not compared with the newly encoded bytes.
    const std::string stored = readFile(kSeedFolder + "/" + name);
    ASSERT_FALSE(stored.empty()) << "missing seed theora/" << name;
    EXPECT_TRUE(playsThrough(stored)) << name;
  }
}
