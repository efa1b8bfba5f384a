// System fonts: glyph records from pinned font files, the cell-height sizing rule, face look-up with its
// fallback rule, and refusal of bad requests and broken files.
//
// The expected figures belong to the font files named below (fonts-dejavu-core and fonts-liberation2) rendered
// with the rasteriser's fixed load flags; they move only if those files or flags change.
#include "console/consoleTestSupport.h"
#include "platform/tempDir.h"
#include "platformPOSIX/freetypeFont.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const LiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Takes ownership of the bitmap of a glyph record so that every test frees what the font allocated.
struct Glyph
{
  PlatformFont::CharInfo info;
  std::unique_ptr<U8[]> pixels;
  explicit Glyph(const PlatformFont::CharInfo& record) : info(record), pixels(record.bitmapData) {}
  std::vector<U8> row(U32 y) const
  {
    return std::vector<U8>(pixels.get() + y * info.width, pixels.get() + (y + 1) * info.width);
  }
};

std::unique_ptr<FreeTypeFont> openFile(const char* path, U32 size)
{
  auto font = std::make_unique<FreeTypeFont>();
  EXPECT_TRUE(font->createFromFile(path, 0, size)) << path << " at " << size;
  return font;
}

} // namespace

TEST(SystemFont, GlyphMetricsOfPinnedFiles)
{
  struct Case
  {
    const char* file;
    U32 size;
    UTF16 unit;
    U32 baseline, width, height;
    S32 xOrigin, yOrigin, xIncrement;
  };
  const Case cases[] = {
    {DejaVuSans, 8, u'A', 6, 5, 6, 0, 6, 5},
    {DejaVuSans, 12, u'W', 10, 10, 8, 0, 8, 10},
    {DejaVuSans, 16, u'A', 13, 10, 11, 0, 11, 9},
    {DejaVuSans, 16, u'g', 13, 8, 11, 0, 8, 9},    // descends below the baseline
    {DejaVuSans, 32, u'j', 26, 7, 27, -1, 21, 8},  // starts left of the pen
    {DejaVuSans, 64, u'\u00C9', 51, 27, 51, 5, 51, 35},
    {LiberationSans, 12, u'A', 10, 8, 8, 0, 8, 7},
    {LiberationSans, 16, u'l', 13, 3, 11, 0, 11, 3},
    {LiberationSans, 32, u'g', 26, 14, 22, 1, 16, 16},
    {LiberationSans, 64, u'W', 52, 54, 40, 0, 40, 54},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.file) + " size " + std::to_string(c.size) + " unit " + std::to_string(c.unit));
    auto font = openFile(c.file, c.size);
    EXPECT_EQ(font->getFontHeight(), c.size);
    EXPECT_EQ(font->getFontBaseline(), c.baseline);
    Glyph g(font->getCharInfo(c.unit));
    EXPECT_EQ(g.info.bitmapIndex, PlatformFont::CharInfo::NoBitmap); // the font cache assigns the sheet
    EXPECT_EQ(g.info.xOffset, 0u);
    EXPECT_EQ(g.info.yOffset, 0u);
    EXPECT_EQ(g.info.width, c.width);
    EXPECT_EQ(g.info.height, c.height);
    EXPECT_EQ(g.info.xOrigin, c.xOrigin);
    EXPECT_EQ(g.info.yOrigin, c.yOrigin);
    EXPECT_EQ(g.info.xIncrement, c.xIncrement);
    ASSERT_NE(g.pixels, nullptr);
  }
}

TEST(SystemFont, GlyphBitmapsAreTightRowsTopToBottom)
{
  auto font = openFile(DejaVuSans, 16);

  // A hyphen 5 pixels wide: two rows of exactly 5 bytes, the lighter upper edge first.
  Glyph hyphen(font->getCharInfo(u'-'));
  ASSERT_EQ(hyphen.info.width, 5u);
  ASSERT_EQ(hyphen.info.height, 2u);
  EXPECT_EQ(hyphen.row(0), (std::vector<U8>{26, 80, 80, 80, 23}));
  EXPECT_EQ(hyphen.row(1), (std::vector<U8>{65, 200, 200, 200, 59}));

  // A straight stem: every row below the rounded top is the same, so any slip of the row stride shows.
  Glyph stem(font->getCharInfo(u'l'));
  ASSERT_GE(stem.info.height, 10u);
  for (U32 y = 2; y < stem.info.height; ++y)
    EXPECT_EQ(stem.row(y), stem.row(1)) << "row " << y;
}

