// The font cache file read from a file built field by field, written back byte for byte, and every kind of
// damage refused with a message and nothing kept.
#include "dgl/fontTestSupport.h"

#include "core/memStream.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Little-endian writer of a hand-made file; remembers where each part starts.
struct Bytes
{
  std::string data;
  void u8(U8 v) { data.push_back(char(v)); }
  void u16(U16 v)
  {
    u8(U8(v));
    u8(U8(v >> 8));
  }
  void u32(U32 v)
  {
    for (U32 i = 0; i < 4; ++i)
      u8(U8(v >> (8 * i)));
  }
  void s32(S32 v) { u32(U32(v)); }
  void text(const std::string& t)
  {
    u8(U8(t.size()));
    data += t;
  }
  void raw(const std::string& r) { data += r; }
  size_t here() const { return data.size(); }
};

struct Record
{
  U16 sheet;
  U32 x, y, width, height;
  S32 xOrigin, yOrigin, advance;
};

// A 256 x 256 grey sheet with a mark of its own, as the PNG stream the engine writes.
std::string sheetPNG(U8 mark, U32 width = 256, U32 height = 256)
{
  GBitmap bitmap(width, height, false, GBitmap::Alpha);
  std::memset(bitmap.getWritableBits(), 0, bitmap.getByteSize());
  for (U32 y = 0; y < 16; ++y)
    for (U32 x = 0; x < 8; ++x)
      *bitmap.getAddress(S32(x), S32(y)) = U8(mark + x + y);
  std::vector<char> buffer(1 << 20);
  MemStream stream(U32(buffer.size()), buffer.data());
  EXPECT_TRUE(bitmap.writePNG(stream));
  return std::string(buffer.data(), stream.getPosition());
}

// Map entries first..last as big-endian S32, compressed as the format says (zlib level 9).
std::string packedMap(const std::vector<S32>& entries)
{
  std::string bigEndian;
  for (S32 v : entries)
    for (S32 shift = 24; shift >= 0; shift -= 8)
      bigEndian.push_back(char(U32(v) >> shift));
  uLongf length = compressBound(uLong(bigEndian.size()));
  std::string packed(length, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &length,
                      reinterpret_cast<const Bytef*>(bigEndian.data()), uLong(bigEndian.size()), 9),
            Z_OK);
  packed.resize(length);
  return packed;
}

/// A valid file: three glyphs on two sheets, code points 0x20 (blank), 0x41 and 0x42 mapped.
struct Fixture
{
  Bytes file;
  size_t charsetAt, countAt, recordsAt, sheetCountAt, sheetsAt, packingAt, rangeAt, mapLengthAt, mapAt;
  std::vector<Record> records = {
    {0, 0, 0, 5, 7, 1, 7, 6},                                         // 'A'
    {PlatformFont::CharInfo::NoBitmap, 0, 0, 0, 0, 0, 0, 4},           // ' '
    {1, 10, 16, 3, 2, 0, 9, 4},                                       // 'B'
  };

  Fixture()
  {
    file.u32(3);
    file.text("Test Face");
    file.u32(14); // size
    charsetAt = file.here();
    file.u32(0);  // charset
    file.u32(16); // height
    file.u32(13); // baseline
    file.u32(13); // ascent
    file.u32(3);  // descent
    countAt = file.here();
    file.u32(U32(records.size()));
    recordsAt = file.here();
    for (const Record& r : records)
    {
      file.u16(r.sheet);
      file.u32(r.x);
      file.u32(r.y);
      file.u32(r.width);
      file.u32(r.height);
      file.s32(r.xOrigin);
      file.s32(r.yOrigin);
      file.s32(r.advance);
    }
    sheetCountAt = file.here();
    file.u32(2);
    sheetsAt = file.here();
    file.raw(sheetPNG(10));
    file.raw(sheetPNG(90));
    packingAt = file.here();
    file.s32(13);
    file.s32(16);
    file.s32(1);
    rangeAt = file.here();
    file.u32(0x20);
    file.u32(0x42);
    std::vector<S32> map(0x42 - 0x20 + 1, -1);
    map[0] = 1;
    map[0x41 - 0x20] = 0;
    map[0x42 - 0x20] = 2;
    const std::string packed = packedMap(map);
    mapLengthAt = file.here();
    file.u32(U32(packed.size()));
    mapAt = file.here();
    file.raw(packed);
  }
};

void put32(std::string& bytes, size_t at, U32 v)
{
  for (U32 i = 0; i < 4; ++i)
    bytes[at + i] = char(v >> (8 * i));
}

bool readFrom(GFont& font, const std::string& bytes)
{
  std::string copy = bytes;
  MemStream stream(U32(copy.size()), copy.data(), true, false);
  return font.read(stream);
}

