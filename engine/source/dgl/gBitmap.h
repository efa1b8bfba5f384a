// GBitmap: the engine's in-memory image. One pixel buffer holds the full-size image and, when asked, its chain
// of mip levels (level 0 first, rows top to bottom, no row padding). Image files of every supported format load
// into one (the readers below, also registered as resource constructors), the texture manager uploads them, fonts
// draw glyphs into them.
//
// Every reader treats its input as untrusted: sizes, counts and offsets are checked before use, byte sizes are
// computed in 64 bits, and a broken file is a failed read (false, with a console line), never a crash.
#pragma once

#include "core/resManager.h"
#include "platform/types.h"

class ColorI;
class GPalette;
class Point2I;
class RectI;
class Stream;

class GBitmap : public ResourceInstance
{
public:
  enum BitmapFormat : U32 {
    Palettized = 0, ///< one byte: index into the palette
    Intensity = 1,  ///< one grey byte
    RGB = 2,        ///< red, green, blue bytes
    RGBA = 3,       ///< red, green, blue, alpha bytes
    Alpha = 4,      ///< one byte (grey JPEG and PNG images load as this)
    RGB565 = 5,     ///< 16-bit little-endian word: red 15-11, green 10-5, blue 4-0
    RGB5551 = 6,    ///< 16-bit word: red bits 15-11, green 10-6, blue 5-1, alpha bit 0
    Luminance = 7,  ///< one grey byte
  };
  enum : U32 {
    /// Size of the mip offsets table: a bitmap with a chain has at most this many levels.
    MaxMipLevels = 12,
    /// No side of a bitmap may be longer.
    MaxDimension = 16384,
    /// No bitmap's pixel buffer may be larger (all levels).
    MaxByteSize = 256u * 1024u * 1024u,
    /// Marks the unused entries of the mip offsets table.
    NoMipLevel = 0xFFFFFFFF,
    /// The scratch buffer of the exhaustive PNG writer.
    PngScratchSize = 4u * 1024u * 1024u,
  };

  /// An empty RGB bitmap: no buffer, no palette, all sizes 0.
  GBitmap();
  GBitmap(U32 width, U32 height, bool extrudeMips = false, BitmapFormat format = RGB);
  ~GBitmap() override;
  GBitmap(const GBitmap&) = delete;
  GBitmap& operator=(const GBitmap&) = delete;

  /// Frees the pixels and the palette; the bitmap becomes empty (the format stays).
  void deleteImage();

  /// Sets format and sizes and lays out the levels (the whole chain down to 1 x 1 with extrudeMips, at most
  /// MaxMipLevels levels). The new buffer is filled with the byte 255, then the start of the previous buffer
  /// (as much as fits) is copied into it. The palette stays. Sizes of 0, a side above MaxDimension or a buffer
  /// above MaxByteSize are refused: the bitmap is left empty and the result is false.
  bool allocateBitmap(U32 width, U32 height, bool extrudeMips = false, BitmapFormat format = RGB);

  /// Fills levels 1 and below from level 0 (allocating the chain first when there is only one level). With
  /// clearBorders the outer ring of every level below the top is zeroed; levels narrower or lower than 3 texels
  /// are zeroed whole.
  void extrudeMipLevels(bool clearBorders = false);

  /// Copies a rectangle of level 0 of source into level 0 of this bitmap at destination. Nothing is copied
  /// when the formats differ or either rectangle does not lie wholly inside its bitmap.
  void copyRect(const GBitmap* source, const RectI& sourceRect, const Point2I& destination);

  /// One pixel of level 0. False outside the bitmap, for RGB565, and for a palettised bitmap without palette.
  /// RGB5551 channels come back as their 5-bit values.
  bool getColor(U32 x, U32 y, ColorI& color) const;

  /// A new array (delete[] it) of 16-bit texels for one level: 4-4-4-4 words for RGBA (GL_RGBA,
  /// GL_UNSIGNED_SHORT_4_4_4_4), 5-6-5 words for RGB (GL_RGB, GL_UNSIGNED_SHORT_5_6_5). Null for other formats
  /// and missing levels.
  U16* make16BitLevel(U32 level, U32& glFormat, U32& glType) const;