TEST(SystemFont, GlyphsStayInsideTheCell)
{
  // The size is the cell: ascent above the baseline plus descent below it. Accented capitals and descenders
  // reach the cell's edges but never beyond (one pixel of anti-aliasing aside).
  for (const char* file : {DejaVuSans, LiberationSans})
    for (U32 size : {8u, 11u, 16u, 24u, 37u, 64u, 100u})
    {
      auto font = openFile(file, size);
      ASSERT_EQ(font->getFontHeight(), size);
      const S32 ascent = S32(font->getFontBaseline());
      const S32 descent = S32(size) - ascent;
      EXPECT_GT(ascent, descent) << file << " " << size;
      for (UTF16 unit : {u'\u00C9', u'\u00C5', u'g', u'j', u'y', u'|'})
      {
        Glyph g(font->getCharInfo(unit));
        SCOPED_TRACE(std::string(file) + " size " + std::to_string(size) + " unit " + std::to_string(unit));
        EXPECT_LE(g.info.yOrigin, ascent + 1);
        EXPECT_GE(g.info.yOrigin - S32(g.info.height), -descent - 1);
      }
      // The same face sized by cell height grows with the size.
      Glyph capital(font->getCharInfo(u'H'));
      EXPECT_GE(S32(capital.info.height) * 2, ascent);
    }
}

TEST(SystemFont, LargeGlyphIsCopiedWhole)
{
  // A full block at a large size covers more than 64 KB of pixels; every row, the last included, is solid in
  // the middle.
  auto font = openFile(DejaVuSans, 400);
  Glyph block(font->getCharInfo(u'\u2588'));
  ASSERT_GT(size_t(block.info.width) * block.info.height, size_t(65536));
  for (U32 y = 1; y + 1 < block.info.height; ++y)
    for (U32 x = 1; x + 1 < block.info.width; ++x)
      ASSERT_EQ(block.pixels[size_t(y) * block.info.width + x], 255) << "x " << x << " y " << y;
}

TEST(SystemFont, BlanksMissingGlyphsAndCharacterForms)
{
  auto font = openFile(DejaVuSans, 16);

  // A blank advances without a bitmap.
  Glyph blank(font->getCharInfo(u' '));
  EXPECT_EQ(blank.info.bitmapIndex, PlatformFont::CharInfo::NoBitmap);
  EXPECT_EQ(blank.info.xIncrement, 4);
  EXPECT_EQ(blank.info.width, 0u);
  EXPECT_EQ(blank.info.height, 0u);
  EXPECT_EQ(blank.pixels, nullptr);

  // Characters the face lacks all draw its missing-character box.
  Glyph missing1(font->getCharInfo(u'\u4E00'));
  Glyph missing2(font->getCharInfo(u'\uE123'));
  ASSERT_NE(missing1.pixels, nullptr);
  EXPECT_EQ(missing1.info.bitmapIndex, PlatformFont::CharInfo::NoBitmap);
  ASSERT_EQ(missing1.info.width, missing2.info.width);
  ASSERT_EQ(missing1.info.height, missing2.info.height);
  EXPECT_TRUE(std::equal(missing1.pixels.get(),
                         missing1.pixels.get() + missing1.info.width * missing1.info.height,
                         missing2.pixels.get()));
  Glyph lone(font->getCharInfo(UTF16(0xD800))); // half a surrogate pair
  EXPECT_EQ(lone.info.width, missing1.info.width);

  // Validity: every unit but the control characters; the UTF-8 forms ask about the first character.
  EXPECT_FALSE(font->isValidChar(UTF16(0)));
  for (UTF16 control : {u'\t', u'\n', u'\x02', u'\x1F'})
    EXPECT_FALSE(font->isValidChar(control)) << int(control);
  EXPECT_TRUE(font->isValidChar(u' '));
  EXPECT_TRUE(font->isValidChar(u'A'));
  EXPECT_TRUE(font->isValidChar(u'\u4E00'));
  EXPECT_FALSE(font->isValidChar(""));
  EXPECT_FALSE(font->isValidChar(static_cast<const UTF8*>(nullptr)));
  EXPECT_TRUE(font->isValidChar("\xC3\xA9t\xC3\xA9"));

  struct Form
  {
    const UTF8* text;
    UTF16 unit;
  };
  for (const Form& f : {Form{"\xC3\xA9", u'\u00E9'}, Form{"\xE2\x82\xAC!", u'\u20AC'}, Form{"Ab", u'A'}})
  {
    Glyph fromText(font->getCharInfo(f.text));
    Glyph fromUnit(font->getCharInfo(f.unit));
    EXPECT_EQ(fromText.info.width, fromUnit.info.width) << f.text;
    EXPECT_EQ(fromText.info.height, fromUnit.info.height) << f.text;
    EXPECT_EQ(fromText.info.xIncrement, fromUnit.info.xIncrement) << f.text;
    ASSERT_NE(fromText.pixels, nullptr);
    EXPECT_TRUE(std::equal(fromText.pixels.get(), fromText.pixels.get() + fromText.info.width * fromText.info.height,
                           fromUnit.pixels.get()))
      << f.text;
  }
}

