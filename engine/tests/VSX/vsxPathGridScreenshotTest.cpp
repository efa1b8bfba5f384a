// A path grid's debug drawing seen through a scene window: a script finds a path round a wall with debug drawing
// on, prints the world point of every step and takes a screenshot, then turns debug drawing off and takes
// another. The test reads the frames back: a blue triangle stands on every step, nothing blue on the wall, and
// nothing at all once debug drawing is off.
//
// It runs under whatever SDL_VIDEODRIVER says: SDL's offscreen driver in the usual run.
#include "../platform/glTestSupport.h"
#include "../platform/tempDir.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool readFrame(const std::string& path, GBitmap& frame)
{
  const std::string bytes = readFile(path);
  if (bytes.empty())
    return false;
  MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()));
  return frame.readPNG(stream);
}

/// Whether a pixel of a small square around (x, y) is pure blue of some strength.
bool blueNear(const GBitmap& frame, S32 x, S32 y)
{
  for (S32 dy = -2; dy <= 2; dy++)
    for (S32 dx = -2; dx <= 2; dx++) {
      const U8* p = frame.getAddress(x + dx, y + dy);
      if (p[0] == 0 && p[1] == 0 && p[2] > 0)
        return true;
    }
  return false;
}

/// The "step x y" lines the script printed.
std::vector<std::pair<F32, F32>> stepsOf(const std::string& output)
{
  std::vector<std::pair<F32, F32>> steps;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    float x, y;
    if (std::sscanf(line.c_str(), "step %f %f", &x, &y) == 2)
      steps.emplace_back(x, y);
  }
  return steps;
}

} // namespace

TEST(vsxPathGridScreenshot, DebugTrianglesStandOnTheStepsOfThePath)
{
  TempDir project;
  project.writeFile(
      "main.cs",
      "$pref::Video::allowOpenGL = true;\n"
      "$pref::Video::fullScreen = false;\n"
      "$pref::Video::windowedRes = \"480 360 32\";\n"
      "function resetCanvas() { if (isObject(Canvas)) Canvas.repaint(); }\n"
      "new GuiControlProfile(GuiDefaultProfile) { modal = true; };\n"
      "if (!createCanvas(\"Paths\")) { echo(\"no canvas\"); quit(); }\n"
      "new vsxSceneGraph(Scene);\n"
      "vsxBeginScene(Scene);\n"
      // Ten by ten cells of 10 over -50..50; a wall down column 4 from row 0 to row 7. The layer is hidden: only
      // the triangles are drawn.
      "$layer = Scene.getGlobalTileMap().createTileLayer(10, 10, 10, 10);\n"
      "$layer.setSize(100, 100);\n"
      "$layer.setVisible(false);\n"
      "for (%y = 0; %y < 8; %y++) { $layer.setActiveTile(4, %y, vsxTestTile); $layer.setTileCustomData(4, %y, 10); }\n"
      "$grid = new pathGrid2d();\n"
      "Scene.addToScene($grid);\n"
      "$grid.setTileLayer($layer);\n"
      "$grid.setDiagonalMovement(false);\n"
      "$grid.setDebugDraw(true);\n"
      // From tile (1, 1) to tile (8, 1).
      "$path = $grid.createPath(\"-35 -35\", \"35 -35\");\n"
      "for (%i = 0; %i <= $path.getSteps(); %i++) echo(\"step \" @ $path.getNodeWorldCoords(%i));\n"
      // The scene window draws over what the frame holds: an opaque black backdrop clears it each frame.
      "new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; };\n"
      "new GuiControl(Back) { profile = Backdrop; position = \"0 0\"; extent = \"480 360\"; };\n"
      "new vsxSceneWindow(View) { position = \"0 0\"; extent = \"480 360\"; };\n"
      "Back.add(View);\n"
      "Canvas.setContent(Back);\n"
      "Canvas.hideCursor();\n"
      "View.setSceneGraph(Scene);\n"
      "View.setCurrentCameraPosition(0, 0, 120, 90);\n"
      "function shootCleared() { screenShot(\"cleared.png\", \"PNG\"); echo(\"shot\"); quit(); }\n"
      "function shoot() {\n"
      "   screenShot(\"shown.png\", \"PNG\");\n"
      "   $grid.setDebugDraw(false);\n"
      "   schedule(150, 0, shootCleared);\n"
      "}\n"
      "schedule(150, 0, shoot);\n");

  std::string root = VORANT_TEST_DATA_DIR;
  const std::string dataSuffix = "/engine/tests/data";
  if (root.size() > dataSuffix.size() && root.compare(root.size() - dataSuffix.size(), dataSuffix.size(), dataSuffix) == 0)
    root.resize(root.size() - dataSuffix.size());
  const std::string suppressions = root + "/tools/gl-driver-leaks.supp";
  const std::string command = std::string("cd ") + project.path() + " && VORANT_HEADLESS=1 LSAN_OPTIONS=suppressions=" +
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
  ASSERT_NE(output.find("shot"), std::string::npos) << output;

  // Round the wall: down to row 8, across and up again, one step a tile.
  const std::vector<std::pair<F32, F32>> steps = stepsOf(output);
  ASSERT_EQ(steps.size(), 22u) << output;

  GBitmap shown, cleared;
  ASSERT_TRUE(readFrame(project / "shown.png", shown)) << output;
  ASSERT_TRUE(readFrame(project / "cleared.png", cleared)) << output;
  ASSERT_EQ(shown.getWidth(), 480u);

  // 120 x 90 world units over 480 x 360 pixels: 4 pixels a unit, world (0, 0) at (240, 180).
  auto px = [](F32 x) { return S32(240.0f + 4.0f * x); };
  auto py = [](F32 y) { return S32(180.0f + 4.0f * y); };
  for (const std::pair<F32, F32>& step : steps) {
    EXPECT_TRUE(blueNear(shown, px(step.first), py(step.second)))
        << "a triangle on " << step.first << " " << step.second;
    EXPECT_FALSE(blueNear(cleared, px(step.first), py(step.second))) << "none once debug drawing is off";
  }
  // The wall (column 4, x -10..0) between the two ends, and a tile the path never comes near.
  EXPECT_FALSE(blueNear(shown, px(-5.0f), py(-35.0f))) << "nothing on the wall";
  EXPECT_FALSE(blueNear(shown, px(-45.0f), py(5.0f))) << "nothing off the path (column 0)";
}
