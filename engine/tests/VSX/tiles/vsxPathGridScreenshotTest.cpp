// A path grid's debug drawing seen through a scene window: a script finds a path round a wall with debug drawing
// on, prints the world point of every step and takes a screenshot, then turns debug drawing off and takes
// another. The test reads the frames back: a blue triangle stands on every step and points along the path,
// nothing blue is on the wall, and nothing at all once debug drawing is off.
#include "VSX/vsxScreenshotTest.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace {

/// Whether a pixel of a small square around (x, y) is pure blue of some strength.
bool blueNear(const GBitmap& frame, S32 x, S32 y)
{
  for (S32 dy = -2; dy <= 2; dy++)
    for (S32 dx = -2; dx <= 2; dx++)
      if (const U8* p = vsxScreenshot::pixel(frame, x + dx, y + dy))
        if (p[0] == 0 && p[1] == 0 && p[2] > 0)
          return true;
  return false;
}

struct Step
{
  F32 x, y;
};

/// The "step x y" lines the script printed.
std::vector<Step> stepsOf(const std::string& output)
{
  std::vector<Step> steps;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    float x, y;
    if (std::sscanf(line.c_str(), "step %f %f", &x, &y) == 2)
      steps.push_back({x, y});
  }
  return steps;
}

/// 120 x 90 world units over 480 x 360 pixels: 4 pixels a unit, world (0, 0) at (240, 180).
S32 pixelX(F32 x) { return S32(std::lround(240.0f + 4.0f * x)); }
S32 pixelY(F32 y) { return S32(std::lround(180.0f + 4.0f * y)); }

} // namespace

TEST(vsxPathGridScreenshot, DebugTrianglesStandOnTheStepsOfThePath)
{
  TempDir project;
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(480, 360, "Paths") +
          "new vsxSceneGraph(Scene);\n"
          // Ten by ten cells of 10 over -50..50; a wall down column 4 from row 0 to row 7. The layer is hidden:
          // only the triangles are drawn.
          "$layer = Scene.getGlobalTileMap().createTileLayer(10, 10, 10, 10);\n"
          "$layer.setSize(100, 100);\n"
          "$layer.setVisible(false);\n"
          "for (%y = 0; %y < 8; %y++) {\n"
          "   $layer.setActiveTile(4, %y, vsxTestTile);\n"
          "   $layer.setTileCustomData(4, %y, 10);\n"
          "}\n"
          "$grid = new pathGrid2d();\n"
          "Scene.addToScene($grid);\n"
          "$grid.setTileLayer($layer);\n"
          "$grid.setDiagonalMovement(false);\n"
          "$grid.setDebugDraw(true);\n"
          // From tile (1, 1) to tile (8, 1).
          "$path = $grid.createPath(\"-35 -35\", \"35 -35\", false, false);\n"
          "for (%i = 0; %i <= $path.getSteps(); %i++) echo(\"step \" @ $path.getNodeWorldCoords(%i));\n" +
          vsxScreenshot::showScene(480, 360, "0, 0, 120, 90", true) +
          "function shootCleared() { screenShot(\"cleared.png\", \"PNG\"); echo(\"shot\"); quit(); }\n"
          "function shoot() {\n"
          "   screenShot(\"shown.png\", \"PNG\");\n"
          "   $grid.setDebugDraw(false);\n"
          "   schedule(150, 0, shootCleared);\n"
          "}\n"
          "schedule(150, 0, shoot);\n");
  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);
  ASSERT_NE(output.find("shot"), std::string::npos) << output;

  // Round the wall: down to row 8, across and up again, one step a tile.
  const std::vector<Step> steps = stepsOf(output);
  ASSERT_EQ(steps.size(), 22u) << output;

  GBitmap shown, cleared;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "shown.png", shown)) << output;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "cleared.png", cleared)) << output;
  ASSERT_EQ(shown.getWidth(), 480u);

  for (size_t i = 0; i < steps.size(); i++) {
    const Step& step = steps[i];
    EXPECT_TRUE(blueNear(shown, pixelX(step.x), pixelY(step.y))) << "a triangle on " << step.x << " " << step.y;
    EXPECT_FALSE(blueNear(cleared, pixelX(step.x), pixelY(step.y))) << "none once debug drawing is off";
    // A triangle is half a tile long and a quarter wide, its tip along the heading: 1.5 units above its centre
    // it is drawn when it points up or down the screen, not when it points across.
    const Step& from = i + 1 < steps.size() ? step : steps[i - 1];
    const Step& to = i + 1 < steps.size() ? steps[i + 1] : step;
    const bool vertical = std::fabs(to.x - from.x) < 0.01f;
    EXPECT_EQ(blueNear(shown, pixelX(step.x), pixelY(step.y - 1.5f)), vertical)
        << "the triangle on " << step.x << " " << step.y << " points " << (vertical ? "up or down" : "across");
  }
  // The wall (column 4, x -10..0) between the two ends, and a tile the path never comes near.
  EXPECT_FALSE(blueNear(shown, pixelX(-5.0f), pixelY(-35.0f))) << "nothing on the wall";
  EXPECT_FALSE(blueNear(shown, pixelX(-45.0f), pixelY(5.0f))) << "nothing off the path (column 0)";
}
