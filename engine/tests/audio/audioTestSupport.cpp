/*
 * Encodes test sounds and runs the sound layer on a device that produces samples only when asked.
 * A static object writes the OpenAL configuration before main; SetUp then prepares files and
 * clock, and startAudio installs openLoopback, which OpenALInit uses to get its device. The opener
 * and the clock are plain functions, so they share state with the fixture through its static
 * fields, which TearDown resets. Sound advances through render and the clock through advanceClock,
 * each independent of the other.
 */
#include "audioTestSupport.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace AudioTest {

namespace {

// openal-soft's loopback extension, reached by name in the loaded library.
constexpr ALCint ALC_FORMAT_CHANNELS_SOFT = 0x1990;
constexpr ALCint ALC_FORMAT_TYPE_SOFT = 0x1991;
constexpr ALCint ALC_MONO_SOFT = 0x1500;
constexpr ALCint ALC_FLOAT_SOFT = 0x1406;
// The symbols are looked up untyped and cast to these types, so the signatures must match the
// library's exactly.
typedef ALCdevice* (*LoopbackOpen)(const ALCchar*);
typedef void (*RenderSamples)(ALCdevice*, ALCvoid*, ALCsizei);

/// The test configuration of openal-soft: nothing between the mix and the measurement (no limiter, no HRTF),
/// read when the library is first loaded, so it is put in place before main.
struct OpenALTestConfiguration
{
  std::string path;
  OpenALTestConfiguration()
  {
    char pattern[] = "/tmp/vorant-alsoft-XXXXXX";
    // mkstemp replaces the X's in pattern with a unique name and creates the file, so parallel
    // test runs do not share one.
    const int fd = mkstemp(pattern);
    if (fd < 0)
      return;
    path = pattern;
    const char text[] = "[general]\n"
                        "hrtf = false\n"
                        "output-limiter = false\n"
                        "dither = false\n"
                        "stereo-mode = speakers\n"
                        "resampler = point\n";
    const ssize_t written = write(fd, text, sizeof(text) - 1);
    close(fd);
    // The variable is set only when the whole text was written, so the library is never pointed at
    // half a configuration.
    if (written == ssize_t(sizeof(text) - 1))
      setenv("ALSOFT_CONF", path.c_str(), 1);
  }
  ~OpenALTestConfiguration()
  {
    if (!path.empty())
      std::remove(path.c_str());
  }
};
OpenALTestConfiguration sConfiguration;

U64 testClock()
{
  return AudioDeviceTest::sClockMicroseconds;
}

// A device that grants only so many sources: source generation beyond the limit fails with an AL error, as a
// sound card with few voices answers.
decltype(gOpenAL.alGenSources) sRealGenSources = nullptr;
decltype(gOpenAL.alGetError) sRealGetError = nullptr;
bool sRefused = false;

// The limit is compared with the size of one request. With a limit of 8, a request for 16 fails
// whole and writes no names, while a request for 8 goes to the library.
void limitedGenSources(ALsizei n, ALuint* names)
{
  if (n > AudioDeviceTest::sMaxSources)
  {
    sRefused = true;
    return;
  }
  sRealGenSources(n, names);
}

ALenum limitedGetError()
{
  // The real error is fetched first so that it is cleared as well. A refusal is then reported once
  // and forgotten, as AL does with its own errors.
  const ALenum error = sRealGetError();
  if (sRefused)
  {
    sRefused = false;
    return AL_INVALID_VALUE;
  }
  return error;
}

ALCdevice* openLoopback(const ALCint** attributes)
{
  // The real entry points are saved before they are replaced, so the function table must already
  // be loaded when this runs.
  if (AudioDeviceTest::sMaxSources > 0)
  {
    sRealGenSources = gOpenAL.alGenSources;
    sRealGetError = gOpenAL.alGetError;
    gOpenAL.alGenSources = &limitedGenSources;
    gOpenAL.alGetError = &limitedGetError;
  }
  auto open = reinterpret_cast<LoopbackOpen>(Platform::findLibrarySymbol(gOpenAL.module, "alcLoopbackOpenDeviceSOFT"));
  // The list is static because the caller reads it through the pointer after this function has
  // returned.
  static ALCint list[16];
  U32 n = 0;
  list[n++] = ALC_FORMAT_CHANNELS_SOFT;
  list[n++] = ALC_MONO_SOFT;
  list[n++] = ALC_FORMAT_TYPE_SOFT;
  list[n++] = ALC_FLOAT_SOFT;
  list[n++] = ALC_FREQUENCY;
  list[n++] = ALCint(AudioDeviceTest::rate());
  list[n++] = 0;
  *attributes = list;
  AudioDeviceTest::sDevice = open ? open(nullptr) : nullptr;
  return AudioDeviceTest::sDevice;
}

} // namespace

