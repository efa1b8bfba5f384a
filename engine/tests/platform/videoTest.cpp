// The video manager with scripted display devices: device selection and the preference redirects, mode
// stepping, resolution lists, gamma, application (de)activation and the "Video" console functions.
#include "platform/video.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/simTestSupport.h"
#include "game/game.h"
#include "platform/GLFunctionTable.h"

namespace {

/// A device that records what the manager asks of it. Mode changes succeed and become the current mode.
class FakeDevice : public DisplayDevice
{
public:
  // The name is kept as a bare pointer and the log is borrowed, so both must outlive the device.
  // The tests pass string literals for the name and the fixture's own log.
  FakeDevice(const char* name, std::vector<Resolution> modes, std::vector<std::string>* log)
    : mName(name), mModes(std::move(modes)), mLog(log)
  {
    // A virtual call made inside a constructor body runs this class's version. It reads mName and
    // mModes, which the initializer list has already filled by this point.
    initDevice();
  }
  // The entry goes through the borrowed log pointer, so a device must be deleted while the fixture
  // still exists. The entry also shows a deletion in tests that compare the whole log.
  ~FakeDevice() override { mLog->push_back(std::string(mName) + ".deleted"); }

  void initDevice() override
  {
    mDeviceName = mName;
    // Emptying the list first makes a repeated call rebuild it from mModes instead of adding every
    // mode a second time.
    mResolutionList.clear();
    for (const Resolution& r : mModes)
      mResolutionList.push_back(r);
  }
  // The attempt is logged before the outcome is decided, so a refused activation leaves an entry
  // too. On a device named OpenGL, activate(640, 480, 16, false) logs "OpenGL.activate 640 480 16
  // w".
  bool activate(U32 w, U32 h, U32 bpp, bool fullScreen) override
  {
    mLog->push_back(std::string(mName) + ".activate " + std::to_string(w) + " " + std::to_string(h) + " " +
                    std::to_string(bpp) + (fullScreen ? " fs" : " w"));
    if (!activateResult)
      return false;
    // The fake itself reports the new mode back to the manager. Without these two calls getRes,
    // toggleFullScreen and the mode stepping would go on working from the old mode.
    Video::setCurrentResolution(Resolution(w, h, bpp));
    Video::setFullScreenState(fullScreen);
    return true;
  }
  void shutdown() override { mLog->push_back(std::string(mName) + ".shutdown"); }
  // Optional words are appended in a fixed order: fs or w, then force, then repaint.
  // ModeChangesFillInDefaults compares complete strings, so changing a space or the order here
  // breaks it.
  bool setScreenMode(U32 w, U32 h, U32 bpp, bool fullScreen, bool forceIt, bool repaint) override
  {
    mLog->push_back(std::string(mName) + ".setScreenMode " + std::to_string(w) + " " + std::to_string(h) + " " +
                    std::to_string(bpp) + (fullScreen ? " fs" : " w") + (forceIt ? " force" : "") +
                    (repaint ? " repaint" : ""));
    Video::setCurrentResolution(Resolution(w, h, bpp));
    Video::setFullScreenState(fullScreen);
    return true;
  }
  void swapBuffers() override {}
  const char* getDriverInfo() override { return "fake"; }
  // The value is written even when gammaReadable is false, so a caller has to go by the return
  // value. The read counter lets a test show that the display is asked once and the answer kept.
  bool getGammaCorrection(F32& gamma) override
  {
    ++gammaReads;
    gamma = displayGamma;
    return gammaReadable;
  }
  bool setGammaCorrection(F32 gamma) override
  {
    // Keeping the whole history, not just the last value, lets tests tell a skipped setting from
    // one that applied the same gamma again.
    gammaSet.push_back(gamma);
    return true;
  }
  bool setVerticalSync(bool) override { return false; }

