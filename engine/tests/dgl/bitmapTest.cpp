// GBitmap: level layout, re-allocation, mip extrusion and cleared borders, pixel access, 16-bit texels, and the
// engine's own ".dbm" and ".bm8" layouts read from files built field by field.
#include "bitmapTestSupport.h"

#include "dgl/bitmapMipRoutines.h"
#include "dgl/gPalette.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include "platform/GLFunctionTable.h"
#include "platform/platformBlit.h"

using namespace BitmapTest;

namespace {

// Pins down the exact bytes GBitmap produces, using tiny bitmaps whose results can be worked out
// by hand. All the fixtures are aliases of this one class, which sets up the console and leaves
// every test to build its own bitmaps. The tests write texels through the buffer, run one
// operation and compare raw bytes, offsets or colours. File tests first assemble the layout in
// memory with the helpers further down, then load it through the matching reader. The mip routine
// table is global, so tests that swap an entry put the old one back.
class BitmapTestBase : public ::testing::Test
{
protected:
  // GoogleTest runs this before each test body. Echo to stdout is off, so the messages that broken
  // files provoke on purpose stay out of the test output; ConsoleTest::Capture still sees them.
  void SetUp() override
  {
    ConsoleTest::ensureConsole();
    Con::setStdoutEcho(false);
  }
};

using BitmapLayout = BitmapTestBase;
using BitmapMips = BitmapTestBase;
using BitmapPixels = BitmapTestBase;
using BitmapOwnFormats = BitmapTestBase;

// Copies the whole table and not just the levels in use, so a comparison also covers the entries
// past the last level.
std::vector<U32> offsetsOf(const GBitmap& b)
{
  return std::vector<U32>(b.mipLevelOffsets, b.mipLevelOffsets + GBitmap::MaxMipLevels);
}

} // namespace

// Each level halves both sides, rounding down but never below 1, and levels lie back to back. For
// 3 x 5 RGB that is 3 x 5 (45 bytes), 1 x 2 (6) and 1 x 1 (3), which gives offsets 0, 45, 51 and
// 54 bytes in all.
TEST_F(BitmapLayout, LevelsOffsetsAndSizes)
{
  struct Case
  {
    U32 w, h;
    bool chain;
    GBitmap::BitmapFormat format;
    U32 levels, byteSize;
    std::vector<U32> offsets; // of the levels that exist
    U32 lastW, lastH;
  };
  const Case cases[] = {
    {3, 5, true, GBitmap::RGB, 3, 54, {0, 45, 51}, 1, 1},
    {3, 5, false, GBitmap::RGB, 1, 45, {0}, 3, 5},
    // A 1 x 1 bitmap with a chain has two 1 x 1 levels.
    {1, 1, true, GBitmap::RGBA, 2, 8, {0, 4}, 1, 1},
    {4, 4, true, GBitmap::Alpha, 3, 21, {0, 16, 20}, 1, 1},
    {2, 1, true, GBitmap::RGB5551, 2, 6, {0, 4}, 1, 1},
    // 4096 wide would need 13 levels: the chain stops at the table's 12.
    {4096, 1, true, GBitmap::Alpha, 12, 8190, {0, 4096, 6144, 7168, 7680, 7936, 8064, 8128, 8160, 8176, 8184, 8188}, 2, 1},
    {2048, 2, true, GBitmap::Alpha, 12, 4096 + 1024 + 512 + 256 + 128 + 64 + 32 + 16 + 8 + 4 + 2 + 1,
     {0, 4096, 5120, 5632, 5888, 6016, 6080, 6112, 6128, 6136, 6140, 6142}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.chain ? " chain" : ""));
    GBitmap b;
    ASSERT_TRUE(b.allocateBitmap(c.w, c.h, c.chain, c.format));
    EXPECT_EQ(b.getNumMipLevels(), c.levels);
    EXPECT_EQ(b.getByteSize(), c.byteSize);
    EXPECT_EQ(b.getBytesPerPixel(), GBitmap::bytesPerPixelOf(c.format));
    std::vector<U32> expected = c.offsets;
    // Entries for levels that do not exist must hold 0xFFFFFFFF, so the expected list is padded
    // with it up to the table size.
    expected.resize(GBitmap::MaxMipLevels, 0xFFFFFFFF);
    EXPECT_EQ(offsetsOf(b), expected);
    EXPECT_EQ(b.getWidth(c.levels - 1), c.lastW);
    EXPECT_EQ(b.getHeight(c.levels - 1), c.lastH);
    // The last level ends exactly at the end of the buffer.
    EXPECT_EQ(b.getMipLevelOffset(c.levels - 1) + b.getSurfaceSize(c.levels - 1), b.getByteSize());
    // Valid levels run from 0 to levels - 1; asking for one more yields null and not a pointer
    // past the buffer.
    EXPECT_EQ(b.getBits(c.levels), nullptr);
    // A new buffer is all 255.
    for (U32 i = 0; i < b.getByteSize(); ++i)
      ASSERT_EQ(b.getBits()[i], 255) << i;
  }
}

