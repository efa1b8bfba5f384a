// A path's debug drawing seen through a scene window: the engine runs an entry script that puts a LINEAR and a
// CATMULL path with debug mode 1 in a scene window and takes a screenshot; the test reads the frame back and looks
// for the cyan lines between the nodes, the squares around them and the spline's bulge beyond its nodes' box.
#include "VSX/vsxScreenshotTest.h"

namespace {

bool cyanNear(const GBitmap& frame, S32 x, S32 y) { return vsxScreenshot::colourNear(frame, x, y, 0, 255, 255); }

} // namespace

TEST(vsxPathDraw, DebugModeOneDrawsTheSegmentsAndNodes)
{
  TempDir project;
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(480, 360, "Paths") +
          "new vsxSceneGraph(Scene);\n"
          "vsxBeginScene(Scene);\n"
          "%line = new vsxPath();\n"
          "%line.addNode(\"-40 -20\"); %line.addNode(\"40 -20\"); %line.addNode(\"0 30\");\n"
          "%line.setDebugOn(1);\n"
          "%spline = new vsxPath() { pathType = \"CATMULL\"; };\n"
          "%spline.addNode(\"-50 -35\"); %spline.addNode(\"-30 -35\"); %spline.addNode(\"-30 -15\");\n"
          "%spline.addNode(\"-50 -15\");\n"
          "%spline.setDebugOn(1);\n" +
          vsxScreenshot::showScene(480, 360, "0, 0, 120, 90") +
          "function shoot() { screenShot(\"paths.png\", \"PNG\"); echo(\"shot\"); quit(); }\n"
          "schedule(100, 0, shoot);\n");

  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);
  ASSERT_NE(output.find("shot"), std::string::npos) << output;

  GBitmap frame;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "paths.png", frame)) << output;
  ASSERT_EQ(frame.getWidth(), 480u);

  // 120 x 90 world units over 480 x 360 pixels: 4 pixels a unit, world (0, 0) at (240, 180).
  struct Point
  {
    S32 x, y;
    const char* what;
  };
  const Point drawn[] = {
      {320, 200, "the middle of the LINEAR segment (40,-20)-(0,30)"},
      {160, 200, "the middle of the closing segment (0,30)-(-40,-20)"},
      {240, 308, "the lower side of the square around node (0,30)"},
      {80, 30, "the CATMULL curve bulging above its top nodes (y -37.5)"},
  };
  for (const Point& p : drawn)
    EXPECT_TRUE(cyanNear(frame, p.x, p.y)) << p.what;
  // Inside the triangle nothing is drawn.
  EXPECT_FALSE(cyanNear(frame, 240, 170));
}
