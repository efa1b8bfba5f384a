/*
 * Builds Ogg Theora files in memory for the video tests and reads frame numbers back out of
 * decoded pictures. Encoding runs in a fixed order: header packets, then the frames, then a flush,
 * with libogg cutting each step's packets into pages. Pages are kept as byte copies with an end
 * time, so that the sound track, encoded separately and split back into pages, can be merged with
 * the video by time. The default picture carries its frame number as bright and dark stripes, and
 * the reading side samples those same stripes.
 */
#include "theoraTestSupport.h"

#include "../audio/audioTestSupport.h"

#include "dgl/gBitmap.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>

namespace TheoraTest {

namespace {

// One Ogg page as an owned byte copy, with its end time in seconds as the key for the later merge.
struct Page
{
  F64 time;
  std::string bytes;
};

// An ogg_page only points into libogg's buffers, which later calls reuse, so header and body are
// joined into a string at once.
std::string pageBytes(const ogg_page& page)
{
  std::string out(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
  return out;
}

/// The pages of a whole Ogg file, in order, with the time each one ends at (granule position / rate).
std::vector<Page> splitPages(const std::string& file, U32 rate)
{
  std::vector<Page> pages;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  // The whole file goes in as one write, so the loop below can take out page after page without
  // feeding more data.
  char* buffer = ogg_sync_buffer(&sync, long(file.size()));
  std::copy(file.begin(), file.end(), buffer);
  ogg_sync_wrote(&sync, long(file.size()));
  ogg_page page;
  F64 last = 0.0;
  while (ogg_sync_pageout(&sync, &page) > 0)
  {
    // The granule position is -1 when no packet ends on the page and 0 on header pages; both keep
    // the previous time. At rate 22050, granule 11025 gives 0.5 seconds.
    const ogg_int64_t granule = ogg_page_granulepos(&page);
    if (granule > 0)
      last = F64(granule) / F64(rate);
    pages.push_back({last, pageBytes(page)});
  }
  ogg_sync_clear(&sync);
  return pages;
}

} // namespace

// Writes frame + 1 in binary, highest bit leftmost. Frame 4 gives 5, binary 00000101, so stripes 5
// and 7 are bright. The added 1 keeps frame 0 distinct from a black picture.
U8 stripeLuma(U32 frame, U32 x)
{
  const U32 stripe = x / 8;
  if (stripe >= 8)
    return 16;
  return ((frame + 1) >> (7 - stripe)) & 1 ? 235 : 16;
}

// Samples the centre column of each stripe (4, 12, up to 60) on the middle row, away from edges
// blurred by compression. Bits 00000101 give 5, hence frame 4. Eight bits tell frames 0 to 254
// apart; frame 255 would read as all dark.
S32 frameNumberOf(const GBitmap& bitmap)
{
  if (bitmap.getWidth() < 64 || bitmap.getHeight() == 0)
    return -1;
  U32 value = 0;
  for (U32 stripe = 0; stripe < 8; ++stripe)
  {
    const U8* pixel = bitmap.getAddress(S32(stripe * 8 + 4), S32(bitmap.getHeight() / 2));
    value = (value << 1) | (pixel[0] > 127 ? 1u : 0u);
  }
  return S32(value) - 1;
}

std::string encodeVideo(const VideoSpec& spec)
{
  th_info info;
  th_info_init(&info);
  // Rounds up to a multiple of 16, as Theora codes whole macroblocks: 64 stays 64, while 65
  // becomes 80.
  info.frame_width = (spec.offsetX + spec.width + 15) & ~15u;
  info.frame_height = (spec.offsetY + spec.height + 15) & ~15u;
  info.pic_width = spec.width;
  info.pic_height = spec.height;
  info.pic_x = spec.offsetX;
  info.pic_y = spec.offsetY;
  info.fps_numerator = spec.fpsNumerator;
  info.fps_denominator = spec.fpsDenominator;
  info.aspect_numerator = 1;
  info.aspect_denominator = 1;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = spec.format;
  // With no target bitrate the encoder works by quality, and 63 is the top of its scale, which
  // keeps the stripes well clear of the threshold.
  info.target_bitrate = 0;
  info.quality = 63;
  th_enc_ctx* encoder = th_encode_alloc(&info);
  if (!encoder)
  {
    th_info_clear(&info);
    return std::string();
  }

  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x7e0);
  std::vector<Page> video;
  th_comment comment;
  th_comment_init(&comment);
  ogg_packet packet;
  ogg_page page;
  // The first header alone on the first page, the others together on the next.
  bool first = true;
  // The encoder must hand out all its header packets before it takes the first frame.
  while (th_encode_flushheader(encoder, &comment, &packet) > 0)
  {
    ogg_stream_packetin(&stream, &packet);
    if (first)
      while (ogg_stream_flush(&stream, &page))
        video.push_back({0.0, pageBytes(page)});
    first = false;
  }
  while (ogg_stream_flush(&stream, &page))
    video.push_back({0.0, pageBytes(page)});
  // Pages up to this index are headers; the merge at the end relies on this split.
  const size_t videoHeaderPages = video.size();