// A bitmap without pixels has no levels and only 0xFFFFFFFF offsets. A refused allocation must end
// in the same pixel-less state.
TEST_F(BitmapLayout, EmptyBitmapsAndRefusedSizes)
{
  GBitmap empty;
  EXPECT_EQ(empty.getFormat(), GBitmap::RGB);
  EXPECT_EQ(empty.getNumMipLevels(), 0u);
  EXPECT_EQ(empty.getBits(), nullptr);
  EXPECT_EQ(offsetsOf(empty), std::vector<U32>(GBitmap::MaxMipLevels, 0xFFFFFFFF));

  struct Case
  {
    U32 w, h;
    GBitmap::BitmapFormat format;
  };
  const Case refused[] = {
    {0, 4, GBitmap::RGB},
    {4, 0, GBitmap::RGB},
    {GBitmap::MaxDimension + 1, 1, GBitmap::Alpha},
    {GBitmap::MaxDimension, GBitmap::MaxDimension, GBitmap::RGBA}, // 1 GiB
    {4, 4, GBitmap::BitmapFormat(8)},
  };
  for (const Case& c : refused) {
    // Starts from a valid 2 x 2 bitmap, so the null buffer below shows that a refused size also
    // drops the pixels held before.
    GBitmap b(2, 2, false, GBitmap::RGBA);
    EXPECT_FALSE(b.allocateBitmap(c.w, c.h, false, c.format)) << c.w << "x" << c.h;
    EXPECT_EQ(b.getBits(), nullptr);
    EXPECT_EQ(b.getNumMipLevels(), 0u);
  }
}

// Bytes are carried over as one linear run, not row by row. Going from 2 x 2 to 3 x 2, the value 3
// moves from the start of the second row to the end of the first, and the two added bytes are 255.
TEST_F(BitmapLayout, ReallocationKeepsTheOldBytesAtTheStart)
{
  GBitmap b(2, 2, false, GBitmap::Alpha);
  for (U32 i = 0; i < 4; ++i)
    b.getWritableBits()[i] = U8(i + 1);
  b.setPalette(new GPalette);
  ASSERT_TRUE(b.allocateBitmap(3, 2, false, GBitmap::Alpha));
  const std::vector<U8> grown(b.getBits(), b.getBits() + b.getByteSize());
  EXPECT_EQ(grown, (std::vector<U8>{1, 2, 3, 4, 255, 255}));
  EXPECT_NE(b.getPalette(), nullptr); // the palette stays

  // Shrinking keeps as many leading bytes as fit, here just the first.
  ASSERT_TRUE(b.allocateBitmap(1, 1, false, GBitmap::Alpha));
  EXPECT_EQ(b.getBits()[0], 1);
  EXPECT_EQ(b.getByteSize(), 1u);
}