TEST(SystemFont, FaceNamesFindInstalledFacesOrNothing)
{
  // fontconfig offers some face for any name; a name counts as installed only when the face found is that
  // family or one configured as its equal. Otherwise the caller falls back to its own list of faces.
  struct Case
  {
    const char* name;
    const char* family; // null: not installed
  };
  const Case cases[] = {
    {"DejaVu Sans", "DejaVu Sans"},
    {"dejavu sans", "DejaVu Sans"},
    {"DejaVuSans", "DejaVu Sans"},
    {"DejaVu Sans Mono", "DejaVu Sans Mono"},
    {"Arial", "Liberation Sans"}, // metric-compatible stand-ins
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"NoSuchFace", nullptr},
    {"Arial Narrow", nullptr}, // fontconfig would merely prefer another sans face
    {"Lucida Console", "DejaVu Sans Mono"}, // Windows faces without an equal: their generic family
    {"lucida  console", "DejaVu Sans Mono"},
    {"Verdana", "DejaVu Sans"},
    {"sans-serif", nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    FreeTypeFont::FaceMatch match;
    EXPECT_EQ(FreeTypeFont::findFace(c.name, match), c.family != nullptr);
    std::unique_ptr<PlatformFont> font(Platform::createFont(c.name, 14, 0));
    EXPECT_EQ(font != nullptr, c.family != nullptr);
    if (!c.family)
      continue;
    EXPECT_EQ(match.family, c.family);
    EXPECT_EQ(font->getFontHeight(), 14u);
    Glyph g(font->getCharInfo(u'x'));
    EXPECT_GT(g.info.xIncrement, 0);
  }
}

