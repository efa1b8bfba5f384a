// Fonts and the font cache without drawing: glyph packing, measuring, the platform-font fallbacks, creation
// through the resource manager, cache files written and read again, and strips exported and imported.
#include "dgl/fontTestSupport.h"

#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/unicode.h"

#include <fstream>
#include <iterator>

namespace {

using FontTest::FakeFont;

FakeFont::Glyph box(U32 width, U32 height, S32 advance, S32 xOrigin = 0, S32 yOrigin = 16)
{
  FakeFont::Glyph g;
  g.width = width;
  g.height = height;
  g.xIncrement = advance;
  g.xOrigin = xOrigin;
  g.yOrigin = yOrigin;
  return g;
}

} // namespace

TEST_F(FontCacheTest, GlyphsFillRowsOneFontHeightTallThenANewSheet)
{
  FakeFont& face = fakeFace("packed");
  face.height = 20;
  face.rule = [](UTF16) { return box(50, 20, 50); };
  Resource<GFont> font = GFont::create("Packed", 12, "cache");
  ASSERT_TRUE(font.isValid());
  EXPECT_EQ(font->getSheetCount(), 1u);

  // Five 50-pixel glyphs fit a row (the sixth would pass column 255); rows at y = 0, 20, ... 220; the row at 240
  // would end at 260, so glyph 61 opens sheet 1.
  for (UTF16 c = 0x100; c < 0x100 + 61; ++c)
    ASSERT_TRUE(font->loadCharInfo(c));
  for (U32 i = 0; i < 60; ++i)
  {
    const PlatformFont::CharInfo& info = font->getCharInfo(UTF16(0x100 + i));
    EXPECT_EQ(info.bitmapIndex, 0) << i;
    EXPECT_EQ(info.xOffset, (i % 5) * 50) << i;
    EXPECT_EQ(info.yOffset, (i / 5) * 20) << i;
  }
  const PlatformFont::CharInfo& last = font->getCharInfo(UTF16(0x100 + 60));
  EXPECT_EQ(last.bitmapIndex, 1);
  EXPECT_EQ(last.xOffset, 0u);
  EXPECT_EQ(last.yOffset, 0u);
  EXPECT_EQ(font->getSheetCount(), 2u);

  // The glyph's pixels are in its sheet, where its record says.
  const PlatformFont::CharInfo& some = font->getCharInfo(UTF16(0x100 + 37));
  GBitmap* sheet = sheetBitmap(font, some.bitmapIndex);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->getFormat(), GBitmap::Alpha);
  for (U32 y : {0u, 19u})
    for (U32 x : {0u, 49u})
      EXPECT_EQ(*sheet->getAddress(S32(some.xOffset + x), S32(some.yOffset + y)),
                FakeFont::pixel(UTF16(0x100 + 37), x, y));
  // Around the glyphs the sheet stays clear.
  EXPECT_EQ(*sheet->getAddress(255, 255), 0);
}

TEST_F(FontCacheTest, TallAndOversizedGlyphsNeverOverlapOthers)
{
  FakeFont& face = fakeFace("tall");
  face.height = 20;
  face.glyphs[u'a'] = box(100, 20, 100);
  face.glyphs[u'T'] = box(100, 26, 100); // a pixel row or six taller than the font
  face.glyphs[u'b'] = box(100, 20, 100);
  face.glyphs[u'W'] = box(300, 300, 300); // larger than a sheet
  face.glyphs[u'c'] = box(10, 20, 10);
  Resource<GFont> font = GFont::create("Tall", 12, "cache");
  ASSERT_TRUE(font.isValid());

  const PlatformFont::CharInfo a = font->getCharInfo(u'a');
  const PlatformFont::CharInfo t = font->getCharInfo(u'T');
  const PlatformFont::CharInfo b = font->getCharInfo(u'b'); // next row
  EXPECT_EQ(a.yOffset, 0u);
  EXPECT_EQ(t.xOffset, 100u);
  EXPECT_EQ(t.height, 26u);
  EXPECT_EQ(b.xOffset, 0u);
  EXPECT_EQ(b.yOffset, 26u); // below the tall glyph, not at one font height

  // A glyph larger than a sheet is cut to what the sheet holds, and the record says so.
  const PlatformFont::CharInfo w = font->getCharInfo(u'W');
  EXPECT_EQ(w.xOffset, 0u);
  EXPECT_LE(w.xOffset + w.width, 256u);
  EXPECT_LE(w.yOffset + w.height, 256u);
  EXPECT_EQ(w.xIncrement, 300);
  const PlatformFont::CharInfo c = font->getCharInfo(u'c');
  EXPECT_TRUE(c.bitmapIndex != w.bitmapIndex || c.yOffset >= w.yOffset + w.height || c.xOffset >= w.width);
}