std::string writeOut(GFont& font)
{
  std::vector<char> buffer(4 << 20);
  MemStream stream(U32(buffer.size()), buffer.data(), false, true);
  EXPECT_TRUE(font.write(stream));
  return std::string(buffer.data(), stream.getPosition());
}

/// The fixture's font before anything was mapped: no glyph records, the one sheet a new font starts with, and the
/// range of an empty map.
std::string nothingMapped(const Fixture& fixture)
{
  std::string bytes = fixture.file.data.substr(0, fixture.recordsAt);
  put32(bytes, fixture.countAt, 0);
  Bytes rest;
  rest.u32(1);
  rest.raw(sheetPNG(10));
  rest.s32(0);
  rest.s32(0);
  rest.s32(0);
  rest.u32(0x7FFFFFFF);
  rest.u32(0);
  return bytes + rest.data;
}

} // namespace

TEST_F(FontCacheTest, CacheFileReadsFieldByFieldAndWritesBackByteForByte)
{
  const Fixture fixture;
  GFont font;
  ASSERT_TRUE(readFrom(font, fixture.file.data));
  EXPECT_STREQ(font.getFontFaceName(), "Test Face");
  EXPECT_EQ(font.getFontSize(), 14u);
  EXPECT_EQ(font.getFontCharSet(), 0u);
  EXPECT_EQ(font.getHeight(), 16u);
  EXPECT_EQ(font.getBaseline(), 13u);
  EXPECT_EQ(font.getAscent(), 13u);
  EXPECT_EQ(font.getDescent(), 3u);
  EXPECT_EQ(font.getSheetCount(), 2u);
  EXPECT_EQ(font.getMappedCount(), 3u);
  EXPECT_FALSE(font.hasPlatformFont());
  const UTF16 units[] = {u'A', u' ', u'B'};
  for (U32 i = 0; i < 3; ++i)
  {
    const Record& r = fixture.records[i];
    const PlatformFont::CharInfo& info = font.getCharInfo(units[i]);
    EXPECT_EQ(info.bitmapIndex, r.sheet) << i;
    EXPECT_EQ(info.xOffset, r.x) << i;
    EXPECT_EQ(info.yOffset, r.y) << i;
    EXPECT_EQ(info.width, r.width) << i;
    EXPECT_EQ(info.height, r.height) << i;
    EXPECT_EQ(info.xOrigin, r.xOrigin) << i;
    EXPECT_EQ(info.yOrigin, r.yOrigin) << i;
    EXPECT_EQ(info.xIncrement, r.advance) << i;
    EXPECT_EQ(info.bitmapData, nullptr) << i;
  }
  // The sheets hold their pictures; without a platform font nothing else is valid.
  EXPECT_EQ(*sheetBitmap(&font, 1)->getAddress(3, 2), 95);
  EXPECT_FALSE(font.isValidChar(u'C'));
  EXPECT_EQ(font.getCharInfo(u'C').width, 0u);

  EXPECT_EQ(writeOut(font), fixture.file.data);
}

TEST_F(FontCacheTest, CacheFileWithNothingMappedHasNoMap)
{
  Fixture fixture;
  const std::string bytes = nothingMapped(fixture);
  Bytes tail;
  tail.u32(0x7FFFFFFF);
  tail.u32(0);
  GFont font;
  ASSERT_TRUE(readFrom(font, bytes));
  EXPECT_EQ(font.getMappedCount(), 0u);
  const std::string written = writeOut(font);
  EXPECT_EQ(written, bytes);
  EXPECT_EQ(written.substr(written.size() - 8), tail.data); // first 0x7FFFFFFF, last 0, nothing after
}

