// JPEG images through libjpeg: a source and a destination that move 4096-byte blocks through the engine's streams.
// libjpeg's fatal errors come back through a long jump to the reader or writer, which then fails with a console
// line; its warnings are dropped.
#include "dgl/gBitmap.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "console/console.h"
#include "core/stream.h"
#include "dgl/bitmapStreamIO.h"

namespace {

// Decodes a JPEG stream into a bitmap and encodes a bitmap back. The two public methods own the
// libjpeg object, the error record and the heap-held stream adapter, and pass them to decodeJpeg
// or encodeJpeg, which call setjmp and drive libjpeg; libjpeg then moves data through the source
// or destination callbacks. Because ownership stays with the caller, cleanup runs after a normal
// return and after a long jump alike. Only the quality setting outlives a call.
constexpr U32 JpegBlockSize = 4096;

U32 gJpegQuality = 90;

// Plain data only: a long jump out of libjpeg skips no destructor.
struct JpegError
{
  // Must stay the first member: libjpeg hands back only a pointer to the manager, and
  // jpegErrorExit casts it to the whole JpegError. JpegSource and JpegDestination rely on the same
  // layout.
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info)
{
  JpegError* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  // libjpeg does not expect error_exit to return, so control leaves here; the value 1 makes setjmp
  // yield non-zero and take the failure branch.
  longjmp(error->jump, 1);
}

void jpegOutputMessage(j_common_ptr) {}

JpegError* setUpErrors(JpegError& error)
{
  jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegErrorExit;
  error.manager.output_message = jpegOutputMessage;
  error.message[0] = 0;
  return &error;
}

// ---- source ----------------------------------------------------------------------------------------------------

struct JpegSource
{
  jpeg_source_mgr manager;
  Stream* stream;
  bool startOfFile;
  JOCTET buffer[JpegBlockSize];
};

void sourceInit(j_decompress_ptr info)
{
  reinterpret_cast<JpegSource*>(info->src)->startOfFile = true;
}

boolean sourceFill(j_decompress_ptr info)
{
  JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
  U32 count = BitmapIO::readUpTo(*source->stream, JpegBlockSize, source->buffer);
  if (count == 0) {
    // No data is fatal only before the first block. The flag is raised by sourceInit and lowered
    // by the first fill, so a later end of input takes the marker path below.
    if (source->startOfFile)
      ERREXIT(info, JERR_INPUT_EMPTY);
    // A truncated file ends here: an end-of-image marker lets the decoder finish with what it has.
    WARNMS(info, JWRN_JPEG_EOF);
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    count = 2;
  }
  source->manager.next_input_byte = source->buffer;
  source->manager.bytes_in_buffer = count;
  source->startOfFile = false;
  return TRUE;
}

void sourceSkip(j_decompress_ptr info, long count)
{
  JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
  if (count <= 0)
    return;
  // A skip may span several blocks: with 1000 bytes buffered and 5000 to skip, 4000 remain after
  // the first round, and a refill of 4096 leaves 96 unread. Past the end of the stream each refill
  // still supplies the two marker bytes, so the count keeps shrinking.
  while (size_t(count) > source->manager.bytes_in_buffer) {
    count -= long(source->manager.bytes_in_buffer);
    sourceFill(info);
  }
  source->manager.next_input_byte += count;
  source->manager.bytes_in_buffer -= size_t(count);
}

void sourceTerm(j_decompress_ptr) {}

// ---- destination -----------------------------------------------------------------------------------------------

struct JpegDestination
{
  jpeg_destination_mgr manager;
  Stream* stream;
  JOCTET buffer[JpegBlockSize];
};

void destinationInit(j_compress_ptr info)
{
  JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
  destination->manager.next_output_byte = destination->buffer;
  destination->manager.free_in_buffer = JpegBlockSize;
}

boolean destinationEmpty(j_compress_ptr info)
{
  JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
  // Writes the full block without consulting free_in_buffer, since libjpeg calls this only when
  // the buffer has filled up.
  if (!destination->stream->write(JpegBlockSize, destination->buffer))
    ERREXIT(info, JERR_FILE_WRITE);
  destination->manager.next_output_byte = destination->buffer;
  destination->manager.free_in_buffer = JpegBlockSize;
  return TRUE;
}

void destinationTerm(j_compress_ptr info)
{
  JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
  // The last block is usually partial: with 1096 bytes free, 3000 are written. An exactly empty
  // buffer writes nothing.
  const U32 count = JpegBlockSize - U32(destination->manager.free_in_buffer);
  if (count > 0 && !destination->stream->write(count, destination->buffer))
    ERREXIT(info, JERR_FILE_WRITE);
}

// ---- the steps that may end in a long jump ------------------------------------------------------------------------

bool decodeJpeg(GBitmap* bitmap, jpeg_decompress_struct* info, JpegError* error, JpegSource* source)
{
  // Must precede every libjpeg call here, since any of them may jump back to this point. The
  // caller then frees libjpeg's memory and drops a half-filled bitmap.
  if (setjmp(error->jump))
    return false;
  jpeg_create_decompress(info);
  source->manager.init_source = sourceInit;
  source->manager.fill_input_buffer = sourceFill;
  source->manager.skip_input_data = sourceSkip;
  source->manager.resync_to_restart = jpeg_resync_to_restart;
  source->manager.term_source = sourceTerm;
  // Zero bytes available makes libjpeg call sourceFill before it touches the null pointer.
  source->manager.bytes_in_buffer = 0;
  source->manager.next_input_byte = nullptr;
  info->src = &source->manager;

  jpeg_read_header(info, TRUE);
  GBitmap::BitmapFormat format;
  // The header read has already chosen the output space: one-component files give greyscale and
  // YCbCr files give RGB, while four-component files give CMYK and are refused below.
  if (info->out_color_space == JCS_GRAYSCALE)
    format = GBitmap::Alpha;
  else if (info->out_color_space == JCS_RGB)
    format = GBitmap::RGB;
  else {
    std::snprintf(error->message, sizeof(error->message), "Unsupported colour space %d.",
                  int(info->out_color_space));
    return false;
  }
  // Checked before decompression starts, so an oversized header fails before libjpeg sets up its
  // working buffers.
  if (info->image_width > GBitmap::MaxDimension || info->image_height > GBitmap::MaxDimension) {
    std::snprintf(error->message, sizeof(error->message), "The image is too large (%ux%u).",
                  unsigned(info->image_width), unsigned(info->image_height));
    return false;
  }
  jpeg_start_decompress(info);
  // Rows are decoded straight into the bitmap, so libjpeg's bytes per pixel must equal the
  // format's or a row would overrun its place.
  if (U32(info->output_components) != GBitmap::bytesPerPixelOf(format) ||
      !bitmap->allocateBitmap(info->output_width, info->output_height, false, format)) {
    std::snprintf(error->message, sizeof(error->message), "Cannot hold a %ux%u image.",
                  unsigned(info->output_width), unsigned(info->output_height));
    return false;
  }
  // jpeg_read_scanlines advances output_scanline itself. All rows must be read before
  // jpeg_finish_decompress, which otherwise raises an error.
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = bitmap->getAddress(0, S32(info->output_scanline));
    jpeg_read_scanlines(info, &row, 1);
  }
  jpeg_finish_decompress(info);
  return true;
}