TEST(SystemFont, BadRequestsAndBrokenFilesAreRefused)
{
  ConsoleTest::ensureConsole();
  ConsoleTest::Capture capture;
  TempDir dir;

  // A font not yet made answers with empty records.
  FreeTypeFont unmade;
  EXPECT_EQ(unmade.getCharInfo(u'A').bitmapIndex, PlatformFont::CharInfo::NoBitmap);
  EXPECT_EQ(unmade.getCharInfo(u'A').bitmapData, nullptr);
  EXPECT_EQ(unmade.getFontHeight(), 0u);

  // Requests refused quietly, as a missing face is.
  EXPECT_EQ(Platform::createFont("DejaVu Sans", 0, 0), nullptr);
  EXPECT_EQ(Platform::createFont(nullptr, 12, 0), nullptr);
  EXPECT_EQ(Platform::createFont("", 12, 0), nullptr);
  EXPECT_EQ(Platform::createFont(std::string(2000, 'x').c_str(), 12, 0), nullptr);
  EXPECT_TRUE(capture.get().empty());

  // Requests refused with an error line.
  std::ifstream original(DejaVuSans, std::ios::binary);
  const std::string fontBytes((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
  ASSERT_GT(fontBytes.size(), 100000u);
  dir.writeFile("garbage.ttf", std::string(4096, '\x5A'));
  dir.writeFile("empty.ttf", "");
  // The table directory survives but the tables it points at are cut off.
  dir.writeFile("truncated.ttf", fontBytes.substr(0, 300));
  struct Refusal
  {
    std::string file;
    U32 size;
    const char* error;
  };
  const Refusal refusals[] = {
    {DejaVuSans, FreeTypeFont::MaxSize + 1, "too large"},
    {DejaVuSans, 0xFFFFFFFFu, "too large"},
    {dir / "garbage.ttf", 12, "could not be read"},
    {dir / "empty.ttf", 12, "could not be read"},
    {dir / "truncated.ttf", 12, "could not be read"},
    {dir / "absent.ttf", 12, "could not be read"},
  };
  for (const Refusal& r : refusals)
  {
    SCOPED_TRACE(r.file + " " + std::to_string(r.size));
    capture.clear();
    FreeTypeFont font;
    EXPECT_FALSE(font.createFromFile(r.file.c_str(), 0, r.size));
    EXPECT_TRUE(capture.contains(r.error));
    EXPECT_EQ(font.getCharInfo(u'A').bitmapData, nullptr);
  }

  // Damaged outlines: the file opens, and each glyph that cannot be drawn comes back as an empty record.
  std::string damaged = fontBytes;
  for (size_t i = damaged.size() / 8; i < damaged.size() / 8 + 20000; ++i)
    damaged[i] = char(damaged[i] ^ 0x5A);
  dir.writeFile("damaged.ttf", damaged);
  FreeTypeFont hurt;
  ASSERT_TRUE(hurt.createFromFile((dir / "damaged.ttf").c_str(), 0, 16));
  U32 drawn = 0, empty = 0;
  for (UTF16 unit = 32; unit < 0x600; ++unit)
  {
    Glyph g(hurt.getCharInfo(unit));
    if (g.pixels)
      ++drawn;
    else
    {
      // Blanks still advance; glyphs that could not be drawn come back empty.
      EXPECT_EQ(g.info.bitmapIndex, PlatformFont::CharInfo::NoBitmap);
      EXPECT_EQ(g.info.width, 0u);
      if (g.info.xIncrement == 0)
        ++empty;
    }
  }
  EXPECT_GT(drawn, 0u);
  EXPECT_GT(empty, 0u);

  // The largest size accepted still renders.
  auto largest = openFile(DejaVuSans, FreeTypeFont::MaxSize);
  Glyph dot(largest->getCharInfo(u'.'));
  EXPECT_GT(dot.info.width, 100u);
}

TEST(SystemFont, FontsOutliveTheSharedSurface)
{
  // Fonts made before the surface goes keep working until they are deleted; fonts made with no surface make
  // their own.
  Platform::createFontSurface();
  std::unique_ptr<PlatformFont> before(Platform::createFont("DejaVu Sans", 20, 0));
  ASSERT_NE(before, nullptr);
  Platform::destroyFontSurface();
  Glyph a(before->getCharInfo(u'a'));
  EXPECT_NE(a.pixels, nullptr);

  std::unique_ptr<PlatformFont> after(Platform::createFont("DejaVu Sans", 20, 0));
  ASSERT_NE(after, nullptr);
  before.reset();
  Glyph b(after->getCharInfo(u'a'));
  EXPECT_EQ(b.info.width, a.info.width);
  after.reset();

  // A font object may be made again with another size.
  FreeTypeFont font;
  ASSERT_TRUE(font.createFromFile(DejaVuSans, 0, 12));
  ASSERT_TRUE(font.createFromFile(DejaVuSans, 0, 32));
  EXPECT_EQ(font.getFontBaseline(), 26u);
}
