// The OpenGL display device on a real GL driver (the offscreen driver in the test runs): detection, activation,
// mode changes, the driver report and card profiling; and the pure pieces (mode choice, gamma ramps) without one.
#include "platformSDL/sdlOpenGLDevice.h"

#include <unistd.h>

#include "console/simTestSupport.h"
#include "platform/glTestSupport.h"
#include "platform/platformState.h"
#include "platform/platformWindow.h"
#include "platform/tempDir.h"

// chooseMode() takes the request in w, h and bpp and overwrites them with the chosen entry, so the
// asked values are kept in the case for the failure message.
TEST(DisplayModes, NearestModeByCost)
{
  Vector<Resolution> modes;
  for (const Resolution& r : {Resolution(640, 480, 16), Resolution(1024, 768, 16), Resolution(1024, 768, 32),
                              Resolution(1280, 1024, 32)})
    modes.push_back(r);
  struct Case
  {
    Resolution asked, chosen;
  };
  // The cost adds the differences in width and height, and a different depth adds just 1. For
  // 1000x700 that is 24 + 68 = 92 at 32 bits and 93 at 16. A depth of 24 differs from both
  // 1024x768 entries, so they tie.
  const Case cases[] = {
    {{1000, 700, 32}, {1024, 768, 32}}, // cost 92 against 93 for the 16-bit mode
    {{1024, 768, 16}, {1024, 768, 16}}, // listed exactly
    {{1024, 768, 24}, {1024, 768, 16}}, // equal cost: the earlier entry
    {{100, 100, 16}, {640, 480, 16}},
  };
  for (const Case& c : cases) {
    U32 w = c.asked.w, h = c.asked.h, bpp = c.asked.bpp;
    EXPECT_TRUE(DisplayDevices::chooseMode(modes, w, h, bpp));
    EXPECT_EQ(Resolution(w, h, bpp), c.chosen) << c.asked.w << "x" << c.asked.h << "x" << c.asked.bpp;
  }
  // An empty list is the failing case: the result is false and the request keeps its values.
  Vector<Resolution> none;
  U32 w = 800, h = 600, bpp = 16;
  EXPECT_FALSE(DisplayDevices::chooseMode(none, w, h, bpp));
  EXPECT_EQ(w, 800u);
}

TEST(DisplayGamma, RampsAndTheirGamma)
{
  U16 ramp[256];
  // A straight line from 0 to 65280, which is the ramp of gamma 1 up to the small tolerance
  // allowed below.
  for (U32 i = 0; i < 256; ++i)
    ramp[i] = U16(256 * i);
  EXPECT_NEAR(DisplayDevices::gammaOfRamp(ramp), 1.0f, 0.01f);
  // A round trip: the gamma read back from a generated ramp must be the one it was made for.
  for (F32 gamma : {0.5f, 1.0f, 1.7f, 2.5f}) {
    DisplayDevices::rampForGamma(gamma, ramp);
    EXPECT_EQ(ramp[0], 0);
    EXPECT_NEAR(DisplayDevices::gammaOfRamp(ramp), gamma, 0.01f) << gamma;
  }
  // A ramp with nothing strictly between black and white gives a neutral gamma; so do out-of-range requests.
  for (U32 i = 0; i < 256; ++i)
    ramp[i] = i < 128 ? 0 : 65535;
  EXPECT_FLOAT_EQ(DisplayDevices::gammaOfRamp(ramp), 1.0f);
  DisplayDevices::rampForGamma(-1.0f, ramp);
  // The loop above left 0 in this entry, so the 65535 was written by the call.
  EXPECT_EQ(ramp[1], 65535);
}

namespace {

// SetUp either brings the device up or leaves the cause in mReason and returns early. Each test
// must therefore pass mReason to GLTEST_NEED before it touches Video. TearDown runs in both cases
// and has to cope with a half-finished start.
class OpenGLDeviceTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    mReason = GLTest::startVideo();
    if (!mReason.empty())
      return;
    // Remembered card names and the chosen device persist in console variables, and a later test
    // must not inherit them.
    for (const char* name : {"$pref::Video::profiledVendor", "$pref::Video::profiledRenderer",
                             "$pref::Video::defaultsVendor", "$pref::Video::defaultsRenderer",
                             "$pref::Video::displayDevice"})
      Con::setVariable(name, "");
    Con::setBoolVariable("$pref::Video::fullScreen", false);
    Con::setBoolVariable("$pref::Video::allowOpenGL", true);
    Con::setBoolVariable("$pref::Video::safeModeOn", false);
    // Profiling could change the preferences during activation. It stays off here, and the test
    // that is about profiling turns it on again.
    Con::setBoolVariable("$DisableSystemProfiling", true);
    // An empty script function, so that a call to resetCanvas finds something to run without a
    // canvas.
    Con::evaluate("function resetCanvas() {}");
    Video::init();
    DisplayDevice* device = OpenGLDevice::create();
    if (!device) {
      mReason = "no OpenGL display device detected";
      return;
    }
    // From here on the device is reached through Video; the fixture keeps no pointer to it and
    // does not delete it.
    Video::installDevice(device);
  }
  void TearDown() override
  {
    // The order matters: the device shuts down while its window and the GL functions still exist,
    // then the window goes, and the function table is unloaded last.
    Video::destroy();
    // There is no window if SetUp stopped early or no mode was set. The pointer is cleared
    // afterwards because the platform state outlives the test and would otherwise refer to a
    // destroyed window.
    if (SDL_Window* window = static_cast<SDL_Window*>(PlatformState::get().appWindow)) {
      SDL_DestroyWindow(window);
      PlatformState::get().appWindow = nullptr;
    }
    unloadGLFunctionTable();
    SimTest::TearDown();
  }

  std::string mReason;
};

} // namespace

