// The engine's own ".dbm" bitmaps with their stored mip levels: read into a bitmap, which must then hold only what
// its level table describes.
#include "imageFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  ImageFuzz::readImage(&GBitmap::readDBM, data, size, ImageFuzz::Rewrite::None);
  return 0;
}
