// The demo game, played back from its recorded journal: tools/run-demo.sh without a display does the same. The
// journal (games/demo/journal/demo.jrn) holds a short session of keys, mouse clicks, a save and a load, recorded by
// games/demo/tools/record-journal.sh; played back for the same number of scene ticks it must end on the checked-in
// reference picture. When the game changes, record the journal again and draw the reference anew:
//     games/demo/tools/record-journal.sh build/debug/vorant
//     VORANT_DEMO_REFERENCE_OUT=engine/tests/demo/reference.png build/debug/vorant_tests --gtest_filter='DemoGame.*'
#include "../platform/glTestSupport.h"
#include "../platform/tempDir.h"
#include "../VSX/vsxScriptRun.h"
#include "core/fileStream.h"
#include "dgl/gBitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readText(const std::string& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool readPNG(const std::string& path, GBitmap& bitmap)
{
  FileStream stream;
  return stream.open(path.c_str(), FileStream::Read) && bitmap.readPNG(stream);
}

std::string run(const std::string& command, int& status)
{
  std::string output;
  status = -1;
  if (FILE* pipe = popen(command.c_str(), "r"))
  {
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
      output += line;
    status = pclose(pipe);
  }
  return output;
}

} // namespace

// Software GL may round a few edge pixels of text or of a scaled picture differently on another machine: a pixel
// matches when every channel is within 8 of the reference, and at most 200 pixels (0.04 % of the frame) may miss.
// A ball that ends a single pixel away from where the recording left it changes far more than that.
TEST(DemoGame, TheRecordedJournalPlaysBackToTheReferencePicture)
{
  const std::string demo = vsxScriptRun::sourceRoot() + "/games/demo";
  const std::string ticks = readText(demo + "/journal/ticks");
  ASSERT_FALSE(ticks.empty());
  TempDir work;
  // Under the sanitizers, no leak check (see the window tests): the GL driver is loaded, unloaded and loaded again.
  const std::string command = "cp -R " + demo + "/. " + work.path() + " && rm -rf " + (work / "shots") +
                               " && XDG_DATA_HOME=" + (work / ".userdata") +
                               " VORANT_HEADLESS=1 ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " + VORANT_BINARY +
                               " -project " + work.path() + " -play journal/demo.jrn -ticks " +
                               ticks.substr(0, ticks.find_first_of("\r\n")) + " -shot shots/last.png </dev/null 2>&1";
  int status = 0;
  const std::string output = run(command, status);
  if (output.find("no window could be opened") != std::string::npos)
    GLTEST_NEED("the demo could not open its window: " + output);
  EXPECT_EQ(status, 0) << output;
  // The recorded session's keys and clicks arrive: it saves the game, sends the critter somewhere and loads; balls
  // roll into the goal ring (a trigger area) on the way.
  for (const char* line : {"Demo: playing the journal journal/demo.jrn", "Demo: the garden holds 8 objects, 4 of them balls, and 74 wall tiles",
                           "Demo: Goal!", "Demo: Saved at tick", "Demo: the critter runs to", "Demo: Loaded",
                           "Demo: the last frame is in shots/last.png"})
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  EXPECT_EQ(output.find("Journal:"), std::string::npos) << output;
  EXPECT_EQ(output.find("failed onWake"), std::string::npos) << output;

  GBitmap frame;
  ASSERT_TRUE(readPNG(work / "shots/last.png", frame)) << output;
  ASSERT_EQ(frame.getWidth(), 800u);
  ASSERT_EQ(frame.getHeight(), 600u);
  if (const char* out = std::getenv("VORANT_DEMO_REFERENCE_OUT"); out && *out)
  {
    FileStream stream;
    ASSERT_TRUE(stream.open(out, FileStream::Write));
    ASSERT_TRUE(frame.writePNG(stream, true));
    GTEST_SKIP() << "reference picture written to " << out;
  }
  GBitmap reference;
  ASSERT_TRUE(readPNG(vsxScriptRun::sourceRoot() + "/engine/tests/demo/reference.png", reference));
  ASSERT_EQ(reference.getWidth(), frame.getWidth());
  ASSERT_EQ(reference.getHeight(), frame.getHeight());
  U32 missed = 0, firstX = 0, firstY = 0;
  for (U32 y = 0; y < frame.getHeight(); ++y)
    for (U32 x = 0; x < frame.getWidth(); ++x)
    {
      const U8* a = frame.getAddress(S32(x), S32(y));
      const U8* b = reference.getAddress(S32(x), S32(y));
      bool near = true;
      for (U32 c = 0; c < 3; ++c)
        near = near && std::abs(int(a[c]) - int(b[c])) <= 8;
      if (!near && missed++ == 0)
        firstX = x, firstY = y;
    }
  EXPECT_LE(missed, 200u) << "first different pixel at " << firstX << "," << firstY << "\n" << output;
}