  // These switches are read at call time, so a test sets them after install() and before the
  // setDevice() call they are meant to affect.
  bool activateResult = true;
  bool gammaReadable = true;
  F32 displayGamma = 1.0f;
  S32 gammaReads = 0;
  std::vector<F32> gammaSet;

private:
  const char* mName;
  std::vector<Resolution> mModes;
  std::vector<std::string>* mLog;
};

// The order matters. The 32-bit mode comes first, directly before the smallest 16-bit one, and the
// 16-bit modes rise in height to 1024 at the end. The stepping cases run off both ends of this
// list, and the list tests expect the same sequence back.
const std::vector<Resolution> kModes = {{1024, 768, 32}, {640, 480, 16}, {800, 600, 16}, {1024, 768, 16},
                                        {1280, 1024, 16}};

// Video is used through static functions, so its state, like the script preferences, would carry
// over from one test to the next. The fixture therefore puts both into a known condition around
// each test.
class VideoTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    Video::init();
    Video::clearResolution();
    // An empty value reads as false through getBoolVariable, so each test starts with nothing
    // allowed, nothing preferred and the first-request redirect still pending.
    for (const char* name : {"$pref::Video::allowOpenGL", "$pref::Video::allowD3D", "$pref::Video::preferOpenGL",
                             "$pref::Video::appliedPref", "$pref::Video::clipHigh", "$pref::Video::only16",
                             "$pref::Video::fullScreen", "$pref::Video::displayDevice"})
      Con::setVariable(name, "");
    // The two preferences differ in every number, so an activation entry reveals which was used:
    // "1024 768 32" for full screen, "800 600 16" for windowed.
    Con::setVariable("$pref::Video::resolution", "1024 768 32");
    Con::setVariable("$pref::Video::windowedRes", "800 600 16");
    // This script function stands in for the real canvas reset and counts its calls, so a test can
    // see whether an activation got that far.
    Con::evaluate("function resetCanvas() { $resetCanvasCount++; }");
    Con::setVariable("$resetCanvasCount", "0");
    // Nothing answers GL queries: the texture-size line reports 0.
    unloadGLFunctionTable();
  }
  void TearDown() override
  {
    Video::destroy();
    // The offset is kept even while no device is active, so a changed one would reach the next
    // test. At 0.5 a display's own gamma passes through unchanged.
    Video::setGammaOffset(0.5f);
    SimTest::TearDown();
  }

  // The device is handed to the manager and the tests do not delete it themselves. The returned
  // pointer is for setting switches and reading records, and must not be used once the manager has
  // dropped the device.
  FakeDevice* install(const char* name, std::vector<Resolution> modes = kModes)
  {
    FakeDevice* device = new FakeDevice(name, std::move(modes), &log);
    Video::installDevice(device);
    return device;
  }
  void allowBoth()
  {
    Con::setBoolVariable("$pref::Video::allowOpenGL", true);
    Con::setBoolVariable("$pref::Video::allowD3D", true);
  }
  // This matches a complete entry at any position, so it says nothing about order. Tests that care
  // about order compare the whole log.
  bool has(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }

  // Devices installed by one test share this log, which makes the order of events across two
  // devices visible.
  std::vector<std::string> log;
};

} // namespace

TEST_F(VideoTest, DeviceListAndLookUp)
{
  // With no devices the list is a null pointer, not an empty string, so callers must check before
  // using it.
  EXPECT_EQ(Video::getDeviceList(), nullptr);
  EXPECT_FALSE(Video::installDevice(nullptr));
  install("OpenGL");
  install("D3D");
  EXPECT_STREQ(Video::getDeviceList(), "OpenGL\tD3D");
  EXPECT_NE(Video::getDevice("D3D"), nullptr);
  EXPECT_EQ(Video::getDevice("d3d"), nullptr); // names match exactly
  EXPECT_EQ(call("getDisplayDeviceList"), "OpenGL\tD3D");
}