TEST_F(BitmapMips, DownSamplersByFormat)
{
  // RGBA 2 x 1: one 1 x 1 level with the rounded mean of the two texels.
  {
    // Two texels are averaged as (a + b + 1) >> 1 per channel, alpha included: (10 + 11 + 1) >> 1
    // = 11 and (255 + 0 + 1) >> 1 = 128.
    GBitmap b(2, 1, false, GBitmap::RGBA);
    const U8 texels[] = {10, 20, 30, 255, 11, 22, 33, 0};
    std::memcpy(b.getWritableBits(), texels, sizeof(texels));
    b.extrudeMipLevels();
    ASSERT_EQ(b.getNumMipLevels(), 2u);
    const std::vector<U8> level1(b.getBits(1), b.getBits(1) + 4);
    EXPECT_EQ(level1, (std::vector<U8>{11, 21, 32, 128}));
  }
  // RGB 2 x 2: (a + b + c + d + 2) >> 2 per channel, then the repeated 1 x 1 level is a copy.
  {
    GBitmap b(2, 2, false, GBitmap::RGB);
    const U8 texels[] = {0, 1, 255, 1, 1, 255, 1, 1, 255, 1, 2, 254};
    std::memcpy(b.getWritableBits(), texels, sizeof(texels));
    // The routine is called through a global table, so the C version is put in for this block
    // only. Without the restore, later tests in the same process would run with it too.
    const BitmapMipRoutine saved = gBitmapMipRoutines.extrudeRGB;
    gBitmapMipRoutines.extrudeRGB = &bitmapExtrudeRGB_c;
    b.extrudeMipLevels();
    gBitmapMipRoutines.extrudeRGB = saved;
    EXPECT_EQ(std::vector<U8>(b.getBits(1), b.getBits(1) + 3), (std::vector<U8>{1, 1, 255}));
  }
  // RGBA 4 x 4 through the whole chain, checked against a plain recomputation.
  {
    GBitmap b(4, 4, false, GBitmap::RGBA);
    // The multiplier makes neighbouring bytes differ, and the cast wraps them at 256. Channel 0 of
    // the first block is 11, 159, 91 and 239: the sum is 500, and (500 + 2) >> 2 = 125.
    for (U32 i = 0; i < 64; ++i)
      b.getWritableBits()[i] = U8(i * 37 + 11);
    b.extrudeMipLevels();
    ASSERT_EQ(b.getNumMipLevels(), 3u);
    for (U32 y = 0; y < 2; ++y)
      for (U32 x = 0; x < 2; ++x)
        for (U32 c = 0; c < 4; ++c) {
          // Texel (x, y) of level 1 comes from the 2 x 2 block of level 0 that starts at (2x, 2y).
          const U32 sum = *(b.getAddress(2 * x, 2 * y) + c) + *(b.getAddress(2 * x + 1, 2 * y) + c) +
                          *(b.getAddress(2 * x, 2 * y + 1) + c) + *(b.getAddress(2 * x + 1, 2 * y + 1) + c);
          EXPECT_EQ(*(b.getAddress(x, y, 1) + c), (sum + 2) >> 2);
        }
  }
  // RGB5551: truncated means, alpha bit 0, with and without the platform's routine; a one-texel-high source
  // averages pairs.
  for (bool platformRoutine : {false, true}) {
    SCOPED_TRACE(platformRoutine ? "platform routine" : "built-in routine");
    const BitmapMipRoutine saved = gBitmapMipRoutines.extrude5551;
    // A null entry selects the built-in routine. Both runs must meet the same expected words, so
    // the two paths stay interchangeable.
    gBitmapMipRoutines.extrude5551 = platformRoutine ? &bitmapExtrude5551 : nullptr;
    // Packs red into bits 11 to 15, green into 6 to 10, blue into 1 to 5 and alpha into bit 0.
    // Colour arguments must lie in 0 to 31, or they spill into the next field.
    auto word = [](U32 r, U32 g, U32 b, U32 a) { return U16((r << 11) | (g << 6) | (b << 1) | a); };
    GBitmap b(2, 2, false, GBitmap::RGB5551);
    U16* w = reinterpret_cast<U16*>(b.getWritableBits());
    w[0] = word(31, 0, 1, 1), w[1] = word(30, 1, 1, 1), w[2] = word(31, 2, 1, 1), w[3] = word(31, 3, 2, 1);
    b.extrudeMipLevels();
    // Red is (31 + 30 + 31 + 31) >> 2 = 123 >> 2 = 30; rounding would give 31. Alpha comes out 0
    // although all four source texels have it set.
    EXPECT_EQ(*reinterpret_cast<const U16*>(b.getBits(1)), word(30, 1, 1, 0));

    // Width 3 halves to 1, so only the first pair counts and the bright third texel must leave no
    // trace. Blue is (3 + 8) >> 1 = 5.
    GBitmap row(3, 1, false, GBitmap::RGB5551);
    U16* r = reinterpret_cast<U16*>(row.getWritableBits());
    r[0] = word(1, 2, 3, 1), r[1] = word(2, 4, 8, 1), r[2] = word(31, 31, 31, 1);
    row.extrudeMipLevels();
    EXPECT_EQ(*reinterpret_cast<const U16*>(row.getBits(1)), word(1, 3, 5, 0));
    gBitmapMipRoutines.extrude5551 = saved;
  }
  // Palettized levels are index 0; one-byte formats are averaged like the colour ones.
  {
    // Palette indices have no meaningful average, so the level is filled with index 0 instead of
    // the 7 stored in level 0.
    GBitmap p(2, 2, false, GBitmap::Palettized);
    std::memset(p.getWritableBits(), 7, 4);
    p.extrudeMipLevels();
    EXPECT_EQ(p.getBits(1)[0], 0);

    // The odd third row is left out when height 3 halves to 1, so the 200 does not show in the
    // mean.
    GBitmap a(1, 3, false, GBitmap::Alpha);
    a.getWritableBits()[0] = 10, a.getWritableBits()[1] = 21, a.getWritableBits()[2] = 200;
    a.extrudeMipLevels();
    EXPECT_EQ(a.getBits(1)[0], 16); // (10 + 21 + 1) >> 1
  }
}

