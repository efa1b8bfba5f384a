// GBitmap: layout of the mip levels, down-sampling, pixel access, the engine's own ".dbm" and ".bm8" layouts, the
// resource constructors and the bitmap resource search.
#include "dgl/gBitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/console.h"
#include "core/stream.h"
#include "dgl/bitmapMipRoutines.h"
#include "dgl/bitmapStreamIO.h"
#include "dgl/gPalette.h"
#include "math/mColor.h"
#include "math/mPoint.h"
#include "math/mRect.h"
#include "platform/GLFunctionTable.h"

namespace {

// ---- down-samplers ---------------------------------------------------------------------------------------------
// Each builds level n + 1 from level n. The destination is max(1, side / 2) in each direction. A 2 x 2 block of
// source texels makes one destination texel; a source one texel wide or high averages pairs; a 1 x 1 source is
// copied.

/// Byte formats (RGBA and the one-byte formats): every byte is a channel, rounded means.
void downsampleBytes(const U8* src, U8* dst, U32 sw, U32 sh, U32 channels)
{
  // An odd side loses its last row or column: a source 5 wide gives 2 texels made from columns 0
  // to 3, and column 4 is not read.
  const U32 dw = std::max(1u, sw >> 1);
  const U32 dh = std::max(1u, sh >> 1);
  const size_t stride = size_t(sw) * channels;
  if (sw == 1 && sh == 1) {
    std::memcpy(dst, src, channels);
    return;
  }
  for (U32 y = 0; y < dh; ++y) {
    for (U32 x = 0; x < dw; ++x) {
      U8* out = dst + (size_t(y) * dw + x) * channels;
      for (U32 c = 0; c < channels; ++c) {
        if (sw > 1 && sh > 1) {
          const U8* p = src + size_t(2 * y) * stride + size_t(2 * x) * channels + c;
          // Adding 2 before the shift rounds to the nearest value: 10, 11, 11, 11 sum to 43, and
          // 45 >> 2 is 11 where 43 >> 2 would be 10.
          out[c] = U8((U32(p[0]) + p[channels] + p[stride] + p[stride + channels] + 2) >> 2);
        } else if (sw > 1) {
          const U8* p = src + size_t(2 * x) * channels + c;
          out[c] = U8((U32(p[0]) + p[channels] + 1) >> 1);
        } else {
          const U8* p = src + size_t(2 * y) * stride + c;
          out[c] = U8((U32(p[0]) + p[stride] + 1) >> 1);
        }
      }
    }
  }
}

/// 16-bit formats: each field of the word is averaged on its own. fields holds (shift, mask) pairs.
template <bool Round, U32 FieldCount>
void downsampleWords(const U16* src, U16* dst, U32 sw, U32 sh, const U32 (&fields)[FieldCount][2])
{
  const U32 dw = std::max(1u, sw >> 1);
  const U32 dh = std::max(1u, sh >> 1);
  for (U32 y = 0; y < dh; ++y) {
    for (U32 x = 0; x < dw; ++x) {
      U16 in[4];
      U32 count;
      if (sw > 1 && sh > 1) {
        const U16* p = src + size_t(2 * y) * sw + 2 * x;
        in[0] = p[0], in[1] = p[1], in[2] = p[sw], in[3] = p[sw + 1];
        count = 4;
      } else if (sw > 1) {
        in[0] = src[2 * x], in[1] = src[2 * x + 1];
        count = 2;
      } else if (sh > 1) {
        in[0] = src[size_t(2 * y) * sw], in[1] = src[size_t(2 * y + 1) * sw];
        count = 2;
      } else {
        in[0] = src[0];
        count = 1;
      }
      // The shift divides by the number of texels gathered: 4, 2 or 1. With Round set, half that
      // count is added first: fields 3, 4, 4, 4 sum to 15 and give 17 >> 2 = 4, against 15 >> 2 =
      // 3 without it.
      const U32 shift = count == 4 ? 2 : count == 2 ? 1 : 0;
      U32 word = 0;
      for (const auto& field : fields) {
        U32 sum = 0;
        for (U32 i = 0; i < count; ++i)
          sum += (in[i] >> field[0]) & field[1];
        if (Round)
          sum += count >> 1;
        // The word is put together from the listed fields alone, so a bit that no field covers
        // comes out as 0.
        word |= ((sum >> shift) & field[1]) << field[0];
      }
      dst[size_t(y) * dw + x] = U16(word);
    }
  }
}

// Red, green and blue of a 5551 word (the alpha bit of a down-sampled texel is 0).
const U32 kFields5551[3][2] = {{11, 31}, {6, 31}, {1, 31}};
const U32 kFields565[3][2] = {{11, 31}, {5, 63}, {0, 31}};

U64 levelBytes(U32 width, U32 height, U32 level, U32 bytesPerPixel)
{
  // Shifting a 32-bit value by 32 or more is undefined, hence the guard. Sides stop at 1: level 7
  // of a 256 x 64 bitmap is 2 x 1.
  const U32 w = level < 32 ? std::max(1u, width >> level) : 1;
  const U32 h = level < 32 ? std::max(1u, height >> level) : 1;
  return U64(w) * h * bytesPerPixel;
}

// Checks a stored level table against a buffer of byteSize bytes: every level must lie wholly inside it.
bool levelsInside(U32 width, U32 height, U32 bytesPerPixel, U32 levels, const U32* offsets, U32 byteSize)
{
  // The sum is made in 64 bits, so an offset near the top of the U32 range cannot wrap round and
  // pass. The caller must have limited levels to the size of the table already.
  for (U32 level = 0; level < levels; ++level)
    if (U64(offsets[level]) + levelBytes(width, height, level, bytesPerPixel) > byteSize)
      return false;
  return true;
}

} // namespace

