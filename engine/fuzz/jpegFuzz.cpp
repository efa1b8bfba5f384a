// JPEG images: read into a bitmap, which must then hold only what its level table describes.
#include "imageFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  ImageFuzz::readImage(&GBitmap::readJPEG, data, size, ImageFuzz::Rewrite::Jpeg);
  return 0;
}