U64 AudioDeviceTest::sClockMicroseconds = 0;
// Zero means no limit, and the AL entry points then stay as they are.
S32 AudioDeviceTest::sMaxSources = 0;
ALCdevice* AudioDeviceTest::sDevice = nullptr;

// Returns an empty string when libvorbis rejects the channels, rate or quality. The channel count
// must not be zero, since the frame count is divided by it.
std::string encodeVorbis(const std::vector<F32>& interleaved, U32 channels, U32 rate, F32 quality)
{
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, long(channels), long(rate), quality) != 0)
  {
    vorbis_info_clear(&info);
    return std::string();
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 12345);

  std::string out;
  auto writePage = [&out](const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
  };

  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  // Flushing forces the three headers out now, so that audio data begins on a new page, as Ogg
  // Vorbis requires.
  while (ogg_stream_flush(&stream, &page))
    writePage(page);

  const size_t frames = interleaved.size() / channels;
  size_t done = 0;
  bool eos = false;
  while (!eos)
  {
    // 10000 frames go in as nine chunks of 1024 and one of 784. The next chunk is empty, and
    // writing 0 frames tells the encoder that the input has ended.
    const size_t chunkFrames = std::min<size_t>(1024, frames - done);
    if (chunkFrames == 0)
      vorbis_analysis_wrote(&dsp, 0);
    else
    {
      float** buffer = vorbis_analysis_buffer(&dsp, int(chunkFrames));
      for (size_t i = 0; i < chunkFrames; ++i)
        for (U32 c = 0; c < channels; ++c)
          buffer[c][i] = interleaved[(done + i) * channels + c];
      vorbis_analysis_wrote(&dsp, int(chunkFrames));
      done += chunkFrames;
    }
    // The encoder works in blocks of its own size, so one chunk may complete none or several. The
    // outer loop ends only when the page marked as end of stream has been written.
    while (vorbis_analysis_blockout(&dsp, &block) == 1)
    {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet))
      {
        ogg_stream_packetin(&stream, &packet);
        while (!eos && ogg_stream_pageout(&stream, &page))
        {
          writePage(page);
          if (ogg_page_eos(&page))
            eos = true;
        }
      }
    }
  }
  // The encoder state refers to info, so info is cleared last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

void AudioDeviceTest::SetUp()
{
  SimTest::SetUp();
  oldDirectory = Platform::getCurrentDirectory();
  Platform::setCurrentDirectory(dir.path().c_str());
  ResManager::create();
  ResManager::get()->addPath(dir.path().c_str());
  AudioBuffer::registerExtensions();
  // Well past the start, so that "more than 499 ms since a cull at time 0" holds from the first pass.
  sClockMicroseconds = 10'000'000;
  Platform::setMicrosecondClock(&testClock);
}

void AudioDeviceTest::TearDown()
{
  // The sound layer goes down first, while the resource manager, the private directory and the
  // test clock it may use are still there.
  OpenALShutdown();
  alxSetDeviceOpener(nullptr);
  sMaxSources = 0;
  sDevice = nullptr;
  SimTest::TearDown();
  ResManager::destroy();
  Platform::setCurrentDirectory(oldDirectory.c_str());
  Platform::setMicrosecondClock(nullptr);
}

bool AudioDeviceTest::startAudio()
{
  alxSetDeviceOpener(&openLoopback);
  // Checking sDevice makes sure that the layer runs on the loopback device and not on another one.
  return OpenALInit() && sDevice != nullptr;
}

void AudioDeviceTest::addFile(const std::string& name, const std::string& bytes)
{
  dir.writeFile(name, bytes);
  // The path is added again because the file was written after SetUp added it.
  ResManager::get()->addPath(dir.path().c_str());
}

std::vector<F32> AudioDeviceTest::render(U32 frames)
{
  // The buffer starts as zeros, one float per mono frame, so without a device or the render
  // function the result is silence.
  std::vector<F32> out(frames);
  auto renderSamples =
    reinterpret_cast<RenderSamples>(Platform::findLibrarySymbol(gOpenAL.module, "alcRenderSamplesSOFT"));
  if (renderSamples && sDevice && frames)
    renderSamples(sDevice, out.data(), ALCsizei(frames));
  return out;
}

void AudioDeviceTest::advanceClock(U32 ms)
{
  // The clock counts microseconds, so 125 ms adds 125000. Widening before the multiplication keeps
  // large steps from overflowing 32 bits.
  sClockMicroseconds += U64(ms) * 1000u;
}

} // namespace AudioTest