// ---- construction and layout -------------------------------------------------------------------------------------

GBitmap::GBitmap()
{
  std::fill(std::begin(mipLevelOffsets), std::end(mipLevelOffsets), U32(NoMipLevel));
}

GBitmap::GBitmap(U32 w, U32 h, bool extrudeMips, BitmapFormat format) : GBitmap()
{
  // A refused size or format leaves an empty bitmap, which shows as a null getBits().
  allocateBitmap(w, h, extrudeMips, format);
}

GBitmap::~GBitmap()
{
  deleteImage();
}

void GBitmap::deleteImage()
{
  // The bitmap owns both its pixels and its palette. The format and the bytes per pixel keep their
  // last values; the zero sizes and level count are what mark the bitmap as empty.
  delete[] pBits;
  pBits = nullptr;
  delete pPalette;
  pPalette = nullptr;
  byteSize = 0;
  width = 0;
  height = 0;
  numMipLevels = 0;
  std::fill(std::begin(mipLevelOffsets), std::end(mipLevelOffsets), U32(NoMipLevel));
}

U32 GBitmap::bytesPerPixelOf(BitmapFormat format)
{
  switch (format) {
    case RGB:
      return 3;
    case RGBA:
      return 4;
    case RGB565:
    case RGB5551:
      return 2;
    default:
      return 1;
  }
}

