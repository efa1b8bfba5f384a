// The image file formats: PNG, JPEG, GIF and BMP files read into bitmaps (every pixel layout and the broken files
// that must fail cleanly), PNG and JPEG written, the resource constructors, the bitmap resource search and
// png2jpg.
#include "bitmapTestSupport.h"

#include <cstdio>
#include <fstream>
#include <jpeglib.h>

#include "../platform/tempDir.h"
#include "console/simTestSupport.h"
#include "core/fileStream.h"
#include "dgl/gPalette.h"
#include "platform/platformFiles.h"

using namespace BitmapTest;

namespace {

// Base fixture of the format tests. It keeps no state of its own; what the tests share is the
// console and the static JPEG quality, so a test that changes the quality has to put it back.
class ImageFormats : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The readers and writers report failures through the console and ConsoleTest::Capture
    // collects them there, so the console has to exist before a test body runs.
    ConsoleTest::ensureConsole();
    Con::setStdoutEcho(false);
  }
};

// Built from an iterator pair, so zero bytes stay in the string; a C string would end at the first
// one.
std::string bytesOf(std::initializer_list<U8> list)
{
  return std::string(list.begin(), list.end());
}

// Copies mip level 0 only. The expected lists in the tests have no row padding, so a bitmap that
// padded its rows would no longer compare equal.
std::vector<U8> levelBytes(const GBitmap& b)
{
  return std::vector<U8>(b.getBits(), b.getBits() + b.getSurfaceSize(0));
}

/// A gradient test image of any byte format.
GBitmap* gradient(U32 w, U32 h, GBitmap::BitmapFormat format)
{
  // The caller owns the bitmap. The cast to U8 wraps: at x = 16 the term x * 16 is 256 and falls
  // back to 0, so wider images get hard edges. Pixel (2, 1) of channel 1 holds 32 + 5 + 60 = 97.
  GBitmap* b = new GBitmap(w, h, false, format);
  for (U32 y = 0; y < h; ++y)
    for (U32 x = 0; x < w; ++x)
      for (U32 c = 0; c < b->getBytesPerPixel(); ++c)
        b->getAddress(S32(x), S32(y))[c] = U8(x * 16 + y * 5 + c * 60);
  return b;
}

/// A smooth image: JPEG keeps it within a few steps.
GBitmap* smooth(U32 w, U32 h, GBitmap::BitmapFormat format)
{
  GBitmap* b = new GBitmap(w, h, false, format);
  // With the sizes used here the sum never wraps: 16 x 8 RGB peaks at 40 + 60 + 21 + 40 = 161 and
  // 8 x 4 RGBA at 40 + 28 + 9 + 60 = 137. A wrap would make an edge that JPEG blurs beyond the
  // tolerance of 6.
  for (U32 y = 0; y < h; ++y)
    for (U32 x = 0; x < w; ++x)
      for (U32 c = 0; c < b->getBytesPerPixel(); ++c)
        b->getAddress(S32(x), S32(y))[c] = U8(40 + x * 4 + y * 3 + c * 20);
  return b;
}

// The tests read an empty result as a refused or failed write.
std::string jpegOf(const GBitmap& b)
{
  return writeWith([&](Stream& s) { return b.writeJPEG(s); });
}

// Goes to the single-pass writer, so a test picks the zlib level, strategy and filter mask itself.
// The mask 0xF8 is the five single filters 0x08 to 0x80 together. The exhaustive test expects
// these defaults to match what writePNG falls back to.
std::string pngOf(const GBitmap& b, U32 level = 6, U32 strategy = 0, U32 filters = 0xF8)
{
  return writeWith([&](Stream& s) { return b.writePNGPass(s, level, strategy, filters); });
}

} // namespace

// ---- PNG ------------------------------------------------------------------------------------------------------------

