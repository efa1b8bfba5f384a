// The seed files of the image loaders' fuzz targets (engine/fuzz/corpus/<format>/): every checked-in seed must
// read with its loader. The seeds are made by this file: run the disabled test below with
//   vorant_tests --gtest_also_run_disabled_tests --gtest_filter='ImageFuzzSeeds.DISABLED_Write'
// to write them anew into the source tree.
#include "bitmapTestSupport.h"

#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <map>

#include "dgl/gPalette.h"

using namespace BitmapTest;

namespace {

// engine/fuzz/corpus, found from the test data folder by name alone: that folder need not exist in a checkout.
const std::string kCorpus =
    (std::filesystem::path(VORANT_TEST_DATA_DIR).parent_path().parent_path() / "fuzz" / "corpus").string();

std::string bytesOf(std::initializer_list<U8> list)
{
  return std::string(list.begin(), list.end());
}

// The GBitmap writer makes the other JPEG seeds; this one drives libjpeg directly to get a file
// that stores the image in several scans. The picture is 8x8 RGB and every row is the same.
std::string progressiveJpeg()
{
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The error manager has to be in place before jpeg_create_compress, which already reports its
  // failures through it.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  // A null buffer with size 0 makes jpeg_mem_dest allocate the output itself and grow it as
  // needed.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = 8;
  info.image_height = 8;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. The progression comes after them
  // because jpeg_set_defaults clears the scan script.
  jpeg_set_defaults(&info);
  jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  U8 row[24];
  for (U32 i = 0; i < 24; ++i)
    row[i] = U8(i * 10);
  JSAMPROW rows[1] = {row};
  // jpeg_write_scanlines advances next_scanline, which ends the loop after eight writes of the one
  // row.
  while (info.next_scanline < 8)
    jpeg_write_scanlines(&info, rows, 1);
  // Finishing flushes the last bytes and sets the final buffer and size, so the copy is taken only
  // after it.
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  // jpeg_destroy_compress does not release the memory destination's buffer; it belongs to the
  // caller.
  free(buffer);
  return out;
}

/// The seeds by format: (file name, bytes).
std::map<std::string, std::vector<std::pair<std::string, std::string>>> makeSeeds()
{
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> seeds;
  // Nine bytes are three RGB entries, so the indices 2, 0 and 1 below all stay inside the palette.
  const std::string plte = pngChunk("PLTE", bytesOf({10, 20, 30, 40, 50, 60, 70, 80, 90}));
  // Each row string holds the unfiltered bytes of one row: the 16-bit RGB pixel needs 3 * 2 = 6.
  // The interlaced 2x2 image is given by Adam7 pass: pixel (0,0), then (1,0), then the whole
  // second row.
  seeds["png"] = {
    {"grey.png", makePng(3, 2, 8, 0, {bytesOf({1, 2, 3}), bytesOf({4, 5, 6})})},
    {"palette-trns.png", makePng(3, 1, 8, 3, {bytesOf({2, 0, 1})}, plte + pngChunk("tRNS", bytesOf({0, 128})))},
    {"rgba.png", makePng(2, 1, 8, 6, {bytesOf({1, 2, 3, 4, 5, 6, 7, 8})})},
    {"rgb16.png", makePng(1, 1, 16, 2, {bytesOf({0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00})})},
    {"interlaced.png", makePng(2, 2, 8, 0, {bytesOf({1}), bytesOf({2}), bytesOf({3, 4})}, "", true)},
  };

  // The fill values wrap at 256 in the RGB bitmap: byte 86 gets 258 - 256 = 2.
  GBitmap rgb(8, 8, false, GBitmap::RGB), grey(8, 8, false, GBitmap::Alpha);
  for (U32 i = 0; i < rgb.getByteSize(); ++i)
    rgb.getWritableBits()[i] = U8(i * 3);
  for (U32 i = 0; i < grey.getByteSize(); ++i)
    grey.getWritableBits()[i] = U8(i * 4);
  seeds["jpeg"] = {
    {"rgb.jpg", writeWith([&](Stream& s) { return rgb.writeJPEG(s); })},
    {"grey.jpg", writeWith([&](Stream& s) { return grey.writeJPEG(s); })},
    {"progressive.jpg", progressiveJpeg()},
  };

  const std::vector<GifColorType> colors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  GifImage image;
  image.width = 4, image.height = 4, image.indices = std::vector<U8>(16, 2);
  // Index 5 is column 1 of row 1 in the 4x4 image, one red pixel among green ones.
  image.indices[5] = 1;
  GifImage interlaced = image;
  interlaced.interlace = true;
  GifImage placed = image;
  // At left 2, top 1 the 4x4 image covers columns 2 to 5 and rows 1 to 4, which still fits the 6x6
  // screen.
  placed.left = 2, placed.top = 1;
  seeds["gif"] = {
    {"plain.gif", makeGif(4, 4, 0, colors, image, true)},
    {"interlaced.gif", makeGif(4, 4, 0, colors, interlaced)},
    {"transparent-placed.gif", makeGif(6, 6, 2, colors, placed)},
  };

  // BMP rows are padded to four bytes: three 24-bit pixels take 9, stored as 12, so two rows make
  // 24. A negative height means the top row is stored first.
  seeds["bmp"] = {
    {"rgb.bmp", makeBmp(3, 2, 24, {}, std::string(24, '\x40'))},
    {"palette.bmp", makeBmp(2, 2, 8, {0x102030, 0x405060}, bytesOf({0, 1, 0, 0, 1, 0, 0, 0}), 2)},
    {"top-down.bmp", makeBmp(1, -2, 24, {}, bytesOf({1, 2, 3, 0, 4, 5, 6, 0}))},
  };

  // Two U32 values and 256 four-byte entries, 1032 bytes in all, shared by the bm8 and dbm seeds.
  Bytes palette;
  palette.u32(0).u32(1);
  for (U32 i = 0; i < 256; ++i)
    palette.u8(i).u8(i).u8(i).u8(255);
  // The five pixel bytes are the 2x2 level at offset 0 and the 1x1 level at offset 4.
  seeds["bm8"] = {
    {"mips.bm8", Bytes().u32(5).u32(2).u32(2).u32(1).u32(2).u32(0).u32(4).raw(palette.data).raw("\1\2\3\4\5").data},
  };
  auto dbm = [&](U32 format, const std::string& pixels, U32 w, U32 h, std::vector<U32> offsets, bool withPalette) {
    Bytes b;
    b.u32(1).u32(format).u32(U32(pixels.size())).raw(pixels).u32(w).u32(h).u32(U32(offsets.size()));
    // The real count is already written, so the padding does not change it: {0, 12} is stored as
    // count 2, then 0, 12 and ten fillers.
    offsets.resize(12, 0xFFFFFFFF);
    for (U32 o : offsets)
      b.u32(o);
    if (withPalette)
      b.raw(palette.data);
    return b.data;
  };
  // Two RGB levels: 2 * 2 * 3 = 12 bytes, then 3 bytes for the 1x1 level, which therefore starts
  // at 12.
  seeds["dbm"] = {
    {"rgb-mips.dbm", dbm(GBitmap::RGB, std::string(15, '\x33'), 2, 2, {0, 12}, false)},
    {"palette.dbm", dbm(GBitmap::Palettized, "\1\2\3\4", 4, 1, {0}, true)},
  };
  return seeds;
}

// Returns the GBitmap member function that reads the format. The keys must match those of
// makeSeeds, since at() throws for an unknown one.
bool (GBitmap::*readerOf(const std::string& format))(Stream&)
{
  static const std::map<std::string, bool (GBitmap::*)(Stream&)> readers = {
    {"png", &GBitmap::readPNG}, {"jpeg", &GBitmap::readJPEG}, {"gif", &GBitmap::readGIF},
    {"bmp", &GBitmap::readBMP}, {"bm8", &GBitmap::readBmp8}, {"dbm", &GBitmap::readDBM}};
  return readers.at(format);
}

} // namespace

