/*
 * Turns the bytes of an Ogg file into RGB pictures and 16-bit sound samples. bufferData() fills
 * one shared sync layer, which cuts the bytes into pages; queuePage() sorts these into a video and
 * a sound stream, and nextPicture() and readSamples() take packets out of their own stream.
 * Whichever of the two runs dry pulls pages for both, so the other's packets wait in memory until
 * they are read. Nothing here takes a lock, so calls on one reader must not overlap. The Started
 * flags record which library structures hold memory, which lets close() undo an open() that
 * stopped halfway.
 */
#include "core/theoraStreamReader.h"

#include "console/console.h"
#include "core/stream.h"
#include "dgl/gBitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// ---- Y'CbCr to RGB ----------------------------------------------------------------------------------------------
// Studio-range BT.601 in 8.8 fixed point: each term is one table lookup, so converting a pixel costs no
// multiplication. Right shifts of negative values round towards minus infinity.

typedef std::array<S16, 256> ColorTable;

// Entry i is (factor * i - bias) / 256, rounded down. The chroma biases are 128 less than factor *
// 128, which adds one half before the shift and so rounds to nearest: for kRedV, 409 * 128 - 128 =
// 52224, and v = 128 gives 128 >> 8 = 0, so neutral chroma leaves grey untouched.
constexpr ColorTable makeTable(S32 factor, S32 bias)
{
  ColorTable table{};
  for (S32 i = 0; i < 256; ++i)
    table[size_t(i)] = S16((factor * i - bias) >> 8);
  return table;
}

// The luma bias is exactly 298 * 16, with no rounding half: y = 16 gives 0 and y = 235 gives 65262
// >> 8 = 254. Values of y below 16 give negative entries, down to -19, which the clamp table
// brings back to 0.
constexpr ColorTable kLuma = makeTable(298, 4768);     // 298 (y - 16)
constexpr ColorTable kRedV = makeTable(409, 52224);    // 409 (v - 128)
constexpr ColorTable kGreenV = makeTable(208, 26496);  // 208 (v - 128)
constexpr ColorTable kGreenU = makeTable(100, 12672);  // 100 (u - 128)
constexpr ColorTable kBlueU = makeTable(516, 65920);   // 516 (u - 128)

/// Sums of the terms above lie in -384..639; the table clamps them to a byte.
constexpr S32 ClampLow = -384;
// Index 0 stands for the sum -384, index 384 for 0 and index 639 for 255; entries on either side
// repeat 0 or 255.
constexpr std::array<U8, 1024> makeClampTable()
{
  std::array<U8, 1024> table{};
  for (S32 i = 0; i < 1024; ++i)
  {
    const S32 value = i + ClampLow;
    table[size_t(i)] = U8(value <= 0 ? 0 : value >= 255 ? 255 : value);
  }
  return table;
}
constexpr std::array<U8, 1024> kClamp = makeClampTable();

// There is no range check, so the sum must lie within the table. The blue terms reach furthest:
// -19 - 258 = -277 at the low end and 278 + 256 = 534 at the high end. Recheck these bounds when a
// factor or bias changes.
inline U8 clampColor(S32 value)
{
  return kClamp[size_t(value - ClampLow)];
}

// Names the formats that checkVideo() refuses; 4:2:0 never gets here, so it has no case of its
// own.
const char* pixelFormatName(theora_pixelformat format)
{
  switch (format)
  {
  case OC_PF_422:
    return "4:2:2";
  case OC_PF_444:
    return "4:4:4";
  default:
    return "reserved";
  }
}

// Scales by 32768, so -1.0 becomes -32768 exactly while 1.0 becomes 32768 and is clamped to 32767.
// NaN is caught first because std::clamp would pass it through, and converting it to an integer is
// undefined.
inline S16 toSample(float value)
{
  if (std::isnan(value))
    return 0;
  const F64 scaled = std::round(F64(value) * 32768.0);
  return S16(std::clamp(scaled, -32768.0, 32767.0));
}

} // namespace

// The library structures are plain C data without constructors. Zeroing them makes the size
// getters return 0 before the first open(); the real initialisation happens in open().
TheoraStreamReader::TheoraStreamReader()
{
  std::memset(&mSync, 0, sizeof(mSync));
  std::memset(&mTheoraStream, 0, sizeof(mTheoraStream));
  std::memset(&mVorbisStream, 0, sizeof(mVorbisStream));
  std::memset(&mTheoraInfo, 0, sizeof(mTheoraInfo));
  std::memset(&mTheoraComment, 0, sizeof(mTheoraComment));
  std::memset(&mTheoraState, 0, sizeof(mTheoraState));
  std::memset(&mVorbisInfo, 0, sizeof(mVorbisInfo));
  std::memset(&mVorbisComment, 0, sizeof(mVorbisComment));
  std::memset(&mVorbisDsp, 0, sizeof(mVorbisDsp));
  std::memset(&mVorbisBlock, 0, sizeof(mVorbisBlock));
}

