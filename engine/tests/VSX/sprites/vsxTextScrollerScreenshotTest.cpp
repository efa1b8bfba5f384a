// Text drawn before a scroller in the same scene, as a script sets it up: the text object on a higher layer is
// drawn first, and the scroller drawn after it must still show in its place (the text must leave the matrices as
// the scene window set them). The test reads the screenshot back.
#include "VSX/vsxScreenshotTest.h"

#include <memory>

TEST(vsxTextScrollerScreenshot, AScrollerDrawnAfterTextStaysVisible)
{
  TempDir project;
  std::unique_ptr<GBitmap> halves(vsxScriptRun::makeBitmap(
      64, 64, GBitmap::RGB, [](U32 x, U32) { return x < 32 ? ColorI(255, 0, 0, 255) : ColorI(0, 0, 255, 255); }));
  vsxScriptRun::writePng(project, "halves.png", *halves);
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(640, 480, "Text") +
          "new vsxImageMapDatablock(Halves) { imageName = \"halves.png\"; imageMode = FULL; };\n"
          "new vsxSceneGraph(Scene);\n"
          // Layers draw from 31 down to 0: the text (layer 1) before the scroller (layer 0).
          "$t = new vsxTextObject() { scenegraph = Scene; Layer = 1; font = \"DejaVu Sans\"; fontSizes = \"24\"; };\n"
          "$t.lineHeight = 24; $t.textColor = \"0 1 0\"; $t.text = \"HHHH\"; $t.setPosition(-200, -150);\n"
          "$t.setRotation(20);\n"
          "$s = new vsxScroller() { scenegraph = Scene; Layer = 0; Position = \"160 0\"; Size = \"200 200\"; };\n"
          "$s.setImageMap(Halves); $s.setBlending(false);\n" +
          vsxScreenshot::showScene(640, 480, "0, 0, 640, 480") +
          "function shoot() { screenShot(\"text.png\", \"PNG\"); echo(\"text at \" @ $t.getPosition()); quit(); }\n"
          "schedule(100, 0, shoot);\n");

  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);

  GBitmap frame;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "text.png", frame)) << output;
  ASSERT_EQ(frame.getWidth(), 640u);
  ASSERT_EQ(frame.getHeight(), 480u);

  // World (0, 0) is pixel (320, 240), one unit a pixel. The scroller spans x 380..580, y 140..340: red, then blue.
  const ColorI red(255, 0, 0, 255), blue(0, 0, 255, 255);
  EXPECT_TRUE(vsxScreenshot::pixelIs(frame, 400, 240, red));
  EXPECT_TRUE(vsxScreenshot::pixelIs(frame, 470, 160, red));
  EXPECT_TRUE(vsxScreenshot::pixelIs(frame, 560, 240, blue));
  EXPECT_TRUE(vsxScreenshot::pixelIs(frame, 500, 330, blue));

  // The text shows in green in the top left quarter, and nowhere near the scroller.
  U32 green = 0, greenElsewhere = 0;
  for (S32 y = 0; y < 480; y++)
    for (S32 x = 0; x < 640; x++) {
      const U8* p = frame.getAddress(x, y);
      if (p[1] > 200 && p[0] < 60 && p[2] < 60)
        (x < 320 && y < 240 ? green : greenElsewhere)++;
    }
  EXPECT_GT(green, 20u) << output;
  EXPECT_EQ(greenElsewhere, 0u);
}