TEST_F(VideoTest, UnknownDeviceWarnsAndChangesNothing)
{
  allowBoth();
  install("OpenGL");
  ConsoleCapture capture;
  EXPECT_FALSE(Video::setDevice("Glide", 640, 480, 16, false));
  EXPECT_TRUE(capture.contains("\"Glide\" display device not found!"));
  // The failed look-up leaves appliedPref unset as well, so the redirect that belongs to the first
  // request has not been used up.
  EXPECT_EQ(Video::getCurrentDevice(), nullptr);
  EXPECT_FALSE(Con::getBoolVariable("$pref::Video::appliedPref"));
  // A name that differs only in case is not the device either.
  EXPECT_FALSE(Video::setDevice("opengl", 640, 480, 16, false));
}

TEST_F(VideoTest, ActivationResetsTheCanvasAndReportsTheTextureSize)
{
  allowBoth();
  // preferOpenGL is blank and this is the first request, yet with no D3D device installed the
  // request stays with OpenGL at the size asked for.
  install("OpenGL");
  ConsoleCapture capture;
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
  EXPECT_TRUE(has("OpenGL.activate 640 480 16 w"));
  EXPECT_TRUE(capture.contains("Activating the OpenGL display device..."));
  EXPECT_TRUE(capture.contains("Max Texture Size reported as: 0 !"));
  EXPECT_EQ(Con::getIntVariable("$resetCanvasCount"), 1);
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::appliedPref"));
  EXPECT_TRUE(Video::isActive());
}

// A false result does not mean that no device is current. The canvas reset and the gamma are
// skipped, but the texture size is still reported and the failed device stays selected.
TEST_F(VideoTest, FailedActivationSkipsTheCanvasButKeepsTheDevice)
{
  allowBoth();
  FakeDevice* gl = install("OpenGL");
  gl->activateResult = false;
  ConsoleCapture capture;
  EXPECT_FALSE(Video::setDevice("OpenGL", 640, 480, 16, false));
  EXPECT_EQ(Con::getIntVariable("$resetCanvasCount"), 0);
  EXPECT_TRUE(gl->gammaSet.empty());
  EXPECT_TRUE(capture.contains("Max Texture Size reported as: 0 !"));
  EXPECT_EQ(Video::getCurrentDevice(), gl);
}

TEST_F(VideoTest, SwitchingDevicesShutsThePreviousOneDown)
{
  allowBoth();
  // Without this preference the first request for OpenGL would be sent to D3D, and the second call
  // would have no OpenGL device to shut down.
  Con::setBoolVariable("$pref::Video::preferOpenGL", true);
  install("OpenGL");
  install("D3D");
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
  log.clear();
  ConsoleCapture capture;
  ASSERT_TRUE(Video::setDevice("D3D", 800, 600, 16, false));
  // Comparing the complete log proves that the shutdown comes before the new activation, and also
  // that the old device is not deleted by the switch.
  const std::vector<std::string> expected = {"OpenGL.shutdown", "D3D.activate 800 600 16 w"};
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(capture.contains("Deactivating the previous display device..."));
  EXPECT_FALSE(Video::needResurrect());
}

