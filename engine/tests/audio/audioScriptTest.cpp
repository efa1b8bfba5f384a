// The Audio console functions as scripts see them: the engine runs scripts/audioFunctions.cs headless, beside
// sound files made here, through the same runner as the other script tests.
#include "audioTestSupport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace AudioTest;

namespace {

std::string readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace

TEST(AudioScript, ConsoleFunctions)
{
  const std::string tests = std::string(VORANT_TEST_DATA_DIR) + "/..";
  TempDir project;
  project.writeFile("main.cs", readFile(tests + "/audio/scripts/audioFunctions.cs"));
  project.writeFile("beep.wav", wav16(sine(22050, 440, 0.5), 1, 22050));
  project.writeFile("music.ogg", encodeVorbis(sineF(44100, 2, 441, 0.4), 2, 22050));
  project.writeFile("tune.ogg", encodeVorbis(sineF(44100, 1, 441, 0.4), 1, 22050));
  project.writeFile("broken.wav", riff(chunk("fmt ", fmtBody(6, 22050, 16)) + chunk("data", std::string(1200, '\0'))));

  const std::string command = tests + "/../../tools/run-script-test.sh " + VORANT_BINARY + " " + project.path() + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof(buffer), pipe))
    out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << out;
}
