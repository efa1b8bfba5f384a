// Mip-level routines for 16-bit (5551) and 24-bit bitmaps. The routines named for MMX do their work in plain
// C++ here: the compiler vectorises these loops on every 64-bit processor.
#include "platform/platformBlit.h"

#include "dgl/bitmapMipRoutines.h"
#include "platform/platformCPU.h"

void bitmapExtrude5551(const void* source, void* destination, U32 destinationHeight, U32 destinationWidth)
{
  const U16* src = static_cast<const U16*>(source);
  U16* dst = static_cast<U16*>(destination);
  // Counted in pixels, not bytes, because src points to U16: a destination 4 wide steps 8 pixels
  // per source row.
  const U32 stride = destinationWidth * 2;
  for (U32 y = 0; y < destinationHeight; ++y) {
    const U16* row = src + size_t(2 * y) * stride;
    for (U32 x = 0; x < destinationWidth; ++x) {
      const U16 pixels[4] = {row[2 * x], row[2 * x + 1], row[stride + 2 * x], row[stride + 2 * x + 1]};
      // The sums are wider than a channel, so four 5-bit values cannot overflow: 31, 31, 30 and 30
      // make 122, and 122 / 4 gives 30.
      U32 r = 0, g = 0, b = 0;
      for (U16 p : pixels) {
        r += (p >> 11) & 0x1f;
        g += (p >> 6) & 0x1f;
        b += (p >> 1) & 0x1f;
      }
      *dst++ = U16(((r / 4) << 11) | ((g / 4) << 6) | ((b / 4) << 1));
    }
  }
}

void bitmapExtrudeRGB_MMX(const void* source, void* destination, U32 sourceHeight, U32 sourceWidth)
{
  // The loops below halve both dimensions, so a single row or column would give no output at all.
  if (sourceHeight == 1 || sourceWidth == 1 || sourceWidth < 4) {
    bitmapExtrudeRGB_c(source, destination, sourceHeight, sourceWidth);
    return;
  }
  const U8* src = static_cast<const U8*>(source);
  U8* dst = static_cast<U8*>(destination);
  const U32 stride = sourceWidth * 3;
  for (U32 y = 0; y < sourceHeight / 2; ++y) {
    const U8* row = src + size_t(2 * y) * stride;
    for (U32 x = 0; x < sourceWidth / 2; ++x, dst += 3) {
      // Two source pixels of 3 bytes each go into one destination pixel, hence the step of 6. With
      // an odd width such as 5, two pixels are written and the last source column is not read.
      const U8* p = row + size_t(x) * 6;
      for (U32 c = 0; c < 3; ++c)
        dst[c] = U8((U32(p[c]) + p[c + 3] + p[stride + c] + p[stride + c + 3]) / 4);
    }
  }
}

void bitmapConvertRGB_to_5551_MMX(const void* source, void* destination, U32 pixelCount, U32)
{
  const U8* src = static_cast<const U8*>(source);
  U16* dst = static_cast<U16*>(destination);
  // For example, 255, 128, 8 become 31, 16, 1, which pack with the low bit set to 63488 + 1024 + 2
  // + 1 = 64515.
  for (U32 i = 0; i < pixelCount; ++i, src += 3)
    dst[i] = U16(((src[0] >> 3) << 11) | ((src[1] >> 3) << 6) | ((src[2] >> 3) << 1) | 1);
}

void PlatformBlitInit()
{
  gBitmapMipRoutines.extrude5551 = &bitmapExtrude5551;
  gBitmapMipRoutines.extrudeRGB = &bitmapExtrudeRGB_c;
  // The plain extrudeRGB is set first and replaced only here; without MMX, convertRGBto5551 keeps
  // whatever the table already held. gInfo must therefore be filled before this runs.
  if (Processor::gInfo.properties & Processor::PropMMX) {
    gBitmapMipRoutines.extrudeRGB = &bitmapExtrudeRGB_MMX;
    gBitmapMipRoutines.convertRGBto5551 = &bitmapConvertRGB_to_5551_MMX;
  }
}
