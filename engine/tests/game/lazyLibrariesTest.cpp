// The program loads SDL, the font libraries and the video decoder only when a script first needs them: a run
// that prints a line and quits maps none, one that opens a window maps SDL, one that makes a font maps FreeType
// and fontconfig, and none of them maps the video decoder (the video tests play videos with it).
// Each case runs the program on its own entry script and asks the dynamic loader which files it loaded.
#include "../platform/glTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct LazyCase
{
  const char* name;
  bool headless;
  const char* script;
  bool sdl;
  /// 1: mapped, 0: not mapped, -1: either (a window may draw text of its own)
  int fonts;
};

const char* kWindowPrelude = "$pref::Video::allowOpenGL = true;\n"
                             "$pref::Video::fullScreen = false;\n"
                             "$pref::Video::windowedRes = \"320 240 32\";\n"
                             "function resetCanvas() { if (isObject(Canvas)) Canvas.repaint(); }\n"
                             "new GuiControlProfile(GuiDefaultProfile);\n";

const LazyCase kCases[] = {
  {"printsAndQuits", true, "echo(\"done\");\nquit();\n", false, 0},
  {"opensAWindow", false, "if (createCanvas(\"Lazy\")) echo(\"done\");\nquit();\n", true, -1},
  {"makesAFont", true, "populateFontCacheString(\"Arial\", 14, \"abc\");\necho(\"done\");\nquit();\n", false, 1},
};

class LazyLibraries : public ::testing::TestWithParam<LazyCase>
{
};

TEST_P(LazyLibraries, LoadedOnlyWhenNeeded)
{
  const LazyCase& c = GetParam();
  char dir[] = "/tmp/vorant-lazy-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  {
    std::ofstream main(std::string(dir) + "/main.cs");
    if (!c.headless)
      main << kWindowPrelude;
    main << c.script;
  }
  const std::string command = std::string("cd ") + dir + " && XDG_DATA_HOME=" + dir + "/.userdata" +
                              " SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LD_DEBUG=files " +
                              (c.headless ? "VORANT_HEADLESS=1 "
                                          : GLTest::engineLeakCheckSetting() + " env -u VORANT_HEADLESS ") +
                              VORANT_BINARY +
                              " -project " + dir + " </dev/null 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof(buffer), p))
    out.append(buffer, n);
  const int status = pclose(p);
  std::system((std::string("rm -rf ") + dir).c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  ASSERT_NE(out.find("\ndone\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("file=libSDL2-2.0.so.0") != std::string::npos, c.sdl);
  // Whatever was loaded stays mapped to the end: the GL driver that SDL loads and unloads, OpenAL's back ends.
  EXPECT_EQ(out.find("destroying link map"), std::string::npos) << out;
  EXPECT_EQ(out.find("file=libtheoradec.so.1"), std::string::npos);
  if (c.fonts >= 0)
  {
    EXPECT_EQ(out.find("file=libfreetype.so.6") != std::string::npos, c.fonts == 1);
    EXPECT_EQ(out.find("file=libfontconfig.so.1") != std::string::npos, c.fonts == 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Program, LazyLibraries, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LazyCase>& info) { return std::string(info.param.name); });

} // namespace