bool encodeJpeg(const GBitmap* bitmap, jpeg_compress_struct* info, JpegError* error, JpegDestination* destination)
{
  if (setjmp(error->jump))
    return false;
  jpeg_create_compress(info);
  destination->manager.init_destination = destinationInit;
  destination->manager.empty_output_buffer = destinationEmpty;
  destination->manager.term_destination = destinationTerm;
  info->dest = &destination->manager;

  // libjpeg rejects a zero dimension, so it is raised to 1.
  info->image_width = bitmap->getWidth() ? bitmap->getWidth() : 1;
  info->image_height = bitmap->getHeight() ? bitmap->getHeight() : 1;
  info->input_components = int(bitmap->getBytesPerPixel());
  info->in_color_space = bitmap->getFormat() == GBitmap::Alpha ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; they also reset the quantisation
  // tables, so the quality has to follow.
  jpeg_set_defaults(info);
  jpeg_set_quality(info, int(gJpegQuality), FALSE);
  jpeg_start_compress(info, TRUE);
  while (info->next_scanline < info->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(bitmap->getAddress(0, S32(info->next_scanline)));
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

} // namespace

U32 GBitmap::getJpegQuality()
{
  return gJpegQuality;
}

void GBitmap::setJpegQuality(U32 quality)
{
  // Only the upper end is limited: 150 becomes 100, while 0 is stored as given and libjpeg treats
  // it as 1.
  gJpegQuality = quality > 100 ? 100 : quality;
}

bool GBitmap::readJPEG(Stream& stream)
{
  deleteImage();
  jpeg_decompress_struct info;
  // With the memory manager pointer zero, the destroy call does nothing if creation fails early.
  std::memset(&info, 0, sizeof(info));
  JpegError error;
  info.err = &setUpErrors(error)->manager;
  JpegSource* source = new JpegSource;
  source->stream = &stream;
  source->startOfFile = true;

  const bool ok = decodeJpeg(this, &info, &error, source);
  jpeg_destroy_decompress(&info);
  delete source;
  if (!ok) {
    deleteImage();
    Con::errorf("GBitmap::readJPEG() - %s", error.message[0] ? error.message : "The image does not read.");
  }
  return ok;
}

bool GBitmap::writeJPEG(Stream& stream) const
{
  if (!pBits || (internalFormat != RGB && internalFormat != Alpha) || height > 4095)
    return false;
  jpeg_compress_struct info;
  std::memset(&info, 0, sizeof(info));
  JpegError error;
  info.err = &setUpErrors(error)->manager;
  JpegDestination* destination = new JpegDestination;
  destination->stream = &stream;

  const bool ok = encodeJpeg(this, &info, &error, destination);
  jpeg_destroy_compress(&info);
  delete destination;
  if (!ok)
    Con::errorf("GBitmap::writeJPEG() - %s", error.message[0] ? error.message : "The image does not write.");
  return ok;
}