TheoraStreamReader::~TheoraStreamReader()
{
  close();
}

bool TheoraStreamReader::open(Stream* stream, const char* fileName)
{
  // Reopening starts from a clean state: the init calls below would otherwise overwrite structures
  // that still own memory.
  close();
  if (!stream)
    return false;
  if (!fileName)
    fileName = "";
  // The decoder library is loaded with the first video (it says why on the console when it cannot be).
  if (!TheoraLibrary::load())
  {
    Con::errorf("TheoraTexture::setFile - Could not start the Theora decoder for '%s'.", fileName);
    return false;
  }
  mStream = stream;

  ogg_sync_init(&mSync);
  // Each flag is set right after its init call, so that a close() from any of the failure paths
  // below clears what was started and nothing else.
  mSyncStarted = true;
  theora_comment_init(&mTheoraComment);
  theora_info_init(&mTheoraInfo);
  mTheoraInfoStarted = true;
  vorbis_info_init(&mVorbisInfo);
  vorbis_comment_init(&mVorbisComment);
  mVorbisInfoStarted = true;

  if (!parseHeaders(fileName))
  {
    Con::errorf("TheoraTexture::setFile - Failed to parse Ogg headers");
    close();
    return false;
  }
  if (!checkVideo(fileName))
  {
    close();
    return false;
  }
  if (theora_decode_init(&mTheoraState, &mTheoraInfo) != 0)
  {
    Con::errorf("TheoraTexture::setFile - Could not start the Theora decoder for '%s'.", fileName);
    close();
    return false;
  }
  mTheoraDecoderStarted = true;
  // checkVideo() has refused a zero numerator or denominator, so this division is defined. A rate
  // of 30000/1001 gives about 29.97.
  mFramesPerSecond = F64(mTheoraInfo.fps_numerator) / F64(mTheoraInfo.fps_denominator);
  Con::printf("   Ogg logical stream %x is Theora %dx%d %.02f fps video", U32(mTheoraStream.serialno),
              S32(mTheoraInfo.width), S32(mTheoraInfo.height), mFramesPerSecond);
  Con::printf("      - Frame content is %dx%d with offset (%d,%d).", S32(mTheoraInfo.frame_width),
              S32(mTheoraInfo.frame_height), S32(mTheoraInfo.offset_x), S32(mTheoraInfo.offset_y));

  // Trouble with the sound track is only a warning: the track is dropped and the video still
  // opens, silently.
  if (mHasAudio)
  {
    if (mVorbisInfo.channels < 1 || mVorbisInfo.channels > 2)
    {
      Con::warnf("TheoraTexture::setFile - The sound track of '%s' has %d channels; only mono and stereo sound "
                 "is played.",
                 fileName, mVorbisInfo.channels);
      dropAudio();
    }
    else if (vorbis_synthesis_init(&mVorbisDsp, &mVorbisInfo) != 0)
    {
      Con::warnf("TheoraTexture::setFile - Could not start the Vorbis decoder for '%s'.", fileName);
      dropAudio();
    }
    else
    {
      vorbis_block_init(&mVorbisDsp, &mVorbisBlock);
      mVorbisDecoderStarted = true;
      Con::printf("   Ogg logical stream %x is Vorbis %d channel %d Hz audio.", U32(mVorbisStream.serialno),
                  mVorbisInfo.channels, S32(mVorbisInfo.rate));
    }
  }
  // Without a sound stream the Vorbis info and comment structures were still initialised above;
  // this releases them at once. After one of the failures above it is a harmless second call.
  if (!mHasAudio)
    dropAudio();
  mOpen = true;
  return true;
}

