// Fonts read back from their cache files, drawn into a real window and read back: a font that grew over several
// runs of the program, each run loading it before the window's GL context exists (as a game's profiles do), must
// draw exactly what a font that never went through the cache draws.
#include "dgl/drawTestSupport.h"
#include "dgl/fontTestSupport.h"

#include <string>
#include <vector>

namespace {

using FontTest::FakeFont;

/// Glyphs of mixed widths and a patterned fill (so a sheet that never reached GL shows), a few taller than the
/// font and a blank now and then.
FakeFont::Glyph fontCacheDrawGlyph(UTF16 unit)
{
  FakeFont::Glyph g;
  g.xIncrement = 9;
  if (unit % 31 == 0)
    return g;
  g.width = 4 + unit % 5;
  g.height = unit % 23 == 0 ? 23 : 20 - unit % 4;
  g.xOrigin = 1;
  g.yOrigin = 16;
  return g;
}

class FontCacheDrawTest : public DrawTest
{
protected:
  static constexpr UTF16 FirstUnit = 0x100;
  static constexpr U32 PerLine = 64;

  void SetUp() override
  {
    DrawTest::SetUp();
    mFonts.start(mDir);
    FakeFont& face = mFonts.fakeFace("growing");
    face.height = 20;
    face.baseline = 16;
    face.rule = &fontCacheDrawGlyph;
  }
  void TearDown() override
  {
    mFonts.stop();
    dglClearBitmapModulation();
    DrawTest::TearDown();
  }

  /// The font as a game's profile gets it: before the window's GL context is there (it is released meanwhile).
  Resource<GFont> createWithoutContext(const std::string& dir)
  {
    void* window = PlatformState::get().appWindow;
    const GLRenderContext context = wglGetCurrentContext();
    wglMakeCurrent(window, nullptr);
    Resource<GFont> font = GFont::create("Growing", 20, dir.c_str());
    wglMakeCurrent(window, context);
    return font;
  }

  /// Draws the glyphs from..to (not included) in white lines of PerLine; glyphs not made yet are made now.
  static Frame drawGlyphs(GFont* font, UTF16 from, UTF16 to)
  {
    begin();
    dglSetBitmapModulation(ColorF(1, 1, 1, 1));
    std::vector<UTF16> text;
    for (UTF16 c = from; c < to; ++c)
      text.push_back(c);
    for (U32 start = 0, line = 0; start < text.size(); start += PerLine, ++line)
      dglDrawTextN(font, Point2I(4, S32(4 + line * 24)), text.data() + start,
                   std::min<U32>(PerLine, U32(text.size()) - start));
    return readFrame();
  }

  TempDir mDir;
  FontEnvironment mFonts;
};

struct FontCacheDrawCase
{
  const char* name;
  std::vector<U32> runs; ///< glyphs made (drawn) in each run; the last run only draws them all again
  U32 sheets;            ///< sheets they fill
};

} // namespace

TEST_F(FontCacheDrawTest, FontsGrownOverSeveralRunsDrawAsFreshFontsDo)
{
  GLTEST_NEED(mReason);
  // About 40 of these glyphs fill a row and 12 rows a sheet: a run that makes nothing new (the sheet it reads
  // is never refreshed), and a run whose new glyphs all go to the second sheet (the full first one is not).
  const FontCacheDrawCase cases[] = {
    {"a run with nothing new", {30, 25}, 1},
    {"new glyphs only on a later sheet", {400, 200, 40}, 2},
  };
  for (const FontCacheDrawCase& test : cases)
  {
    SCOPED_TRACE(test.name);
    const std::string dir = std::string("runs/") + test.name;
    UTF16 next = FirstUnit;
    for (U32 count : test.runs)
    {
      Resource<GFont> font = createWithoutContext(dir);
      ASSERT_TRUE(font.isValid());
      ASSERT_EQ(font->getMappedCount(), U32(next - FirstUnit));
      drawGlyphs(font, next, UTF16(next + count));
      next = UTF16(next + count);
      font = Resource<GFont>();
      mFonts.restartResources();
    }
    Resource<GFont> cached = createWithoutContext(dir);
    ASSERT_TRUE(cached.isValid());
    ASSERT_EQ(cached->getMappedCount(), U32(next - FirstUnit));
    ASSERT_EQ(cached->getSheetCount(), test.sheets);
    // The last run's glyphs went to the last sheet.
    EXPECT_EQ(cached->getCharInfo(UTF16(next - test.runs.back())).bitmapIndex, test.sheets - 1);

    // The same glyphs made in one run, in the same order.
    Resource<GFont> fresh = GFont::create("Growing", 20, (dir + " fresh").c_str());
    ASSERT_TRUE(fresh.isValid());
    UTF16 freshNext = FirstUnit;
    for (U32 count : test.runs)
    {
      drawGlyphs(fresh, freshNext, UTF16(freshNext + count));
      freshNext = UTF16(freshNext + count);
    }

    // Drawn a sheet's worth at a time (the window holds about 19 lines).
    for (UTF16 from = FirstUnit; from < next; from = UTF16(std::min<U32>(next, from + 18 * PerLine)))
    {
      const UTF16 to = UTF16(std::min<U32>(next, from + 18 * PerLine));
      const Frame expected = drawGlyphs(fresh, from, to);
      const Frame drawn = drawGlyphs(cached, from, to);
      ASSERT_GT(expected.count(ColorI(0, 0, 0)), 0u);
      U32 differing = 0;
      S32 firstX = -1, firstY = -1;
      for (S32 y = 0; y < Height; ++y)
        for (S32 x = 0; x < Width; ++x)
          if (!Frame::same(drawn.at(x, y), expected.at(x, y)) && differing++ == 0)
            firstX = x, firstY = y;
      EXPECT_EQ(differing, 0u) << "glyphs from 0x" << std::hex << U32(from) << std::dec << ", first at " << firstX
                               << "," << firstY;
    }
  }
}
