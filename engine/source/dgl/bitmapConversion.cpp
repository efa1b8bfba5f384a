// png2jpg: turns a PNG into a JPEG colour image and, for images with alpha, a JPEG alpha companion (".alpha.jpg")
// that the texture manager merges back into one RGBA texture.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "core/fileObjectPaths.h"
#include "core/fileStream.h"
#include "core/replacingFileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"

namespace {

/// The name with its first ".png" and everything after it replaced by the suffix (appended without ".png").
std::string replacePngSuffix(const char* name, const char* suffix)
{
  std::string result = name;
  const size_t png = result.find(".png");
  if (png != std::string::npos)
    result.erase(png);
  return result + suffix;
}

/// Writes the bitmap as PNG when the name still names a PNG, else as JPEG. -1 on failure, 0 on success.
S32 writeConverted(const GBitmap& bitmap, const std::string& name, const char* what)
{
  // Written where the resource manager allows writing (anywhere when it has no such rule); an old file is
  // replaced only once all of the new one is written.
  ReplacingFileStream stream;
  if (!stream.open(name.c_str())) {
    Con::printf("Error: unable to open file: %s for writing\n", name.c_str());
    return -1;
  }
  const bool asPng = name.find(".png") != std::string::npos;
  if (!(asPng ? bitmap.writePNG(stream) : bitmap.writeJPEG(stream)) || !stream.commit()) {
    Con::printf("Error: couldn't write %s as a %s\n", what, asPng ? "png" : "jpg");
    return -1;
  }
  return 0;
}

S32 convertPngToJpeg(S32 argc, const char** argv)
{
  GBitmap::setJpegQuality(argc > 2 ? U32(std::max(0, std::atoi(argv[2]))) : 90);
  const char* input = argv[1];
  Con::printf("Converting file: %s", input);
  // The picture is read where scripts may read, and its JPEG files land beside it.
  char source[1024];
  if (!*FileObjectPaths::readPath(input, source, sizeof(source))) {
    Con::printf("Error: unable to open file: %s for reading\n", input);
    return -1;
  }
  const std::string colorName = replacePngSuffix(source, ".jpg");
  const std::string alphaName = replacePngSuffix(source, ".alpha.jpg");

  GBitmap image;
  {
    FileStream stream;
    if (!stream.open(source, FileStream::Read)) {
      Con::printf("Error: unable to open file: %s for reading\n", input);
      return -1;
    }
    if (!image.readPNG(stream)) {
      Con::printf("Error: unable to read %s as a .PNG\n", input);
      return -1;
    }
  }
  if (image.getFormat() != GBitmap::RGB && image.getFormat() != GBitmap::RGBA) {
    Con::printf("Error: %s is not a 24 or 32-bit .PNG\n", input);
    return 0;
  }

  const U32 width = image.getWidth(), height = image.getHeight();
  const bool hasAlpha = image.getFormat() == GBitmap::RGBA;
  GBitmap color, alpha;
  if (hasAlpha) {
    Con::printf("texture: width=%i, height=%i\n", S32(width), S32(height));
    color.allocateBitmap(width, height, false, GBitmap::RGB);
    alpha.allocateBitmap(width, height, false, GBitmap::Alpha);
    const U8* src = image.getBits();
    U8* rgb = color.getWritableBits();
    U8* a = alpha.getWritableBits();
    for (size_t i = 0, count = size_t(width) * height; i < count; ++i, src += 4, rgb += 3) {
      rgb[0] = src[0];
      rgb[1] = src[1];
      rgb[2] = src[2];
      a[i] = src[3];
    }
  }
  const GBitmap& colorSource = hasAlpha ? color : image;
  if (writeConverted(colorSource, colorName, "RGB") != 0)
    return -1;
  if (hasAlpha) {
    GBitmap::setJpegQuality(60);
    if (writeConverted(alpha, alphaName, "alpha") != 0)
      return -1;
  }
  return 0;
}

} // namespace

ConsoleFunction(png2jpg, S32, 2, 3, "(string pngName, int quality = 90) Converts a PNG file to a JPEG file and, "
                                    "for images with alpha, a \".alpha.jpg\" file that holds the alpha channel. "
                                    "Returns 0 when it wrote them, -1 when it could not.")
{
  // The quality setting is shared by every JPEG write: the conversion leaves it as it found it.
  const U32 savedQuality = GBitmap::getJpegQuality();
  const S32 result = convertPngToJpeg(argc, argv);
  GBitmap::setJpegQuality(savedQuality);
  return result;
}