TEST_F(VideoTest, PreferenceRedirects)
{
  // Each row requests the odd size 1 by 2. If the entry shows "1 2 16" the request kept its own
  // mode; if it shows "800 600 16" the redirect replaced it with the windowed preference.
  struct Case
  {
    const char* what;
    bool allowOpenGL, allowD3D, installD3D, installOpenGL;
    const char* request;
    bool result;
    const char* activated; // log entry of the device activated, or null
    const char* deviceList;
  };
  const Case cases[] = {
    // OpenGL not allowed: a request for OpenGL goes to D3D at the preference resolution (windowed here).
    {"OpenGL disallowed", false, true, true, true, "OpenGL", true, "D3D.activate 800 600 16 w", "D3D"},
    // ... but without a D3D device to go to (this system), OpenGL is used all the same.
    {"OpenGL disallowed, no D3D", false, true, false, true, "OpenGL", true, "OpenGL.activate 1 2 16 w", "OpenGL"},
    // D3D not allowed: a request for D3D goes to OpenGL.
    {"D3D disallowed", true, false, true, true, "D3D", true, "OpenGL.activate 800 600 16 w", "OpenGL"},
    // Asking for D3D while OpenGL is not allowed removes the OpenGL device for good.
    {"OpenGL removed", false, true, true, true, "D3D", true, "D3D.activate 1 2 16 w", "D3D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs an empty device list. The second row expects just "OpenGL", although the
    // first row ended with a D3D device installed.
    Video::init();
    // Clearing comes after init so that entries left by the previous row's devices cannot satisfy
    // has() in this one.
    log.clear();
    Con::setBoolVariable("$pref::Video::allowOpenGL", c.allowOpenGL);
    Con::setBoolVariable("$pref::Video::allowD3D", c.allowD3D);
    Con::setBoolVariable("$pref::Video::preferOpenGL", true);
    if (c.installOpenGL)
      install("OpenGL");
    if (c.installD3D)
      install("D3D");
    ConsoleCapture capture;
    EXPECT_EQ(Video::setDevice(c.request, 1, 2, 16, false), c.result);
    if (c.activated)
      EXPECT_TRUE(has(c.activated)) << (log.empty() ? "" : log.back());
    else
      EXPECT_TRUE(capture.contains("\"D3D\" display device not found!"));
    // The list may be null, and EXPECT_STREQ treats null and an empty string as different, so null
    // is turned into an empty string before the comparison.
    const char* list = Video::getDeviceList();
    EXPECT_STREQ(list ? list : "", c.deviceList);
  }
}

// The redirect happens once. The first request also loses its 640 480 16 mode to the full-screen
// preference, 1024 768 32. With appliedPref then set, the same request is carried out as written.
TEST_F(VideoTest, FirstOpenGLRequestGoesToD3DUnlessOpenGLIsPreferred)
{
  allowBoth();
  install("OpenGL");
  install("D3D");
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, true));
  EXPECT_TRUE(has("D3D.activate 1024 768 32 fs"));
  EXPECT_TRUE(Con::getBoolVariable("$pref::Video::appliedPref"));
  log.clear();
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, true));
  EXPECT_TRUE(has("OpenGL.activate 640 480 16 fs"));
}

TEST_F(VideoTest, ModeChangesFillInDefaults)
{
  allowBoth();
  install("OpenGL");
  EXPECT_FALSE(Video::setScreenMode(640, 480, 16, false)); // no device yet
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 32, false));
  log.clear();
  // Zeros are not filled from the current 640 480 32 mode: width and height become 320 and the
  // depth 16. The later toggle keeps 800 600 16 and flips just the full-screen state.
  EXPECT_TRUE(Video::setScreenMode(0, 0, 0, true));
  EXPECT_TRUE(Video::setResolution(800, 600, 0));
  EXPECT_TRUE(Video::toggleFullScreen());
  const std::vector<std::string> expected = {"OpenGL.setScreenMode 320 320 16 fs repaint",
                                             "OpenGL.setScreenMode 800 600 16 fs repaint",
                                             "OpenGL.setScreenMode 800 600 16 w repaint"};
  EXPECT_EQ(log, expected);
}

TEST_F(VideoTest, StepsThroughModesOfTheCurrentDepth)
{
  allowBoth();
  install("OpenGL");
  struct Case
  {
    Resolution from;
    bool next;
    bool result;
    Resolution to;
  };
  // Candidates must share the current depth. Going up from 800 600 16 therefore gives 1024 768 16,
  // not the 32-bit entry of the same size that stands first in the list.
  const Case cases[] = {
    {{800, 600, 16}, false, true, {640, 480, 16}},
    {{800, 600, 16}, true, true, {1024, 768, 16}},
    {{1024, 768, 16}, true, true, {1280, 1024, 16}},
    // Going down from the smallest 16-bit mode reaches the 32-bit first entry, which is refused.
    {{640, 480, 16}, false, false, {640, 480, 16}},
    // Going up from the largest the walk ends at the last entry: the same height, so the same mode again.
    {{1280, 1024, 16}, true, true, {1280, 1024, 16}},
  };
  ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 16, true));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.w) + (c.next ? " next" : " prev"));
    // This changes the manager's record without a mode change on the device, so each row starts
    // from its own mode whatever the row before reached.
    Video::setCurrentResolution(c.from);
    EXPECT_EQ(c.next ? Video::nextRes() : Video::prevRes(), c.result);
    EXPECT_EQ(Video::getResolution(), c.to);
  }
  // The last row left 1280 1024 16 current, so there is a smaller 16-bit mode to step down to.
  EXPECT_EQ(call("prevResolution"), "1");
}