TEST_F(OpenGLDeviceTest, ActivatesAWindowAndReportsTheDriver)
{
  GLTEST_NEED(mReason);
  ConsoleCapture capture;
  // The request for 16 bits is deliberate: the resolution checked below must report the desktop's
  // depth instead.
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
  const PlatformState& state = PlatformState::get();
  EXPECT_NE(state.appWindow, nullptr);
  EXPECT_NE(state.glContext, nullptr);
  EXPECT_NE(state.glModule, nullptr);
  // Windowed modes take the desktop's depth.
  EXPECT_EQ(Video::getResolution(), Resolution(640, 480, U32(state.desktopBitsPixel)));
  EXPECT_FALSE(Video::isFullScreen());
  EXPECT_TRUE(capture.contains("OpenGL driver information:"));
  EXPECT_TRUE(capture.contains("  Vendor: "));
  EXPECT_TRUE(capture.contains("OpenGL Init: Enabled Extensions"));
  EXPECT_TRUE(capture.contains("Max Texture Size reported as: "));
  EXPECT_FALSE(capture.contains("Max Texture Size reported as: 0 !"));
  EXPECT_FALSE(capture.contains("Could not load this"));
  EXPECT_STREQ(Con::getVariable("$pref::Video::displayDevice"), "OpenGL");
  EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::allowTexGen"));

  const std::string info = Video::getDriverInfo();
  // Three tabs separate four fields, the first of which is the vendor. The comparison calls
  // glGetString, which needs the current context that setDevice() made.
  EXPECT_EQ(std::count(info.begin(), info.end(), '\t'), 3);
  EXPECT_EQ(info.substr(0, info.find('\t')), reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
  // Every driver this runs on offers at least multitexturing.
  EXPECT_TRUE(gGLState.has_ARB_multitexture);
  EXPECT_GE(gGLState.maxTextureUnits, 2);
  Video::swapBuffers();
}

TEST_F(OpenGLDeviceTest, WindowedModesStayInsideTheDesktop)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 32, false));
  const PlatformState& state = PlatformState::get();
  ConsoleCapture capture;
  // A request that is too large is not refused: the call succeeds, prints a message and reduces
  // each side to the work area.
  EXPECT_TRUE(Video::setScreenMode(U32(state.workAreaRight) + 500, U32(state.workAreaBottom) + 500, 32, false));
  EXPECT_TRUE(capture.contains(
    "OpenGLDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!"));
  EXPECT_EQ(Video::getResolution().w, U32(state.workAreaRight));
  EXPECT_EQ(Video::getResolution().h, U32(state.workAreaBottom));

  // The capture accumulates, so it is emptied before each step; otherwise a message from an
  // earlier step could satisfy or spoil the next check.
  capture.lines().clear();
  // A request that is too small is refused instead of adjusted, and one short side is enough: 600
  // is tall enough but 200 is under 320.
  EXPECT_FALSE(Video::setScreenMode(200, 600, 32, false));
  EXPECT_TRUE(capture.contains("can't go smaller than 320x320!"));

  // The same mode again changes nothing.
  ASSERT_TRUE(Video::setScreenMode(800, 600, 32, false));
  capture.lines().clear();
  EXPECT_TRUE(Video::setScreenMode(800, 600, 32, false));
  EXPECT_FALSE(capture.contains("Setting screen mode to"));
  // The preference holds width, height and depth separated by spaces, and the depth is the
  // desktop's, whatever the request said.
  EXPECT_STREQ(Con::getVariable("$pref::Video::windowedRes"),
               ("800 600 " + std::to_string(state.desktopBitsPixel)).c_str());
  EXPECT_STREQ(call("getRes").c_str(), ("800 600 " + std::to_string(state.desktopBitsPixel)).c_str());
}

