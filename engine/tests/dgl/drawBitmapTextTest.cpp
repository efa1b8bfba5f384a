// Textured quads and text, drawn into a real window and read back: source rectangles, flips, turns and
// modulation of bitmaps; glyph placement, colour codes, tabs, batching and turns of text.
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"

#include "core/unicode.h"
#include "math/mMathFn.h"

#include <deque>

namespace {

const ColorI Red(255, 0, 0);
const ColorI Green(0, 255, 0);
const ColorI Blue(0, 0, 255);
const ColorI White(255, 255, 255);
const ColorI Black(0, 0, 0);

/// An RGBA bitmap of vertical stripes, each stripeWidth wide, in the given colours.
GBitmap* stripes(U32 width, U32 height, U32 stripeWidth, const std::vector<ColorI>& colors)
{
  GBitmap* bitmap = new GBitmap(width, height, false, GBitmap::RGBA);
  for (U32 y = 0; y < height; ++y)
    for (U32 x = 0; x < width; ++x)
    {
      const ColorI& c = colors[(x / stripeWidth) % colors.size()];
      U8* p = bitmap->getAddress(S32(x), S32(y));
      p[0] = c.red;
      p[1] = c.green;
      p[2] = c.blue;
      p[3] = c.alpha;
    }
  return bitmap;
}

} // namespace

class DrawBitmapTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    TextureManager::create();
  }
  void TearDown() override
  {
    mTextures.clear();
    TextureManager::destroy();
    DrawTest::TearDown();
  }
  /// A texture that keeps the bitmap.
  TextureHandle& texture(const char* name, GBitmap* bitmap)
  {
    mTextures.emplace_back(name, bitmap, false);
    return mTextures.back();
  }
  std::deque<TextureHandle> mTextures; // references stay valid as it grows
};

TEST_F(DrawBitmapTest, SourceRectanglesPickTheirTexels)
{
  GLTEST_NEED(mReason);
  TextureHandle& tex = texture("stripes64", stripes(64, 64, 16, {Red, Green, Blue, White}));
  ASSERT_EQ(tex.getWidth(), 64u);
  begin();
  dglDrawBitmapSR(tex, Point2I(100, 100), RectI(16, 0, 16, 16)); // u from 0.25 to 0.5: the green stripe
  dglDrawBitmapSR(tex, Point2I(200, 100), RectI(32, 8, 32, 8));  // blue then white
  const Frame frame = readFrame();
  EXPECT_EQ(frame.bounds(Green), RectI(100, 100, 16, 16));
  EXPECT_EQ(frame.count(Green), 256u);
  EXPECT_EQ(frame.bounds(Blue), RectI(200, 100, 16, 8));
  EXPECT_EQ(frame.bounds(White), RectI(216, 100, 16, 8));
  EXPECT_EQ(frame.count(Red), 0u);
}

TEST_F(DrawBitmapTest, WholeBitmapsUseTheirPartOfAPowerOfTwoTexture)
{
  GLTEST_NEED(mReason);
  // 100 x 50 becomes a 128 x 64 texture; the whole bitmap is u 0..100/128, v 0..50/64.
  GBitmap* bitmap = stripes(100, 50, 10, {Red, Green});
  U8* corner = bitmap->getAddress(99, 49);
  corner[0] = 0, corner[1] = 0, corner[2] = 255;
  TextureHandle& tex = texture("odd100x50", bitmap);
  ASSERT_EQ(tex.getTextureWidth(), 128u);
  ASSERT_EQ(tex.getTextureHeight(), 64u);
  begin();
  dglDrawBitmap(tex, Point2I(20, 30));
  const Frame frame = readFrame();
  const RectI red = frame.bounds(Red), green = frame.bounds(Green);
  EXPECT_EQ(red.point, Point2I(20, 30));
  EXPECT_EQ(green.point.x + green.extent.x, 120);
  EXPECT_EQ(green.point.y + green.extent.y, 80);
  EXPECT_TRUE(Frame::same(frame.at(119, 79), Blue));
  EXPECT_EQ(frame.count(Blue), 1u);
}

