// A scene seen through a scene window, from a script: the engine runs an entry script that opens the canvas, puts a
// scene with outlined objects and the statistics banner in a scene window, takes screenshots before and after a
// zoom, and prints the camera's areas; the test reads the frames back and looks at the window points of known world
// points.
#include "VSX/vsxScreenshotTest.h"

using vsxScreenshot::colourNear;

TEST(vsxSceneWindowScreenshot, AScriptedSceneIsDrawnAtTheWindowPointsOfItsWorldPoints)
{
  TempDir project;
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(480, 360, "Scene") +
          "if (!isMethod(\"vsxSceneObject\", \"setDebugOn\")) { echo(\"no overlays\"); quit(); }\n"
          "new vsxSceneGraph(Scene);\n"
          "%a = new vsxSceneObject(Wide) { scenegraph = Scene; };\n"
          "%a.setPosition(10, 10); %a.setSize(20, 10); %a.setDebugOn(1);\n"
          "%b = new vsxSceneObject(Square) { scenegraph = Scene; };\n"
          "%b.setPosition(-20, 15); %b.setSize(10, 10); %b.setDebugOn(1);\n" +
          vsxScreenshot::showScene(480, 360, "0, 0, 120, 90") +
          "View.setDebugBanner(\"Lucida Console\", 10, \"1 1 1\", \"0 0 1 1\");\n"
          "Scene.setDebugOn(0);\n"
          "function shootZoomed() {\n"
          "   screenShot(\"zoomed.png\", \"PNG\");\n"
          "   echo(\"zoomed area \" @ View.getCurrentCameraArea() @ \" zoom \" @ View.getCurrentCameraZoom());\n"
          "   echo(\"zoomed window point \" @ View.getWindowPoint(10, 5));\n"
          "   quit();\n"
          "}\n"
          "function shoot() {\n"
          "   screenShot(\"plain.png\", \"PNG\");\n"
          "   echo(\"plain window point \" @ View.getWindowPoint(10, 5));\n"
          "   View.setTargetCameraZoom(2);\n"
          "   View.startCameraMove(0);\n"
          "   schedule(100, 0, shootZoomed);\n"
          "}\n"
          "schedule(100, 0, shoot);\n");

  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);
  // Scene objects outline themselves only where their debug overlays are built.
  if (output.find("no overlays") != std::string::npos)
    GTEST_SKIP() << "scene objects draw no debug overlays here";

  // 120 x 90 world units over 480 x 360 pixels: 4 pixels a unit, world (0, 0) at (240, 180). Zoom 2 shows the
  // middle half: 8 pixels a unit.
  EXPECT_NE(output.find("plain window point 280.000000 200.000000"), std::string::npos) << output;
  EXPECT_NE(output.find("zoomed area -60.000000 -45.000000 60.000000 45.000000 zoom 2"), std::string::npos) << output;
  EXPECT_NE(output.find("zoomed window point 320.000000 220.000000"), std::string::npos) << output;

  GBitmap plain, zoomed;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "plain.png", plain)) << output;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "zoomed.png", zoomed)) << output;
  ASSERT_EQ(plain.getWidth(), 480u);
  ASSERT_EQ(plain.getHeight(), 360u);

  // The outline of "Wide" (world x 0..20, y 5..15) and of "Square" (x -25..-15, y 10..20) in cyan, below the banner.
  struct Point
  {
    S32 x, y;
  };
  for (const Point& p : {Point{240, 220}, Point{320, 220}, Point{280, 200}, Point{280, 240}, Point{140, 240},
                         Point{180, 250}})
    EXPECT_TRUE(colourNear(plain, p.x, p.y, 0, 255, 255)) << p.x << "," << p.y;
  // Inside an outline nothing is drawn.
  EXPECT_FALSE(colourNear(plain, 280, 220, 0, 255, 255));
  // Zoomed: "Wide" spans x 240..400, y 220..300.
  for (const Point& p : {Point{240, 260}, Point{400, 260}, Point{320, 220}, Point{320, 300}})
    EXPECT_TRUE(colourNear(zoomed, p.x, p.y, 0, 255, 255)) << p.x << "," << p.y;
  // The banner's opaque blue fills the top left of the window.
  const U8* corner = plain.getAddress(2, 2);
  EXPECT_TRUE(corner[0] == 0 && corner[1] == 0 && corner[2] == 255);
}