TEST_F(FontCacheTest, DamagedCacheFilesAreRefusedWhole)
{
  const Fixture f;
  struct Damage
  {
    const char* what;
    std::function<void(std::string&)> apply;
    const char* message;
  };
  const U32 recordSize = 30;
  const Damage damages[] = {
    {"version 2", [&](std::string& b) { put32(b, 0, 2); }, "unsupported font cache version 2"},
    {"unknown charset", [&](std::string& b) { put32(b, f.charsetAt, 19); }, "unknown character set"},
    {"glyph count beyond 65536", [&](std::string& b) { put32(b, f.countAt, 70000); }, "too many glyph records"},
    {"glyph count beyond the records",
     [&](std::string& b) { put32(b, f.countAt, 60000); }, "GFont::read"},
    {"sheet index beyond the sheets",
     [&](std::string& b) {
       b[f.recordsAt + 2 * recordSize] = 2;
       b[f.recordsAt + 2 * recordSize + 1] = 0;
     },
     "names a sheet the file does not have"},
    {"glyph outside its sheet", [&](std::string& b) { put32(b, f.recordsAt + 2 * recordSize + 2, 255); },
     "lies outside its sheet"},
    {"glyph larger than a sheet", [&](std::string& b) { put32(b, f.recordsAt + 10, 0x40000000); },
     "larger than a sheet"},
    // Metrics no font has: text positions add them up and overflowed.
    {"blank advancing 0x7FFFFFFF", [&](std::string& b) { put32(b, f.recordsAt + recordSize + 26, 0x7FFFFFFF); },
     "origin or advance lies outside"},
    {"advance far backwards", [&](std::string& b) { put32(b, f.recordsAt + 26, U32(-4097)); },
     "origin or advance lies outside"},
    {"origin far to the left", [&](std::string& b) { put32(b, f.recordsAt + 18, 0x80000000u); },
     "origin or advance lies outside"},
    {"origin far above", [&](std::string& b) { put32(b, f.recordsAt + 2 * recordSize + 22, 4097); },
     "origin or advance lies outside"},
    {"size beyond any font", [&](std::string& b) { put32(b, f.charsetAt - 4, 4097); }, "size or height"},
    {"height 0x7FFFFFFF", [&](std::string& b) { put32(b, f.charsetAt + 4, 0x7FFFFFFF); }, "size or height"},
    {"baseline beyond any font", [&](std::string& b) { put32(b, f.charsetAt + 8, 0xFFFFFFFF); }, "size or height"},
    {"ascent beyond any font", [&](std::string& b) { put32(b, f.charsetAt + 12, 5000); }, "size or height"},
    {"descent beyond any font", [&](std::string& b) { put32(b, f.charsetAt + 16, 5000); }, "size or height"},
    {"sheet count beyond the file", [&](std::string& b) { put32(b, f.sheetCountAt, 3); }, "GFont::read"},
    // The glyphs use two sheets: five is the most a font of them can have. More is refused before any sheet is
    // inflated (64 KB each), however few bytes the file spends on them.
    {"one sheet more than the glyphs can use", [&](std::string& b) { put32(b, f.sheetCountAt, 6); },
     "more sheets than its glyphs use"},
    {"65000 sheets for two glyph sheets", [&](std::string& b) { put32(b, f.sheetCountAt, 65000); },
     "more sheets than its glyphs use"},
    {"sheets without any glyph that draws",
     [&](std::string& b) {
       for (size_t record : {size_t(0), size_t(2)})
       {
         b[f.recordsAt + record * recordSize] = char(0xFF);
         b[f.recordsAt + record * recordSize + 1] = char(0xFF);
       }
     },
     "more sheets than its glyphs use"},
    {"sheet that is no PNG", [&](std::string& b) { b[f.sheetsAt + 1] = 'X'; }, "sheet image could not be read"},
    {"packing sheet beyond the sheets", [&](std::string& b) { put32(b, f.packingAt + 8, 2); },
     "packing position"},
    {"packing position beyond the sheet", [&](std::string& b) { put32(b, f.packingAt, 300); },
     "packing position"},
    {"last code point beyond 65535", [&](std::string& b) { put32(b, f.rangeAt + 4, 0x10000); },
     "beyond 0xFFFF"},
    {"first and last beyond 65535",
     [&](std::string& b) {
       put32(b, f.rangeAt, 0x7FFFFFF0);
       put32(b, f.rangeAt + 4, 0x7FFFFFFF);
     },
     "beyond 0xFFFF"},
    {"compressed map larger than its buffer", [&](std::string& b) { put32(b, f.mapLengthAt, 512 * 1024 + 1); },
     "larger than its buffer"},
    {"compressed map beyond the file", [&](std::string& b) { put32(b, f.mapLengthAt, 100000); },
     "ends inside its code-point map"},
    {"map that does not inflate", [&](std::string& b) { b[f.mapAt + 3] = char(b[f.mapAt + 3] ^ 0x55); },
     "invalid remap table data!"},
    {"map of another length",
     [&](std::string& b) { put32(b, f.rangeAt + 4, 0x43); }, "invalid remap table data!"},
    {"map value beyond the glyphs",
     [&](std::string& b) {
       std::vector<S32> map(0x42 - 0x20 + 1, -1);
       map[5] = 3;
       const std::string packed = packedMap(map);
       b = b.substr(0, f.mapLengthAt);
       Bytes tail;
       tail.u32(U32(packed.size()));
       tail.raw(packed);
       b += tail.data;
     },
     "names a glyph the file does not have"},
    {"negative map value",
     [&](std::string& b) {
       std::vector<S32> map(0x42 - 0x20 + 1, -2);
       const std::string packed = packedMap(map);
       b = b.substr(0, f.mapLengthAt);
       Bytes tail;
       tail.u32(U32(packed.size()));
       tail.raw(packed);
       b += tail.data;
     },
     "names a glyph the file does not have"},
  };
  for (const Damage& d : damages)
  {
    SCOPED_TRACE(d.what);
    std::string bytes = f.file.data;
    d.apply(bytes);
    ConsoleCapture capture;
    GFont font;
    EXPECT_FALSE(readFrom(font, bytes));
    EXPECT_TRUE(capture.contains(d.message));
    // Nothing of the refused file is kept.
    EXPECT_EQ(font.getSheetCount(), 0u);
    EXPECT_EQ(font.getMappedCount(), 0u);
  }

  // The largest metrics a font may have still read.
  {
    std::string bytes = f.file.data;
    for (const size_t at : {f.charsetAt - 4, f.charsetAt + 4, f.charsetAt + 8, f.charsetAt + 12, f.charsetAt + 16})
      put32(bytes, at, GFont::MaxMetric);
    put32(bytes, f.recordsAt + recordSize + 26, GFont::MaxMetric);
    put32(bytes, f.recordsAt + 18, U32(-S32(GFont::MaxMetric)));
    GFont font;
    EXPECT_TRUE(readFrom(font, bytes));
    EXPECT_EQ(font.getCharInfo(u' ').xIncrement, S32(GFont::MaxMetric));
  }

  // Cut off anywhere, the file is refused.
  ConsoleCapture quiet;
  for (size_t length = 0; length < f.file.data.size(); length += (length < f.sheetsAt + 64 ? 1 : 37))
  {
    GFont font;
    EXPECT_FALSE(readFrom(font, f.file.data.substr(0, length))) << length;
    EXPECT_EQ(font.getSheetCount(), 0u) << length;
  }
}

