// The seed files of the sound loaders' fuzz targets (engine/fuzz/corpus/wav and corpus/vorbis): every checked-in
// seed must decode. The seeds are made by this file: run the disabled test below with
//   vorant_tests --gtest_also_run_disabled_tests --gtest_filter='SoundFuzzSeeds.DISABLED_Write'
// to write them anew into the source tree.
#include "audioTestSupport.h"

#include "../console/consoleTestSupport.h"
#include "core/memStream.h"

#include <filesystem>
#include <fstream>
#include <map>

using namespace AudioTest;

namespace {

// Climbs from the test data directory to the corpus in the source tree, so the writer below
// changes the checked-in files themselves.
const std::string kCorpus = std::string(VORANT_TEST_DATA_DIR) + "/../../fuzz/corpus";

// Maps folder to file name to file bytes. The check and the writer both use it, so their paths
// cannot drift apart.
std::map<std::string, std::map<std::string, std::string>> makeSeeds()
{
  std::vector<S16> samples(200);
  for (U32 i = 0; i < samples.size(); ++i)
    samples[i] = S16(std::lround(8000.0 * std::sin(i * 0.3)));
  std::string eightBit;
  // 8-bit WAV samples are unsigned with silence at 128: 0 becomes 128, 8000 becomes 31 + 128 =
  // 159, and -8000 becomes -32 + 128 = 96.
  for (S16 s : samples)
    eightBit.push_back(char((s >> 8) + 128));
  std::vector<F32> tone(800);
  for (U32 i = 0; i < tone.size(); ++i)
    tone[i] = 0.3f * std::sin(F32(i) * 0.2f);
  return {
    {"wav",
     {{"mono16.wav", wav16(samples, 1, 8000)},
      {"stereo16.wav", wav16(samples, 2, 8000)},
      {"mono8.wav", riff(chunk("fmt ", fmtBody(1, 8000, 8)) + chunk("data", eightBit))},
      {"list-and-long-fmt.wav", riff(chunk("fmt ", fmtBody(1, 8000, 16, 1, 2)) + chunk("LIST", "INFOabc") +
                                     chunk("data", pcm16(samples)))}}},
    {"vorbis", {{"mono.ogg", encodeVorbis(tone, 1, 8000, 0.0f)}, {"stereo.ogg", encodeVorbis(tone, 2, 8000, 0.0f)}}},
  };
}

// Any format other than "wav" is decoded as Vorbis. The by-value copy keeps the bytes alive while
// the stream reads them.
bool decodes(const std::string& format, std::string bytes)
{
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  DecodedSound sound;
  const bool ok = format == "wav" ? SoundFile::decodeWav(stream, "seed", sound)
                                  : SoundFile::decodeVorbis(stream, "seed", sound);
  // Runs after a failed decode too; free accepts null.
  std::free(sound.data);
  // A decode that succeeds but yields no data counts as a failure.
  return ok && sound.size > 0;
}

} // namespace

TEST(SoundFuzzSeeds, EverySeedDecodes)
{
  ConsoleTest::ensureConsole();
  Con::setStdoutEcho(false);
  for (const auto& [format, files] : makeSeeds())
  {
    SCOPED_TRACE(format);
    for (const auto& [name, bytes] : files)
    {
      // Fresh and stored bytes are each decoded but never compared, so an encoder that produces
      // different bytes does not fail the test.
      EXPECT_TRUE(decodes(format, bytes)) << name;
      std::ifstream in(kCorpus + "/" + format + "/" + name, std::ios::binary);
      ASSERT_TRUE(in.good()) << "missing seed " << format << "/" << name;
      // The extra parentheses keep this from being parsed as a function declaration.
      const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_TRUE(decodes(format, stored)) << name;
    }
  }
}

// Overwrites files of the same name; seeds dropped from makeSeeds stay on disk.
TEST(SoundFuzzSeeds, DISABLED_Write)
{
  ConsoleTest::ensureConsole();
  for (const auto& [format, files] : makeSeeds())
  {
    std::filesystem::create_directories(kCorpus + "/" + format);
    for (const auto& [name, bytes] : files)
      std::ofstream(kCorpus + "/" + format + "/" + name, std::ios::binary) << bytes;
  }
}