TEST_F(FontCacheTest, FontsOfSheetSizedGlyphsKeepTheirEmptySheetsAcrossRuns)
{
  // A glyph as wide and as tall as a sheet opens a new sheet for its row and another one for the row after it:
  // each leaves a sheet without glyphs in front of its own, and the first one the font started with too.
  FakeFont& face = fakeFace("huge");
  face.height = 20;
  face.rule = [](UTF16) { return box(256, 256, 256); };
  {
    Resource<GFont> font = GFont::create("Huge", 300, "cache");
    ASSERT_TRUE(font.isValid());
    for (UTF16 c = u'a'; c <= u'c'; ++c)
      ASSERT_TRUE(font->loadCharInfo(c));
    EXPECT_EQ(font->getCharInfo(u'a').bitmapIndex, 2);
    EXPECT_EQ(font->getCharInfo(u'c').bitmapIndex, 6);
    ASSERT_EQ(font->getSheetCount(), 7u);
  }
  restartResources();
  ConsoleCapture capture;
  Resource<GFont> font = GFont::create("Huge", 300, "cache");
  ASSERT_TRUE(font.isValid());
  EXPECT_FALSE(capture.contains("GFont::read"));
  EXPECT_EQ(font->getSheetCount(), 7u);
  EXPECT_EQ(font->getMappedCount(), 3u);
}

TEST_F(FontCacheTest, WidthsBreaksAndMissingCharacters)
{
  FakeFont& face = fakeFace("metrics");
  face.glyphs[u'a'] = box(5, 7, 6);
  face.glyphs[u'b'] = box(8, 7, 6); // reaches two pixels beyond its advance
  face.glyphs[u' '] = box(0, 0, 4);
  Resource<GFont> font = GFont::create("Metrics", 10, "cache");
  ASSERT_TRUE(font.isValid());

  struct Width
  {
    const UTF16* text;
    U32 n;
    U32 width, precise;
  };
  const Width widths[] = {
    {u"ab", 2, 12, 14},
    {u"ba", 2, 12, 12},
    {u"ab", 1, 6, 6},
    {u"ab", 3, 12, 12},         // the text ends before the third character: no last glyph
    {u"a\tb", 3, 24, 26},       // a tab is three spaces
    {u"a\x01\x0F" u"b", 4, 12, 14}, // colour codes take no room
    {u"a\u4E00b", 3, 12, 14},   // a character the font lacks counts nothing
    {u"", 5, 0, 0},
    {nullptr, 5, 0, 0},
  };
  for (const Width& w : widths)
  {
    SCOPED_TRACE(w.text ? std::to_string(UTF16Length(w.text)) + " units, n " + std::to_string(w.n) : "null");
    EXPECT_EQ(font->getStrNWidth(w.text, w.n), w.width);
    EXPECT_EQ(font->getStrNWidthPrecise(w.text, w.n), w.precise);
  }
  // The UTF-8 forms.
  EXPECT_EQ(font->getStrWidth("ab"), 12u);
  EXPECT_EQ(font->getStrNWidth("abab", 3), 18u);
  EXPECT_EQ(font->getStrNWidth("ab", 0xFFFFFFFFu), 12u);
  EXPECT_EQ(font->getStrWidth("a\xC3\xA9" "a"), 12u);
  EXPECT_EQ(font->getStrWidthPrecise("ab"), 14u);
  EXPECT_EQ(font->getStrNWidthPrecise("abb", 3), 14u); // a buffer of 3 units: the first two characters
  EXPECT_EQ(font->getStrWidth(nullptr), 0u);
  EXPECT_EQ(font->getStrWidthPrecise(""), 0u);

  struct Break
  {
    const UTF16* text;
    U32 width;
    bool onWhitespace;
    U32 position;
  };
  const Break breaks[] = {
    {u"aa bb", 24, true, 3}, // a, a, space, b fit (22); the second b does not
    {u"aa bb", 24, false, 4},
    {u"aa bb", 100, true, 5},
    {u"aa bb", 0, true, 0},
    {u"aab", 13, true, 2},   // no break candidate: the first character that does not fit
    {u"a\tb", 17, true, 2},  // the tab (12) does not fit, but it is a candidate itself
    {u"a\tb", 17, false, 1},
    {u"a\u4E00a", 12, false, 3}, // missing characters are skipped
  };
  for (const Break& b : breaks)
    EXPECT_EQ(font->getBreakPos(b.text, UTF16Length(b.text), b.width, b.onWhitespace), b.position)
      << UTF16Length(b.text) << " units, width " << b.width;
  // b is 8 wide but advances 6: it needs its full width to fit.
  EXPECT_EQ(font->getBreakPos(u"ab", 2, 13, false), 1u);
}