TEST_F(DrawBitmapTest, FlipsStretchesAndTurns)
{
  GLTEST_NEED(mReason);
  TextureHandle& tex = texture("twoColumns", stripes(32, 32, 16, {Red, Green}));
  begin();
  dglDrawBitmap(tex, Point2I(0, 0));
  dglDrawBitmap(tex, Point2I(40, 0), GFlip_X);
  dglDrawBitmapStretch(tex, RectI(80, 0, 64, 16)); // twice as wide, half as high
  Frame frame = readFrame();
  EXPECT_TRUE(Frame::same(frame.at(8, 8), Red));
  EXPECT_TRUE(Frame::same(frame.at(24, 8), Green));
  EXPECT_TRUE(Frame::same(frame.at(48, 8), Green)); // mirrored
  EXPECT_TRUE(Frame::same(frame.at(64, 8), Red));
  EXPECT_TRUE(Frame::same(frame.at(90, 8), Red));
  EXPECT_TRUE(Frame::same(frame.at(134, 8), Green));
  EXPECT_TRUE(Frame::same(frame.at(100, 20), Black));

  // A vertical flip of horizontal stripes, and a quarter turn of vertical ones about the centre.
  GBitmap* rows = new GBitmap(32, 32, false, GBitmap::RGBA);
  for (U32 y = 0; y < 32; ++y)
    for (U32 x = 0; x < 32; ++x)
    {
      U8* p = rows->getAddress(S32(x), S32(y));
      p[0] = y < 16 ? 255 : 0, p[1] = y < 16 ? 0 : 255, p[2] = 0, p[3] = 255;
    }
  TextureHandle& rowTex = texture("twoRows", rows);
  begin();
  dglDrawBitmap(rowTex, Point2I(0, 0), GFlip_Y);
  frame = readFrame();
  EXPECT_TRUE(Frame::same(frame.at(8, 8), Green));
  EXPECT_TRUE(Frame::same(frame.at(8, 24), Red));
  begin();
  dglDrawBitmapStretch(tex, RectI(100, 100, 64, 32), GFlip_None, 90.0f);
  frame = readFrame();
  // Turned about its centre (132, 116), the 64 x 32 quad stands 32 wide and 64 high: the left (red) half of
  // the picture is now the lower half. (Edge rows blend with neighbouring texels; the footprint does not.)
  S32 left = Width, top = Height, right = -1, bottom = -1;
  for (S32 y = 0; y < Height; ++y)
    for (S32 x = 0; x < Width; ++x)
      if (!Frame::same(frame.at(x, y), Black))
      {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_EQ(RectI(left, top, right - left + 1, bottom - top + 1), RectI(116, 84, 32, 64));
  EXPECT_TRUE(Frame::same(frame.at(132, 100), Green));
  EXPECT_TRUE(Frame::same(frame.at(132, 132), Red));
}

TEST_F(DrawBitmapTest, ModulationEnvironmentColourAndEmptyTextures)
{
  GLTEST_NEED(mReason);
  TextureHandle& tex = texture("white", stripes(16, 16, 16, {White}));
  begin();
  dglSetBitmapModulation(ColorF(1, 0, 0, 1));
  dglDrawBitmap(tex, Point2I(0, 0));
  // Blended toward the environment colour: a white texel takes the environment (modulation) colour.
  dglSetBitmapModulation(ColorF(0, 0, 1, 1));
  dglDrawBitmapStretch(tex, RectI(20, 0, 16, 16), GFlip_None, 0.0f, true);
  dglClearBitmapModulation();
  // Nothing for an empty handle or an empty destination.
  dglDrawBitmap(TextureHandle(), Point2I(40, 0));
  dglDrawBitmapStretch(tex, RectI(60, 0, 0, 16));
  dglDrawBitmapStretchSR(TextureHandle(), RectI(40, 0, 16, 16), RectI(0, 0, 16, 16));
  const Frame frame = readFrame();
  EXPECT_EQ(frame.bounds(Red), RectI(0, 0, 16, 16));
  EXPECT_EQ(frame.bounds(Blue), RectI(20, 0, 16, 16));
  EXPECT_EQ(frame.count(Black), U32(Width * Height - 2 * 256));
  // The environment colour is put back after the quad.
  GLfloat env[4];
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
  EXPECT_EQ(env[2], 0.0f);
}

TEST_F(DrawBitmapTest, ClipRectangleCutsBitmaps)
{
  GLTEST_NEED(mReason);
  TextureHandle& tex = texture("clipped", stripes(64, 64, 64, {Green}));
  begin();
  dglSetClipRect(RectI(10, 10, 40, 30));
  dglDrawBitmap(tex, Point2I(0, 0));
  EXPECT_EQ(readFrame().bounds(Green), RectI(10, 10, 40, 30));
}

TEST_F(DrawBitmapTest, RotatedSquaresUseTheBoundTexture)
{
  GLTEST_NEED(mReason);
  TextureHandle& tex = texture("rotatedStripes", stripes(32, 32, 16, {Red, Green}));
  begin();
  // The caller binds the texture and sets the state; the square only places its corners.
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, tex.getGLName());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  dglDrawBitmapRotated(Point2F(50.0f, 50.0f), 32.0f, 0.0f);
  // A half turn about (150, 50) swaps the halves.
  dglDrawBitmapRotated(Point2F(150.0f, 50.0f), 32.0f, M_PI_F);
  glDisable(GL_TEXTURE_2D);
  const Frame frame = readFrame();
  std::vector<S32> leftHalf;
  for (S32 x = 34; x < 50; ++x)
    leftHalf.push_back(x);
  EXPECT_EQ(frame.rowHits(40, Red, 0, 100), leftHalf);
  EXPECT_EQ(frame.columnHits(40, Red, 0, 100).size(), 32u);
  EXPECT_TRUE(Frame::same(frame.at(40, 50), Red));
  EXPECT_TRUE(Frame::same(frame.at(60, 50), Green));
  EXPECT_TRUE(Frame::same(frame.at(140, 50), Green));
  EXPECT_TRUE(Frame::same(frame.at(160, 50), Red));
}

class DrawTextTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    mFonts.start(mDir);
    // Solid glyphs, so every covered pixel takes the text colour exactly.
    FontTest::FakeFont& face = mFonts.fakeFace("blocks");
    face.height = 20;
    face.baseline = 16;
    face.fill = 255;
    face.glyphs[u'a'] = box(6, 8, 8, 1);     // 8 high, standing on the baseline
    face.glyphs[u'b'] = box(5, 12, 7, 0);
    face.glyphs[u'g'] = box(6, 10, 8, 1, 6); // 4 below the baseline
    face.glyphs[u' '] = box(0, 0, 5, 0, 0);
    face.glyphs[u'\u00E9'] = box(6, 10, 8, 1, 10);
    mFont = GFont::create("Blocks", 20, "cache");
  }
  void TearDown() override
  {
    mFont = Resource<GFont>();
    mFonts.stop();
    dglClearBitmapModulation();
    DrawTest::TearDown();
  }

  static FontTest::FakeFont::Glyph box(U32 width, U32 height, S32 advance, S32 xOrigin, S32 yOrigin = -1)
  {
    FontTest::FakeFont::Glyph g;
    g.width = width;
    g.height = height;
    g.xIncrement = advance;
    g.xOrigin = xOrigin;
    g.yOrigin = yOrigin < 0 ? S32(height) : yOrigin;
    return g;
  }

  TempDir mDir;
  FontEnvironment mFonts;
  Resource<GFont> mFont;
};

