// What screenshot tests share: the test writes an entry script that opens a canvas, shows a scene in a scene window
// and takes screenshots with screenShot(); the engine runs it headless and the test reads the PNG files back and
// looks at the pixels where known things must land.
//
// The engine runs under whatever SDL_VIDEODRIVER says: SDL's offscreen driver in the usual run, X11 under Xvfb in
// the run tools/run-with-xvfb.sh wraps. Where no canvas can be opened the script prints "no canvas" and quits, and
// the test skips (or fails where GL is required).
#pragma once

#include "platform/glTestSupport.h"
#include "VSX/vsxScriptRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vsxScreenshot {

/// The opening lines of an entry script: OpenGL in a window of the given size, and the canvas.
inline std::string openCanvas(U32 width, U32 height, const std::string& title)
{
  const std::string size = std::to_string(width) + " " + std::to_string(height);
  return "$pref::Video::allowOpenGL = true;\n"
         "$pref::Video::fullScreen = false;\n"
         "$pref::Video::windowedRes = \"" + size + " 32\";\n"
         "function resetCanvas() { if (isObject(Canvas)) Canvas.repaint(); }\n"
         "new GuiControlProfile(GuiDefaultProfile) { modal = true; };\n"
         "if (!createCanvas(\"" + title + "\")) { echo(\"no canvas\"); quit(); }\n";
}

/// A scene window "View" over the whole canvas, showing the scene graph "Scene" through the camera given as the
/// arguments of setCurrentCameraPosition ("x, y, width, height"). Nothing clears the frame by itself: with
/// clearToBlack the window sits on an opaque black control ("Back") that clears every frame, so a screenshot shows
/// only what that frame drew.
inline std::string showScene(U32 width, U32 height, const std::string& camera, bool clearToBlack = false)
{
  const std::string extent = "\"" + std::to_string(width) + " " + std::to_string(height) + "\"";
  std::string script = "new vsxSceneWindow(View) { position = \"0 0\"; extent = " + extent + "; };\n";
  if (clearToBlack)
    script += "new GuiControlProfile(BlackProfile) { opaque = true; fillColor = \"0 0 0 255\"; };\n"
              "new GuiControl(Back) { profile = BlackProfile; position = \"0 0\"; extent = " + extent + "; };\n"
              "Back.add(View);\n"
              "Canvas.setContent(Back);\n";
  else
    script += "Canvas.setContent(View);\n";
  return script + "Canvas.hideCursor();\n"
                  "View.setSceneGraph(Scene);\n"
                  "View.setCurrentCameraPosition(" + camera + ");\n";
}

/// Runs the engine with the project's main.cs as the entry script and gathers what it printed; true when it quit
/// cleanly. A script that never reaches quit() is stopped after two minutes of processor time (or ten of real time).
inline bool runEngine(const TempDir& project, std::string& output)
{
  const std::string suppressions = vsxScriptRun::sourceRoot() + "/tools/gl-driver-leaks.supp";
  const std::string command = "cd " + project.path() + " && VORANT_HEADLESS=1 LSAN_OPTIONS=suppressions=" +
                              suppressions + " " + vsxScriptRun::hangLimit(120) + VORANT_BINARY + " -project " +
                              project.path() + " </dev/null 2>&1";
  return vsxScriptRun::runCommand(command, output) == 0;
}

/// Reads a screenshot back.
inline bool readFrame(const std::string& path, GBitmap& frame) { return vsxScriptRun::readPng(path, frame); }

/// The pixel at (x, y), or null outside the frame.
inline const U8* pixel(const GBitmap& frame, S32 x, S32 y)
{
  if (x < 0 || y < 0 || U32(x) >= frame.getWidth() || U32(y) >= frame.getHeight())
    return nullptr;
  return frame.getAddress(x, y);
}

/// Whether a pixel within one pixel of (x, y) has exactly the colour: line rasterisation may land a pixel to
/// either side of the exact edge.
inline bool colourNear(const GBitmap& frame, S32 x, S32 y, U8 r, U8 g, U8 b)
{
  for (S32 dy = -1; dy <= 1; dy++)
    for (S32 dx = -1; dx <= 1; dx++)
      if (const U8* p = pixel(frame, x + dx, y + dy))
        if (p[0] == r && p[1] == g && p[2] == b)
          return true;
  return false;
}

/// Whether any pixel of the square of the given radius around (x, y) is not black.
inline bool drawnNear(const GBitmap& frame, S32 x, S32 y, S32 radius = 2)
{
  for (S32 dy = -radius; dy <= radius; dy++)
    for (S32 dx = -radius; dx <= radius; dx++)
      if (const U8* p = pixel(frame, x + dx, y + dy))
        if (p[0] || p[1] || p[2])
          return true;
  return false;
}

/// Whether the pixel has the colour, give or take a little per channel for filtering and blending.
inline bool colourClose(const U8* p, const ColorI& c, int tolerance = 3)
{
  return p && std::abs(p[0] - c.red) <= tolerance && std::abs(p[1] - c.green) <= tolerance &&
         std::abs(p[2] - c.blue) <= tolerance;
}

/// colourClose at (x, y), saying what the pixel is when it is not.
inline ::testing::AssertionResult pixelIs(const GBitmap& frame, S32 x, S32 y, const ColorI& c)
{
  const U8* p = pixel(frame, x, y);
  if (colourClose(p, c))
    return ::testing::AssertionSuccess();
  if (!p)
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is outside the frame";
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << " " << int(p[1])
                                       << " " << int(p[2]) << ", want " << int(c.red) << " " << int(c.green) << " "
                                       << int(c.blue);
}

} // namespace vsxScreenshot

/// Runs the project's entry script; skips the test where no canvas could be opened.
#define VSX_RUN_SCREENSHOT_SCRIPT(project, output)                                                                \
  do {                                                                                                            \
    EXPECT_TRUE(vsxScreenshot::runEngine(project, output)) << output;                                             \
    if (output.find("no canvas") != std::string::npos)                                                            \
      GLTEST_NEED("the canvas did not open: " + output);                                                          \
  } while (0)