TEST_F(ImageFormats, PngPixelLayouts)
{
  // Three palette entries, so index 2 is 70 80 90. The palette cases store the indices 2, 0, 1 and
  // expect the colours in that order.
  const std::string plte = pngChunk("PLTE", bytesOf({10, 20, 30, 40, 50, 60, 70, 80, 90}));
  struct Case
  {
    const char* what;
    std::string file;
    GBitmap::BitmapFormat format;
    U32 width;
    std::vector<U8> bytes;
  };
  // Some values traced: 0xA0 starts with the bits 1 0 1 0, which widen to 255, 0, 255, 0. A tRNS
  // chunk for grey or RGB names one 16-bit value per channel, so {0, 10} makes grey 10
  // transparent. A palette's tRNS lists alphas by index and may be short: with two entries for
  // three colours, index 2 stays at 255. Of the 16-bit sample 0x12 0x34 only 0x12 is kept.
  const Case cases[] = {
    {"grey", makePng(2, 1, 8, 0, {bytesOf({10, 200})}), GBitmap::Alpha, 2, {10, 200}},
    {"1-bit grey expands to bytes", makePng(4, 1, 1, 0, {bytesOf({0xA0})}), GBitmap::Alpha, 4, {255, 0, 255, 0}},
    // A transparent grey value needs an alpha channel beside the grey: the image loads as RGBA.
    {"grey with tRNS", makePng(2, 1, 8, 0, {bytesOf({10, 200})}, pngChunk("tRNS", bytesOf({0, 10}))),
     GBitmap::RGBA, 2, {10, 10, 10, 0, 200, 200, 200, 255}},
    {"palette", makePng(3, 1, 8, 3, {bytesOf({2, 0, 1})}, plte), GBitmap::RGB, 3,
     {70, 80, 90, 10, 20, 30, 40, 50, 60}},
    {"palette with tRNS", makePng(3, 1, 8, 3, {bytesOf({2, 0, 1})}, plte + pngChunk("tRNS", bytesOf({0, 128}))),
     GBitmap::RGBA, 3, {70, 80, 90, 255, 10, 20, 30, 0, 40, 50, 60, 128}},
    {"16-bit RGB keeps the high bytes", makePng(1, 1, 16, 2, {bytesOf({0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00})}),
     GBitmap::RGB, 1, {0x12, 0xAB, 0xFF}},
    {"RGB with tRNS", makePng(2, 1, 8, 2, {bytesOf({1, 2, 3, 4, 5, 6})}, pngChunk("tRNS", bytesOf({0, 4, 0, 5, 0, 6}))),
     GBitmap::RGBA, 2, {1, 2, 3, 255, 4, 5, 6, 0}},
    {"grey and alpha", makePng(1, 1, 8, 4, {bytesOf({77, 99})}), GBitmap::RGBA, 1, {77, 77, 77, 99}},
    {"RGBA", makePng(1, 1, 8, 6, {bytesOf({1, 2, 3, 4})}), GBitmap::RGBA, 1, {1, 2, 3, 4}},
    // Adam7 on 2 x 2: pass 1 holds (0, 0), pass 6 (1, 0), pass 7 the second row.
    {"interlaced", makePng(2, 2, 8, 0, {bytesOf({1}), bytesOf({2}), bytesOf({3, 4})}, "", true), GBitmap::Alpha, 2,
     {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GBitmap b;
    ASSERT_TRUE(readWith(b, &GBitmap::readPNG, c.file));
    EXPECT_EQ(b.getFormat(), c.format);
    EXPECT_EQ(b.getWidth(), c.width);
    EXPECT_EQ(b.getNumMipLevels(), 1u);
    // The vectors differ in size when the height or the bytes per pixel do, so this line checks
    // the height as well.
    EXPECT_EQ(levelBytes(b), c.bytes);
  }
}

TEST_F(ImageFormats, BrokenPngsFailWithAMessage)
{
  const std::string good = makePng(2, 2, 8, 2, {std::string(6, 'a'), std::string(6, 'b')});
  std::string badCrc = good;
  // The four letters of the type are followed by the chunk data, so + 6 is its third byte. One bit
  // changes while the stored CRC does not, and the two no longer agree.
  badCrc[good.find("IDAT") + 6] ^= 0x40;
  // One row more than the reader's limit of 2048, each row a single grey byte.
  std::vector<std::string> tall(2049, std::string(1, '\0'));
  struct Case
  {
    const char* what;
    std::string file;
    const char* message;
  };
  // The cuts fall inside particular chunks: 20 bytes are the 8-byte signature, the IHDR length and
  // type, and 4 of its 13 data bytes; IDAT + 8 leaves 4 bytes of compressed data. A palette image
  // with 16-bit samples is a combination PNG does not allow.
  const Case cases[] = {
    {"empty", "", "Error reading PNG file:"},
    {"no signature", "GIF89a" + good.substr(6), "no PNG signature"},
    {"cut in IHDR", good.substr(0, 20), "Error reading PNG file:"},
    {"cut in IDAT", good.substr(0, good.find("IDAT") + 8), "Error reading PNG file:"},
    {"broken IDAT", badCrc, "Error reading PNG file:"},
    {"taller than 2048", makePng(1, 2049, 8, 0, tall), "cannot load pngs taller than 2048 pixels"},
    {"wider than the limit", makePng(GBitmap::MaxDimension + 1, 1, 8, 0, {std::string(GBitmap::MaxDimension + 1, 'x')}),
     "Error reading PNG file:"},
    {"zero width", makePng(0, 1, 8, 0, {""}), "Error reading PNG file:"},
    {"16-bit palette", makePng(1, 1, 16, 3, {bytesOf({0, 0})}), "Error reading PNG file:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleTest::Capture capture;
    // Starts with pixels of its own, so the null check on getBits() below shows that a failed read
    // drops the old image instead of leaving it in place.
    GBitmap b(2, 2, false, GBitmap::RGB);
    EXPECT_FALSE(readWith(b, &GBitmap::readPNG, c.file));
    EXPECT_TRUE(capture.contains(c.message));
    EXPECT_EQ(b.getBits(), nullptr);
  }
}

TEST_F(ImageFormats, PngWriterRoundTripsAndLimits)
{
  // These are the three formats the PNG writer accepts. PNG is lossless, so the bytes must come
  // back exactly, unlike in the JPEG round trip.
  for (GBitmap::BitmapFormat format : {GBitmap::RGB, GBitmap::RGBA, GBitmap::Alpha}) {
    SCOPED_TRACE(int(format));
    std::unique_ptr<GBitmap> source(gradient(13, 7, format));
    const std::string file = writeWith([&](Stream& s) { return source->writePNG(s); });
    ASSERT_FALSE(file.empty());
    GBitmap back;
    ASSERT_TRUE(readWith(back, &GBitmap::readPNG, file));
    EXPECT_EQ(back.getFormat(), format);
    EXPECT_EQ(levelBytes(back), levelBytes(*source));
  }
  // The writer's height limit is exclusive: 4096 rows are refused and 4095 pass. The reader stops
  // at 2048, so a bitmap can be tall enough to be written but not read back.
  GBitmap tall(1, 4096, false, GBitmap::Alpha);
  EXPECT_TRUE(pngOf(tall).empty());
  GBitmap almost(1, 4095, false, GBitmap::Alpha);
  EXPECT_FALSE(pngOf(almost).empty());
  // Formats the PNG writer refuses; they give an empty result, not a converted image.
  for (GBitmap::BitmapFormat format : {GBitmap::Palettized, GBitmap::Intensity, GBitmap::RGB565,
                                       GBitmap::RGB5551, GBitmap::Luminance}) {
    GBitmap other(2, 2, false, format);
    EXPECT_TRUE(pngOf(other).empty()) << int(format);
  }
  GBitmap empty;
  EXPECT_TRUE(pngOf(empty).empty());
  // A stream that fills up fails the write instead of crashing.
  std::unique_ptr<GBitmap> big(gradient(64, 64, GBitmap::RGBA));
  // The stream has room for 100 bytes, far less than this image needs even when compressed.
  EXPECT_TRUE(writeWith([&](Stream& s) { return big->writePNG(s); }, 100).empty());
}

namespace {

struct PngChunk
{
  // The whole string holds length, type, body and CRC, so comparing it checks the checksum too;
  // body is the data alone, for inflating.
  std::string type, body, whole;
};

/// The chunks of a PNG file after its signature.
std::vector<PngChunk> chunksOf(const std::string& file)
{
  std::vector<PngChunk> chunks;
  // Starts after the 8-byte signature. Each chunk costs 12 bytes beside its data: length, type and
  // CRC, 4 each. An IHDR with 13 data bytes at offset 8 puts the next chunk at 8 + 25 = 33.
  for (size_t at = 8; at + 12 <= file.size();) {
    // The length is big-endian. The U8 casts keep a char of 0x80 or more from being sign-extended
    // into the upper bytes.
    const U32 length = (U32(U8(file[at])) << 24) | (U32(U8(file[at + 1])) << 16) | (U32(U8(file[at + 2])) << 8) |
                       U8(file[at + 3]);
    // A chunk that claims more bytes than the file has ends the walk and is left out, so the
    // substr calls below stay within the data.
    if (at + 12 + length > file.size())
      break;
    chunks.push_back({file.substr(at + 4, 4), file.substr(at + 8, length), file.substr(at, 12 + length)});
    at += 12 + length;
  }
  return chunks;
}

std::string inflateBytes(const std::string& compressed)
{
  // Room for 4096 bytes; a stream that inflates to more gives "(broken)". The images compared here
  // are tiny: 2 x 2 RGB is two rows of one filter byte and six colour bytes, 14 in all.
  std::string out(4096, '\0');
  // Goes in as the capacity of the buffer and comes back as the number of bytes produced, which
  // the resize below cuts the string to.
  uLongf size = uLongf(out.size());
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                 uLong(compressed.size())) != Z_OK)
    return "(broken)";
  out.resize(size);
  return out;
}

} // namespace

TEST_F(ImageFormats, PngWrittenWithoutFiltersMatchesTheHandBuiltFile)
{
  // Read a file built chunk by chunk, write it again with the "none" filter set: the same signature, the same
  // IHDR and IEND bytes, one IDAT whose zlib stream holds the same filtered rows. (The zlib bytes themselves
  // depend on how libpng sizes its window, so they are compared inflated.)
  const std::vector<std::string> rows = {bytesOf({1, 2, 3, 4, 5, 6}), bytesOf({7, 8, 9, 10, 11, 12})};
  const std::string handBuilt = makePng(2, 2, 8, 2, rows);
  GBitmap b;
  ASSERT_TRUE(readWith(b, &GBitmap::readPNG, handBuilt));
  EXPECT_EQ(b.getFormat(), GBitmap::RGB);
  const std::string written = pngOf(b, 6, Z_DEFAULT_STRATEGY, 0x08);
  ASSERT_GE(written.size(), 8u);
  EXPECT_EQ(written.substr(0, 8), handBuilt.substr(0, 8));
  const std::vector<PngChunk> expected = chunksOf(handBuilt), actual = chunksOf(written);
  // Exactly IHDR, IDAT and IEND: the writer may add no other chunk and may not split the image
  // data. The indexing below depends on this count.
  ASSERT_EQ(actual.size(), 3u);
  EXPECT_EQ(actual[0].whole, expected[0].whole);
  EXPECT_EQ(actual[1].type, "IDAT");
  EXPECT_EQ(inflateBytes(actual[1].body), inflateBytes(expected[1].body));
  EXPECT_EQ(actual[2].whole, expected[2].whole);

  // The same for a grey image, and a grey image with alpha comes back as RGBA.
  const std::string grey = makePng(3, 1, 8, 0, {bytesOf({0, 128, 255})});
  GBitmap g;
  ASSERT_TRUE(readWith(g, &GBitmap::readPNG, grey));
  // The equal IHDR shows that a grey bitmap is written as one-channel grey and is not widened to
  // RGB.
  const std::vector<PngChunk> greyOut = chunksOf(pngOf(g, 6, Z_DEFAULT_STRATEGY, 0x08));
  ASSERT_EQ(greyOut.size(), 3u);
  EXPECT_EQ(greyOut[0].whole, chunksOf(grey)[0].whole);
  EXPECT_EQ(inflateBytes(greyOut[1].body), inflateBytes(chunksOf(grey)[1].body));
}

TEST_F(ImageFormats, ExhaustivePngKeepsTheSmallestEncoding)
{
  std::unique_ptr<GBitmap> source(gradient(24, 24, GBitmap::RGB));
  const std::string hard = writeWith([&](Stream& s) { return source->writePNG(s, true); });
  ASSERT_FALSE(hard.empty());
  // The largest size_t, so the first encoding measured always replaces it.
  size_t smallest = std::string::npos;
  // Tries 10 levels, 2 strategies and 6 filter masks, 120 encodings in all. The grid has to match
  // the one writePNG searches: a setting tried on one side only can make the sizes differ. A
  // failed pass would count as size 0 and fail the comparison below.
  for (U32 level = 0; level <= 9; ++level)
    for (U32 strategy : {0u, 1u})
      for (U32 filters : {0x08u, 0x10u, 0x20u, 0x40u, 0x80u, 0xF8u})
        smallest = std::min(smallest, pngOf(*source, level, strategy, filters).size());
  EXPECT_EQ(hard.size(), smallest);
  EXPECT_LE(hard.size(), writeWith([&](Stream& s) { return source->writePNG(s); }).size());
  GBitmap back;
  ASSERT_TRUE(readWith(back, &GBitmap::readPNG, hard));
  EXPECT_EQ(levelBytes(back), levelBytes(*source));

  // When no encoding fits the scratch buffer, the default settings are used.
  const std::string fallback = writeWith([&](Stream& s) { return source->writePNG(s, true, 64); });
  // Compares the bytes, not just the size: the scratch limit of 64 must lead to the same file as
  // the default arguments of pngOf.
  EXPECT_EQ(fallback, pngOf(*source));
}

// ---- JPEG -----------------------------------------------------------------------------------------------------------

TEST_F(ImageFormats, JpegRoundTripsInColourAndGrey)
{
  // RGBA is left out because the JPEG writer refuses it, as the next test checks.
  for (GBitmap::BitmapFormat format : {GBitmap::RGB, GBitmap::Alpha}) {
    SCOPED_TRACE(int(format));
    std::unique_ptr<GBitmap> source(smooth(16, 8, format));
    const std::string file = jpegOf(*source);
    ASSERT_FALSE(file.empty());
    GBitmap back;
    ASSERT_TRUE(readWith(back, &GBitmap::readJPEG, file));
    EXPECT_EQ(back.getFormat(), format);
    EXPECT_EQ(back.getWidth(), 16u);
    EXPECT_EQ(back.getHeight(), 8u);
    const std::vector<U8> a = levelBytes(*source), b = levelBytes(back);
    // Has to stop the test on a mismatch, since the loop below indexes both vectors by the length
    // of the first.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_NEAR(a[i], b[i], 6) << i;
  }
}

TEST_F(ImageFormats, JpegQualityAndWriterLimits)
{
  std::unique_ptr<GBitmap> source(gradient(32, 32, GBitmap::RGB));
  // The quality is static and shared by every bitmap in the program. The check for 90 below also
  // means that tests run earlier in the same process must have restored it.
  const U32 saved = GBitmap::getJpegQuality();
  EXPECT_EQ(saved, 90u);
  GBitmap::setJpegQuality(10);
  const size_t low = jpegOf(*source).size();
  GBitmap::setJpegQuality(95);
  const size_t high = jpegOf(*source).size();
  GBitmap::setJpegQuality(saved);
  EXPECT_LT(low, high);

  // JPEG has no place for the alpha channel, so the writer refuses RGBA; png2jpg splits such an
  // image in two instead. The height limit is the same as for PNG, 4096 rows being too many.
  std::unique_ptr<GBitmap> rgba(gradient(4, 4, GBitmap::RGBA));
  EXPECT_TRUE(jpegOf(*rgba).empty());
  GBitmap tall(1, 4096, false, GBitmap::RGB);
  EXPECT_TRUE(jpegOf(tall).empty());
  GBitmap empty;
  EXPECT_TRUE(jpegOf(empty).empty());
  // Created after the refusals above, so the message found below can only come from the stream
  // that fills up. The same source was written without trouble before, which leaves the 300-byte
  // limit as the reason.
  ConsoleTest::Capture capture;
  EXPECT_TRUE(writeWith([&](Stream& s) { return source->writeJPEG(s); }, 300).empty());
  EXPECT_TRUE(capture.contains("GBitmap::writeJPEG() - "));
}

TEST_F(ImageFormats, JpegColourSpacesAndBrokenFiles)
{
  // A CMYK file, made with libjpeg directly.
  std::string cmyk;
  {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The standard handler ends the process on an error, which is acceptable here because the
    // input is fixed.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer itself and hands it over, hence the free() after the bytes have
    // been copied out.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 2;
    info.image_height = 2;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // Derives its settings from in_color_space, so the input fields have to be filled in first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    U8 row[8] = {0, 50, 100, 150, 200, 250, 30, 60};
    JSAMPROW rows[1] = {row};
    // Both scanlines use the same 8 bytes, two pixels of four components. jpeg_write_scanlines
    // advances next_scanline, which ends the loop.
    while (info.next_scanline < 2)
      jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    // The buffer and its size are final only after jpeg_finish_compress has flushed the output.
    cmyk.assign(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    free(buffer);
  }
  std::unique_ptr<GBitmap> source(gradient(16, 16, GBitmap::RGB));
  const std::string good = jpegOf(*source);
  // FF DA is the marker that starts the scan. Everything before it is headers and tables, so
  // cutting here leaves a file without any image data.
  const size_t scan = good.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);

  struct Case
  {
    const char* what;
    std::string file;
  };
  const Case failing[] = {
    {"CMYK", cmyk},
    {"empty", ""},
    {"not a JPEG", "GIF89a not a jpeg at all"},
    {"cut before the scan", good.substr(0, scan)},
  };
  for (const Case& c : failing) {
    SCOPED_TRACE(c.what);
    ConsoleTest::Capture capture;
    GBitmap b;
    EXPECT_FALSE(readWith(b, &GBitmap::readJPEG, c.file));
    EXPECT_TRUE(capture.contains("GBitmap::readJPEG() - "));
    EXPECT_EQ(b.getBits(), nullptr);
  }
  // Cut inside the scan: what arrived is decoded, the rest of the image is filled in.
  GBitmap cut;
  // The scan header of a three-component file takes 14 bytes with its marker, so 26 of the 40
  // bytes are compressed data. Unlike the cut before the scan, this counts as a successful read.
  EXPECT_TRUE(readWith(cut, &GBitmap::readJPEG, good.substr(0, scan + 40)));
  EXPECT_EQ(cut.getWidth(), 16u);
}

// ---- GIF ------------------------------------------------------------------------------------------------------------

namespace {

// Eight entries, which gives 3-bit codes and a global map of 24 bytes; the tests that cut or patch
// a GIF count on both. The later entries have three different channels, so swapped channels show.
const std::vector<GifColorType> kColors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                           {10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};

// The indices are given row by row from the top. localColors stays unset, so the image uses the
// global map unless the test fills it in.
GifImage imageOf(S32 left, S32 top, S32 w, S32 h, std::vector<U8> indices, bool interlace = false)
{
  GifImage image;
  image.left = left, image.top = top, image.width = w, image.height = h;
  image.indices = std::move(indices);
  image.interlace = interlace;
  return image;
}

} // namespace

TEST_F(ImageFormats, GifFirstImageOnTheScreen)
{
  // Background index 0: RGB; the screen outside the image keeps the allocation's white.
  {
    GBitmap b;
    // The 2 x 1 image sits at (1, 0) of a 3 x 2 screen: it covers the second and third pixel of
    // the top row, and the other four stay white.
    ASSERT_TRUE(readWith(b, &GBitmap::readGIF, makeGif(3, 2, 0, kColors, imageOf(1, 0, 2, 1, {1, 2}), true)));
    EXPECT_EQ(b.getFormat(), GBitmap::RGB);
    EXPECT_EQ(pixels(b), (std::vector<std::string>{"255 255 255 255", "255 0 0 255", "0 255 0 255",
                                                     "255 255 255 255", "255 255 255 255", "255 255 255 255"}));
  }
  // Background index 5: RGBA, texels of index 5 are fully transparent black.
  {
    GBitmap b;
    // A background index other than 0 is what switches the result to RGBA. Only index 5 becomes
    // transparent; 4 and 3 keep their colours with alpha 255.
    ASSERT_TRUE(readWith(b, &GBitmap::readGIF, makeGif(2, 2, 5, kColors, imageOf(0, 0, 2, 2, {5, 4, 3, 5}))));
    EXPECT_EQ(b.getFormat(), GBitmap::RGBA);
    EXPECT_EQ(pixels(b), (std::vector<std::string>{"0 0 0 0", "10 20 30 255", "0 0 255 255", "0 0 0 0"}));
  }
  // The image's own colour map wins over the global one.
  {
    GifImage image = imageOf(0, 0, 1, 1, {1});
    // Index 1 is 9 8 7 here but red in the global map, so the result tells which map was used.
    image.localColors = {{1, 1, 1}, {9, 8, 7}};
    GBitmap b;
    ASSERT_TRUE(readWith(b, &GBitmap::readGIF, makeGif(1, 1, 0, kColors, image)));
    EXPECT_EQ(pixels(b), (std::vector<std::string>{"9 8 7 255"}));
  }
  // Interlaced rows land in picture order.
  {
    // Nine rows, so that the first interlace pass, which takes every eighth row, holds two of
    // them, rows 0 and 8. With eight colours the index repeats: row 8 uses index 0 again.
    std::vector<U8> indices;
    for (U8 y = 0; y < 9; ++y)
      indices.push_back(y % 8);
    GBitmap b;
    ASSERT_TRUE(readWith(b, &GBitmap::readGIF, makeGif(1, 9, 0, kColors, imageOf(0, 0, 1, 9, indices, true))));
    for (U32 y = 0; y < 9; ++y) {
      ColorI c;
      b.getColor(0, y, c);
      EXPECT_EQ(c.red, kColors[y % 8].Red) << y;
      EXPECT_EQ(c.blue, kColors[y % 8].Blue) << y;
    }
  }
}

TEST_F(ImageFormats, GifRectanglesAndIndicesAreBounded)
{
  // An image hanging over the right and bottom edges is clipped to the screen.
  {
    GBitmap b;
    // Of the nine indices only the first falls on the screen, at (1, 1), which is pixel 3 and red.
    // Pixel 2, to its left, stays white.
    ASSERT_TRUE(readWith(b, &GBitmap::readGIF, makeGif(2, 2, 0, kColors, imageOf(1, 1, 3, 3, {1, 2, 3, 1, 2, 3, 1, 2, 3}))));
    EXPECT_EQ(pixels(b)[3], "255 0 0 255");
    EXPECT_EQ(pixels(b)[2], "255 255 255 255");
  }
  // Colour indices beyond a 2-entry map read as black: the file is made with 8 colours and its global map then
  // cut to 2 entries (the image data keeps its 3-bit codes).
  {
    std::string file = makeGif(4, 1, 0, kColors, imageOf(0, 0, 4, 1, {1, 7, 0, 6}));
    ASSERT_EQ(file[10] & 7, 2); // 8 entries
    // The low three bits of this byte hold n for a map of 2^(n+1) entries: 2 stands for 8 entries,
    // 0 for 2.
    file[10] = char((file[10] & ~7) | 0);
    // The map starts after the 6-byte header and the 7-byte screen descriptor. Two entries of 3
    // bytes stay, and the other six, 18 bytes, go, so the image block follows directly as the
    // patched size says.
    file.erase(13 + 6, 18);
    GBitmap b;
    ASSERT_TRUE(readWith(b, &GBitmap::readGIF, file));
    EXPECT_EQ(pixels(b), (std::vector<std::string>{"255 0 0 255", "0 0 0 255", "0 0 0 255", "0 0 0 255"}));
  }
}

TEST_F(ImageFormats, BrokenGifsFailWithAMessage)
{
  const std::string good = makeGif(4, 4, 0, kColors, imageOf(0, 0, 4, 4, std::vector<U8>(16, 3)));
  struct Case
  {
    const char* what;
    std::string file;
  };
  // The descriptor cut keeps 13 bytes of header and screen descriptor, 24 bytes of colour map and
  // 5 of the 10 bytes that introduce the image.
  const Case cases[] = {
    {"empty", ""},
    {"not a GIF", "\x89PNG\r\n\x1a\nwhatever"},
    {"no image before the end", makeGif(4, 4, 0, kColors, GifImage(), true, false)},
    {"no colour map", makeGif(1, 1, 0, {}, imageOf(0, 0, 1, 1, {0}))},
    {"cut in the image data", good.substr(0, good.size() - 8)},
    {"cut in the descriptor", good.substr(0, 13 + 24 + 5)},
    {"zero-size screen", makeGif(0, 0, 0, kColors, imageOf(0, 0, 1, 1, {0}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleTest::Capture capture;
    GBitmap b;
    EXPECT_FALSE(readWith(b, &GBitmap::readGIF, c.file));
    EXPECT_TRUE(capture.contains("GBitmap::readGIF() - "));
    EXPECT_EQ(b.getBits(), nullptr);
  }
}

// ---- BMP ------------------------------------------------------------------------------------------------------------

TEST_F(ImageFormats, BmpRowsAndPalettes)
{
  // 3 x 3, 24-bit: 9 bytes per row, stored in 12, bottom row first, blue-green-red.
  {
    std::string stored;
    // Each stored pixel is blue = row * 30 + x, green = 100 + row, red = 200 + x, so a value names
    // its row and column. Stored row 2 at x = 0 is 60, 102, 200 and reads back as "200 102 60".
    // The padding is 0x77 rather than zero, so a reader that took it for pixels would show it.
    for (U8 row = 0; row < 3; ++row) {
      for (U8 x = 0; x < 3; ++x)
        stored += bytesOf({U8(row * 30 + x), U8(100 + row), U8(200 + x)});
      stored += std::string(3, '\x77');
    }
    GBitmap b;
    ASSERT_TRUE(readWith(b, &GBitmap::readBMP, makeBmp(3, 3, 24, {}, stored)));
    EXPECT_EQ(b.getFormat(), GBitmap::RGB);
    const std::vector<std::string> p = pixels(b);
    EXPECT_EQ(p[6], "200 100 0 255");  // the first stored row is the bitmap's row 2
    EXPECT_EQ(p[8], "202 100 2 255");
    EXPECT_EQ(p[0], "200 102 60 255"); // the last stored row is row 0
  }
  // 8-bit with two colours used: the others are opaque black.
  {
    GBitmap b;
    // Index 1 is 0x405060, whose bytes count as blue, green, red: red is 0x60 = 96, green 80, blue
    // 64. Index 5 lies beyond the two colours used. The two zeros pad the row to 4 bytes.
    ASSERT_TRUE(readWith(b, &GBitmap::readBMP, makeBmp(2, 1, 8, {0x102030, 0x405060}, bytesOf({1, 5, 0, 0}), 2)));
    EXPECT_EQ(b.getFormat(), GBitmap::Palettized);
    ASSERT_NE(b.getPalette(), nullptr);
    EXPECT_EQ(pixels(b), (std::vector<std::string>{"96 80 64 255", "0 0 0 255"}));
  }
  // A negative height stores the rows top down.
  {
    GBitmap b;
    // The first stored pixel comes out first; with a positive height it would be the bottom row.
    // Each row is 3 bytes and one of padding.
    ASSERT_TRUE(readWith(b, &GBitmap::readBMP, makeBmp(1, -2, 24, {}, bytesOf({1, 2, 3, 0, 4, 5, 6, 0}))));
    EXPECT_EQ(pixels(b), (std::vector<std::string>{"3 2 1 255", "6 5 4 255"}));
  }
  // A pixel offset past the headers is honoured.
  {
    // The file header takes 14 bytes and the info header 40, so the offset 56 skips the two 0x55
    // bytes in front of the pixel.
    std::string file = makeBmp(1, 1, 24, {}, std::string("\x55\x55", 2) + bytesOf({7, 8, 9, 0}), 0, 0, 14 + 40 + 2);
    GBitmap b;
    ASSERT_TRUE(readWith(b, &GBitmap::readBMP, file));
    EXPECT_EQ(pixels(b), (std::vector<std::string>{"9 8 7 255"}));
  }
}

TEST_F(ImageFormats, BrokenBmpsFailWithAMessage)
{
  const std::string good = makeBmp(2, 2, 24, {}, std::string(16, '\x10'));
  struct Case
  {
    const char* what;
    std::string file;
  };
  // The rows cut removes just the last padding byte (6 bytes of pixels are stored in 8), so the
  // reader insists on complete stored rows. The 300-colour file does contain its 1200 palette
  // bytes, which leaves the count as the reason to fail. The huge height is the lowest S32, which
  // has no positive counterpart to turn it into a row count.
  const Case cases[] = {
    {"cut in the header", good.substr(0, 30)},
    {"cut in the rows", good.substr(0, good.size() - 1)},
    {"cut in the palette", makeBmp(2, 1, 8, {1, 2, 3}, "", 3).substr(0, 14 + 40 + 6)},
    {"300 colours used", makeBmp(2, 1, 8, {}, std::string(1200 + 4, '\0'), 300)},
    {"32 bits", makeBmp(1, 1, 32, {}, std::string(4, '\0'))},
    {"RLE compression", makeBmp(1, 1, 8, {0}, std::string(4, '\0'), 1, 1)},
    {"zero width", makeBmp(0, 1, 24, {}, "")},
    {"huge height", makeBmp(1, S32(0x80000000), 24, {}, std::string(4, '\0'))},
    {"pixel offset past the end", makeBmp(1, 1, 24, {}, std::string(4, '\0'), 0, 0, 100000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleTest::Capture capture;
    GBitmap b;
    EXPECT_FALSE(readWith(b, &GBitmap::readBMP, c.file));
    EXPECT_TRUE(capture.contains("GBitmap::readBMP() - "));
    EXPECT_EQ(b.getBits(), nullptr);
  }
}

// ---- resources --------------------------------------------------------------------------------------------------------

namespace {

/// A resource manager over a fresh directory, with the bitmap types registered.
class ImageResources : public ImageFormats
{
protected:
  // Only the directory is prepared here. The resource manager is started by the test itself, once
  // its files are written.
  void SetUp() override
  {
    ImageFormats::SetUp();
    mOldDirectory = Platform::getCurrentDirectory();
    Platform::setCurrentDirectory(mDir.path().c_str());
  }
  // Resource handles are locals of the test bodies and are gone by now, so the manager can be
  // destroyed. The old directory is restored before mDir, a member, is destroyed after TearDown.
  void TearDown() override
  {
    ResManager::destroy();
    Platform::setCurrentDirectory(mOldDirectory.c_str());
  }
  // Call this after writing the test's files: addPath catalogues the directory as it is at that
  // moment. The loaders have to be registered before anything is loaded.
  void startResources()
  {
    ResManager::create();
    registerBitmapResourceTypes(ResManager::get());
    ResManager::get()->setWriteablePath(mDir.path().c_str());
    ResManager::get()->addPath(mDir.path().c_str());
  }
  void write(const std::string& name, const std::string& bytes) { mDir.writeFile(name, bytes); }
  // A file that does not exist reads as an empty string, which the png2jpg test uses to check that
  // no alpha file was made.
  std::string read(const std::string& name)
  {
    std::ifstream in(mDir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TempDir mDir;
  std::string mOldDirectory;
};

} // namespace

TEST_F(ImageResources, ConstructorsByExtension)
{
  std::unique_ptr<GBitmap> rgb(gradient(4, 2, GBitmap::RGB));
  write("img/a.png", pngOf(*rgb));
  write("img/b.jpg", jpegOf(*rgb));
  write("img/c.gif", makeGif(2, 1, 0, kColors, imageOf(0, 0, 2, 1, {1, 2})));
  write("img/d.bmp", makeBmp(1, 1, 24, {}, bytesOf({1, 2, 3, 0})));
  write("img/e.bm8", Bytes().u32(1).u32(1).u32(1).u32(1).u32(1).u32(0).raw(std::string(1032, '\0')).u8(0).data);
  write("img/f.dbm", Bytes().u32(1).u32(GBitmap::Alpha).u32(1).u8(9).u32(1).u32(1).u32(1).u32(0).fill(44, 0xFF).data);
  write("img/broken.png", "not a png");
  startResources();
  const std::pair<const char*, GBitmap::BitmapFormat> cases[] = {
    {"img/a.png", GBitmap::RGB},        {"img/b.jpg", GBitmap::RGB},        {"img/c.gif", GBitmap::RGB},
    {"img/d.bmp", GBitmap::RGB},        {"img/e.bm8", GBitmap::Palettized}, {"img/f.dbm", GBitmap::Alpha},
  };
  for (const auto& [name, format] : cases) {
    SCOPED_TRACE(name);
    // loadInstance hands the new object to the caller, unlike GBitmap::load, whose handles share
    // one locked object.
    std::unique_ptr<ResourceInstance> instance(ResourceManager->loadInstance(name));
    GBitmap* bitmap = dynamic_cast<GBitmap*>(instance.get());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->getFormat(), format);
  }
  // The extension finds a constructor, but the content is no PNG, so the result is null and not an
  // empty bitmap.
  EXPECT_EQ(ResourceManager->loadInstance("img/broken.png"), nullptr);
}

TEST_F(ImageResources, LoadSearchesExtensionsThenParentDirectories)
{
  // The two "frame" files differ in format, so the format of the loaded bitmap tells which
  // extension was found first.
  std::unique_ptr<GBitmap> rgb(gradient(4, 2, GBitmap::RGB));
  std::unique_ptr<GBitmap> grey(gradient(3, 3, GBitmap::Alpha));
  write("ui/frame.png", pngOf(*rgb));
  write("ui/frame.jpg", jpegOf(*grey)); // ".jpg" is tried before ".png"
  write("ui/logo.bmp", makeBmp(1, 1, 24, {}, bytesOf({1, 2, 3, 0})));
  startResources();

  Resource<GBitmap> frame = GBitmap::load("ui/frame");
  ASSERT_TRUE(frame.isValid());
  EXPECT_EQ(frame->getFormat(), GBitmap::Alpha);
  EXPECT_EQ(frame.getObject()->lockCount, 1);
  // The same resource again: loaded once, locked twice.
  Resource<GBitmap> again = GBitmap::load("ui/frame.jpg");
  EXPECT_EQ(static_cast<GBitmap*>(again), static_cast<GBitmap*>(frame));
  EXPECT_EQ(frame.getObject()->lockCount, 2);

  // There is no logo in ui/dialogs/options or in ui/dialogs, so the search climbs to ui and finds
  // logo.bmp there by trying the extensions again.
  Resource<GBitmap> deep = GBitmap::load("ui/dialogs/options/logo");
  ASSERT_TRUE(deep.isValid());
  EXPECT_EQ(deep->getWidth(), 1u);
  EXPECT_FALSE(GBitmap::load("ui/dialogs/missing").isValid());
  EXPECT_FALSE(GBitmap::load("").isValid());
  EXPECT_FALSE(GBitmap::load(nullptr).isValid());
}

TEST_F(ImageResources, Png2JpgSplitsColourAndAlpha)
{
  // Smooth images, because the pixels are compared after a lossy round trip.
  std::unique_ptr<GBitmap> rgba(smooth(8, 4, GBitmap::RGBA));
  std::unique_ptr<GBitmap> rgb(smooth(8, 4, GBitmap::RGB));
  std::unique_ptr<GBitmap> grey(smooth(8, 4, GBitmap::Alpha));
  write("art/a.png", pngOf(*rgba));
  write("art/b.png", pngOf(*rgb));
  write("art/grey.png", pngOf(*grey));
  write("art/plain", pngOf(*rgb));
  write("art/bad.png", "nope");
  startResources();
  // Differs from the default of 90, so a conversion that reset the quality to the default instead
  // of restoring it would be noticed.
  GBitmap::setJpegQuality(77);

  // Without a quality the argument count is 2 and the null third slot is not passed on. The
  // console returns a string, so the result code goes through atoi.
  auto png2jpg = [](const char* name, const char* quality = nullptr) {
    const char* argv[] = {"png2jpg", name, quality};
    return std::atoi(Con::execute(quality ? 3 : 2, argv));
  };
  ConsoleTest::Capture capture;
  EXPECT_EQ(png2jpg("art/a.png"), 0);
  EXPECT_TRUE(capture.contains("Converting file: art/a.png"));
  EXPECT_TRUE(capture.contains("texture: width=8, height=4"));
  GBitmap color, alpha;
  ASSERT_TRUE(readWith(color, &GBitmap::readJPEG, read("art/a.jpg")));
  ASSERT_TRUE(readWith(alpha, &GBitmap::readJPEG, read("art/a.alpha.jpg")));
  EXPECT_EQ(color.getFormat(), GBitmap::RGB);
  EXPECT_EQ(alpha.getFormat(), GBitmap::Alpha);
  // At (5, 2) the source alpha is 40 + 20 + 6 + 60 = 126 and green is 40 + 20 + 6 + 20 = 86. The
  // two are far enough apart that a mixed-up channel fails the tolerance of 6.
  EXPECT_NEAR(alpha.getAddress(5, 2)[0], rgba->getAddress(5, 2)[3], 6);
  EXPECT_NEAR(color.getAddress(5, 2)[1], rgba->getAddress(5, 2)[1], 6);
  // The conversion leaves the shared JPEG quality as it found it.
  EXPECT_EQ(GBitmap::getJpegQuality(), 77u);

  // Passes a quality of its own; the check at the end of the test makes sure that 50 does not stay
  // behind. An RGB source has no alpha, so only one file is expected.
  EXPECT_EQ(png2jpg("art/b.png", "50"), 0);
  EXPECT_FALSE(read("art/b.jpg").empty());
  EXPECT_TRUE(read("art/b.alpha.jpg").empty());
  EXPECT_EQ(png2jpg("art/plain"), 0); // no ".png": ".jpg" is appended
  EXPECT_FALSE(read("art/plain.jpg").empty());

  // Drops the messages of the successful conversions, so the checks below see only what the
  // failing ones print.
  capture.clear();
  // A PNG that can be read but has the wrong format still returns 0, with an error message; -1 is
  // for files that cannot be opened or decoded.
  EXPECT_EQ(png2jpg("art/grey.png"), 0);
  EXPECT_TRUE(capture.contains("Error: art/grey.png is not a 24 or 32-bit .PNG"));
  EXPECT_EQ(png2jpg("art/missing.png"), -1);
  EXPECT_TRUE(capture.contains("Error: unable to open file: art/missing.png for reading"));
  EXPECT_EQ(png2jpg("art/bad.png"), -1);
  EXPECT_TRUE(capture.contains("Error: unable to read art/bad.png as a .PNG"));
  // Outside the game's folders nothing is read (and nothing written).
  TempDir elsewhere;
  elsewhere.writeFile("c.png", pngOf(*rgb));
  // An absolute path to a valid PNG outside the directory given to the resource manager, so its
  // location is what makes it fail.
  const std::string outside = elsewhere / "c.png";
  EXPECT_EQ(png2jpg(outside.c_str()), -1);
  EXPECT_TRUE(capture.contains("Error: unable to open file: " + outside + " for reading"));
  EXPECT_FALSE(std::ifstream(std::string(elsewhere / "c.jpg")).good());
  EXPECT_EQ(GBitmap::getJpegQuality(), 77u);
  // Back to the default that JpegQualityAndWriterLimits expects, whatever order the tests run in.
  GBitmap::setJpegQuality(90);
}