bool GBitmap::allocateBitmap(U32 w, U32 h, bool extrudeMips, BitmapFormat format)
{
  // Refused arguments also empty the bitmap, so a failed call does not keep the old image. The
  // format is compared as unsigned, which catches negative values too.
  if (U32(format) > U32(Luminance) || w == 0 || h == 0 || w > MaxDimension || h > MaxDimension) {
    deleteImage();
    return false;
  }
  const U32 bpp = bytesPerPixelOf(format);

  // The layout is worked out in locals, and the members are set only after every check has passed.
  U32 offsets[MaxMipLevels];
  std::fill(std::begin(offsets), std::end(offsets), U32(NoMipLevel));
  U32 levels = 1;
  U64 size = U64(w) * h * bpp;
  offsets[0] = 0;
  if (extrudeMips) {
    // Levels down to and including the first 1 x 1 one (a 1 x 1 bitmap gets two), never more than the table.
    U32 lw = w, lh = h;
    // Levels are packed one after another, largest first. An 8 x 2 RGBA bitmap gets offsets 0, 64,
    // 80 and 88 for 8 x 2, 4 x 1, 2 x 1 and 1 x 1, which makes 92 bytes.
    do {
      if (levels == MaxMipLevels)
        break;
      offsets[levels] = U32(size);
      lw = std::max(1u, lw >> 1);
      lh = std::max(1u, lh >> 1);
      size += U64(lw) * lh * bpp;
      ++levels;
    } while (lw != 1 || lh != 1);
  }
  if (size > MaxByteSize) {
    deleteImage();
    return false;
  }

  U8* bits = new U8[size];
  std::memset(bits, 0xFF, size);
  // The old bytes are carried over as they are, without conversion to a new size or format. Level
  // 0 starts at offset 0, so adding levels to an unchanged size and format keeps the image;
  // extrudeMipLevels depends on this. Bytes past the old ones stay 0xFF.
  if (pBits)
    std::memcpy(bits, pBits, std::min<U64>(byteSize, size));
  delete[] pBits;

  pBits = bits;
  byteSize = U32(size);
  internalFormat = format;
  bytesPerPixel = bpp;
  width = w;
  height = h;
  numMipLevels = levels;
  std::copy(std::begin(offsets), std::end(offsets), mipLevelOffsets);
  return true;
}

U32 GBitmap::getWidth(U32 level) const
{
  // An empty bitmap reports 0, and any other at least 1 at every level, even past the last one
  // stored.
  return level < 32 ? std::max(width >> level, width ? 1u : 0u) : (width ? 1 : 0);
}

U32 GBitmap::getHeight(U32 level) const
{
  return level < 32 ? std::max(height >> level, height ? 1u : 0u) : (height ? 1 : 0);
}

U32 GBitmap::getSurfaceSize(U32 level) const
{
  return level < numMipLevels ? U32(levelBytes(width, height, level, bytesPerPixel)) : 0;
}

const U8* GBitmap::getBits(U32 level) const
{
  // A level that is not stored gives null, so its NoMipLevel offset is never added to the pointer.
  return pBits && level < numMipLevels ? pBits + mipLevelOffsets[level] : nullptr;
}

U8* GBitmap::getWritableBits(U32 level)
{
  return pBits && level < numMipLevels ? pBits + mipLevelOffsets[level] : nullptr;
}

U8* GBitmap::getAddress(S32 x, S32 y, U32 level)
{
  // Nothing is checked here: the bitmap must have pixels, the level must exist and the point must
  // lie inside it. A row is as long as the level's own width, with no padding.
  return pBits + mipLevelOffsets[level] + (ptrdiff_t(x) + ptrdiff_t(y) * getWidth(level)) * bytesPerPixel;
}

const U8* GBitmap::getAddress(S32 x, S32 y, U32 level) const
{
  return pBits + mipLevelOffsets[level] + (ptrdiff_t(x) + ptrdiff_t(y) * getWidth(level)) * bytesPerPixel;
}

void GBitmap::setPalette(GPalette* palette)
{
  // The bitmap takes ownership and frees the palette it had, except when handed the same one
  // again, which must survive. Null just drops the current palette.
  if (palette != pPalette)
    delete pPalette;
  pPalette = palette;
}

// ---- mip levels ----------------------------------------------------------------------------------------------------