TEST_F(OpenGLDeviceTest, ANewCardIsProfiledByItsScripts)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 32, false));
  // The vendor can be read only once a context exists, hence the first activation above, made with
  // profiling still off.
  const std::string vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));

  TempDir dir;
  dir.writeFile("CardProfiles.cs",
                "addCardProfile(\"" + vendor + "\", \"*\", false, true, true, false, false, true, true, true, "
                "true, false, false, false, \"ThisCard\");\n");
  dir.writeFile("ThisCard.cs", "$thisCardRan = 1;\n");
  char oldDir[4096];
  ASSERT_NE(::getcwd(oldDir, sizeof(oldDir)), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  Con::setBoolVariable("$DisableSystemProfiling", false);
  // Starting from 0, the value 1 checked below can come only from ThisCard.cs.
  Con::setVariable("$thisCardRan", "0");

  // Activating again on a card that differs from the profiled one runs the profiling.
  ConsoleCapture capture;
  // The result is kept and checked after the directory is restored, because a failing ASSERT
  // leaves the test at once and would strand the process in the temporary directory.
  const bool activated = Video::setDevice("OpenGL", 640, 480, 32, false);
  ASSERT_EQ(::chdir(oldDir), 0);
  ASSERT_TRUE(activated);
  EXPECT_TRUE(capture.contains("Killing the texture manager..."));
  EXPECT_EQ(Con::getIntVariable("$thisCardRan"), 1);
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::clipHigh"));
  EXPECT_STREQ(Con::getVariable("$pref::Video::profiledVendor"), vendor.c_str());
  // clipHigh removed every large mode from the device for good.
  for (const Resolution& r : Video::getCurrentDevice()->getResolutions())
    EXPECT_TRUE(r.w <= 1152 && r.h <= 864) << r.w << "x" << r.h;
}

TEST_F(OpenGLDeviceTest, InitWindowDetectsTheDevicesAndSetsTheFirstMode)
{
  GLTEST_NEED(mReason);
  // The preference is also accepted with x as the separator. It decides the first mode: the result
  // is 640x480, not the 320x320 passed to initWindow().
  Con::setVariable("$pref::Video::windowedRes", "640x480x32");
  ConsoleCapture capture;
  Platform::initWindow(320, 320, "Display Test");
  // The absent devices of other systems go unmentioned.
  const std::vector<std::string> detection(capture.lines().begin(), capture.lines().begin() + 3);
  const std::vector<std::string> expected = {"Video Init:", "   Accelerated OpenGL display device detected.", ""};
  EXPECT_EQ(detection, expected);
  EXPECT_TRUE(PlatformState::get().windowInitialised);
  EXPECT_STREQ(Platform::getWindowTitle(), "Display Test");
  // The fixture had already installed an OpenGL device, yet the list names it once.
  EXPECT_STREQ(Video::getDeviceList(), "OpenGL");
  ASSERT_NE(Video::getCurrentDevice(), nullptr);
  EXPECT_EQ(Video::getResolution().w, 640u);
  EXPECT_EQ(Video::getResolution().h, 480u);
  // The captured output is printed only after a failure, to show how far the start got.
  if (::testing::Test::HasFailure())
    for (const std::string& line : capture.lines())
      std::printf("%s\n", line.c_str());
}

TEST_F(OpenGLDeviceTest, FullScreenTakesAListedModeAndComesBack)
{
  GLTEST_NEED(mReason);
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 32, false));
  DisplayDevice* device = Video::getCurrentDevice();
  ConsoleCapture capture;
  ASSERT_TRUE(Video::toggleFullScreen());
  EXPECT_TRUE(Video::isFullScreen());
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::fullScreen"));
  EXPECT_TRUE(capture.contains("Changing the display settings to "));
  // The mode is one the device lists (the nearest to the request).
  bool listed = false;
  // The screen need not offer 640x480, so the test asks only that the mode is in the device's
  // list, not which one it is.
  for (const Resolution& r : device->getResolutions())
    listed = listed || r == Video::getResolution();
  EXPECT_TRUE(listed) << Video::getResolution().w << "x" << Video::getResolution().h;
  // Full-screen modes are remembered here, apart from windowedRes, which holds the windowed ones.
  EXPECT_STREQ(Con::getVariable("$pref::Video::resolution"), call("getRes").c_str());

  capture.lines().clear();
  ASSERT_TRUE(Video::toggleFullScreen());
  EXPECT_FALSE(Video::isFullScreen());
  EXPECT_FALSE(Con::getBoolVariable("$pref::Video::fullScreen"));
  EXPECT_TRUE(capture.contains("Changing to the desktop display settings ("));
}