  // Planes of the whole coded frame; outside the picture they repeat its nearest pixel.
  const U32 chromaWidth = spec.format == TH_PF_444 ? info.frame_width : info.frame_width / 2;
  // 4:2:0 halves both chroma sides, 4:2:2 only the width, 4:4:4 neither. A 64x16 frame in 4:2:0
  // has 32x8 chroma planes.
  const U32 chromaHeight = spec.format == TH_PF_420 ? info.frame_height / 2 : info.frame_height;
  std::vector<U8> luma(size_t(info.frame_width) * info.frame_height);
  std::vector<U8> chroma(size_t(chromaWidth) * chromaHeight, spec.chroma);
  F64 lastTime = 0.0;
  for (U32 frame = 0; frame < spec.frames; ++frame)
  {
    for (U32 y = 0; y < info.frame_height; ++y)
      for (U32 x = 0; x < info.frame_width; ++x)
      {
        // Clamps to the picture. With offset 8 and width 48, column 3 maps to 0 and column 60 to
        // 47. Testing x against the offset first avoids unsigned wraparound.
        const U32 px = std::min(x < spec.offsetX ? 0 : x - spec.offsetX, spec.width - 1);
        const U32 py = std::min(y < spec.offsetY ? 0 : y - spec.offsetY, spec.height - 1);
        luma[size_t(y) * info.frame_width + x] = spec.luma ? spec.luma(frame, px, py) : stripeLuma(frame, px);
      }
    th_ycbcr_buffer planes;
    planes[0] = {int(info.frame_width), int(info.frame_height), int(info.frame_width), luma.data()};
    planes[1] = {int(chromaWidth), int(chromaHeight), int(chromaWidth), chroma.data()};
    planes[2] = planes[1];
    th_encode_ycbcr_in(encoder, planes);
    const bool last = frame + 1 == spec.frames;
    // Drains the packets of this frame before the next goes in; the flag on the last frame marks
    // the end of the stream.
    while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0)
    {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page))
      {
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        if (granule >= 0)
          lastTime = th_granule_time(encoder, granule);
        video.push_back({lastTime, pageBytes(page)});
      }
    }
  }
  // Forces out the packets still waiting for a full page; without this the end of the video would
  // be lost.
  while (ogg_stream_flush(&stream, &page))
  {
    const ogg_int64_t granule = ogg_page_granulepos(&page);
    if (granule >= 0)
      lastTime = th_granule_time(encoder, granule);
    video.push_back({lastTime, pageBytes(page)});
  }
  ogg_stream_clear(&stream);
  th_comment_clear(&comment);
  th_encode_free(encoder);
  th_info_clear(&info);

  std::vector<Page> sound;
  size_t soundHeaderPages = 0;
  if (spec.channels)
  {
    sound = splitPages(AudioTest::encodeVorbis(spec.sound, spec.channels, spec.rate, 0.4f), spec.rate);
    soundHeaderPages = std::min<size_t>(2, sound.size());
  }

  // Every stream's first page, then the other header pages, then the data pages by time.
  std::string out = video[0].bytes;
  if (soundHeaderPages)
    out += sound[0].bytes;
  for (size_t i = 1; i < videoHeaderPages; ++i)
    out += video[i].bytes;
  for (size_t i = 1; i < soundHeaderPages; ++i)
    out += sound[i].bytes;
  // Merges two lists already in time order; on equal times the video page goes first.
  size_t v = videoHeaderPages, s = soundHeaderPages;
  while (v < video.size() || s < sound.size())
  {
    if (s >= sound.size() || (v < video.size() && video[v].time <= sound[s].time))
      out += video[v++].bytes;
    else
      out += sound[s++].bytes;
  }
  return out;
}

} // namespace TheoraTest