TEST_F(VideoTest, ResolutionListsAndTheirFilters)
{
  FakeDevice* device = install("OpenGL");
  EXPECT_STREQ(device->getResolutionList(), "1024 768 32\t640 480 16\t800 600 16\t1024 768 16\t1280 1024 16");
  Con::setBoolVariable("$pref::Video::clipHigh", true);
  EXPECT_EQ(call("getResolutionList", "OpenGL"), "1024 768 32\t640 480 16\t800 600 16\t1024 768 16");
  // The removal is permanent.
  Con::setBoolVariable("$pref::Video::clipHigh", false);
  Con::setBoolVariable("$pref::Video::only16", true);
  EXPECT_EQ(call("getResolutionList", "OpenGL"), "640 480 16\t800 600 16\t1024 768 16");

  FakeDevice* wide = install("Wide", {{1600, 1200, 32}});
  // The device's one mode is 32-bit while only16 is still on, so nothing remains and the result is
  // null, not an empty string.
  EXPECT_EQ(wide->getResolutionList(), nullptr);

  ConsoleCapture capture;
  EXPECT_EQ(call("getResolutionList", "Nope"), "");
  EXPECT_TRUE(capture.contains("\"Nope\" display device not found!"));
  EXPECT_EQ(call("isDeviceFullScreenOnly", "Nope"), "0");
}

TEST_F(VideoTest, GammaOffsetAppliesToTheDisplaysOwnGamma)
{
  allowBoth();
  FakeDevice* gl = install("OpenGL");
  // This has to be set before the device is activated, because the display's gamma is read once
  // and kept.
  gl->displayGamma = 1.2f;
  // Before any device: nothing is applied, the offset is kept for later.
  call("videoSetGammaCorrection", "0");
  EXPECT_TRUE(gl->gammaSet.empty());
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
  ASSERT_EQ(gl->gammaSet.size(), 1u);
  // The applied value is the display's gamma plus 0.5 minus the offset. With the stored offset 0
  // that is 1.2 + 0.5 - 0 = 1.7.
  EXPECT_FLOAT_EQ(gl->gammaSet.back(), 1.7f);

  struct Case
  {
    const char* value;
    size_t setCount; // total settings after the call
    F32 applied;
  };
  // Counts are running totals that start from the one setting made at activation. For "2.0" the
  // offset becomes 1, giving 1.2 + 0.5 - 1 = 0.7.
  const Case cases[] = {
    {"0.5", 2, 1.2f}, {"0.5", 2, 1.2f}, // the same offset twice applies nothing the second time
    {"2.0", 3, 0.7f},                   // clamped to 1
    {"-3", 4, 1.7f},                    // clamped to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    call("videoSetGammaCorrection", c.value);
    ASSERT_EQ(gl->gammaSet.size(), c.setCount);
    EXPECT_FLOAT_EQ(gl->gammaSet.back(), c.applied);
  }
  // The display's gamma is read once.
  EXPECT_EQ(gl->gammaReads, 1);
}

