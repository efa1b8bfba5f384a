// Shared pieces of the video tests: Ogg Theora files made on the spot with libtheoraenc (and a Vorbis sound
// track through libvorbisenc), whose pictures carry their frame number, and the reading of that number back
// from a converted frame.
#pragma once

#include "core/theoraPlayer.h"
#include "dgl/gBitmap.h"
#include "platform/timeManager.h"
#include "platform/types.h"

#include <theora/codec.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace TheoraTest {

/// What a generated video looks like.
struct VideoSpec
{
  /// The picture, and where it lies in the coded frame (whose sides are the next multiples of 16).
  U32 width = 64, height = 16;
  U32 offsetX = 0, offsetY = 0;
  U32 fpsNumerator = 20, fpsDenominator = 1;
  U32 frames = 8;
  th_pixel_fmt format = TH_PF_420;
  /// Luma of picture pixel (x, y) in a frame; by default the frame number in stripes (stripeLuma).
  std::function<U8(U32 frame, U32 x, U32 y)> luma;
  /// Both chroma planes hold this value.
  U8 chroma = 128;
  /// A sound track of interleaved samples in -1..1; none when channels is 0.
  U32 channels = 0;
  U32 rate = 22050;
  std::vector<F32> sound;
};

/// Encodes the video as an Ogg file (the video's header pages first, then the sound's, then the data pages of
/// both in time order). Empty when the encoder refuses the description.
std::string encodeVideo(const VideoSpec& spec);

/// The frame number in eight 8-pixel stripes across the picture: stripe s shows bit 7 - s of frame + 1, as
/// luma 235 for 1 and 16 for 0 (pixels right of the stripes are 16). A picture needs 64 columns for it.
U8 stripeLuma(U32 frame, U32 x);
/// The frame number read back from a converted picture of stripes; -1 for a picture that shows none (all dark).
S32 frameNumberOf(const GBitmap& bitmap);

/// A real-time clock that moves only when the test moves it, readable from any thread.
struct TestClock
{
  static inline std::atomic<U64> microseconds{0};
  static U64 read() { return microseconds.load(); }
  /// Installs the clock, well past its start.
  static void install()
  {
    microseconds.store(10'000'000);
    Platform::setMicrosecondClock(&read);
  }
  static void advance(U32 ms) { microseconds.fetch_add(U64(ms) * 1000u); }
  static void remove() { Platform::setMicrosecondClock(nullptr); }
};

/// Polls the condition until it holds or a generous real-time limit has passed; whether it held.
template <class Condition>
bool eventually(Condition condition, U32 limitMs = 60000)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!condition())
  {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

} // namespace TheoraTest

/// What the tests read of a playing video, under the video's own frame lock.
struct TheoraTextureTestAccess
{
  /// The frame number the front frame shows; -1 for none.
  static S32 frontFrame(TheoraTexture& video)
  {
    MutexGuard guard(video.mFrameMutex);
    return video.mFront->bitmap ? TheoraTest::frameNumberOf(*video.mFront->bitmap) : -1;
  }
  /// A copy of the front frame's bitmap.
  static void copyFront(TheoraTexture& video, GBitmap& copy)
  {
    MutexGuard guard(video.mFrameMutex);
    const GBitmap* front = video.mFront->bitmap;
    if (!front || !copy.allocateBitmap(front->getWidth(), front->getHeight(), false, GBitmap::RGB))
      return;
    std::memcpy(copy.getWritableBits(), front->getBits(), front->getSurfaceSize(0));
  }
};
