// 3D-shape objects as scripts see them and as they appear on screen. The shapes and textures are written into the
// test's project folder first; the script of engine/tests/VSX/scripts runs headless, and the screenshot scripts
// draw plates of a known texture colour into a 200 x 200 scene window on a canvas cleared to black, read back pixel by
// pixel.
#include "VSX/shapes/vsxShape3DTestShapes.h"
#include "VSX/vsxScreenshotTest.h"

namespace {

using Shape3DTest::PlateColour;

const ColorI kShape3DBlack(0, 0, 0);

/// The opening of a screenshot script: the canvas (320 x 320, the smallest window), a black back control over all
/// of it, the scene and the scene window "View", 200 pixels high and of the given width, at the canvas's top left:
/// 2 pixels a world unit, world (0, 0) at the window's middle.
std::string shape3DSceneScript(U32 viewWidth)
{
  const std::string camera = "0, 0, " + std::to_string(viewWidth / 2) + ", 100";
  const std::string viewExtent = "\"" + std::to_string(viewWidth) + " 200\"";
  std::string script = vsxScreenshot::openCanvas(320, 320, "Shapes");
  script += "$timeAdvance = 32;\n"
            "new vsxSceneGraph(Scene);\n"
            "new GuiControlProfile(BlackProfile) { opaque = true; fillColor = \"0 0 0 255\"; };\n"
            "new GuiControl(Back) { profile = BlackProfile; position = \"0 0\"; extent = \"320 320\"; };\n"
            "new vsxSceneWindow(View) { position = \"0 0\"; extent = " + viewExtent + "; };\n"
            "Back.add(View);\n"
            "Canvas.setContent(Back);\n"
            "Canvas.hideCursor();\n"
            "View.setSceneGraph(Scene);\n"
            "View.setCurrentCameraPosition(" + camera + ");\n";
  return script;
}

} // namespace

TEST(vsxShape3DScript, ShapesAsScriptsSeeThem)
{
  TempDir project;
  Shape3DTest::writeShapeProject(project);
  std::string output;
  EXPECT_TRUE(vsxScriptRun::runScript(project, "shapes3D.cs", output)) << output;
}

TEST(vsxShape3DScreenshot, PlatesFillTheirRectanglesSlideAndFade)
{
  TempDir project;
  Shape3DTest::writeShapeProject(project);
  project.writeFile(
      "main.cs",
      shape3DSceneScript(200) +
          // Top left: the plate alone, 40 units square at (-25, -25): pixels 10..89 both ways.
          "new vsxShape3D(Plate) { scenegraph = Scene; shape = \"plate.dts\"; position = \"-25 -25\"; size = \"40 40\"; };\n"
          // Top right: the sliding plate moves one width right in 0.5 s: pixels 110..189 across, 10..89 down.
          "new vsxShape3D(Slider) { scenegraph = Scene; shape = \"anim.dts\"; position = \"25 -25\"; size = \"40 40\"; };\n"
          "Slider.detailLevel = 0;\n"
          "Slider.playAnimation(\"slide\");\n"
          // Bottom left: the plate at half its blend alpha: pixels 10..89 across, 110..189 down.
          "new vsxShape3D(Faded) { scenegraph = Scene; shape = \"plate.dts\"; position = \"-25 25\"; size = \"40 40\"; };\n"
          "Faded.setBlendAlpha(0.5);\n"
          "function shoot() { screenShot(\"shapes.png\", \"PNG\"); quit(); }\n"
          "$ticks = 0;\n"
          "function Scene::onUpdateSceneTick(%this) { $ticks++; if ($ticks == 20) schedule(100, 0, shoot); }\n");
  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);
  GBitmap frame;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "shapes.png", frame)) << output;
  ASSERT_GE(frame.getWidth(), 200u);

  using vsxScreenshot::pixelIs;
  // The plate fills its rectangle exactly with the texture's colour; the pixels just outside stay black.
  for (const auto& [x, y] : std::vector<std::pair<S32, S32>>{{50, 50}, {11, 11}, {88, 11}, {11, 88}, {88, 88}})
    EXPECT_TRUE(pixelIs(frame, x, y, PlateColour)) << x << ", " << y;
  for (const auto& [x, y] : std::vector<std::pair<S32, S32>>{{8, 50}, {91, 50}, {50, 8}, {50, 91}, {100, 100}})
    EXPECT_TRUE(pixelIs(frame, x, y, kShape3DBlack)) << x << ", " << y;

  // The slid plate covers the right half of its rectangle only.
  EXPECT_TRUE(pixelIs(frame, 120, 50, kShape3DBlack));
  EXPECT_TRUE(pixelIs(frame, 145, 50, kShape3DBlack));
  EXPECT_TRUE(pixelIs(frame, 155, 50, PlateColour));
  EXPECT_TRUE(pixelIs(frame, 185, 50, PlateColour));
  EXPECT_TRUE(pixelIs(frame, 192, 50, kShape3DBlack));

  // Half the blend alpha over black is half the colour.
  const ColorI half(PlateColour.red / 2, PlateColour.green / 2, PlateColour.blue / 2);
  EXPECT_TRUE(pixelIs(frame, 50, 150, half));
}

TEST(vsxShape3DScreenshot, AWindowNarrowerThanTheCanvasClipsAShapeOnItsEdgeAndD3DDrawsNone)
{
  TempDir project;
  Shape3DTest::writeShapeProject(project);
  // The window is the canvas's left half (100 x 200 pixels showing 50 x 100 units): world (0, 0) at pixel
  // (50, 100). The plate at (25, 0), 40 units square, spans pixels 60..139 across: its right part lies beyond the
  // window's edge at 100.
  project.writeFile(
      "main.cs",
      shape3DSceneScript(100) +
          "new vsxShape3D(Edge) { scenegraph = Scene; shape = \"plate.dts\"; position = \"25 0\"; size = \"40 40\"; };\n"
          // The second picture is taken on the Direct3D wrapper's device name, where shapes are not drawn.
          "function shoot() { screenShot(\"clip.png\", \"PNG\"); $pref::Video::displayDevice = \"d3d\"; }\n"
          "function shootAgain() { screenShot(\"d3d.png\", \"PNG\"); quit(); }\n"
          "$ticks = 0;\n"
          "function Scene::onUpdateSceneTick(%this) {\n"
          "   $ticks++;\n"
          "   if ($ticks == 3) schedule(100, 0, shoot);\n"
          "   if ($ticks == 10) schedule(100, 0, shootAgain);\n"
          "}\n");
  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);
  GBitmap frame;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "clip.png", frame)) << output;

  using vsxScreenshot::pixelIs;
  EXPECT_TRUE(pixelIs(frame, 62, 100, PlateColour));
  EXPECT_TRUE(pixelIs(frame, 98, 100, PlateColour));
  EXPECT_TRUE(pixelIs(frame, 102, 100, kShape3DBlack));
  EXPECT_TRUE(pixelIs(frame, 130, 100, kShape3DBlack));
  EXPECT_TRUE(pixelIs(frame, 80, 55, kShape3DBlack));
  EXPECT_TRUE(pixelIs(frame, 250, 100, kShape3DBlack));

  GBitmap d3d;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "d3d.png", d3d)) << output;
  EXPECT_TRUE(pixelIs(d3d, 80, 100, kShape3DBlack));
}
