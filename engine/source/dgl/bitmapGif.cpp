// GIF images through giflib: the first image of the file, placed on a bitmap of the logical screen's size.
#include "dgl/gBitmap.h"

#include <algorithm>
#include <memory>

#include <gif_lib.h>

#include "console/console.h"
#include "core/stream.h"
#include "dgl/bitmapStreamIO.h"

namespace {

// The giflib read callback. It returns the number of bytes actually read, and a count short of the
// request is how giflib learns that the data has run out.
int gifRead(GifFileType* gif, GifByteType* buffer, int count)
{
  Stream* stream = static_cast<Stream*>(gif->UserData);
  return count > 0 ? int(BitmapIO::readUpTo(*stream, U32(count), buffer)) : 0;
}

// Lets the unique_ptr close the decoder on every way out of readGIF. The close error is dropped,
// as the outcome is already decided by then.
struct GifCloser
{
  void operator()(GifFileType* gif) const
  {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

} // namespace

// The bitmap is not touched until allocateBitmap, so a file refused before that leaves its former
// contents in place; once allocated, a later failure deletes the image.
bool GBitmap::readGIF(Stream& stream)
{
  int error = 0;
  // The stream travels as giflib's user data, from which gifRead takes it back.
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&stream, gifRead, &error));
  if (!gif) {
    // GifErrorString returns null for codes it does not know, so a general text stands in.
    Con::errorf("GBitmap::readGIF() - %s", GifErrorString(error) ? GifErrorString(error) : "Not a GIF file.");
    return false;
  }

  // Extensions are skipped up to the first image; the end of the file before it fails.
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
      Con::errorf("GBitmap::readGIF() - The file ends before its first image.");
      return false;
    }
    if (type == IMAGE_DESC_RECORD_TYPE)
      break;
    // What remains here is chiefly the terminating record, reached without an image before it.
    if (type != EXTENSION_RECORD_TYPE) {
      Con::errorf("GBitmap::readGIF() - The file has no image.");
      return false;
    }
    int code = 0;
    GifByteType* extension = nullptr;
    if (DGifGetExtension(gif.get(), &code, &extension) == GIF_ERROR) {
      Con::errorf("GBitmap::readGIF() - Broken extension block.");
      return false;
    }
    // An extension is a chain of blocks ended by a null pointer. The whole chain has to be
    // consumed before the next record type can be read.
    while (extension)
      if (DGifGetExtensionNext(gif.get(), &extension) == GIF_ERROR) {
        Con::errorf("GBitmap::readGIF() - Broken extension block.");
        return false;
      }
  }

  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
    Con::errorf("GBitmap::readGIF() - Broken image descriptor.");
    return false;
  }
  const GifImageDesc& image = gif->Image;
  // The image's own colour map takes precedence over the one shared by the whole file.
  const ColorMapObject* colorMap = image.ColorMap ? image.ColorMap : gif->SColorMap;
  if (!colorMap || !colorMap->Colors || colorMap->ColorCount <= 0) {
    Con::errorf("GBitmap::readGIF() - The image has no colour map.");
    return false;
  }

  const U32 screenWidth = U32(std::max(0, int(gif->SWidth)));
  const U32 screenHeight = U32(std::max(0, int(gif->SHeight)));
  const U32 background = U32(gif->SBackGroundColor);
  // A nonzero background index selects RGBA, and pixels with that index become fully transparent.
  // With index 0 the bitmap is plain RGB. Transparency given in an extension block plays no part,
  // since those are skipped.
  const BitmapFormat format = background != 0 ? RGBA : RGB;
  if (!allocateBitmap(screenWidth, screenHeight, false, format)) {
    Con::errorf("GBitmap::readGIF() - Bad screen size %ux%u.", screenWidth, screenHeight);
    return false;
  }

  const U32 imageWidth = image.Width > 0 ? U32(image.Width) : screenWidth;
  const U32 imageHeight = image.Height > 0 ? U32(image.Height) : screenHeight;
  // Signed 64-bit offsets keep the sums and differences below from wrapping when the image lies
  // partly outside the screen.
  const S64 left = image.Left, top = image.Top;
  if (imageWidth > MaxDimension || imageHeight > MaxDimension) {
    deleteImage();
    Con::errorf("GBitmap::readGIF() - Bad image size %ux%u.", imageWidth, imageHeight);
    return false;
  }

  // Rows are decoded one at a time and the part of each that lies on the screen is copied; interlaced images
  // deliver their rows in four passes.
  static const U32 kPassStart[4] = {0, 4, 2, 1};
  // For an image of 10 rows the passes deliver rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7
  // and 9.
  static const U32 kPassStep[4] = {8, 8, 4, 2};
  const U32 passes = image.Interlace ? 4 : 1;
  // The buffer holds a full image row, because giflib decodes whole rows even where part of them
  // is off the screen.
  std::unique_ptr<GifPixelType[]> row(new GifPixelType[imageWidth]);
  const S64 firstColumn = std::max<S64>(0, -left);
  // With a screen 100 wide, an image 20 wide at left 90 copies columns 0 to 9. An image wholly to
  // the right gives an end of 0 or less, and nothing is copied.
  const S64 lastColumn = std::min<S64>(imageWidth, S64(screenWidth) - left);
  for (U32 pass = 0; pass < passes; ++pass) {
    const U32 start = image.Interlace ? kPassStart[pass] : 0;
    const U32 step = image.Interlace ? kPassStep[pass] : 1;
    for (U32 y = start; y < imageHeight; y += step) {
      if (DGifGetLine(gif.get(), row.get(), int(imageWidth)) == GIF_ERROR) {
        deleteImage();
        Con::errorf("GBitmap::readGIF() - The image data is broken.");
        return false;
      }
      const S64 screenY = top + y;
      if (!image.Interlace && screenY >= S64(screenHeight))
        break; // the rest of a plain image lies below the screen
      // An interlaced image cannot stop here, as later passes return to rows higher up. The row
      // has been decoded already, so the decoder stays in step.
      if (screenY < 0 || screenY >= S64(screenHeight))
        continue;
      for (S64 x = firstColumn; x < lastColumn; ++x) {
        const U32 index = row[x];
        U8* texel = getAddress(S32(left + x), S32(screenY));
        // An index outside the colour map is black.
        const GifColorType color = index < U32(colorMap->ColorCount) ? colorMap->Colors[index] : GifColorType{0, 0, 0};
        // Transparent texels are cleared in colour as well as alpha.
        if (format == RGBA && index == background) {
          texel[0] = texel[1] = texel[2] = texel[3] = 0;
          continue;
        }
        texel[0] = color.Red;
        texel[1] = color.Green;
        texel[2] = color.Blue;
        if (format == RGBA)
          texel[3] = 255;
      }
    }
  }
  return true;
}
