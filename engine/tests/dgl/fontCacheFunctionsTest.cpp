// The font cache's script functions: filling fonts by string and range, the reports, writing, copying, and
// the errors for fonts that cannot be loaded or cannot grow.
#include "dgl/fontTestSupport.h"

namespace {

using FontTest::FakeFont;

FakeFont::Glyph dot()
{
  FakeFont::Glyph g;
  g.width = g.height = 1;
  g.xIncrement = 1;
  g.yOrigin = 10;
  return g;
}

} // namespace

TEST_F(FontCacheTest, PopulateByStringAndRange)
{
  ConsoleCapture capture;
  call("populateFontCacheString", "Test Sans", "14", "Hi there");
  Resource<GFont> font = GFont::create("Test Sans", 14, "cache");
  ASSERT_TRUE(font.isValid());
  EXPECT_EQ(font->getMappedCount(), 7u); // H i blank t h e r

  // Control characters are skipped with a warning; the rest of the range is made.
  call("populateFontCacheRange", "Test Sans", "14", "30", "35");
  EXPECT_TRUE(capture.contains("populateFontCacheRange - skipping invalid char 0x1e"));
  EXPECT_TRUE(capture.contains("populateFontCacheRange - skipping invalid char 0x1f"));
  EXPECT_TRUE(font->isValidChar(u'!'));
  EXPECT_EQ(font->getMappedCount(), 7u + 2u); // '!' and '"'; the blank was there

  capture.lines().clear();
  call("populateFontCacheRange", "Test Sans", "14", "70", "65");
  EXPECT_TRUE(capture.contains("populateFontCacheRange - range start is after end!"));

  // Code points are taken as 16 bits: 65600 is 0x40.
  call("populateFontCacheRange", "Test Sans", "14", "65600", "65601");
  EXPECT_TRUE(font->getMappedCount() == 10u && font->isValidChar(u'@'));

  capture.lines().clear();
  call("populateFontCacheString", "No Such Face", "14", "abc");
  EXPECT_TRUE(capture.contains("populateFontCacheString - could not load font 'No Such Face 14'!"));
  call("populateFontCacheRange", "No Such Face", "14", "65", "70");
  EXPECT_TRUE(capture.contains("populateFontCacheRange - could not load font 'No Such Face 14'!"));
}

TEST_F(FontCacheTest, AHugeRangeVisitsEachCodeUnitOnce)
{
  FakeFont& face = fakeFace("dots");
  face.rule = [](UTF16) { return dot(); };
  call("populateFontCacheRange", "Dots", "10", "-5", "2000000000");
  Resource<GFont> font = GFont::create("Dots", 10, "cache");
  ASSERT_TRUE(font.isValid());
  EXPECT_EQ(font->getMappedCount(), 65536u - 32u); // every unit but the control characters
}

TEST_F(FontCacheTest, FontsWithoutAPlatformFontCannotGrow)
{
  // A face that was installed when its cache was written, and is gone now.
  FakeFont& face = fakeFace("gone");
  face.rule = [](UTF16) { return dot(); };
  call("populateFontCacheString", "Gone", "12", "abc");
  restartResources();
  FontTest::faces().erase("gone");

  ConsoleCapture capture;
  Resource<GFont> font = GFont::create("Gone", 12, "cache");
  ASSERT_TRUE(font.isValid());
  EXPECT_FALSE(font->hasPlatformFont());
  EXPECT_TRUE(capture.contains("Font fallback utterly failed."));
  EXPECT_TRUE(font->isValidChar(u'a'));
  EXPECT_FALSE(font->isValidChar(u'd'));
  EXPECT_FALSE(font->loadCharInfo(u'd'));

  call("populateFontCacheString", "Gone", "12", "xyz");
  EXPECT_TRUE(capture.contains(
    "populateFontCacheString - font 'Gone 12' has no platform font! Cannot generate more characters."));
  call("populateFontCacheRange", "Gone", "12", "65", "70");
  EXPECT_TRUE(capture.contains(
    "populateFontCacheRange - font 'Gone 12' has no platform font! Cannot generate more characters."));
  EXPECT_EQ(font->getMappedCount(), 3u);
}

TEST_F(FontCacheTest, ReportsWritingAndCopies)
{
  call("populateFontCacheString", "Test Sans", "12", "abc");
  call("populateFontCacheString", "Test Mono", "10", "");
  const std::string sansPath = GFont::getCachePathFor("Test Sans", 12, "cache");

  ConsoleCapture capture;
  call("dumpFontCacheStatus");
  EXPECT_TRUE(capture.contains(std::string(74, '-')));
  EXPECT_TRUE(capture.contains("   Font Cache Usage Report (2 fonts found)"));
  EXPECT_TRUE(capture.contains("   'Test Sans' 12pt"));
  EXPECT_TRUE(capture.contains("      - 1 texture sheets, 3 mapped characters."));
  EXPECT_TRUE(capture.contains("      - Codepoints range from 0x61 to 0x63."));
  EXPECT_TRUE(capture.contains("   'Test Mono' 10pt"));
  EXPECT_TRUE(capture.contains("      - No mapped codepoints."));
  EXPECT_TRUE(capture.contains("      - Platform font is present."));

  capture.lines().clear();
  call("writeFontCache");
  EXPECT_TRUE(capture.contains("   Writing font cache to disk (2 fonts found)"));
  EXPECT_TRUE(capture.contains("      o Writing '" + sansPath + "' to disk..."));
  EXPECT_TRUE(Platform::isFile(sansPath.c_str()));

  capture.lines().clear();
  call("populateAllFontCacheString", "xy");
  EXPECT_TRUE(capture.contains("Populating font cache with string 'xy' (2 fonts found)"));
  call("populateAllFontCacheRange", "48", "50");
  EXPECT_TRUE(capture.contains("Populating font cache with range 0x30 to 0x32 (2 fonts found)"));
  EXPECT_TRUE(capture.contains("   o Populating font '"));
  call("populateAllFontCacheRange", "50", "48");
  EXPECT_TRUE(capture.contains("populateAllFontCacheRange - range start is after end!"));
  EXPECT_EQ(GFont::create("Test Mono", 10, "cache")->getMappedCount(), 4u); // x y 0 1

  // A copy under another face name holds the same glyphs.
  capture.lines().clear();
  call("duplicateCachedFont", "Test Sans", "12", "Copy Face");
  const std::string copyPath = GFont::getCachePathFor("Copy Face", 12, "cache");
  EXPECT_TRUE(capture.contains("      o Writing duplicate font '" + copyPath + "' to disk..."));
  ASSERT_TRUE(Platform::isFile(copyPath.c_str()));
  Resource<GFont> copy = GFont::create("Copy Face", 12, "cache");
  ASSERT_TRUE(copy.isValid());
  EXPECT_EQ(copy->getMappedCount(), 7u); // a b c x y 0 1
  EXPECT_STREQ(copy->getFontFaceName(), "Test Sans");

  capture.lines().clear();
  call("duplicateCachedFont", "No Such Face", "12", "Other");
  EXPECT_TRUE(capture.contains(" o Couldn't find font : "));
  call("exportCachedFont", "No Such Face", "12", "x.png", "0", "0");
  EXPECT_TRUE(capture.contains("exportCachedFont - could not load font 'No Such Face 12'!"));
  call("importCachedFont", "No Such Face", "12", "x.png", "0", "0");
  EXPECT_TRUE(capture.contains("importCachedFont - could not load font 'No Such Face 12'!"));
}