  // ---- access ----
  BitmapFormat getFormat() const { return internalFormat; }
  U32 getBytesPerPixel() const { return bytesPerPixel; }
  U32 getByteSize() const { return byteSize; }
  U32 getNumMipLevels() const { return numMipLevels; }
  U32 getMipLevelOffset(U32 level) const { return level < MaxMipLevels ? mipLevelOffsets[level] : NoMipLevel; }
  U32 getWidth(U32 level = 0) const;
  U32 getHeight(U32 level = 0) const;
  /// Bytes of one level (width x height x bytes per pixel).
  U32 getSurfaceSize(U32 level) const;
  /// Level data; null for a level the bitmap does not have.
  const U8* getBits(U32 level = 0) const;
  U8* getWritableBits(U32 level = 0);
  /// Address of a pixel: the level's offset + (x + y * level width) * bytes per pixel.
  U8* getAddress(S32 x, S32 y, U32 level = 0);
  const U8* getAddress(S32 x, S32 y, U32 level = 0) const;

  const GPalette* getPalette() const { return pPalette; }
  GPalette* getPalette() { return pPalette; }
  /// The bitmap takes ownership (deleting any palette it had).
  void setPalette(GPalette* palette);

  /// The texture manager uploads this bitmap as 16-bit texels.
  bool getForce16Bit() const { return mForce16Bit; }
  void setForce16Bit(bool force) { mForce16Bit = force; }

  /// Bytes per pixel of a format.
  static U32 bytesPerPixelOf(BitmapFormat format);

  // ---- the engine's own layouts (read only) ----
  bool readBmp8(Stream& stream);
  bool readDBM(Stream& stream);

  // ---- image files ----
  bool readJPEG(Stream& stream);
  bool readPNG(Stream& stream);
  bool readGIF(Stream& stream);
  bool readBMP(Stream& stream);
  /// RGB and Alpha bitmaps lower than 4096 rows, at the module's JPEG quality.
  bool writeJPEG(Stream& stream) const;
  /// RGB, RGBA and Alpha bitmaps lower than 4096 rows. compressHard tries every zlib level, strategy and
  /// filter set in a scratch buffer of scratchSize bytes and keeps the smallest result; a setting whose output
  /// does not fit the buffer does not count, and when none fits the default setting is used.
  bool writePNG(Stream& stream, bool compressHard = false, U32 scratchSize = PngScratchSize) const;
  /// One PNG encoding with the given zlib level (0-9), zlib strategy and PNG filter set.
  bool writePNGPass(Stream& stream, U32 compressionLevel, U32 strategy, U32 filterSet) const;

  /// The JPEG quality (0-100) every JPEG write uses; 90 at start.
  static U32 getJpegQuality();
  static void setJpegQuality(U32 quality);

  /// The bitmap resource of a name: the name as it stands, then with ".jpg", ".png", ".gif" and ".bmp"; when
  /// none is there the same file one directory higher, and so on up to a name without directory. The result
  /// holds a lock on the resource.
  static Resource<GBitmap> load(const char* name);

  // Fields, in the order the format describes them.
  BitmapFormat internalFormat = RGB;
  U8* pBits = nullptr;
  U32 byteSize = 0;
  U32 width = 0;
  U32 height = 0;
  U32 bytesPerPixel = 0;
  U32 numMipLevels = 0;
  U32 mipLevelOffsets[MaxMipLevels];
  bool mForce16Bit = false;
  GPalette* pPalette = nullptr;
};

/// The resource constructors of the image formats: each reads its format from the stream into a new bitmap
/// and returns it, or null (bitmap deleted) when the image does not read.
ResourceInstance* constructBitmapJPEG(Stream& stream);
ResourceInstance* constructBitmapGIF(Stream& stream);
ResourceInstance* constructBitmapBMP(Stream& stream);
ResourceInstance* constructBitmapBM8(Stream& stream);
ResourceInstance* constructBitmapDBM(Stream& stream);
ResourceInstance* constructBitmapPNG(Stream& stream);

/// Registers the six constructors with the resource manager by extension: ".jpg", ".gif", ".bmp", ".bm8",
/// ".dbm", ".png", in that order.
void registerBitmapResourceTypes(ResManager* manager);