TEST_F(VideoTest, ApplicationSwitchTakesAFullScreenDeviceDownAndUp)
{
  allowBoth();
  FakeDevice* gl = install("OpenGL");
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
  log.clear();

  // Windowed: only input goes; the device stays up.
  Video::deactivate(false);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(Video::isDeactivated());
  EXPECT_TRUE(Game::windowActive);
  Video::reactivate(false);
  EXPECT_TRUE(log.empty());

  // This sets the manager's flag alone; the device logs nothing. The remembered mode stays 640 480
  // 16, which is why the later activation shows that size with fs.
  Video::setFullScreenState(true);
  Video::deactivate(false);
  EXPECT_FALSE(Game::windowActive);
  const std::vector<std::string> down = {"OpenGL.shutdown"};
  EXPECT_EQ(log, down);
  log.clear();
  // Emptied so that the count after reactivation shows the gamma being applied again, exactly
  // once, to the device that was brought back up.
  gl->gammaSet.clear();
  Video::reactivate(false);
  const std::vector<std::string> up = {"OpenGL.activate 640 480 16 fs"};
  EXPECT_EQ(log, up);
  EXPECT_FALSE(Video::isDeactivated());
  EXPECT_TRUE(Game::windowActive);
  EXPECT_EQ(gl->gammaSet.size(), 1u);
}

TEST_F(VideoTest, ConsoleModeFunctions)
{
  allowBoth();
  install("OpenGL");
  ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 32, false));
  EXPECT_EQ(call("getRes"), "640 480 32");
  EXPECT_EQ(call("isFullScreen"), "0");

  ConsoleCapture capture;
  EXPECT_EQ(call("switchBitDepth"), "0");
  EXPECT_TRUE(capture.contains("Can only switch bit depth in full-screen mode!"));

  // setRes keeps the current depth with three arguments or with a depth other than 16 or 32.
  struct Case
  {
    std::vector<const char*> args;
    const char* res;
  };
  // The rows build on each other. The second keeps 32 bits because the first did, and the third is
  // the one that lowers the depth to 16.
  const Case cases[] = {
    {{"800", "600"}, "800 600 32"},
    {{"1024", "768", "24"}, "1024 768 32"},
    {{"640", "480", "16"}, "640 480 16"},
  };
  for (const Case& c : cases) {
    // The function name takes the first slot of the argument array, so a call with just width and
    // height counts as three arguments.
    std::vector<const char*> argv = {"setRes"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(std::string(Con::execute(S32(argv.size()), argv.data())), "1");
    EXPECT_EQ(call("getRes"), c.res);
  }
  // Full screen is needed before the depth can be switched. The switch then goes from 16 to 32
  // bits and keeps 800 by 600.
  EXPECT_EQ(call("setScreenMode", "800", "600", "16", "true"), "1");
  EXPECT_EQ(call("switchBitDepth"), "1");
  EXPECT_EQ(call("getRes"), "800 600 32");
  EXPECT_EQ(call("getVideoDriverInfo"), "fake");
}

TEST_F(VideoTest, InitialModeTriesThePreferredDeviceThenTheOthers)
{
  allowBoth();
  install("OpenGL");
  Con::setVariable("$pref::Video::displayDevice", "Voodoo9");
  // The x separators are accepted just like blanks. The fullScreen preference is blank, so this
  // windowed size is the one used.
  Con::setVariable("$pref::Video::windowedRes", "640x480x32");
  ConsoleCapture capture;
  Video::initialMode();
  EXPECT_TRUE(capture.contains("\"Voodoo9\" display device not found!"));
  EXPECT_TRUE(has("OpenGL.activate 640 480 32 w"));

  struct Case
  {
    const char* text;
    U32 w, h, bpp;
  };
  const Case cases[] = {
    {"1024 768 32", 1024, 768, 32}, {"800x600", 800, 600, 16}, {"", 320, 320, 16}, {"abc", 320, 320, 16}};
  for (const Case& c : cases) {
    // Reset for every row, because scanResolution leaves a value alone when the text has no number
    // for it: "800x600" changes the size and keeps the depth of 16.
    U32 w = 320, h = 320, bpp = 16;
    scanResolution(c.text, w, h, bpp);
    EXPECT_EQ(Resolution(w, h, bpp), Resolution(c.w, c.h, c.bpp)) << c.text;
  }
}
