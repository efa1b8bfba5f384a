// A font that grows over several runs of the program: each run loads the cache file the last one wrote, makes a
// few more glyphs and writes it again. What it holds then must be exactly what a font that never went through the
// cache holds after making the same glyphs in the same order.
#include "dgl/fontTestSupport.h"

#include "dgl/gFontSheets.h"

#include <string>
#include <vector>

namespace {

using FontTest::FakeFont;

/// Glyphs of mixed widths, a few taller than the font and a blank without a bitmap, so that rows end at
/// different columns and sheets fill at different glyphs.
FakeFont::Glyph fontGrowthGlyph(UTF16 unit)
{
  FakeFont::Glyph g;
  g.xIncrement = 9;
  if (unit % 31 == 0)
    return g; // a blank
  g.width = 4 + (unit * 5u) % 17u;
  g.height = unit % 23 == 0 ? 23 : 20 - unit % 4;
  g.xOrigin = 1;
  g.yOrigin = 16;
  return g;
}

struct FontGrowthRun
{
  const char* name;
  std::vector<U32> runs; ///< glyphs made in each run, one after the other
};

/// Makes `count` more glyphs of the font, going on from `next`.
void fontGrowthMake(GFont* font, UTF16& next, U32 count)
{
  for (U32 i = 0; i < count; ++i, ++next)
    ASSERT_TRUE(font->loadCharInfo(next)) << U32(next);
}

} // namespace

TEST_F(FontCacheTest, AFontGrownOverSeveralRunsHoldsWhatAFreshFontHolds)
{
  FakeFont& face = fakeFace("growing");
  face.height = 20;
  face.baseline = 16;
  face.rule = &fontGrowthGlyph;

  // Sheet rows are 20 high, about 25 glyphs each, twelve rows to a sheet: runs that stop inside a row, at a row's
  // end and inside a later sheet.
  const FontGrowthRun cases[] = {
    {"a few glyphs a run", {10, 7, 5, 12}},
    {"a sheet and more", {40, 300, 20}},
    {"each run fills a new sheet", {320, 310, 330}},
  };
  for (const FontGrowthRun& test : cases)
  {
    SCOPED_TRACE(test.name);
    const std::string dir = std::string("growth/") + test.name;

    // The cache files written and read between the runs.
    UTF16 next = 0x100;
    for (U32 count : test.runs)
    {
      Resource<GFont> font = GFont::create("Growing", 20, dir.c_str());
      ASSERT_TRUE(font.isValid());
      fontGrowthMake(font, next, count);
      font = Resource<GFont>();
      restartResources();
    }
    Resource<GFont> cached = GFont::create("Growing", 20, dir.c_str());
    ASSERT_TRUE(cached.isValid());

    // The same glyphs made in one run.
    Resource<GFont> fresh = GFont::create("Growing", 20, (dir + " fresh").c_str());
    ASSERT_TRUE(fresh.isValid());
    UTF16 freshNext = 0x100;
    for (U32 count : test.runs)
      fontGrowthMake(fresh, freshNext, count);

    ASSERT_EQ(cached->getMappedCount(), fresh->getMappedCount());
    ASSERT_EQ(cached->getSheetCount(), fresh->getSheetCount());
    for (U32 s = 0; s < fresh->getSheetCount(); ++s)
    {
      GBitmap* a = sheetBitmap(cached, S32(s));
      GBitmap* b = sheetBitmap(fresh, S32(s));
      ASSERT_TRUE(a && b) << s;
      ASSERT_EQ(a->getFormat(), b->getFormat()) << s;
      ASSERT_EQ(a->getWidth(), b->getWidth()) << s;
      ASSERT_EQ(a->getHeight(), b->getHeight()) << s;
      for (U32 y = 0; y < b->getHeight(); ++y)
        ASSERT_EQ(0, std::memcmp(a->getAddress(0, S32(y)), b->getAddress(0, S32(y)), b->getWidth()))
          << "sheet " << s << " row " << y;
    }
    for (UTF16 c = 0x100; c < next; ++c)
    {
      const PlatformFont::CharInfo& a = cached->getCharInfo(c);
      const PlatformFont::CharInfo& b = fresh->getCharInfo(c);
      ASSERT_EQ(a.bitmapIndex, b.bitmapIndex) << U32(c);
      ASSERT_EQ(a.xOffset, b.xOffset) << U32(c);
      ASSERT_EQ(a.yOffset, b.yOffset) << U32(c);
      ASSERT_EQ(a.width, b.width) << U32(c);
      ASSERT_EQ(a.height, b.height) << U32(c);
    }
  }
}