TEST_F(DrawTextTest, GlyphsStandOnTheBaselineAfterTheirOrigins)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(mFont.isValid());
  begin();
  dglSetBitmapModulation(ColorF(0, 1, 0, 1));
  const U32 advance = dglDrawText(mFont, Point2I(100, 50), "ab g");
  const Frame frame = readFrame();
  EXPECT_EQ(advance, 8u + 7u + 5u + 8u);
  // a: x 100 + 1, top 50 + 16 - 8; b: pen 8; g: pen 20 (after the blank), 4 rows below the baseline.
  const RectI all = frame.bounds(Green);
  EXPECT_EQ(all.point, Point2I(101, 54));
  EXPECT_EQ(frame.rowHits(63, Green, 100, 140), (std::vector<S32>{101, 102, 103, 104, 105, 106, 108, 109, 110,
                                                                   111, 112, 121, 122, 123, 124, 125, 126}));
  EXPECT_EQ(frame.columnHits(121, Green), (std::vector<S32>{60, 61, 62, 63, 64, 65, 66, 67, 68, 69}));
  EXPECT_EQ(frame.count(Green), U32(6 * 8 + 5 * 12 + 6 * 10));
}

TEST_F(DrawTextTest, ColourCodesTabsAndTheAnchor)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(mFont.isValid());
  const ColorI table[5] = {White, Red, Green, Blue, ColorI(255, 255, 0)};
  begin();
  dglSetBitmapModulation(ColorF(1, 1, 1, 1)); // also the anchor
  // Code 2 selects entry 1; code 14 (entry 9) is beyond the table's last index and ignored; code 4 selects
  // entry 3; 16 saves it, 15 returns to the anchor, 17 restores the saved colour; the tab is three spaces.
  const UTF16 text[] = u"\x02" u"a\x0E" u"a\x04" u"a\x10\x0F" u"a\x11" u"a\tb";
  const U32 advance = dglDrawTextN(mFont, Point2I(10, 10), text, UTF16Length(text), table, 4);
  const Frame frame = readFrame();
  EXPECT_EQ(advance, 5 * 8u + 3 * 5u + 7u);
  const S32 y = 10 + 16 - 4;
  EXPECT_TRUE(Frame::same(frame.at(10 + 1, y), Red));
  EXPECT_TRUE(Frame::same(frame.at(18 + 1, y), Red));  // code 14 ignored
  EXPECT_TRUE(Frame::same(frame.at(26 + 1, y), Blue));
  EXPECT_TRUE(Frame::same(frame.at(34 + 1, y), White)); // back to the anchor
  EXPECT_TRUE(Frame::same(frame.at(42 + 1, y), Blue));  // the saved colour
  EXPECT_EQ(frame.bounds(Blue).point.x + frame.bounds(Blue).extent.x, 10 + 5 * 8 + 15 + 5);
  // The colour codes leave their colour in the modulation.
  ColorI after;
  dglGetBitmapModulation(&after);
  EXPECT_EQ(after, Blue);

  // Without a table the codes change nothing.
  begin();
  dglSetBitmapModulation(ColorF(0, 1, 0, 1));
  dglDrawTextN(mFont, Point2I(10, 10), u"\x02" u"a", 2, nullptr, 9);
  EXPECT_EQ(readFrame().count(Green), 48u);
}

