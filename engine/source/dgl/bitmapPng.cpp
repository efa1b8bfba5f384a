// PNG images through libpng: reading into RGB, RGBA or Alpha bitmaps, and writing them, with one pass or by
// trying every compression setting. libpng's memory comes from the frame allocator and is given back in one step
// when the read or write ends; libpng errors come back to us through its long jump and end the operation with a
// console line.
#include "dgl/gBitmap.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <png.h>
#include <zlib.h>

#include "console/console.h"
#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "core/stream.h"

namespace {

/// The tallest PNG the reader takes (the row table's size).
constexpr U32 MaxPngRows = 2048;

/// What the callbacks share; plain data only, so that a long jump out of libpng skips no destructor.
struct PngIO
{
  Stream* stream;
  char message[256];
};

void pngError(png_structp png, png_const_charp message)
{
  PngIO* io = static_cast<PngIO*>(png_get_error_ptr(png));
  std::snprintf(io->message, sizeof(io->message), "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

png_voidp pngMalloc(png_structp, png_alloc_size_t size)
{
  if (size > png_alloc_size_t(0x7FFFFFFF))
    return nullptr;
  return FrameAllocator::alloc(U32(size), 16);
}

// Frame memory is released all at once by resetting the water mark.
void pngFree(png_structp, png_voidp) {}

void pngRead(png_structp png, png_bytep data, png_size_t length)
{
  PngIO* io = static_cast<PngIO*>(png_get_io_ptr(png));
  if (length > 0x7FFFFFFF || !io->stream->read(U32(length), data))
    png_error(png, "The file is truncated.");
}

void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
  PngIO* io = static_cast<PngIO*>(png_get_io_ptr(png));
  if (length > 0x7FFFFFFF || !io->stream->write(U32(length), data))
    png_error(png, "Could not write to the stream.");
}

void pngFlush(png_structp) {}

// The decoding steps that may end in libpng's long jump. No object with a destructor lives in this frame.
bool decodePng(GBitmap* bitmap, png_structp png, png_infop info, PngIO* io)
{
  if (setjmp(png_jmpbuf(png)))
    return false;

  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, GBitmap::MaxDimension, GBitmap::MaxDimension);
  png_read_info(png, info);
  bitmap->deleteImage();

  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
  if (height > MaxPngRows) {
    std::snprintf(io->message, sizeof(io->message), "Error, cannot load pngs taller than %u pixels!", MaxPngRows);
    return false;
  }

  if (bitDepth == 16)
    png_set_strip_16(png);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (transparency)
    png_set_expand(png);

  GBitmap::BitmapFormat format = GBitmap::RGB;
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
      if (transparency) {
        // Grey with a transparent grey value becomes grey and alpha: that needs two channels, so it loads as
        // RGBA like grey-with-alpha files do.
        png_set_gray_to_rgb(png);
        format = GBitmap::RGBA;
      } else {
        png_set_expand_gray_1_2_4_to_8(png);
        format = GBitmap::Alpha;
      }
      break;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_PALETTE:
      png_set_palette_to_rgb(png);
      format = transparency ? GBitmap::RGBA : GBitmap::RGB;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      format = GBitmap::RGBA;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      format = GBitmap::RGBA;
      break;
    default:
      format = GBitmap::RGB;
      break;
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  // Whatever the transformations gave must be exactly the bitmap's row layout.
  const U32 bpp = GBitmap::bytesPerPixelOf(format);
  if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != bpp ||
      png_get_rowbytes(png, info) != png_size_t(width) * bpp) {
    std::snprintf(io->message, sizeof(io->message), "Unsupported pixel layout.");
    return false;
  }
  if (!bitmap->allocateBitmap(width, height, false, format)) {
    std::snprintf(io->message, sizeof(io->message), "The image is too large (%ux%u).", U32(width), U32(height));
    return false;
  }
  png_bytep* rows = static_cast<png_bytep*>(FrameAllocator::alloc(U32(sizeof(png_bytep) * height), 16));
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = bitmap->getAddress(0, S32(y));
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

bool encodePng(const GBitmap* bitmap, png_structp png, png_infop info, U32 level, U32 strategy, U32 filterSet)
{
  if (setjmp(png_jmpbuf(png)))
    return false;

  png_set_write_fn(png, png_get_io_ptr(png), pngWrite, pngFlush);
  png_set_compression_strategy(png, int(strategy));
  png_set_compression_window_bits(png, 15);
  png_set_compression_level(png, int(level));
  png_set_filter(png, 0, int(filterSet));
  const int colorType = bitmap->getFormat() == GBitmap::RGBA  ? PNG_COLOR_TYPE_RGB_ALPHA
                        : bitmap->getFormat() == GBitmap::RGB ? PNG_COLOR_TYPE_RGB
                                                              : PNG_COLOR_TYPE_GRAY;
  png_set_IHDR(png, info, bitmap->getWidth(), bitmap->getHeight(), 8, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (U32 y = 0; y < bitmap->getHeight(); ++y)
    png_write_row(png, const_cast<png_bytep>(bitmap->getAddress(0, S32(y))));
  png_write_end(png, info);
  return true;
}

} // namespace

bool GBitmap::readPNG(Stream& stream)
{
  deleteImage();
  U8 signature[8];
  if (!stream.read(sizeof(signature), signature) || png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
    Con::errorf("Error reading PNG file:\n %s", "The file has no PNG signature.");
    return false;
  }

  PngIO io{&stream, ""};
  const U32 waterMark = FrameAllocator::getWaterMark();
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &io, pngError, pngWarning, nullptr, pngMalloc,
                                             pngFree);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info) {
    png_set_read_fn(png, &io, pngRead);
    ok = decodePng(this, png, info, &io);
  } else {
    std::snprintf(io.message, sizeof(io.message), "Out of memory.");
  }
  if (png)
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  FrameAllocator::setWaterMark(waterMark);

  if (!ok) {
    deleteImage();
    Con::errorf("Error reading PNG file:\n %s", io.message);
  }
  return ok;
}

