// A path's debug drawing seen through a scene window: the engine runs an entry script that puts a LINEAR and a
// CATMULL path with debug mode 1 in a scene window and takes a screenshot; the test reads the frame back and looks
// for the cyan lines between the nodes, the squares around them and the spline's bulge beyond its nodes' box.
#include "../platform/glTestSupport.h"
#include "../platform/tempDir.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Whether a pixel within one pixel of (x, y) is cyan: line rasterisation may land a pixel to either side.
bool cyanNear(const GBitmap& frame, S32 x, S32 y)
{
  for (S32 dy = -1; dy <= 1; dy++)
    for (S32 dx = -1; dx <= 1; dx++) {
      const U8* p = frame.getAddress(x + dx, y + dy);
      if (p[0] == 0 && p[1] == 255 && p[2] == 255)
        return true;
    }
  return false;
}

} // namespace

TEST(vsxPathDraw, DebugModeOneDrawsTheSegmentsAndNodes)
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
      "%line = new vsxPath();\n"
      "%line.addNode(\"-40 -20\"); %line.addNode(\"40 -20\"); %line.addNode(\"0 30\");\n"
      "%line.setDebugOn(1);\n"
      "%spline = new vsxPath() { pathType = \"CATMULL\"; };\n"
      "%spline.addNode(\"-50 -35\"); %spline.addNode(\"-30 -35\"); %spline.addNode(\"-30 -15\");\n"
      "%spline.addNode(\"-50 -15\");\n"
      "%spline.setDebugOn(1);\n"
      "new vsxSceneWindow(View) { position = \"0 0\"; extent = \"480 360\"; };\n"
      "Canvas.setContent(View);\n"
      "Canvas.hideCursor();\n"
      "View.setSceneGraph(Scene);\n"
      "View.setCurrentCameraPosition(0, 0, 120, 90);\n"
      "function shoot() { screenShot(\"paths.png\", \"PNG\"); echo(\"shot\"); quit(); }\n"
      "schedule(100, 0, shoot);\n");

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

  GBitmap frame;
  const std::string bytes = readFile(project / "paths.png");
  ASSERT_FALSE(bytes.empty()) << output;
  MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()));
  ASSERT_TRUE(frame.readPNG(stream));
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