// With the flag set, every level below the top loses its outermost ring of texels. A level two
// texels wide or less is all border and becomes zero.
TEST_F(BitmapMips, ClearedBordersKeepOnlyTheInnerTexels)
{
  GBitmap b(8, 8, false, GBitmap::Alpha);
  std::memset(b.getWritableBits(), 200, 64);
  b.extrudeMipLevels(true);
  ASSERT_EQ(b.getNumMipLevels(), 4u);
  // Level 0 is untouched.
  EXPECT_EQ(std::vector<U8>(b.getBits(0), b.getBits(0) + 64), std::vector<U8>(64, 200));
  // Level 1 is 4 x 4: only its inner 2 x 2 texels stay.
  std::vector<U8> expected(16, 0);
  // In a 4 x 4 level the index is y * 4 + x, so rows 1 and 2 with columns 1 and 2 give 5, 6, 9 and
  // 10.
  for (U32 i : {5u, 6u, 9u, 10u})
    expected[i] = 200;
  EXPECT_EQ(std::vector<U8>(b.getBits(1), b.getBits(1) + 16), expected);
  // Levels 2 x 2 and 1 x 1 are zero.
  EXPECT_EQ(std::vector<U8>(b.getBits(2), b.getBits(2) + 4), std::vector<U8>(4, 0));
  EXPECT_EQ(b.getBits(3)[0], 0);
}