bool GBitmap::writePNGPass(Stream& stream, U32 compressionLevel, U32 strategy, U32 filterSet) const
{
  if (!pBits || (internalFormat != RGB && internalFormat != RGBA && internalFormat != Alpha) || height >= 4096)
    return false;

  PngIO io{&stream, ""};
  const U32 waterMark = FrameAllocator::getWaterMark();
  png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &io, pngError, pngWarning, nullptr, pngMalloc,
                                              pngFree);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info) {
    png_set_write_fn(png, &io, pngWrite, pngFlush);
    ok = encodePng(this, png, info, compressionLevel > 9 ? 9 : compressionLevel, strategy, filterSet);
  }
  if (png)
    png_destroy_write_struct(&png, info ? &info : nullptr);
  FrameAllocator::setWaterMark(waterMark);
  return ok;
}

bool GBitmap::writePNG(Stream& stream, bool compressHard, U32 scratchSize) const
{
  constexpr U32 AllFilters = PNG_ALL_FILTERS;
  if (!compressHard)
    return writePNGPass(stream, 6, Z_DEFAULT_STRATEGY, AllFilters);
  if (!pBits || (internalFormat != RGB && internalFormat != RGBA && internalFormat != Alpha) || height >= 4096)
    return false;

  // The strictly smallest output wins (the first on ties).
  static const U32 kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED};
  static const U32 kFilterSets[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                    PNG_FILTER_PAETH, AllFilters};
  std::unique_ptr<U8[]> scratch(new U8[scratchSize]);
  U32 bestLevel = 6, bestStrategy = Z_DEFAULT_STRATEGY, bestFilters = AllFilters;
  U32 bestSize = 0xFFFFFFFF;
  for (U32 level = 0; level <= 9; ++level)
    for (U32 strategy : kStrategies)
      for (U32 filters : kFilterSets) {
        MemStream memory(scratchSize, scratch.get(), false, true);
        if (!writePNGPass(memory, level, strategy, filters))
          continue;
        if (memory.getPosition() < bestSize) {
          bestSize = memory.getPosition();
          bestLevel = level;
          bestStrategy = strategy;
          bestFilters = filters;
        }
      }
  return writePNGPass(stream, bestLevel, bestStrategy, bestFilters);
}