void GBitmap::extrudeMipLevels(bool clearBorders)
{
  if (!pBits || numMipLevels == 0)
    return;
  // A bitmap with one level is reallocated to make room for the rest, so pixel pointers taken
  // earlier are no longer valid. One that already has levels gets them refilled in place.
  if (numMipLevels == 1 && !allocateBitmap(width, height, true, internalFormat))
    return;

  // Each level is made from the one before it, so they have to be built in rising order.
  for (U32 level = 1; level < numMipLevels; ++level) {
    const U8* src = getBits(level - 1);
    U8* dst = getWritableBits(level);
    const U32 sw = getWidth(level - 1), sh = getHeight(level - 1);
    const U32 dw = getWidth(level), dh = getHeight(level);
    switch (internalFormat) {
      // The platform's routine is used where one is set, the portable one otherwise. Both take the
      // height and width of the source, while the 5551 routine below takes those of the
      // destination.
      case RGB:
        (gBitmapMipRoutines.extrudeRGB ? gBitmapMipRoutines.extrudeRGB : &bitmapExtrudeRGB_c)(src, dst, sh, sw);
        break;
      // For example, a 5 x 4 source makes a 2 x 2 level; 5 is not 2 * 2, so downsampleWords does
      // the work.
      case RGB5551:
        // The platform's routine takes whole 2 x 2 blocks only.
        if (gBitmapMipRoutines.extrude5551 && sw == 2 * dw && sh == 2 * dh)
          gBitmapMipRoutines.extrude5551(src, dst, dh, dw);
        else
          downsampleWords<false>(reinterpret_cast<const U16*>(src), reinterpret_cast<U16*>(dst), sw, sh,
                                 kFields5551);
        break;
      case RGB565:
        downsampleWords<true>(reinterpret_cast<const U16*>(src), reinterpret_cast<U16*>(dst), sw, sh, kFields565);
        break;
      case Palettized:
        // Indices cannot be averaged.
        std::memset(dst, 0, size_t(dw) * dh);
        break;
      case RGBA:
        downsampleBytes(src, dst, sw, sh, 4);
        break;
      default:
        // Intensity, Alpha and Luminance: one grey byte.
        downsampleBytes(src, dst, sw, sh, 1);
        break;
    }
  }

  if (!clearBorders)
    return;
  // Level 0 is left as it is. In the smaller levels the outermost ring of texels is set to zero
  // bytes.
  for (U32 level = 1; level < numMipLevels; ++level) {
    U8* bits = getWritableBits(level);
    const U32 w = getWidth(level), h = getHeight(level);
    const size_t stride = size_t(w) * bytesPerPixel;
    // With a side below 3 each texel lies on the border, so the whole level is cleared.
    if (w < 3 || h < 3) {
      std::memset(bits, 0, stride * h);
      continue;
    }
    std::memset(bits, 0, stride);
    std::memset(bits + stride * (h - 1), 0, stride);
    for (U32 y = 1; y < h - 1; ++y) {
      std::memset(bits + stride * y, 0, bytesPerPixel);
      std::memset(bits + stride * y + stride - bytesPerPixel, 0, bytesPerPixel);
    }
  }
}

// ---- pixels --------------------------------------------------------------------------------------------------------

void GBitmap::copyRect(const GBitmap* source, const RectI& sourceRect, const Point2I& destination)
{
  // Bytes are copied without conversion, so both formats must match. Only level 0 is touched;
  // smaller levels need extrudeMipLevels afterwards.
  if (!source || !source->pBits || !pBits || source->internalFormat != internalFormat)
    return;
  // Widened to 64 bits so that the sums of position and extent below cannot overflow.
  const S64 sx = sourceRect.point.x, sy = sourceRect.point.y;
  const S64 w = sourceRect.extent.x, h = sourceRect.extent.y;
  const S64 dx = destination.x, dy = destination.y;
  if (h <= 0 || w < 0 || sx < 0 || sy < 0 || dx < 0 || dy < 0)
    return;
  // A rectangle that sticks out of either bitmap is not clipped: nothing at all is copied.
  if (sx + w > S64(source->width) || sy + h > S64(source->height) || dx + w > S64(width) ||
      dy + h > S64(height))
    return;
  const size_t rowBytes = size_t(w) * bytesPerPixel;
  for (S64 row = 0; row < h; ++row)
    std::memmove(getAddress(S32(dx), S32(dy + row)), source->getAddress(S32(sx), S32(sy + row)), rowBytes);
}