// May be called at any time and more than once, since each step is guarded by its flag. The order
// matters: the block and the DSP state refer to the Vorbis info, so the info is cleared last.
void TheoraStreamReader::dropAudio()
{
  if (mVorbisDecoderStarted)
  {
    vorbis_block_clear(&mVorbisBlock);
    vorbis_dsp_clear(&mVorbisDsp);
    mVorbisDecoderStarted = false;
  }
  if (mVorbisStreamStarted)
  {
    ogg_stream_clear(&mVorbisStream);
    mVorbisStreamStarted = false;
  }
  if (mVorbisInfoStarted)
  {
    vorbis_comment_clear(&mVorbisComment);
    vorbis_info_clear(&mVorbisInfo);
    mVorbisInfoStarted = false;
  }
  mHasAudio = false;
  mVorbisHeaders = 0;
}

void TheoraStreamReader::close()
{
  dropAudio();
  if (mTheoraDecoderStarted)
  {
    // The decoder keeps its own copy of the stream information; clearing it leaves ours to clear below.
    theora_clear(&mTheoraState);
    mTheoraDecoderStarted = false;
  }
  if (mTheoraStreamStarted)
  {
    ogg_stream_clear(&mTheoraStream);
    mTheoraStreamStarted = false;
  }
  if (mTheoraInfoStarted)
  {
    theora_comment_clear(&mTheoraComment);
    theora_info_clear(&mTheoraInfo);
    mTheoraInfoStarted = false;
  }
  if (mSyncStarted)
  {
    ogg_sync_clear(&mSync);
    mSyncStarted = false;
  }
  // Zeroing the info after its clear makes the picture size read 0 again while the reader is
  // closed.
  std::memset(&mTheoraInfo, 0, sizeof(mTheoraInfo));
  std::memset(&mTheoraState, 0, sizeof(mTheoraState));
  mTheoraHeaders = 0;
  mFramesPerSecond = 0.0;
  mPicturesDecoded = 0;
  mHavePicture = false;
  mStream = nullptr;
  mOpen = false;
}

// ---- Ogg pages ----------------------------------------------------------------------------------------------------

U32 TheoraStreamReader::bufferData()
{
  if (!mStream || !mSyncStarted)
    return 0;
  // The buffer belongs to the sync layer and may move when more room is requested, so pages taken
  // out earlier must have been queued before this call.
  char* buffer = ogg_sync_buffer(&mSync, long(ReadBlockSize));
  if (!buffer)
    return 0;
  const U32 position = mStream->getPosition();
  const U32 size = mStream->getStreamSize();
  // Asks only for what is left: at position 8192 of a 10000-byte stream that is 1808 bytes, and at
  // or past the end it is 0, which makes the function return 0 and tells the callers that the file
  // has ended.
  const U32 wanted = size > position ? std::min<U32>(ReadBlockSize, size - position) : 0;
  if (wanted)
    mStream->read(wanted, buffer);
  // What the position moved by counts: a short read still hands over what it got.
  const U32 after = mStream->getPosition();
  const U32 got = after > position ? std::min(after - position, wanted) : 0;
  ogg_sync_wrote(&mSync, long(got));
  return got;
}

// ogg_stream_pagein copies the page's contents into the stream. The page itself only points into
// the sync buffer, so it has to be queued before the next page is taken or more data is read.
void TheoraStreamReader::queuePage(ogg_page& page)
{
  // A stream takes only pages of its own serial number.
  if (mTheoraStreamStarted)
    ogg_stream_pagein(&mTheoraStream, &page);
  if (mHasAudio && mVorbisStreamStarted)
    ogg_stream_pagein(&mVorbisStream, &page);
}

// The page may belong to either stream or to neither, so success does not promise a packet for the
// caller; nextPicture() and readSamples() therefore try their stream again after each page.
bool TheoraStreamReader::demandPage()
{
  for (;;)
  {
    ogg_page page;
    const int got = ogg_sync_pageout(&mSync, &page);
    if (got > 0)
    {
      queuePage(page);
      return true;
    }
    // Negative: bytes were skipped to find the next page; try again.
    if (got == 0 && bufferData() == 0)
      return false;
  }
}

