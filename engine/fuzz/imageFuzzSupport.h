// Shared part of the image loader fuzz targets: a quiet console started once, and one read of the input with a
// bitmap reader, after which every level the bitmap claims to have is read to its last byte (the address
// sanitizer then checks the level table against the buffer) and the bitmap is written out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "core/memStream.h"
#include "core/stringTable.h"
#include "dgl/gBitmap.h"
#include "math/mColor.h"

namespace ImageFuzz {

inline void startConsole()
{
  static bool started = false;
  if (started)
    return;
  started = true;
  StringTable::create();
  Con::init();
  Con::setStdoutEcho(false);
}

enum class Rewrite { None, Png, Jpeg };

inline void readImage(bool (GBitmap::*reader)(Stream&), const uint8_t* data, size_t size, Rewrite rewrite)
{
  startConsole();
  if (size > 0x7FFFFFFF)
    return;
  std::vector<uint8_t> copy(data, data + size);
  MemStream stream(U32(copy.size()), copy.data(), true, false);
  GBitmap bitmap;
  if (!(bitmap.*reader)(stream))
    return;

  volatile U32 sum = 0;
  for (U32 level = 0; level < bitmap.getNumMipLevels(); ++level) {
    const U8* bits = bitmap.getBits(level);
    for (U32 i = 0, n = bitmap.getSurfaceSize(level); i < n; ++i)
      sum = sum + bits[i];
  }
  ColorI color;
  bitmap.getColor(bitmap.getWidth() - 1, bitmap.getHeight() - 1, color);

  if (rewrite != Rewrite::None) {
    std::vector<U8> out(1u << 20);
    MemStream target(U32(out.size()), out.data(), false, true);
    if (rewrite == Rewrite::Png)
      bitmap.writePNG(target);
    else
      bitmap.writeJPEG(target);
  }
}

} // namespace ImageFuzz