// One-byte formats repeat their value in all four channels. RGB5551 returns the raw 5-bit values,
// not scaled to 255, while its alpha bit becomes 0 or 255.
TEST_F(BitmapPixels, GetColorByFormat)
{
  struct Case
  {
    GBitmap::BitmapFormat format;
    // Raw texel memory, so 16-bit texels are given low byte first: 0x42, 0x08 is the word 0x0842,
    // which holds 1 in each colour field and a clear alpha bit.
    std::vector<U8> bytes;
    bool ok;
    ColorI color;
  };
  const Case cases[] = {
    {GBitmap::RGB, {1, 2, 3}, true, ColorI(1, 2, 3, 255)},
    {GBitmap::RGBA, {1, 2, 3, 4}, true, ColorI(1, 2, 3, 4)},
    {GBitmap::Intensity, {9}, true, ColorI(9, 9, 9, 9)},
    {GBitmap::Alpha, {9}, true, ColorI(9, 9, 9, 9)},
    {GBitmap::Luminance, {9}, true, ColorI(9, 9, 9, 9)},
    {GBitmap::RGB5551, {0xFF, 0xFF}, true, ColorI(31, 31, 31, 255)},
    {GBitmap::RGB5551, {0x42, 0x08}, true, ColorI(1, 1, 1, 0)},
    {GBitmap::RGB565, {0xFF, 0xFF}, false, ColorI()},
    {GBitmap::Palettized, {3}, false, ColorI()}, // no palette
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.format));
    GBitmap b(1, 1, false, c.format);
    std::memcpy(b.getWritableBits(), c.bytes.data(), c.bytes.size());
    ColorI color;
    EXPECT_EQ(b.getColor(0, 0, color), c.ok);
    // After a failed call the colour is not compared, so its content then is no part of what is
    // tested.
    if (c.ok) {
      EXPECT_EQ(color, c.color);
    }
  }
  GBitmap p(2, 1, false, GBitmap::Palettized);
  // Only the second texel uses index 3, so the lookup has to honour x as well as the palette.
  p.getWritableBits()[1] = 3;
  p.setPalette(new GPalette);
  p.getPalette()->getColors()[3].set(10, 20, 30, 40);
  ColorI color;
  EXPECT_TRUE(p.getColor(1, 0, color));
  EXPECT_EQ(color, ColorI(10, 20, 30, 40));
  // Coordinates equal to the width or height are already outside and make the call fail.
  EXPECT_FALSE(p.getColor(2, 0, color));
  EXPECT_FALSE(p.getColor(0, 1, color));
}

// A rectangle that does not fit is refused whole and not clipped: in the first refused case column
// 3 of the source exists, yet not even that texel is copied.
TEST_F(BitmapPixels, CopyRectCopiesOnlyWhatFitsBothBitmaps)
{
  GBitmap source(4, 3, false, GBitmap::Alpha);
  for (U32 i = 0; i < 12; ++i)
    source.getWritableBits()[i] = U8(i);
  auto copied = [&](const RectI& rect, const Point2I& at, GBitmap::BitmapFormat format = GBitmap::Alpha) {
    // Every call gets a fresh target filled with 99, a value the source (0 to 11) never holds, so
    // each written texel shows.
    GBitmap target(3, 3, false, format);
    std::memset(target.getWritableBits(), 99, target.getByteSize());
    target.copyRect(&source, rect, at);
    return std::vector<U8>(target.getBits(), target.getBits() + target.getByteSize());
  };
  // Source rows are 4 wide, so the rectangle at (1, 1) holds 5, 6 and 9, 10. At (1, 0) in the
  // 3-wide target they land on indices 1, 2 and 4, 5.
  EXPECT_EQ(copied(RectI(1, 1, 2, 2), Point2I(1, 0)), (std::vector<U8>{99, 5, 6, 99, 9, 10, 99, 99, 99}));
  const std::vector<U8> untouched(9, 99);
  EXPECT_EQ(copied(RectI(3, 0, 2, 1), Point2I(0, 0)), untouched);  // past the source's right edge
  EXPECT_EQ(copied(RectI(-1, 0, 2, 1), Point2I(0, 0)), untouched); // left of the source
  EXPECT_EQ(copied(RectI(0, 0, 2, 2), Point2I(2, 0)), untouched);  // past the target's right edge
  EXPECT_EQ(copied(RectI(0, 0, 2, 2), Point2I(0, -1)), untouched); // above the target
  EXPECT_EQ(copied(RectI(0, 0, 2, 0), Point2I(0, 0)), untouched);  // no rows
  GBitmap rgb(3, 3, false, GBitmap::RGB);
  rgb.copyRect(&source, RectI(0, 0, 1, 1), Point2I(0, 0)); // formats differ
  // A new bitmap is all 255 and the source texel is 0, so 255 shows that nothing was written.
  EXPECT_EQ(rgb.getBits()[0], 255);
}