bool TheoraStreamReader::parseHeaders(const char* fileName)
{
  (void)fileName;
  mHasAudio = false;
  mStream->setPosition(0);
  if (bufferData() == 0)
  {
    Con::errorf("TheoraTexture::parseHeaders - No theora stream headers found.");
    return false;
  }

  // The first pages of a file begin its logical streams; the first data page ends them.
  bool beginPages = true;
  while (beginPages)
  {
    ogg_page page;
    int got;
    while ((got = ogg_sync_pageout(&mSync, &page)) != 0)
    {
      if (got < 0)
        continue; // bytes skipped to find the next page
      if (!ogg_page_bos(&page))
      {
        // This page can already hold the second and third headers, so it must go to its stream
        // rather than be dropped.
        queuePage(page);
        beginPages = false;
        break;
      }
      ogg_stream_state candidate;
      ogg_stream_init(&candidate, ogg_page_serialno(&page));
      ogg_stream_pagein(&candidate, &page);
      ogg_packet packet;
      const bool gotPacket = ogg_stream_packetout(&candidate, &packet) == 1;
      if (gotPacket && !mTheoraStreamStarted &&
          theora_decode_header(&mTheoraInfo, &mTheoraComment, &packet) >= 0)
      {
        // The byte copy hands the candidate's heap buffers over to the member. The candidate must
        // not be cleared on this path, or the member would point to freed memory.
        std::memcpy(&mTheoraStream, &candidate, sizeof(candidate));
        mTheoraStreamStarted = true;
        mTheoraHeaders = 1;
      }
      else if (gotPacket && !mVorbisStreamStarted &&
               vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, &packet) >= 0)
      {
        std::memcpy(&mVorbisStream, &candidate, sizeof(candidate));
        mVorbisStreamStarted = true;
        mHasAudio = true;
        mVorbisHeaders = 1;
      }
      else
      {
        // Some other stream, or a second video or sound stream: not ours.
        ogg_stream_clear(&candidate);
      }
      // With both streams found the search can stop early. Begin pages of further streams are then
      // met by the loop below, where their serial numbers match neither stream and they are
      // ignored.
      if (mTheoraStreamStarted && mVorbisStreamStarted)
      {
        beginPages = false;
        break;
      }
    }
    // Read on only while begin pages are still expected. The end of the file merely ends the
    // search; the check below decides whether a video was found.
    if (beginPages && bufferData() == 0)
      beginPages = false;
  }
  if (!mTheoraStreamStarted)
  {
    Con::errorf("TheoraTexture::parseHeaders - No theora stream headers found.");
    return false;
  }

  // The remaining headers: two more of each stream.
  for (;;)
  {
    if (mTheoraHeaders >= 3 && (!mHasAudio || mVorbisHeaders >= 3))
      return true;
    ogg_packet packet;
    int got;
    // The count stops this loop at three headers even if more packets are queued: those are the
    // first pictures and must stay in the stream for nextPicture(). The sound loop below does the
    // same for readSamples().
    while (mTheoraHeaders < 3 && (got = ogg_stream_packetout(&mTheoraStream, &packet)) != 0)
    {
      // A gap is fatal here, unlike in nextPicture(), because the decoder cannot be set up with a
      // header missing.
      if (got < 0)
      {
        Con::errorf("TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream? (nothing "
                    "read?)");
        return false;
      }
      if (theora_decode_header(&mTheoraInfo, &mTheoraComment, &packet) < 0)
      {
        Con::errorf("TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream?  (failed "
                    "to decode)");
        return false;
      }
      ++mTheoraHeaders;
    }
    while (mHasAudio && mVorbisHeaders < 3 && (got = ogg_stream_packetout(&mVorbisStream, &packet)) != 0)
    {
      if (got < 0)
      {
        Con::errorf("Error parsing vorbis stream headers; corrupt stream? (nothing read?)");
        return false;
      }
      if (vorbis_synthesis_headerin(&mVorbisInfo, &mVorbisComment, &packet) < 0)
      {
        Con::errorf("Error parsing Vorbis stream headers; corrupt stream? (bad synthesis_headerin)");
        return false;
      }
      ++mVorbisHeaders;
    }
    if (mTheoraHeaders >= 3 && (!mHasAudio || mVorbisHeaders >= 3))
      continue;
    ogg_page page;
    int gotPage;
    // Negative results mean that bytes were skipped to reach a page boundary; repeat until there
    // is a page or more data is needed.
    while ((gotPage = ogg_sync_pageout(&mSync, &page)) < 0)
    {
    }
    if (gotPage > 0)
      queuePage(page);
    else if (bufferData() == 0)
    {
      Con::errorf("TheoraTexture::parseHeaders - End of file while searching for codec headers.");
      return false;
    }
  }
}