TEST(ImageFuzzSeeds, EverySeedReads)
{
  ConsoleTest::ensureConsole();
  Con::setStdoutEcho(false);
  for (const auto& [format, files] : makeSeeds()) {
    SCOPED_TRACE(format);
    for (const auto& [name, bytes] : files) {
      // The generated seed reads...
      GBitmap made;
      EXPECT_TRUE(readWith(made, readerOf(format), bytes)) << name;
      // ...and so does the checked-in copy.
      std::ifstream in(kCorpus + "/" + format + "/" + name, std::ios::binary);
      // A missing file ends the whole test here, while a seed that does not read is only recorded
      // and the loop goes on. The stored bytes are not compared with the generated ones, so an
      // encoder with different output does not matter.
      ASSERT_TRUE(in.good()) << "missing seed " << format << "/" << name;
      const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      GBitmap checkedIn;
      EXPECT_TRUE(readWith(checkedIn, readerOf(format), stored)) << name;
    }
  }
}

// Overwrites seeds of the same name and leaves other files in the corpus folders alone.
TEST(ImageFuzzSeeds, DISABLED_Write)
{
  ConsoleTest::ensureConsole();
  for (const auto& [format, files] : makeSeeds()) {
    std::filesystem::create_directories(kCorpus + "/" + format);
    for (const auto& [name, bytes] : files)
      std::ofstream(kCorpus + "/" + format + "/" + name, std::ios::binary) << bytes;
  }
}