TEST_F(DrawTextTest, EmptyTextsLongTextsAndCounts)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(mFont.isValid());
  begin();
  EXPECT_EQ(dglDrawText(mFont, Point2I(0, 0), ""), 0u);
  EXPECT_EQ(dglDrawTextN(mFont, Point2I(0, 0), u"", 5), 0u);
  EXPECT_EQ(dglDrawTextN(mFont, Point2I(0, 0), u"ab", 0), 0u);
  EXPECT_EQ(dglDrawText(nullptr, Point2I(0, 0), "ab"), 0u);
  EXPECT_EQ(readFrame().count(White), 0u);

  // The UTF-8 form draws as many characters as it is given.
  begin();
  EXPECT_EQ(dglDrawTextN(mFont, Point2I(0, 0), "\xC3\xA9\xC3\xA9\xC3\xA9", 2), 16u);
  EXPECT_EQ(readFrame().count(White), 2u * 60u);
  begin();
  EXPECT_EQ(dglDrawTextN(mFont, Point2I(0, 0), "ab", 50), 15u);

  // 1500 one-pixel glyphs, each on a pixel of its own, in more than one batch.
  FontTest::FakeFont& dots = mFonts.fakeFace("dots");
  dots.fill = 255;
  dots.rule = [](UTF16 unit) {
    const U32 i = unit - 0x100;
    FontTest::FakeFont::Glyph g;
    g.width = g.height = 1;
    g.xOrigin = S32(i % 500);
    g.yOrigin = 16 - S32(i / 500) * 2;
    return g;
  };
  Resource<GFont> dotFont = GFont::create("Dots", 20, "cache");
  ASSERT_TRUE(dotFont.isValid());
  std::vector<UTF16> text;
  for (U32 i = 0; i < 1500; ++i)
    text.push_back(UTF16(0x100 + i));
  text.push_back(0);
  begin();
  dglDrawTextN(dotFont, Point2I(0, 100), text.data(), 1500);
  const Frame frame = readFrame();
  EXPECT_EQ(frame.count(White), 1500u);
  EXPECT_EQ(frame.bounds(White), RectI(0, 100, 500, 5));
}

TEST_F(DrawTextTest, TurnedTextTurnsAboutItsStart)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(mFont.isValid());
  begin();
  dglDrawTextN(mFont, Point2I(200, 200), u"a", 1, nullptr, 9, 90.0f);
  // Unturned, a covers x 201..206, y 208..215 from the start (200, 200); a quarter turn maps a point (x, y)
  // from the start to (y, -x).
  EXPECT_EQ(readFrame().bounds(White), RectI(200 + 8, 200 - 7, 8, 6));
}

TEST_F(DrawTextTest, MeasuredAndDrawnWidthsAgree)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(mFont.isValid());
  const UTF16 text[] = u"ab\tg \x03" u"a";
  begin();
  EXPECT_EQ(dglDrawTextN(mFont, Point2I(0, 0), text, UTF16Length(text)), mFont->getStrNWidth(text, UTF16Length(text)));
}

TEST_F(DrawTextTest, RealFaceDrawsInsideItsMeasuredBox)
{
  GLTEST_NEED(mReason);
  Resource<GFont> sans = GFont::create("Test Sans", 16, "cache");
  ASSERT_TRUE(sans.isValid());
  begin();
  const UTF16 text[] = u"Hello, Wg";
  const U32 advance = dglDrawTextN(sans, Point2I(50, 50), text, UTF16Length(text));
  EXPECT_EQ(advance, sans->getStrNWidth(text, UTF16Length(text)));
  const Frame frame = readFrame();
  // Anti-aliased glyphs: every touched pixel is grey; together they fill the measured box's width and reach
  // from near the top of the cell to below the baseline (the g).
  S32 left = Width, top = Height, right = -1, bottom = -1;
  for (S32 y = 0; y < Height; ++y)
    for (S32 x = 0; x < Width; ++x)
      if (frame.at(x, y).red > 0)
      {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_GE(left, 50);
  EXPECT_LE(left, 52);
  EXPECT_LE(right + 1, 50 + S32(sans->getStrNWidthPrecise(text, UTF16Length(text))));
  EXPECT_GE(right + 1, 50 + S32(advance) - 3);
  EXPECT_GE(top, 50);
  EXPECT_LE(top, 50 + 4);
  EXPECT_GT(bottom, 50 + S32(sans->getBaseline()));
  EXPECT_LT(bottom, 50 + S32(sans->getHeight()));
}

TEST_F(DrawTextTest, SheetsDrawAgainAfterTheTexturesAreRebuilt)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(mFont.isValid());
  begin();
  dglDrawText(mFont, Point2I(10, 10), "ab");
  const U32 before = readFrame().count(White);
  ASSERT_EQ(before, 48u + 60u);
  TextureManager::makeZombie();
  TextureManager::resurrect();
  begin();
  dglDrawText(mFont, Point2I(10, 10), "ab");
  EXPECT_EQ(readFrame().count(White), before);
}