bool TheoraStreamReader::checkVideo(const char* fileName)
{
  const theora_info& info = mTheoraInfo;
  // convertYUV420() assumes chroma planes of half the width and half the height, so the other
  // layouts are refused before any decoding.
  if (info.pixelformat != OC_PF_420)
  {
    Con::errorf("TheoraTexture::setFile - '%s' is a %s video; only 4:2:0 videos are played.", fileName,
                pixelFormatName(info.pixelformat));
    return false;
  }
  if (info.width == 0 || info.height == 0 || info.width > MaxFrameSide || info.height > MaxFrameSide)
  {
    Con::errorf("TheoraTexture::setFile - '%s' has %ux%u frames; frames up to %ux%u are played.", fileName,
                U32(info.width), U32(info.height), U32(MaxFrameSide), U32(MaxFrameSide));
    return false;
  }
  // The sums are made in 64 bits because both terms come from the file: in 32 bits an offset of
  // 0xFFFFFFF0 plus a width of 32 would wrap to 16 and pass.
  if (info.frame_width == 0 || info.frame_height == 0 || U64(info.offset_x) + info.frame_width > info.width ||
      U64(info.offset_y) + info.frame_height > info.height)
  {
    Con::errorf("TheoraTexture::setFile - The picture of '%s' does not lie inside its frames.", fileName);
    return false;
  }
  if (info.fps_numerator == 0 || info.fps_denominator == 0)
  {
    Con::errorf("TheoraTexture::setFile - '%s' has no frame rate.", fileName);
    return false;
  }
  return true;
}

// ---- Pictures -----------------------------------------------------------------------------------------------------

bool TheoraStreamReader::nextPicture(F64& startTime, F64& endTime)
{
  if (!mOpen)
    return false;
  // Loops until a packet decodes, fetching pages whenever the stream has none complete. Only the
  // end of the file ends it without a picture.
  for (;;)
  {
    ogg_packet packet;
    const int got = ogg_stream_packetout(&mTheoraStream, &packet);
    if (got == 0)
    {
      if (!demandPage())
        return false;
      continue;
    }
    // A gap in the stream (got < 0) or a packet that does not decode is passed over; what follows may.
    if (got < 0 || theora_decode_packetin(&mTheoraState, &packet) != 0)
      continue;
    ++mPicturesDecoded;
    mHavePicture = true;
    // Picture n (counted from 0) is shown from n / fps until (n + 1) / fps; the decoder's granule time is that
    // end, not the start. While the decoder cannot tell the number, the pictures decoded so far count.
    const ogg_int64_t number = theora_granule_frame(&mTheoraState, mTheoraState.granulepos);
    // The counter was raised just above, so the fallback gives the first picture index 0. Packets
    // passed over are not in that count.
    const F64 index = number >= 0 ? F64(number) : F64(mPicturesDecoded - 1);
    const F64 numerator = F64(mTheoraInfo.fps_numerator), denominator = F64(mTheoraInfo.fps_denominator);
    // At 30000/1001 pictures per second, picture 30 starts at 30 * 1001 / 30000 = 1.001 s and ends
    // at about 1.034 s.
    startTime = index * denominator / numerator;
    endTime = (index + 1.0) * denominator / numerator;
    return true;
  }
}

bool TheoraStreamReader::convertPicture(GBitmap& bitmap)
{
  if (!mOpen || !mHavePicture)
    return false;
  // The bitmap's size is what convertYUV420() takes as the size of the region, so it has to equal
  // the visible picture exactly.
  if (bitmap.getWidth() != getPictureWidth() || bitmap.getHeight() != getPictureHeight())
    return false;
  yuv_buffer frame;
  std::memset(&frame, 0, sizeof(frame));
  if (theora_decode_YUVout(&mTheoraState, &frame) != 0)
    return false;
  return convertYUV420(frame, mTheoraInfo.offset_x, mTheoraInfo.offset_y, bitmap);
}