// Channels are narrowed by dropping low bits, without rounding. RGBA keeps the top four bits of
// each byte, so FF 80 10 0F becomes F810; RGB keeps 5, 6 and 5 bits.
TEST_F(BitmapPixels, SixteenBitTexels)
{
  GBitmap rgba(2, 1, true, GBitmap::RGBA);
  const U8 texels[] = {0xFF, 0x80, 0x10, 0x0F, 0x12, 0x34, 0x56, 0x78};
  std::memcpy(rgba.getWritableBits(), texels, sizeof(texels));
  U32 format = 0, type = 0;
  // The caller owns the returned array and must free it with delete[], which the array form of
  // unique_ptr does. The format and type of the texels come back through the last two arguments.
  std::unique_ptr<U16[]> words(rgba.make16BitLevel(0, format, type));
  ASSERT_TRUE(words);
  EXPECT_EQ(words[0], 0xF810);
  EXPECT_EQ(words[1], 0x1357);
  EXPECT_EQ(format, U32(GL_RGBA));
  EXPECT_EQ(type, U32(GL_UNSIGNED_SHORT_4_4_4_4));

  GBitmap rgb(1, 1, false, GBitmap::RGB);
  const U8 color[] = {0xFF, 0x84, 0x10};
  std::memcpy(rgb.getWritableBits(), color, 3);
  words.reset(rgb.make16BitLevel(0, format, type));
  ASSERT_TRUE(words);
  // 0xFF >> 3 = 31, 0x84 >> 2 = 33 and 0x10 >> 3 = 2.
  EXPECT_EQ(words[0], U16((31 << 11) | (33 << 5) | 2));
  EXPECT_EQ(format, U32(GL_RGB));
  EXPECT_EQ(type, U32(GL_UNSIGNED_SHORT_5_6_5));

  GBitmap alpha(1, 1, false, GBitmap::Alpha);
  EXPECT_EQ(alpha.make16BitLevel(0, format, type), nullptr);
  EXPECT_EQ(rgb.make16BitLevel(1, format, type), nullptr); // no such level
}

// ---- the own layouts ----------------------------------------------------------------------------------------