bool GBitmap::getColor(U32 x, U32 y, ColorI& color) const
{
  if (!pBits || x >= width || y >= height)
    return false;
  const U8* p = getAddress(S32(x), S32(y));
  switch (internalFormat) {
    case Palettized:
      // Without a palette an index has no colour, so the call fails and leaves color unchanged.
      if (!pPalette)
        return false;
      color = pPalette->getColor(p[0]);
      return true;
    case Intensity:
    case Alpha:
    case Luminance:
      // The one stored byte goes to all four channels, alpha included.
      color.set(p[0], p[0], p[0], p[0]);
      return true;
    case RGB:
      color.set(p[0], p[1], p[2], 255);
      return true;
    case RGBA:
      color.set(p[0], p[1], p[2], p[3]);
      return true;
    case RGB5551: {
      const U16 word = U16(p[0] | (p[1] << 8));
      color.set(U8(word >> 11), U8((word >> 6) & 31), U8((word >> 1) & 31), (word & 1) ? 255 : 0);
      return true;
    }
    // RGB565 ends here and is reported as unreadable.
    default:
      return false;
  }
}

U16* GBitmap::make16BitLevel(U32 level, U32& glFormat, U32& glType) const
{
  // Only the two byte-per-channel colour formats are converted. On null glFormat and glType are
  // left unset; otherwise the caller owns the array and frees it with delete[].
  if (level >= numMipLevels || (internalFormat != RGBA && internalFormat != RGB))
    return nullptr;
  const size_t count = size_t(getWidth(level)) * getHeight(level);
  const U8* src = getBits(level);
  U16* words = new U16[count];
  if (internalFormat == RGBA) {
    // The high four bits of each channel are kept and the rest cut off: 255, 128, 0, 255 becomes
    // 0xF80F.
    for (size_t i = 0; i < count; ++i, src += 4)
      words[i] = U16(((src[0] >> 4) << 12) | ((src[1] >> 4) << 8) | ((src[2] >> 4) << 4) | (src[3] >> 4));
    glFormat = GL_RGBA;
    glType = GL_UNSIGNED_SHORT_4_4_4_4;
  } else {
    // Green keeps six bits and the others five: 255, 128, 0 becomes 0xFC00.
    for (size_t i = 0; i < count; ++i, src += 3)
      words[i] = U16(((src[0] >> 3) << 11) | ((src[1] >> 2) << 5) | (src[2] >> 3));
    glFormat = GL_RGB;
    glType = GL_UNSIGNED_SHORT_5_6_5;
  }
  return words;
}

// ---- the engine's own layouts --------------------------------------------------------------------------------------

