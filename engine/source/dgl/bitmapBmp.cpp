// Windows BMP images: uncompressed 8-bit (palettised) and 24-bit files, read by the engine itself.
#include "dgl/gBitmap.h"

#include <cstdlib>
#include <memory>

#include "console/console.h"
#include "core/stream.h"
#include "dgl/bitmapStreamIO.h"
#include "dgl/gPalette.h"

namespace {

[[maybe_unused]] constexpr U32 FileHeaderSize = 14;
constexpr U32 InfoHeaderSize = 40;

} // namespace

// The old image is dropped before anything is read, and failures after allocation drop the new one
// too, so a false return leaves no partly read picture behind.
bool GBitmap::readBMP(Stream& stream)
{
  deleteImage();
  // The pixel offset in the header counts from the start of the BMP, which need not be position 0
  // of the stream.
  const U32 start = stream.getPosition();

  // File header, then the 40-byte info header, all little-endian.
  U16 type = 0, reserved1 = 0, reserved2 = 0;
  U32 fileSize = 0, pixelOffset = 0;
  U32 infoSize = 0, compression = 0, imageSize = 0, colorsUsed = 0, colorsImportant = 0;
  S32 bmpWidth = 0, bmpHeight = 0, xResolution = 0, yResolution = 0;
  U16 planes = 0, bitCount = 0;
  // The reads follow the order of the fields in the file, and the first one that fails stops the
  // chain.
  const bool headerRead = stream.read(type) && stream.read(fileSize) && stream.read(reserved1) &&
                          stream.read(reserved2) && stream.read(pixelOffset) && stream.read(infoSize) &&
                          stream.read(bmpWidth) && stream.read(bmpHeight) && stream.read(planes) &&
                          stream.read(bitCount) && stream.read(compression) && stream.read(imageSize) &&
                          stream.read(xResolution) && stream.read(yResolution) && stream.read(colorsUsed) &&
                          stream.read(colorsImportant);
  if (!headerRead) {
    Con::errorf("GBitmap::readBMP() - The file ends inside its header.");
    return false;
  }
  // Newer info headers are longer; what they add is not needed.
  if (infoSize < InfoHeaderSize || !BitmapIO::skip(stream, infoSize - InfoHeaderSize)) {
    Con::errorf("GBitmap::readBMP() - Unsupported info header of %u bytes.", infoSize);
    return false;
  }
  if ((bitCount != 8 && bitCount != 24) || compression != 0) {
    Con::errorf("GBitmap::readBMP() - Only uncompressed 8-bit and 24-bit files are read (%u bits, compression %u).",
                U32(bitCount), compression);
    return false;
  }
  // A negative height stores the rows from the top down.
  const bool topDown = bmpHeight < 0;
  const U32 w = bmpWidth > 0 ? U32(bmpWidth) : 0;
  // The height is widened to 64 bits before its sign is removed, because -2147483648 has no
  // positive 32-bit counterpart. Heights above MaxDimension become 0 and are refused below.
  const U32 h = U32(std::llabs(S64(bmpHeight)) > S64(MaxDimension) ? 0 : std::llabs(S64(bmpHeight)));
  if (w == 0 || h == 0 || w > MaxDimension) {
    Con::errorf("GBitmap::readBMP() - Bad size %dx%d.", bmpWidth, bmpHeight);
    return false;
  }

  std::unique_ptr<GPalette> palette;
  if (bitCount == 8) {
    // A stored count of 0 means the full 256 colours.
    const U32 count = colorsUsed ? colorsUsed : 256;
    if (count > 256) {
      Con::errorf("GBitmap::readBMP() - Bad colour count %u.", colorsUsed);
      return false;
    }
    palette.reset(new GPalette);
    ColorI* colors = palette->getColors();
    // All entries start as opaque black, so a pixel index beyond the stored colours still has a
    // defined colour.
    for (U32 i = 0; i < 256; ++i)
      colors[i].set(0, 0, 0, 255);
    U8 entry[4];
    for (U32 i = 0; i < count; ++i) {
      if (!stream.read(sizeof(entry), entry)) {
        Con::errorf("GBitmap::readBMP() - The file ends inside its palette.");
        return false;
      }
      // Each entry is stored as blue, green, red and an unused byte, hence the reversed indices.
      colors[i].set(entry[2], entry[1], entry[0], 255);
    }
  }

  // The pixels start at the stored offset when it points past the headers and palette; otherwise right here.
  const U32 here = stream.getPosition() - start;
  if (pixelOffset > here && !BitmapIO::skip(stream, pixelOffset - here)) {
    Con::errorf("GBitmap::readBMP() - The pixel offset %u lies past the end of the file.", pixelOffset);
    return false;
  }

  const U32 bpp = bitCount / 8;
  const U64 rowBytes = U64(w) * bpp;
  // Rows are padded to a multiple of four bytes: a 24-bit row of 5 pixels has 15 bytes and takes
  // 16, while an 8-bit row of 5 pixels takes 8.
  const U64 stride = (rowBytes + 3) & ~U64(3);
  // The size is compared in 64 bits with what the stream still holds before memory is allocated,
  // so a small file claiming huge dimensions is refused early.
  if (stride * h > BitmapIO::bytesLeft(stream) || !allocateBitmap(w, h, false, bitCount == 8 ? Palettized : RGB)) {
    deleteImage();
    Con::errorf("GBitmap::readBMP() - The file is truncated or too large (%ux%u).", w, h);
    return false;
  }

  U8 padding[3];
  for (U32 i = 0; i < h; ++i) {
    // Rows normally come bottom first: with a height of 4, the first row read goes to row 3 and
    // the last to row 0.
    U8* row = getAddress(0, S32(topDown ? i : h - 1 - i));
    if (!stream.read(U32(rowBytes), row) || (stride > rowBytes && !stream.read(U32(stride - rowBytes), padding))) {
      deleteImage();
      Con::errorf("GBitmap::readBMP() - The file is truncated.");
      return false;
    }
    // Pixels are stored as blue, green, red; swapping the outer two bytes gives the RGB order of
    // the bitmap.
    if (bpp == 3)
      for (U32 x = 0; x < w; ++x)
        std::swap(row[3 * x], row[3 * x + 2]);
  }
  // Until this point the unique_ptr frees the palette on every early return; release hands it over
  // to the bitmap.
  if (palette)
    setPalette(palette.release());
  return true;
}
