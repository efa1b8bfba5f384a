// The engine's own palettised ".bm8" bitmaps: read into a bitmap, which must then hold only what its level table
// describes.
#include "imageFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  ImageFuzz::readImage(&GBitmap::readBmp8, data, size, ImageFuzz::Rewrite::None);
  return 0;
}