TEST_F(FontCacheTest, CacheAskingForMoreSheetsThanItsGlyphsUseIsMadeAnew)
{
  // Where the font's cache file would be: two glyph sheets and a count of 65000 (4 GB once inflated).
  Fixture f;
  std::string bytes = f.file.data;
  put32(bytes, f.sheetCountAt, 65000);
  const std::string path = GFont::getCachePathFor("Test Sans", 12, "cache");
  mDir.makeDirs("data/Corvanta/Vorantforge/cache");
  std::ofstream(path, std::ios::binary) << bytes;
  restartResources();
  {
    ConsoleCapture capture;
    Resource<GFont> font = GFont::create("Test Sans", 12, "cache");
    ASSERT_TRUE(font.isValid());
    EXPECT_TRUE(capture.contains("GFont::read - the file has more sheets than its glyphs use."));
    EXPECT_TRUE(font->hasPlatformFont());
    EXPECT_EQ(font->getSheetCount(), 1u);
    EXPECT_EQ(font->getMappedCount(), 0u);
    font->getStrWidth("Abc");
  }
  // The font made anew replaces the refused file, and the next run reads it.
  restartResources();
  ConsoleCapture capture;
  Resource<GFont> font = GFont::create("Test Sans", 12, "cache");
  ASSERT_TRUE(font.isValid());
  EXPECT_FALSE(capture.contains("GFont::read"));
  EXPECT_EQ(font->getMappedCount(), 3u);
}

TEST_F(FontCacheTest, SheetsOfAnotherSizeAreRefused)
{
  Fixture f;
  std::string bytes = f.file.data;
  const std::string small = sheetPNG(10, 128, 256);
  const std::string first = sheetPNG(10);
  bytes = bytes.substr(0, f.sheetsAt) + small + bytes.substr(f.sheetsAt + first.size());
  ConsoleCapture capture;
  GFont font;
  EXPECT_FALSE(readFrom(font, bytes));
  EXPECT_TRUE(capture.contains("is not 256 x 256"));
}

// The seed files of the font cache reader's fuzz target (engine/fuzz/corpus/uft/) are the files above. Run
//   vorant_tests --gtest_also_run_disabled_tests --gtest_filter='FontCacheTest.DISABLED_WriteFuzzSeeds'
// to write them anew into the source tree.
namespace {

// Worked out by name: the test data folder need not exist.
const std::string kUftCorpus =
  std::filesystem::path(std::string(VORANT_TEST_DATA_DIR) + "/../../fuzz/corpus/uft").lexically_normal().string();

std::vector<std::pair<std::string, std::string>> uftSeeds()
{
  Fixture f;
  return {{"two-sheets.uft", f.file.data}, {"nothing-mapped.uft", nothingMapped(f)}};
}

} // namespace

TEST_F(FontCacheTest, DISABLED_WriteFuzzSeeds)
{
  for (const auto& [name, bytes] : uftSeeds())
  {
    std::ofstream out(kUftCorpus + "/" + name, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << name;
  }
}

TEST_F(FontCacheTest, FuzzSeedsAreValidCacheFiles)
{
  for (const auto& [name, bytes] : uftSeeds())
  {
    std::ifstream in(kUftCorpus + "/" + name, std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, bytes) << name << " is out of date";
    GFont font;
    EXPECT_TRUE(readFrom(font, stored)) << name;
  }
}