bool GBitmap::readDBM(Stream& stream)
{
  deleteImage();
  U32 version = 0, format = 0, size = 0;
  if (!stream.read(version) || !stream.read(format) || !stream.read(size)) {
    Con::errorf("GBitmap::readDBM() - The file ends inside its header.");
    return false;
  }
  if (format > U32(Luminance)) {
    Con::errorf("GBitmap::readDBM() - Unknown bitmap format %u.", format);
    return false;
  }
  // The pixels come before the sizes: their byte count must be there before anything is allocated.
  if (size == 0 || size > MaxByteSize || size > BitmapIO::bytesLeft(stream)) {
    Con::errorf("GBitmap::readDBM() - Bad pixel data size %u.", size);
    return false;
  }
  U8* bits = new U8[size];
  U32 w = 0, h = 0, levels = 0;
  U32 offsets[MaxMipLevels];
  bool ok = stream.read(size, bits) && stream.read(w) && stream.read(h) && stream.read(levels);
  // The file holds a full table of MaxMipLevels offsets however many levels are in use, so all of
  // them are read to reach what follows.
  for (U32 i = 0; ok && i < MaxMipLevels; ++i)
    ok = stream.read(offsets[i]);
  if (!ok) {
    delete[] bits;
    Con::errorf("GBitmap::readDBM() - The file is truncated.");
    return false;
  }
  const U32 bpp = bytesPerPixelOf(BitmapFormat(format));
  // The order matters: levelsInside indexes the offsets by level, so the level count must be
  // checked before it runs.
  if (w == 0 || h == 0 || w > MaxDimension || h > MaxDimension || levels == 0 || levels > MaxMipLevels ||
      !levelsInside(w, h, bpp, levels, offsets, size)) {
    delete[] bits;
    Con::errorf("GBitmap::readDBM() - Bad size or mip levels (%ux%u, %u levels).", w, h, levels);
    return false;
  }

  // From here on the members own the pixels, so a failure further down cleans up with deleteImage.
  pBits = bits;
  byteSize = size;
  internalFormat = BitmapFormat(format);
  bytesPerPixel = bpp;
  width = w;
  height = h;
  numMipLevels = levels;
  // Entries past the last level are replaced by NoMipLevel, whatever the file had in them.
  for (U32 i = 0; i < MaxMipLevels; ++i)
    mipLevelOffsets[i] = i < levels ? offsets[i] : U32(NoMipLevel);

  if (internalFormat == Palettized) {
    pPalette = new GPalette;
    if (!pPalette->read(stream)) {
      deleteImage();
      Con::errorf("GBitmap::readDBM() - The palette is truncated.");
      return false;
    }
  }
  return stream.getStatus() == Stream::Ok;
}

bool GBitmap::readBmp8(Stream& stream)
{
  deleteImage();
  U32 size = 0, w = 0, h = 0, bpp = 0, levels = 0;
  if (!stream.read(size) || !stream.read(w) || !stream.read(h) || !stream.read(bpp) || !stream.read(levels)) {
    Con::errorf("GBitmap::readBmp8() - The file ends inside its header.");
    return false;
  }
  // The level table holds at most 12 offsets: a larger count is refused before any offset is read.
  if (levels == 0 || levels > MaxMipLevels || bpp != 1 || w == 0 || h == 0 || w > MaxDimension ||
      h > MaxDimension) {
    Con::errorf("GBitmap::readBmp8() - Bad header (%ux%u, %u bytes per pixel, %u levels).", w, h, bpp, levels);
    return false;
  }
  U32 offsets[MaxMipLevels];
  std::fill(std::begin(offsets), std::end(offsets), U32(NoMipLevel));
  // Unlike the ".dbm" layout, this one stores only as many offsets as there are levels. The
  // palette follows them and the pixels come last.
  for (U32 i = 0; i < levels; ++i)
    if (!stream.read(offsets[i])) {
      Con::errorf("GBitmap::readBmp8() - The file ends inside its header.");
      return false;
    }
  if (size == 0 || size > MaxByteSize || !levelsInside(w, h, 1, levels, offsets, size)) {
    Con::errorf("GBitmap::readBmp8() - Bad pixel data size %u.", size);
    return false;
  }
  GPalette* palette = new GPalette;
  // The bytes left are counted after the palette has been read, because the pixels are what
  // remains. Checking them before the allocation keeps a false size from reserving memory the file
  // cannot fill.
  if (!palette->read(stream) || size > BitmapIO::bytesLeft(stream)) {
    delete palette;
    Con::errorf("GBitmap::readBmp8() - The file is truncated.");
    return false;
  }
  U8* bits = new U8[size];
  if (!stream.read(size, bits)) {
    delete[] bits;
    delete palette;
    Con::errorf("GBitmap::readBmp8() - The file is truncated.");
    return false;
  }

  // The members are set only once everything has been read, so any failure above leaves the bitmap
  // empty.
  pBits = bits;
  byteSize = size;
  internalFormat = Palettized;
  bytesPerPixel = 1;
  width = w;
  height = h;
  numMipLevels = levels;
  std::copy(std::begin(offsets), std::end(offsets), mipLevelOffsets);
  pPalette = palette;
  return true;
}

