// The plain mip-level routine for RGB bitmaps and the routine table.
#include "dgl/bitmapMipRoutines.h"

#include <cstring>

// Halves a tightly packed RGB image by averaging, writing the result without row padding. A single
// pixel is copied, and a one-pixel-wide column is handled like a row because its pixels also lie 3
// bytes apart. An odd last row or column is left out: 5 x 3 gives 2 x 1.
void bitmapExtrudeRGB_c(const void* source, void* destination, U32 sourceHeight, U32 sourceWidth)
{
  const U8* src = static_cast<const U8*>(source);
  U8* dst = static_cast<U8*>(destination);
  if (sourceWidth == 0 || sourceHeight == 0)
    return;
  if (sourceWidth == 1 && sourceHeight == 1) {
    std::memcpy(dst, src, 3);
    return;
  }
  if (sourceWidth == 1 || sourceHeight == 1) {
    // A single row or column: average neighbouring pairs.
    const U32 pairs = (sourceWidth == 1 ? sourceHeight : sourceWidth) / 2;
    for (U32 i = 0; i < pairs; ++i, src += 6, dst += 3)
      for (U32 c = 0; c < 3; ++c)
        dst[c] = U8((U32(src[c]) + src[c + 3] + 1) / 2);
    return;
  }
  const U32 dstWidth = sourceWidth / 2;
  const U32 dstHeight = sourceHeight / 2;
  const U32 stride = sourceWidth * 3;
  for (U32 y = 0; y < dstHeight; ++y) {
    const U8* row = src + size_t(2 * y) * stride;
    for (U32 x = 0; x < dstWidth; ++x, dst += 3) {
      const U8* p = row + size_t(x) * 6;
      for (U32 c = 0; c < 3; ++c)
        dst[c] = U8((U32(p[c]) + p[c + 3] + p[stride + c] + p[stride + c + 3] + 2) / 4);
    }
  }
}

// Only the RGB entry has a routine here; the 5551 entries start null and must be filled before
// being called.
BitmapMipRoutines gBitmapMipRoutines = {nullptr, &bitmapExtrudeRGB_c, nullptr};