namespace {

// Two leading words, then 256 entries of four bytes: 1032 bytes in all. Each channel follows its
// own formula, so a wrong index or swapped channels show up; entry 9 is 9, 246, 4, 92.
Bytes paletteLayout(U32 type)
{
  Bytes p;
  p.u32(0xDEADBEEF).u32(type);
  for (U32 i = 0; i < 256; ++i)
    p.u8(i).u8(255 - i).u8(i / 2).u8(i ^ 0x55);
  return p;
}

/// A ".dbm" file: version, format, byte size, pixels, width, height, level count, 12 offsets, [palette].
std::string makeDbm(U32 format, const std::string& pixels, U32 width, U32 height, U32 levels,
                    const std::vector<U32>& offsets, bool palette)
{
  // Only the byte size is derived from the pixels. The other fields are written as given, even
  // when they contradict each other, which is how the broken files are made.
  Bytes b;
  b.u32(7).u32(format).u32(U32(pixels.size())).raw(pixels).u32(width).u32(height).u32(levels);
  // The offset table always takes 12 slots, whatever the level count says; unused ones are
  // 0xFFFFFFFF.
  for (U32 i = 0; i < 12; ++i)
    b.u32(i < offsets.size() ? offsets[i] : 0xFFFFFFFF);
  // The palette has its own flag, independent of the format, so a palettised file can be built
  // without one.
  if (palette)
    b.raw(paletteLayout(1).data);
  return b.data;
}

/// A ".bm8" file: byte size, width, height, bytes per pixel, level count, offsets, palette, pixels.
std::string makeBm8(const std::string& pixels, U32 width, U32 height, U32 bpp, U32 levels,
                    const std::vector<U32>& offsets)
{
  // Unlike the ".dbm" layout, exactly the given offsets are stored without padding, and the
  // palette stands before the pixels.
  Bytes b;
  b.u32(U32(pixels.size())).u32(width).u32(height).u32(bpp).u32(levels);
  for (U32 offset : offsets)
    b.u32(offset);
  return b.raw(paletteLayout(0).data).raw(pixels).data;
}

// Bytes count up from first and wrap from 255 to 0, so a byte's value tells its place in the pixel
// data.
std::string sequence(U32 count, U8 first = 0)
{
  std::string s;
  for (U32 i = 0; i < count; ++i)
    s += char(U8(first + i));
  return s;
}

} // namespace

TEST_F(BitmapOwnFormats, DbmKeepsEveryStoredField)
{
  // An RGB bitmap 2 x 2 with its chain (12 + 3 bytes): no palette follows.
  {
    const std::string file = makeDbm(GBitmap::RGB, sequence(15), 2, 2, 2, {0, 12}, false);
    GBitmap b;
    ASSERT_TRUE(readWith(b, &GBitmap::readDBM, file));
    EXPECT_EQ(b.getFormat(), GBitmap::RGB);
    EXPECT_EQ(b.getWidth(), 2u);
    EXPECT_EQ(b.getHeight(), 2u);
    EXPECT_EQ(b.getNumMipLevels(), 2u);
    EXPECT_EQ(b.getByteSize(), 15u);
    EXPECT_EQ(b.getMipLevelOffset(1), 12u);
    EXPECT_EQ(b.getMipLevelOffset(2), 0xFFFFFFFFu);
    EXPECT_EQ(b.getPalette(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.getBits()), 15), sequence(15));
    // Texel 3 of level 0 starts at byte 3 * 3 = 9; RGB has no alpha, so it reads as 255.
    EXPECT_EQ(pixels(b)[3], "9 10 11 255");
  }
  // A palettised bitmap ends with its palette.
  {
    // The pixels are the indices 250 to 253, near the end of the palette, so the colours are right
    // only if the table was read to that depth.
    const std::string file = makeDbm(GBitmap::Palettized, sequence(4, 250), 4, 1, 1, {0}, true);
    GBitmap b;
    ASSERT_TRUE(readWith(b, &GBitmap::readDBM, file));
    ASSERT_NE(b.getPalette(), nullptr);
    EXPECT_EQ(b.getPalette()->getPaletteType(), 1u);
    EXPECT_EQ(pixels(b), (std::vector<std::string>{"250 5 125 175", "251 4 125 174", "252 3 126 169",
                                                     "253 2 126 168"}));
  }
}