TEST_F(FontCacheTest, MissingFacesFallBackInOrder)
{
  ConsoleCapture capture;
  struct Case
  {
    const char* requested;
    std::vector<const char*> installed;
    U32 expectedHeight; // the face found: helvetica 11, courier 12, monaco 13; 0 for none
    U32 failedTries;    // faces tried in vain, each with its console error
  };
  const Case cases[] = {
    {"Lucida Console", {"courier", "helvetica"}, 12, 2},
    {"lucida console", {"helvetica"}, 11, 3},
    {"Lucida Console", {"monaco", "courier"}, 13, 1},
    {"Lucida Console", {}, 0, 4},
    {"Arial", {"helvetica", "courier"}, 11, 1},
    {"MONACO", {"courier"}, 12, 1},
    {"Something Else", {"courier", "monaco", "helvetica"}, 11, 1},
    {"Something Else", {"courier"}, 0, 2},
  };
  const std::map<std::string, U32> heights = {{"helvetica", 11}, {"courier", 12}, {"monaco", 13}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.requested);
    FontTest::faces().clear();
    for (const char* name : c.installed)
    {
      const U32 height = heights.at(name);
      FontTest::faces()[name] = [height](U32) {
        auto* font = new FakeFont;
        font->height = height;
        return font;
      };
    }
    capture.lines().clear();
    std::unique_ptr<PlatformFont> font(createPlatformFont(c.requested, 12));
    EXPECT_EQ(capture.count("Loading platform font failed, trying font fallbacks..."), c.failedTries);
    EXPECT_EQ(font ? font->getFontHeight() : 0u, c.expectedHeight);
    EXPECT_EQ(capture.contains("Font fallback utterly failed."), c.expectedHeight == 0);
  }

  // With no face at all and no cache file there is no font (no metrics to build one on).
  FontTest::faces().clear();
  capture.lines().clear();
  Resource<GFont> none = GFont::create("Lucida Console", 12, "cache");
  EXPECT_FALSE(none.isValid());
  EXPECT_TRUE(capture.contains("Font fallback utterly failed."));
}

