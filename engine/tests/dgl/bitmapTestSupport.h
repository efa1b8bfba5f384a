// Builders of small image files for the bitmap tests: byte strings written field by field from the formats'
// tables (PNG chunks, BMP headers, the engine's own layouts), GIF files through giflib's encoder, and helpers that
// read a byte string through a memory stream.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <zlib.h>

#include "../console/consoleTestSupport.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "math/mColor.h"

namespace BitmapTest {

/// A little-endian byte string built field by field.
class Bytes
{
public:
  Bytes& u8(U32 v) { data.push_back(char(v & 0xFF)); return *this; }
  Bytes& u16(U32 v) { return u8(v).u8(v >> 8); }
  Bytes& u32(U32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& s32(S32 v) { return u32(U32(v)); }
  Bytes& raw(const std::string& bytes) { data += bytes; return *this; }
  Bytes& fill(size_t count, U8 value) { data.append(count, char(value)); return *this; }
  Bytes& be32(U32 v) { return u8(v >> 24).u8(v >> 16).u8(v >> 8).u8(v); }
  std::string data;
};

/// Reads bytes with one of the bitmap's readers.
inline bool readWith(GBitmap& bitmap, bool (GBitmap::*reader)(Stream&), const std::string& bytes)
{
  std::vector<char> copy(bytes.begin(), bytes.end());
  MemStream stream(U32(copy.size()), copy.data(), true, false);
  return (bitmap.*reader)(stream);
}

/// Writes a bitmap through a writer into a byte string; empty when the writer fails.
template <class Writer>
std::string writeWith(Writer writer, U32 capacity = 1u << 22)
{
  std::vector<char> buffer(capacity);
  MemStream stream(capacity, buffer.data(), false, true);
  if (!writer(stream))
    return std::string();
  return std::string(buffer.data(), stream.getPosition());
}

// ---- PNG --------------------------------------------------------------------------------------------------------

inline std::string pngChunk(const char* type, const std::string& body)
{
  Bytes chunk;
  chunk.be32(U32(body.size())).raw(std::string(type, 4)).raw(body);
  U32 crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data.data() + 4), uInt(body.size() + 4));
  return chunk.be32(crc).data;
}

inline std::string deflateBytes(const std::string& raw, int level = 6)
{
  uLongf size = compressBound(uLong(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            uLong(raw.size()), level);
  out.resize(size);
  return out;
}

/// A PNG file: signature, IHDR, the extra chunks (PLTE, tRNS, ...), one IDAT of the rows (each row is given
/// without its filter byte and stored with filter 0; an interlaced file lists the rows of its passes), IEND.
inline std::string makePng(U32 width, U32 height, U32 bitDepth, U32 colorType, const std::vector<std::string>& rows,
                           const std::string& extraChunks = std::string(), bool interlaced = false)
{
  std::string raw;
  for (const std::string& row : rows)
    raw += '\0' + row;
  Bytes header;
  header.be32(width).be32(height).u8(bitDepth).u8(colorType).u8(0).u8(0).u8(interlaced ? 1 : 0);
  return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header.data) + extraChunks +
         pngChunk("IDAT", deflateBytes(raw)) + pngChunk("IEND", "");
}

// ---- BMP --------------------------------------------------------------------------------------------------------

/// A BMP file from its header fields; rows are given as stored (bottom row first for a positive height,
/// padded by the caller).
inline std::string makeBmp(S32 width, S32 height, U32 bitCount, const std::vector<U32>& paletteBGR,
                           const std::string& pixels, U32 colorsUsed = 0, U32 compression = 0,
                           S32 pixelOffset = -1)
{
  const U32 headers = 14 + 40 + U32(paletteBGR.size()) * 4;
  Bytes b;
  b.u8('B').u8('M').u32(headers + U32(pixels.size())).u16(0).u16(0).u32(pixelOffset < 0 ? headers : U32(pixelOffset));
  b.u32(40).s32(width).s32(height).u16(1).u16(bitCount).u32(compression).u32(U32(pixels.size())).s32(2835).s32(2835);
  b.u32(colorsUsed).u32(0);
  for (U32 bgr : paletteBGR)
    b.u8(bgr >> 16).u8(bgr >> 8).u8(bgr).u8(0);
  return b.raw(pixels).data;
}

// ---- GIF --------------------------------------------------------------------------------------------------------

struct GifImage
{
  S32 left = 0, top = 0, width = 0, height = 0;
  bool interlace = false;
  /// The image's own colour map (empty: none).
  std::vector<GifColorType> localColors;
  /// width x height indices, rows top to bottom in picture order.
  std::vector<U8> indices;
};

inline int gifWriteToString(GifFileType* gif, const GifByteType* bytes, int count)
{
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size_t(count));
  return count;
}

/// A GIF file through giflib's encoder: screen, global colour map (empty: none), an optional comment
/// extension before the image, and the image (none when withImage is false).
inline std::string makeGif(S32 screenWidth, S32 screenHeight, S32 background, const std::vector<GifColorType>& globalColors,
                           const GifImage& image, bool withComment = false, bool withImage = true)
{
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, gifWriteToString, &error);
  if (!gif)
    return out;
  auto makeMap = [](const std::vector<GifColorType>& colors) -> ColorMapObject* {
    if (colors.empty())
      return nullptr;
    int size = 2;
    while (size < int(colors.size()))
      size *= 2;
    std::vector<GifColorType> padded(colors);
    padded.resize(size_t(size), GifColorType{0, 0, 0});
    return GifMakeMapObject(size, padded.data());
  };
  ColorMapObject* global = makeMap(globalColors);
  ColorMapObject* local = makeMap(image.localColors);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, background, global);
  if (withComment)
    EGifPutComment(gif, "made by the bitmap tests");
  if (withImage) {
    EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, image.interlace, local);
    const S32 w = image.width, h = image.height;
    std::vector<S32> order;
    if (image.interlace) {
      for (S32 y = 0; y < h; y += 8) order.push_back(y);
      for (S32 y = 4; y < h; y += 8) order.push_back(y);
      for (S32 y = 2; y < h; y += 4) order.push_back(y);
      for (S32 y = 1; y < h; y += 2) order.push_back(y);
    } else {
      for (S32 y = 0; y < h; ++y) order.push_back(y);
    }
    for (S32 y : order)
      EGifPutLine(gif, const_cast<GifPixelType*>(image.indices.data() + size_t(y) * size_t(w)), w);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(global);
  GifFreeMapObject(local);
  return out;
}

/// Every pixel of level 0 as "r g b a" strings, row by row (for readable failure output).
inline std::vector<std::string> pixels(const GBitmap& bitmap)
{
  std::vector<std::string> out;
  for (U32 y = 0; y < bitmap.getHeight(); ++y)
    for (U32 x = 0; x < bitmap.getWidth(); ++x) {
      ColorI c;
      if (!bitmap.getColor(x, y, c)) {
        out.push_back("?");
        continue;
      }
      out.push_back(std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue) + " " +
                    std::to_string(c.alpha));
    }
  return out;
}

} // namespace BitmapTest