// ---- resources -----------------------------------------------------------------------------------------------------

namespace {

template <bool (GBitmap::*Reader)(Stream&)>
ResourceInstance* constructWith(Stream& stream)
{
  // The reader is a template argument, so each format gets a plain function that can be registered
  // for its extension. A failed read returns null and never a half-read bitmap.
  GBitmap* bitmap = new GBitmap;
  if ((bitmap->*Reader)(stream))
    return bitmap;
  delete bitmap;
  return nullptr;
}

/// "a/b/c/f" becomes "a/b/f", "a/f" becomes "f"; false when the name has no directory to drop.
bool parentName(std::string& name)
{
  const size_t slash = name.rfind('/');
  // A slash at position 0 ends the climb as well; slash - 1 below would wrap round for it.
  if (slash == std::string::npos || slash == 0)
    return false;
  const size_t previous = name.rfind('/', slash - 1);
  // For "a/b/f" the slashes are at 3 and 1, which leaves "a/" + "f". Every step shortens the name,
  // so the loop in load comes to an end.
  name = previous == std::string::npos ? name.substr(slash + 1) : name.substr(0, previous + 1) + name.substr(slash + 1);
  return true;
}

} // namespace

ResourceInstance* constructBitmapJPEG(Stream& stream) { return constructWith<&GBitmap::readJPEG>(stream); }
ResourceInstance* constructBitmapGIF(Stream& stream) { return constructWith<&GBitmap::readGIF>(stream); }
ResourceInstance* constructBitmapBMP(Stream& stream) { return constructWith<&GBitmap::readBMP>(stream); }
ResourceInstance* constructBitmapBM8(Stream& stream) { return constructWith<&GBitmap::readBmp8>(stream); }
ResourceInstance* constructBitmapDBM(Stream& stream) { return constructWith<&GBitmap::readDBM>(stream); }
ResourceInstance* constructBitmapPNG(Stream& stream) { return constructWith<&GBitmap::readPNG>(stream); }

void registerBitmapResourceTypes(ResManager* manager)
{
  if (!manager)
    return;
  manager->registerExtension(".jpg", constructBitmapJPEG);
  manager->registerExtension(".gif", constructBitmapGIF);
  manager->registerExtension(".bmp", constructBitmapBMP);
  manager->registerExtension(".bm8", constructBitmapBM8);
  manager->registerExtension(".dbm", constructBitmapDBM);
  manager->registerExtension(".png", constructBitmapPNG);
}

Resource<GBitmap> GBitmap::load(const char* name)
{
  ResManager* manager = ResManager::get();
  if (!manager || !name || !*name)
    return Resource<GBitmap>();
  // The empty extension comes first, so a name that already carries its extension is tried as
  // given. ".bm8" and ".dbm" files are found only that way.
  static const char* const kExtensions[] = {"", ".jpg", ".png", ".gif", ".bmp"};
  std::string base = name;
  // All extensions are tried in one directory before the next one up: "ui/a/b" is followed by
  // "ui/a/b.jpg" and the rest, then "ui/b", and at last "b".
  do {
    for (const char* extension : kExtensions) {
      const std::string fileName = base + extension;
      if (!manager->find(fileName.c_str()))
        continue;
      // The first file found is the answer, whether or not it reads as a bitmap.
      Resource<GBitmap> bitmap(manager->load(fileName.c_str()));
      // The name as given may belong to a resource of another type; the cast finds that out, and
      // the caller gets an empty handle.
      if (bitmap.isValid() && !dynamic_cast<GBitmap*>(bitmap.getInstance()))
        return Resource<GBitmap>();
      return bitmap;
    }
  } while (parentName(base));
  return Resource<GBitmap>();
}