TEST_F(FontCacheTest, FontsAreSharedAndTheirCacheRoundTrips)
{
  const UTF16 text[] = u"Hello, Wörld!";
  Vector<PlatformFont::CharInfo> before;
  U32 height = 0, baseline = 0;
  std::string cachePath;
  {
    Resource<GFont> font = GFont::create("Test Sans", 16, "cache");
    ASSERT_TRUE(font.isValid());
    EXPECT_TRUE(font->hasPlatformFont());
    EXPECT_STREQ(font->getFontFaceName(), "Test Sans");
    EXPECT_EQ(font->getHeight(), 16u);
    EXPECT_EQ(font->getBaseline(), 13u);
    EXPECT_EQ(font->getAscent(), 13u);
    EXPECT_EQ(font->getDescent(), 3u);
    // The cache file keeps the face name as asked for, in the preferences folder.
    cachePath = font->getCachePath();
    EXPECT_EQ(cachePath, mDir / "data/Corvanta/Vorantforge/cache/Test Sans 16 (ansi).uft");
    // A second request shares the font.
    Resource<GFont> again = GFont::create("Test Sans", 16, "cache");
    EXPECT_EQ(static_cast<GFont*>(again), static_cast<GFont*>(font));

    font->getStrNWidth(text, UTF16Length(text));
    for (const UTF16* p = text; *p; ++p)
      before.push_back(font->getCharInfo(*p));
    height = font->getHeight();
    baseline = font->getBaseline();
  }
  // The last handle went; freeing the font writes its cache.
  restartResources();
  ASSERT_TRUE(Platform::isFile(cachePath.c_str()));

  ConsoleCapture capture;
  Resource<GFont> font = GFont::create("Test Sans", 16, "cache");
  ASSERT_TRUE(font.isValid());
  EXPECT_STREQ(font->getCachePath(), cachePath.c_str());
  EXPECT_TRUE(font->hasPlatformFont());
  EXPECT_EQ(font->getHeight(), height);
  EXPECT_EQ(font->getBaseline(), baseline);
  const U32 mapped = font->getMappedCount();
  EXPECT_EQ(mapped, 11u); // distinct characters of the text
  for (U32 i = 0; text[i]; ++i)
  {
    ASSERT_TRUE(font->isValidChar(text[i]));
    const PlatformFont::CharInfo& info = font->getCharInfo(text[i]);
    EXPECT_EQ(info.bitmapIndex, before[i].bitmapIndex) << i;
    EXPECT_EQ(info.xOffset, before[i].xOffset) << i;
    EXPECT_EQ(info.yOffset, before[i].yOffset) << i;
    EXPECT_EQ(info.width, before[i].width) << i;
    EXPECT_EQ(info.height, before[i].height) << i;
    EXPECT_EQ(info.xOrigin, before[i].xOrigin) << i;
    EXPECT_EQ(info.yOrigin, before[i].yOrigin) << i;
    EXPECT_EQ(info.xIncrement, before[i].xIncrement) << i;
  }
  EXPECT_EQ(font->getMappedCount(), mapped); // nothing was made again
  EXPECT_FALSE(capture.contains("GFont::read"));

  // The font still grows, after the glyphs it read.
  ASSERT_TRUE(font->loadCharInfo(u'Z'));
  EXPECT_EQ(font->getMappedCount(), mapped + 1);
}

TEST_F(FontCacheTest, CacheFilesOfAnotherVersionAreRefused)
{
  // A version 2 file where the cache file would be: refused, and the font is made from the platform font.
  const char* path = GFont::getCachePathFor("Test Sans", 12, "cache");
  ASSERT_NE(path, nullptr);
  std::string bytes(64, '\0');
  bytes[0] = 2;
  mDir.makeDirs("data/Corvanta/Vorantforge/cache");
  std::ofstream(path, std::ios::binary) << bytes;
  restartResources();
  ConsoleCapture capture;
  Resource<GFont> font = GFont::create("Test Sans", 12, "cache");
  ASSERT_TRUE(font.isValid());
  EXPECT_TRUE(capture.contains("GFont::read - unsupported font cache version 2"));
  EXPECT_TRUE(font->hasPlatformFont());
  EXPECT_EQ(font->getMappedCount(), 0u);
  EXPECT_EQ(font->getHeight(), 12u);
}

