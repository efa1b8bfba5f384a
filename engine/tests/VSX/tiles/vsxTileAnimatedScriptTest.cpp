// Animated tiles as scripts see them and as they are drawn. The script test (engine/tests/VSX/scripts/
// animatedTiles.cs) needs a strip of frames, written here. The screenshot test draws a layer whose animated cell
// shows frame 0 (red) while the scene is paused at the start and frame 1 (green) once the scene has run past half
// the animation; a static cell beside it stays green in both.
#include "platform/glTestSupport.h"
#include "VSX/vsxScriptRun.h"

#include <memory>

namespace {

ColorI stripColour(U32 x, U32)
{
  static const ColorI frames[4] = {ColorI(255, 0, 0, 255), ColorI(0, 255, 0, 255), ColorI(0, 0, 255, 255),
                                   ColorI(255, 255, 0, 255)};
  return frames[(x / 16) % 4];
}

::testing::AssertionResult pixelIs(const GBitmap& frame, S32 x, S32 y, U8 r, U8 g, U8 b)
{
  const U8* p = frame.getAddress(x, y);
  if (std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1])
                                       << " " << int(p[2]) << ", want " << int(r) << " " << int(g) << " " << int(b);
}

} // namespace

TEST(vsxTileAnimatedScript, PlacementRefusalsAndFilesAsScriptsSeeThem)
{
  TempDir project;
  std::unique_ptr<GBitmap> strip(vsxScriptRun::makeBitmap(64, 16, GBitmap::RGB, stripColour));
  vsxScriptRun::writePng(project, "strip.png", *strip);
  std::string output;
  EXPECT_TRUE(vsxScriptRun::runScript(project, "animatedTiles.cs", output)) << output;
}

TEST(vsxTileAnimatedScreenshot, AnAnimatedCellShowsTheFrameItsControllerHasReached)
{
  TempDir project;
  std::unique_ptr<GBitmap> strip(vsxScriptRun::makeBitmap(32, 16, GBitmap::RGB, stripColour));
  vsxScriptRun::writePng(project, "strip.png", *strip);
  project.writeFile(
      "main.cs",
      "$pref::Video::allowOpenGL = true;\n"
      "$pref::Video::fullScreen = false;\n"
      "$pref::Video::windowedRes = \"480 360 32\";\n"
      "$pref::VSX::imageMapFixedMaxTextureSize = 256;\n"
      "$timeAdvance = 32;\n"
      "function resetCanvas() { if (isObject(Canvas)) Canvas.repaint(); }\n"
      "new GuiControlProfile(GuiDefaultProfile) { modal = true; };\n"
      "if (!createCanvas(\"Tiles\")) { echo(\"no canvas\"); quit(); }\n"
      "new vsxImageMapDatablock(Strip) { imageName = \"strip.png\"; imageMode = CELL; cellWidth = 16; "
      "cellHeight = 16; };\n"
      // Frame 0 for the first half second, frame 1 for the second.
      "new vsxAnimationDatablock(Blink) { imageMap = Strip; animationFrames = \"0 1\"; animationTime = 1; };\n"
      "new vsxSceneGraph(Scene);\n"
      "Scene.setScenePause(true);\n"
      "$layer = Scene.getGlobalTileMap().createTileLayer(2, 1, 10, 10);\n"
      "$layer.setSize(20, 10);\n"
      "$layer.setBlending(false);\n"
      "if (!$layer.setAnimatedTile(0, 0, Blink)) echo(\"no animated tile\");\n"
      "$layer.setStaticTile(1, 0, Strip, 1);\n"
      "new vsxSceneWindow(View) { position = \"0 0\"; extent = \"480 360\"; };\n"
      "Canvas.setContent(View);\n"
      "Canvas.hideCursor();\n"
      "View.setSceneGraph(Scene);\n"
      "View.setCurrentCameraPosition(0, 0, 40, 30);\n"
      "function shootSecond() { screenShot(\"second.png\", \"PNG\"); echo(\"ticks \" @ $ticks); quit(); }\n"
      // 20 ticks of 32 ms: 0.64 s, past the middle of the animation.
      "function Scene::onUpdateSceneTick(%this) {\n"
      "   $ticks++;\n"
      "   if ($ticks == 20) { %this.setScenePause(true); schedule(200, 0, shootSecond); }\n"
      "}\n"
      "function shootFirst() { screenShot(\"first.png\", \"PNG\"); $ticks = 0; Scene.setScenePause(false); }\n"
      "schedule(200, 0, shootFirst);\n");

  const std::string suppressions = vsxScriptRun::sourceRoot() + "/tools/gl-driver-leaks.supp";
  const std::string command = "cd " + project.path() + " && VORANT_HEADLESS=1 LSAN_OPTIONS=suppressions=" +
                              suppressions + " " + VORANT_BINARY + " -project " + project.path() + " </dev/null 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof(line), pipe))
      output += line;
    EXPECT_EQ(pclose(pipe), 0) << output;
  }
  if (output.find("no canvas") != std::string::npos)
    GLTEST_NEED("the canvas did not open: " + output);
  EXPECT_EQ(output.find("no animated tile"), std::string::npos) << output;
  EXPECT_NE(output.find("ticks 20"), std::string::npos) << output;

  GBitmap first, second;
  ASSERT_TRUE(vsxScriptRun::readPng(project / "first.png", first)) << output;
  ASSERT_TRUE(vsxScriptRun::readPng(project / "second.png", second)) << output;
  ASSERT_EQ(first.getWidth(), 480u);
  // 40 x 30 world units over 480 x 360 pixels: 12 pixels a unit, world (0, 0) at (240, 180). The animated cell
  // covers x -10..0 (pixels 120..240), the static one x 0..10 (pixels 240..360).
  EXPECT_TRUE(pixelIs(first, 180, 180, 255, 0, 0)) << "frame 0 before any tick";
  EXPECT_TRUE(pixelIs(first, 300, 180, 0, 255, 0));
  EXPECT_TRUE(pixelIs(second, 180, 180, 0, 255, 0)) << "frame 1 after 0.64 s";
  EXPECT_TRUE(pixelIs(second, 300, 180, 0, 255, 0));
}