TEST_F(BitmapOwnFormats, BrokenDbmFilesFailWithAMessage)
{
  const std::string good = makeDbm(GBitmap::RGB, sequence(15), 2, 2, 2, {0, 12}, false);
  struct Case
  {
    const char* what;
    std::string file;
  };
  // Sizes are chosen to miss narrowly. Ten bytes end inside the byte size field, and 20 leave 8 of
  // 15 pixel bytes. A level at offset 13 needs 16 bytes, and 3 x 2 RGB needs 18. The huge size
  // multiplies to 2^32, which is 0 in 32-bit arithmetic and would slip past a check done that way.
  const Case cases[] = {
    {"empty", ""},
    {"cut in the header", good.substr(0, 10)},
    {"cut in the pixels", good.substr(0, 20)},
    {"cut in the offsets", good.substr(0, good.size() - 4)},
    {"palette missing", makeDbm(GBitmap::Palettized, sequence(4), 4, 1, 1, {0}, false)},
    {"unknown format", makeDbm(9, sequence(15), 2, 2, 2, {0, 12}, false)},
    {"13 levels", makeDbm(GBitmap::RGB, sequence(15), 2, 2, 13, {0, 12}, false)},
    {"no level", makeDbm(GBitmap::RGB, sequence(15), 2, 2, 0, {0, 12}, false)},
    {"level past the pixels", makeDbm(GBitmap::RGB, sequence(15), 2, 2, 2, {0, 13}, false)},
    {"level 0 larger than the pixels", makeDbm(GBitmap::RGB, sequence(15), 3, 2, 1, {0}, false)},
    {"zero width", makeDbm(GBitmap::RGB, sequence(15), 0, 2, 1, {0}, false)},
    {"huge size", makeDbm(GBitmap::Alpha, sequence(15), 0x10000, 0x10000, 1, {0}, false)},
    {"byte size past the end",
     Bytes().u32(1).u32(GBitmap::RGB).u32(4096).raw(sequence(64)).data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleTest::Capture capture;
    GBitmap b;
    EXPECT_FALSE(readWith(b, &GBitmap::readDBM, c.file));
    EXPECT_TRUE(capture.contains("GBitmap::readDBM() - "));
    // A failed read must leave no partly filled pixel buffer behind.
    EXPECT_EQ(b.getBits(), nullptr);
  }
}

// The layout has no format field, only bytes per pixel, and the reader sets the palettised format
// itself. Five bytes cover the 2 x 2 level and the 1 x 1 level at offset 4.
TEST_F(BitmapOwnFormats, Bm8IsAlwaysPalettised)
{
  const std::string file = makeBm8(sequence(5), 2, 2, 1, 2, {0, 4});
  GBitmap b;
  ASSERT_TRUE(readWith(b, &GBitmap::readBmp8, file));
  EXPECT_EQ(b.getFormat(), GBitmap::Palettized);
  EXPECT_EQ(b.getNumMipLevels(), 2u);
  EXPECT_EQ(b.getMipLevelOffset(1), 4u);
  ASSERT_NE(b.getPalette(), nullptr);
  EXPECT_EQ(b.getPalette()->getPaletteType(), 0u);
  // Texel 2 holds index 2, whose entry is 2, 255 - 2, 2 / 2 and 2 ^ 0x55 = 87.
  EXPECT_EQ(pixels(b)[2], "2 253 1 87");
  EXPECT_EQ(b.getBits(1)[0], 4);

  struct Case
  {
    const char* what;
    std::string file;
  };
  // The fields and two offsets take 28 bytes, so cutting at 12 ends in the header and at 40 twelve
  // bytes into the palette. With two bytes per pixel the 8 pixel bytes do match 2 x 2, leaving the
  // pixel size as the only reason to refuse.
  const Case broken[] = {
    {"cut in the header", file.substr(0, 12)},
    {"cut in the palette", file.substr(0, 40)},
    {"cut in the pixels", file.substr(0, file.size() - 1)},
    // A count above the table is refused before any offset is read.
    {"13 levels", makeBm8(sequence(5), 2, 2, 1, 13, std::vector<U32>(13, 0))},
    {"two bytes per pixel", makeBm8(sequence(8), 2, 2, 2, 1, {0})},
    {"level past the pixels", makeBm8(sequence(5), 2, 2, 1, 2, {0, 5})},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.what);
    ConsoleTest::Capture capture;
    GBitmap bad;
    EXPECT_FALSE(readWith(bad, &GBitmap::readBmp8, c.file));
    EXPECT_TRUE(capture.contains("GBitmap::readBmp8() - "));
  }
}