TEST_F(FontCacheTest, StripsExportAndImportWithoutLosingGlyphs)
{
  FakeFont& face = fakeFace("strip");
  face.height = 20;
  face.baseline = 16;
  face.glyphs[u'a'] = box(6, 8, 7, 1, 8);
  face.glyphs[u'g'] = box(7, 11, 8, 0, 8); // descends below the baseline
  face.glyphs[u'H'] = box(9, 12, 10, 1, 12);
  face.glyphs[u' '] = box(0, 0, 5);
  face.glyphs[u'z'] = box(6, 8, 7, 0, 8);
  Resource<GFont> font = GFont::create("Strip", 20, "cache");
  ASSERT_TRUE(font.isValid());
  const UTF16 glyphs[] = {u'a', u'g', u' ', u'H'};
  for (UTF16 c : glyphs)
    ASSERT_TRUE(font->loadCharInfo(c));

  const U32 padding = 2, kerning = 1;
  ASSERT_TRUE(font->exportStrip("strip.png", padding, kerning));
  {
    // One cell per record: (6 + 5) + (7 + 5) + (0 + 5) + (9 + 5); tall enough for H (top 4 from the cell's top)
    // down to g's lowest row (16 - 8 + 11 = 19), with padding above and below.
    Resource<GBitmap> strip = GBitmap::load("strip.png");
    ASSERT_TRUE(strip.isValid());
    EXPECT_EQ(strip->getWidth(), 42u);
    EXPECT_EQ(strip->getHeight(), 19u + 4u);
    // a's first pixel: x = padding + kerning, y = baseline + padding - yOrigin.
    EXPECT_EQ(*strip->getAddress(3, 10), FakeFont::pixel(u'a', 0, 0));
    // H follows a and g (the blank has no bitmap and no cell): 3 + (2p + 6 + k) + (2p + 7 + k) = 26.
    EXPECT_EQ(*strip->getAddress(26, 6), FakeFont::pixel(u'H', 0, 0));
  }

  const U32 sheetsBefore = font->getSheetCount();
  ConsoleCapture capture;
  // A strip that does not exist changes nothing.
  EXPECT_FALSE(font->importStrip("absent.png", padding, kerning));
  EXPECT_TRUE(capture.contains("GFont::importStrip - could not load file 'absent.png'!"));
  EXPECT_EQ(font->getSheetCount(), sheetsBefore);
  EXPECT_EQ(font->getCharInfo(u'a').width, 6u);

  ASSERT_TRUE(font->importStrip("strip.png", padding, kerning));
  for (UTF16 c : {u'a', u'g', u'H'})
  {
    SCOPED_TRACE(char(c));
    const FakeFont::Glyph original = face.glyphs[c];
    const PlatformFont::CharInfo& info = font->getCharInfo(c);
    EXPECT_EQ(info.width, original.width + 2 * padding + kerning);
    EXPECT_EQ(info.height, original.height + 2 * padding);
    EXPECT_EQ(info.xIncrement, original.xIncrement + S32(kerning));
    // The cell's origin moves so that the glyph itself draws where it did.
    EXPECT_EQ(info.xOrigin, original.xOrigin - S32(padding + kerning));
    EXPECT_EQ(info.yOrigin, original.yOrigin + S32(padding));
    GBitmap* sheet = sheetBitmap(font, info.bitmapIndex);
    ASSERT_NE(sheet, nullptr);
    for (U32 y = 0; y < original.height; ++y)
      for (U32 x = 0; x < original.width; ++x)
        ASSERT_EQ(*sheet->getAddress(S32(info.xOffset + padding + kerning + x), S32(info.yOffset + padding + y)),
                  FakeFont::pixel(c, x, y))
          << x << "," << y;
  }
  EXPECT_EQ(font->getCharInfo(u' ').bitmapIndex, PlatformFont::CharInfo::NoBitmap);

  // A glyph made after the import goes onto a sheet of its own instead of over the imported ones.
  const U32 importedSheets = font->getSheetCount();
  ASSERT_TRUE(font->loadCharInfo(u'z'));
  const PlatformFont::CharInfo& z = font->getCharInfo(u'z');
  EXPECT_EQ(z.bitmapIndex, importedSheets);
  EXPECT_EQ(font->getSheetCount(), importedSheets + 1);
  const PlatformFont::CharInfo& a = font->getCharInfo(u'a');
  EXPECT_EQ(*sheetBitmap(font, a.bitmapIndex)->getAddress(S32(a.xOffset + padding + kerning),
                                                          S32(a.yOffset + padding)),
            FakeFont::pixel(u'a', 0, 0));
}