bool TheoraStreamReader::convertYUV420(const yuv_buffer& frame, U32 offsetX, U32 offsetY, GBitmap& bitmap)
{
  U8* out = bitmap.getWritableBits();
  const U32 width = bitmap.getWidth();
  const U32 height = bitmap.getHeight();
  if (bitmap.getFormat() != GBitmap::RGB || !out || width == 0 || height == 0)
    return false;
  if (!frame.y || !frame.u || !frame.v || frame.y_width <= 0 || frame.y_height <= 0 || frame.uv_width <= 0 ||
      frame.uv_height <= 0)
    return false;
  // A stride is negative for bottom-up planes, so its magnitude is compared; a row shorter than
  // the plane's width would make neighbouring rows overlap.
  if (std::abs(S64(frame.y_stride)) < frame.y_width || std::abs(S64(frame.uv_stride)) < frame.uv_width)
    return false;

  // The picture region in frame coordinates, [x0, x1) x [y0, y1), and the chroma samples it covers.
  const U64 x0 = offsetX, x1 = U64(offsetX) + width;
  const U64 y0 = offsetY, y1 = U64(offsetY) + height;
  if (x1 > U64(frame.y_width) || y1 > U64(frame.y_height))
    return false;
  // Rounds the region outwards to whole chroma samples. With offset 3 and width 4 the luma columns
  // are 3 to 6, giving cx0 = 1 and cx1 = (6 >> 1) + 1 = 4, so chroma columns 1 to 3 are read.
  const U64 cx0 = x0 >> 1, cx1 = ((x1 - 1) >> 1) + 1;
  const U64 cy0 = y0 >> 1, cy1 = ((y1 - 1) >> 1) + 1;
  if (cx1 > U64(frame.uv_width) || cy1 > U64(frame.uv_height))
    return false;

  // One chroma sample covers two columns and two rows of luma; at the edges of an odd region (or one at an
  // odd offset) only the part inside the region is written.
  const size_t outStride = size_t(width) * 3;
  for (U64 cy = cy0; cy < cy1; ++cy)
  {
    // The arithmetic is signed so that a negative stride steps back in memory from row 0.
    const U8* uRow = frame.u + ptrdiff_t(cy) * ptrdiff_t(frame.uv_stride);
    const U8* vRow = frame.v + ptrdiff_t(cy) * ptrdiff_t(frame.uv_stride);
    const U64 rowBegin = std::max(cy * 2, y0), rowEnd = std::min(cy * 2 + 2, y1);
    for (U64 cx = cx0; cx < cx1; ++cx)
    {
      const U8 u = uRow[cx], v = vRow[cx];
      // The chroma terms are worked out once for the up to four pixels that share the sample.
      const S32 red = kRedV[v];
      const S32 green = kGreenU[u] + kGreenV[v];
      const S32 blue = kBlueU[u];
      // For that region of columns 3 to 6, chroma column 1 covers only column 3, column 2 covers 4
      // and 5, and column 3 covers only 6.
      const U64 columnBegin = std::max(cx * 2, x0), columnEnd = std::min(cx * 2 + 2, x1);
      for (U64 y = rowBegin; y < rowEnd; ++y)
      {
        const U8* lumaRow = frame.y + ptrdiff_t(y) * ptrdiff_t(frame.y_stride);
        // Output positions count from the region's corner, not the frame's, with rows packed at
        // width * 3 bytes.
        U8* pixel = out + size_t(y - y0) * outStride + size_t(columnBegin - x0) * 3;
        for (U64 x = columnBegin; x < columnEnd; ++x)
        {
          const S32 luma = kLuma[lumaRow[x]];
          *pixel++ = clampColor(luma + red);
          *pixel++ = clampColor(luma - green);
          *pixel++ = clampColor(luma + blue);
        }
      }
    }
  }
  return true;
}

// ---- Sound --------------------------------------------------------------------------------------------------------

U32 TheoraStreamReader::readSamples(S16* samples, U32 maxFrames)
{
  if (!mOpen || !mVorbisDecoderStarted || !samples || maxFrames == 0)
    return 0;
  float** pcm = nullptr;
  int available;
  // Decodes packets until samples are available. One packet may yield none: Vorbis overlaps
  // neighbouring blocks, so the first only primes the decoder. A gap or a packet that fails to
  // decode is skipped.
  while ((available = vorbis_synthesis_pcmout(&mVorbisDsp, &pcm)) <= 0)
  {
    ogg_packet packet;
    const int got = ogg_stream_packetout(&mVorbisStream, &packet);
    if (got > 0)
    {
      if (vorbis_synthesis(&mVorbisBlock, &packet) == 0)
        vorbis_synthesis_blockin(&mVorbisDsp, &mVorbisBlock);
      continue;
    }
    if (got < 0)
      continue;
    if (!demandPage())
      return 0;
  }
  // `samples` needs room for maxFrames * channels values. Fewer frames than asked for is normal
  // and does not mean the end; only 0 does.
  const U32 frames = std::min(U32(available), maxFrames);
  const U32 channels = U32(mVorbisInfo.channels);
  for (U32 i = 0; i < frames; ++i)
    for (U32 c = 0; c < channels; ++c)
      *samples++ = toSample(pcm[c][i]);
  // Tells the decoder how many frames were used. With 1024 available and 1000 taken, the remaining
  // 24 come first in the next call.
  vorbis_synthesis_read(&mVorbisDsp, int(frames));
  return frames;
}
