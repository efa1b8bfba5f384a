// Shared pieces of the sound tests: sound files made on the spot (WAV by hand, Ogg Vorbis through libvorbisenc),
// and a fixture that runs the sound layer on OpenAL's in-memory loopback device, so that what would be heard can
// be rendered and measured without a sound card or a wall clock.
#pragma once

#include "../console/simTestSupport.h"
#include "../platform/tempDir.h"

#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "audio/openALFunctionTable.h"
#include "core/resManager.h"
#include "platform/platformLibrary.h"
#include "platform/timeManager.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace AudioTest {

// ---- WAV files, byte by byte -----------------------------------------------------------------------------------

inline void put16(std::string& out, U32 v)
{
  out.push_back(char(v & 0xFF));
  out.push_back(char((v >> 8) & 0xFF));
}
inline void put32(std::string& out, U32 v)
{
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

/// One chunk: tag, size, body and the pad byte of an odd size. `statedSize` overrides the size written.
inline std::string chunk(const char* tag, const std::string& body, S64 statedSize = -1)
{
  std::string out(tag, 4);
  put32(out, statedSize >= 0 ? U32(statedSize) : U32(body.size()));
  out += body;
  if (body.size() & 1)
    out.push_back(0);
  return out;
}

/// The body of a "fmt " chunk; `extra` bytes follow the 16 standard ones.
inline std::string fmtBody(U32 channels, U32 rate, U32 bits, U32 formatTag = 1, U32 extra = 0)
{
  std::string out;
  put16(out, formatTag);
  put16(out, channels);
  put32(out, rate);
  put32(out, rate * channels * bits / 8);
  put16(out, channels * bits / 8);
  put16(out, bits);
  out.append(extra, '\0');
  return out;
}

/// A RIFF WAVE file holding the given chunks.
inline std::string riff(const std::string& chunks)
{
  std::string out("RIFF");
  put32(out, U32(chunks.size() + 4));
  return out + "WAVE" + chunks;
}

/// 16-bit samples as little-endian bytes.
inline std::string pcm16(const std::vector<S16>& samples)
{
  std::string out;
  for (S16 s : samples)
    put16(out, U16(s));
  return out;
}

/// A plain 16-bit WAV of the samples (interleaved when stereo).
inline std::string wav16(const std::vector<S16>& samples, U32 channels = 1, U32 rate = 22050)
{
  return riff(chunk("fmt ", fmtBody(channels, rate, 16)) + chunk("data", pcm16(samples)));
}

/// n samples of a constant value.
inline std::vector<S16> constant(U32 n, S16 value)
{
  return std::vector<S16>(n, value);
}

/// n samples of a sine of the given frequency and amplitude (0 to 1).
inline std::vector<S16> sine(U32 n, F64 frequency, F64 amplitude, U32 rate = 22050)
{
  std::vector<S16> out(n);
  for (U32 i = 0; i < n; ++i)
    out[i] = S16(std::lround(32767.0 * amplitude * std::sin(2.0 * M_PI * frequency * i / rate)));
  return out;
}

// ---- Ogg Vorbis files ------------------------------------------------------------------------------------------

/// Encodes interleaved samples (-1 to 1) as an Ogg Vorbis file.
std::string encodeVorbis(const std::vector<F32>& interleaved, U32 channels, U32 rate, F32 quality = 0.6f);

inline std::vector<F32> sineF(U32 frames, U32 channels, F64 frequency, F64 amplitude, U32 rate = 22050)
{
  std::vector<F32> out(size_t(frames) * channels);
  for (U32 i = 0; i < frames; ++i)
    for (U32 c = 0; c < channels; ++c)
      out[size_t(i) * channels + c] = F32(amplitude * std::sin(2.0 * M_PI * frequency * i / rate));
  return out;
}

// ---- Measuring rendered sound ----------------------------------------------------------------------------------

inline F64 rms(const std::vector<F32>& samples, size_t from = 0, size_t to = size_t(-1))
{
  if (to > samples.size())
    to = samples.size();
  if (from >= to)
    return 0.0;
  F64 sum = 0.0;
  for (size_t i = from; i < to; ++i)
    sum += F64(samples[i]) * samples[i];
  return std::sqrt(sum / F64(to - from));
}

inline F64 peak(const std::vector<F32>& samples)
{
  F64 best = 0.0;
  for (F32 s : samples)
    best = std::max(best, F64(std::fabs(s)));
  return best;
}

// ---- The fixture -----------------------------------------------------------------------------------------------

/// A console and object system, a resource manager over a private directory (also the current directory),
/// the real-time clock in the test's hand, and the sound layer on a loopback device rendering mono float
/// samples at `rate()` Hz. A test may ask for a device that grants fewer AL sources with setMaxSources before
/// calling startAudio.
class AudioDeviceTest : public SimTest
{
protected:
  void SetUp() override;
  void TearDown() override;

  /// Starts the sound layer on the loopback device; false when OpenAL or its loopback is missing.
  bool startAudio();
  /// Writes a file below the private directory and tells the resource manager about it.
  void addFile(const std::string& name, const std::string& bytes);
  /// Renders frames of the mix into memory (mono).
  std::vector<F32> render(U32 frames);
  /// Moves the layer's real-time clock on.
  void advanceClock(U32 ms);
  /// Runs the update pass after moving the clock on by ms.
  void update(U32 ms = 125)
  {
    advanceClock(ms);
    alxUpdate();
  }

  TempDir dir;
  std::string oldDirectory;

public:
  static U32 rate() { return 22050; }
  static void setMaxSources(S32 count) { sMaxSources = count; }

  static U64 sClockMicroseconds;
  static S32 sMaxSources;
  static ALCdevice* sDevice;
};

} // namespace AudioTest

/// Starts the sound layer on the loopback device, failing the test when OpenAL cannot render into memory.
#define START_AUDIO() ASSERT_TRUE(startAudio()) << "OpenAL's loopback device is needed"
