// Tile layers drawn through a scene window, from a script: a layer panned by half a cell with wrapping off and on,
// and a cell script that runs once however many frames show its cell. The test reads the frames
// back and looks at where the layer's cells are drawn.
//
// It runs under whatever SDL_VIDEODRIVER says: SDL's offscreen driver in the usual run, X11 under Xvfb in the run
// tools/run-with-xvfb.sh wraps.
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

/// Whether a pixel near (x, y) (within one pixel either way) has the colour: line rasterisation may land a
/// pixel to either side of the exact edge.
bool colourNear(const GBitmap& frame, S32 x, S32 y, U8 r, U8 g, U8 b)
{
  for (S32 dy = -1; dy <= 1; dy++)
    for (S32 dx = -1; dx <= 1; dx++) {
      const U8* p = frame.getAddress(x + dx, y + dy);
      if (p[0] == r && p[1] == g && p[2] == b)
        return true;
    }
  return false;
}

bool readFrame(const std::string& path, GBitmap& frame)
{
  const std::string bytes = readFile(path);
  if (bytes.empty())
    return false;
  MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()));
  return frame.readPNG(stream);
}

} // namespace


/// Whether any pixel of a small square around (x, y) is not black.
bool drawnNear(const GBitmap& frame, S32 x, S32 y)
{
  for (S32 dy = -2; dy <= 2; dy++)
    for (S32 dx = -2; dx <= 2; dx++) {
      const U8* p = frame.getAddress(x + dx, y + dy);
      if (p[0] || p[1] || p[2])
        return true;
    }
  return false;
}

TEST(vsxTileLayerScreenshot, APannedLayerWrapsOnlyWhenAskedAndCellScriptsRunOnce)
{
  TempDir project;
  project.writeFile(
      "main.cs",
      "$pref::Video::allowOpenGL = true;\n"
      "$pref::Video::fullScreen = false;\n"
      "$pref::Video::windowedRes = \"480 360 32\";\n"
      "function resetCanvas() { if (isObject(Canvas)) Canvas.repaint(); }\n"
      "new GuiControlProfile(GuiDefaultProfile) { modal = true; };\n"
      "if (!createCanvas(\"Tiles\")) { echo(\"no canvas\"); quit(); }\n"
      "new vsxSceneGraph(Scene);\n"
      "$layer = Scene.getGlobalTileMap().createTileLayer(10, 10, 10, 10);\n"
      "$layer.setSize(100, 100);\n"
      "for (%y = 0; %y < 10; %y++) $layer.setActiveTile(0, %y, vsxTestTile);\n"
      "$layer.setTileScript(0, 5, \"door\");\n"
      "$layer.setPanPosition(5, 0);\n"
      "$calls = 0;\n"
      "function vsxTileMap::onTileScript(%this, %layer, %cell, %script) {\n"
      "   $calls++; $callArgs = %cell SPC %script; $callLayer = %layer;\n"
      "}\n"
      "new vsxSceneWindow(View) { position = \"0 0\"; extent = \"480 360\"; };\n"
      "Canvas.setContent(View);\n"
      "Canvas.hideCursor();\n"
      "View.setSceneGraph(Scene);\n"
      "View.setCurrentCameraPosition(0, 0, 120, 90);\n"
      "function shootWrapped() {\n"
      "   screenShot(\"wrapped.png\", \"PNG\");\n"
      "   echo(\"tile script calls \" @ $calls @ \" args \" @ $callArgs @ \" layer ok \" @ ($callLayer == $layer));\n"
      "   quit();\n"
      "}\n"
      "function shoot() {\n"
      "   screenShot(\"plain.png\", \"PNG\");\n"
      "   $layer.setWrapX(true);\n"
      "   schedule(150, 0, shootWrapped);\n"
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

  // Many frames showed the cell; its script ran once, after a frame, with the cell and the script.
  EXPECT_NE(output.find("tile script calls 1 args 0 5 door layer ok 1"), std::string::npos) << output;

  GBitmap plain, wrapped;
  ASSERT_TRUE(readFrame(project / "plain.png", plain)) << output;
  ASSERT_TRUE(readFrame(project / "wrapped.png", wrapped)) << output;
  ASSERT_EQ(plain.getWidth(), 480u);

  // 120 x 90 world units over 480 x 360 pixels: 4 pixels a unit, world (0, 0) at (240, 180). The layer covers
  // x -50..50 (pixels 40..440); panned by half a cell, the right half of column 0 shows at x -50..-45 and the
  // cell after column 9 at x 45..50 (pixels 420..440).
  EXPECT_TRUE(drawnNear(plain, 50, 180));
  EXPECT_FALSE(drawnNear(plain, 430, 180)) << "without wrapping nothing follows column 9";
  EXPECT_FALSE(drawnNear(plain, 100, 180)) << "column 1 is empty";
  EXPECT_FALSE(drawnNear(plain, 20, 180)) << "nothing outside the layer's box";
  EXPECT_TRUE(drawnNear(wrapped, 430, 180)) << "with wrapping column 0 follows column 9";
  EXPECT_FALSE(drawnNear(wrapped, 455, 180)) << "clipped to the layer's box";
}
