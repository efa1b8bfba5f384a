// Chunked sprites and scrollers as drawn: a script puts them in a scene window whose camera shows one world unit
// per pixel and takes screenshots; the test reads the frames back and looks at the colours where known parts of
// the images must land.
//
// big.png (600 x 300) is made of 6 x 2 blocks of 100 x 150 pixels, each its own colour, so a block seen in the
// right place shows that every 256-pixel piece (and the narrower last column and row) went where it belongs.
// halves.png (64 x 64) is red on its left half and blue on its right.
#include "VSX/vsxScreenshotTest.h"

#include <memory>

using vsxScreenshot::pixelIs;

namespace {

ColorI blockColour(U32 column, U32 row) { return ColorI(U8(20 + 40 * column), row ? 200 : 60, 128, 255); }

} // namespace

TEST(vsxChunkedSpriteScrollerScreenshot, PiecesAndRepeatsLandWhereTheImageSaysAndScrollersWrap)
{
  TempDir project;
  std::unique_ptr<GBitmap> big(vsxScriptRun::makeBitmap(
      600, 300, GBitmap::RGB, [](U32 x, U32 y) { return blockColour(x / 100, y / 150); }));
  std::unique_ptr<GBitmap> halves(vsxScriptRun::makeBitmap(
      64, 64, GBitmap::RGB, [](U32 x, U32) { return x < 32 ? ColorI(255, 0, 0, 255) : ColorI(0, 0, 255, 255); }));
  vsxScriptRun::writePng(project, "big.png", *big);
  vsxScriptRun::writePng(project, "halves.png", *halves);
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(640, 480, "Sprites") +
          "new vsxChunkedImageDatablock(BigImage) { imageName = \"big.png\"; };\n"
          "new vsxImageMapDatablock(Halves) { imageName = \"halves.png\"; imageMode = FULL; };\n"
          "new vsxSceneGraph(Scene);\n"
          // One image squeezed into the top half; three by two copies of it in the bottom half.
          "$a = new vsxChunkedSprite() { scenegraph = Scene; Position = \"0 -120\"; Size = \"600 200\"; };\n"
          "$a.setChunkedImage(BigImage); $a.setBlending(false);\n"
          "$b = new vsxChunkedSprite() { scenegraph = Scene; Position = \"0 120\"; Size = \"600 200\"; };\n"
          "$b.setChunkedImage(BigImage); $b.setRepeat(3, 2); $b.setBlending(false);\n"
          // Two copies, shifted by half a copy: needs wrapping. One copy at rest: clamped.
          "$w = new vsxScroller() { scenegraph = Scene; Position = \"-160 0\"; Size = \"200 200\";\n"
          "   Visible = false; };\n"
          "$w.setImageMap(Halves); $w.setRepeat(2, 1); $w.setScrollPosition(50, 0); $w.setBlending(false);\n"
          "$c = new vsxScroller() { scenegraph = Scene; Position = \"160 0\"; Size = \"200 200\"; Visible = false; };\n"
          "$c.setImageMap(Halves); $c.setBlending(false);\n" +
          vsxScreenshot::showScene(640, 480, "0, 0, 640, 480") +
          "function shootScrollers() { screenShot(\"scrollers.png\", \"PNG\"); quit(); }\n"
          "function shootSprites() {\n"
          "   screenShot(\"sprites.png\", \"PNG\");\n"
          "   $a.setVisible(false); $b.setVisible(false); $w.setVisible(true); $c.setVisible(true);\n"
          "   schedule(100, 0, shootScrollers);\n"
          "}\n"
          "schedule(100, 0, shootSprites);\n");

  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);

  GBitmap sprites, scrollers;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "sprites.png", sprites)) << output;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "scrollers.png", scrollers)) << output;
  ASSERT_EQ(sprites.getWidth(), 640u);
  ASSERT_EQ(sprites.getHeight(), 480u);

  // World (0, 0) is pixel (320, 240). Sprite A spans x 20..620, y 20..220: block (c, r) is centred at
  // (70 + 100 c, 70 + 100 r). The blocks of column 5 come from the 88-pixel last piece column, those of row 1 from
  // the 44-pixel last piece row.
  for (U32 r = 0; r < 2; r++)
    for (U32 c = 0; c < 6; c++)
      EXPECT_TRUE(pixelIs(sprites, S32(70 + 100 * c), S32(70 + 100 * r), blockColour(c, r))) << c << "," << r;

  // Sprite B spans x 20..620, y 260..460 in 3 x 2 copies of 200 x 100: block (c, r) of copy (i, j) is centred at
  // (20 + 200 i + (100 c + 50) / 3, 260 + 100 j + 50 r + 25).
  for (U32 j = 0; j < 2; j++)
    for (U32 i = 0; i < 3; i++)
      for (U32 r = 0; r < 2; r++)
        for (U32 c = 0; c < 6; c += 5) {
          const S32 x = S32(20 + 200 * i + (100 * c + 50) / 3);
          const S32 y = S32(260 + 100 * j + 50 * r + 25);
          EXPECT_TRUE(pixelIs(sprites, x, y, blockColour(c, r))) << i << "," << j << " block " << c << "," << r;
        }

  // The wrapping scroller spans x 60..260 with texture u running from 0.5 to 2.5: blue, red, blue, red.
  const ColorI red(255, 0, 0, 255), blue(0, 0, 255, 255);
  EXPECT_TRUE(pixelIs(scrollers, 70, 240, blue));
  EXPECT_TRUE(pixelIs(scrollers, 120, 240, red));
  EXPECT_TRUE(pixelIs(scrollers, 170, 240, blue));
  EXPECT_TRUE(pixelIs(scrollers, 220, 240, red));
  // The resting scroller spans x 380..580: one copy, red then blue.
  EXPECT_TRUE(pixelIs(scrollers, 400, 240, red));
  EXPECT_TRUE(pixelIs(scrollers, 560, 240, blue));
  // The sprites are hidden now: the scene's background between the scrollers.
  EXPECT_FALSE(pixelIs(scrollers, 320, 240, blockColour(3, 0)));
}

TEST(vsxChunkedSpriteScrollerScreenshot, ATurnedTintedSpriteShowsEveryPieceOfEachCopyInPlace)
{
  TempDir project;
  std::unique_ptr<GBitmap> big(vsxScriptRun::makeBitmap(
      600, 300, GBitmap::RGB, [](U32 x, U32 y) { return blockColour(x / 100, y / 150); }));
  vsxScriptRun::writePng(project, "big.png", *big);
  // Two copies across a 300 x 150 sprite turned by 90 degrees, tinted (0.5, 1, 0.5): the pieces of both copies are
  // drawn a texture at a time, and each must still land in its own copy.
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(640, 480, "Sprites") +
          "new vsxChunkedImageDatablock(BigImage) { imageName = \"big.png\"; };\n"
          "new vsxSceneGraph(Scene);\n"
          "$s = new vsxChunkedSprite() { scenegraph = Scene; Position = \"0 0\"; Size = \"300 150\"; };\n"
          "$s.setChunkedImage(BigImage); $s.setRepeat(2, 1); $s.setRotation(90);\n"
          "$s.setBlendColour(0.5, 1, 0.5, 1);\n" +
          vsxScreenshot::showScene(640, 480, "0, 0, 640, 480", true) +
          "function shoot() { screenShot(\"turned.png\", \"PNG\"); quit(); }\n"
          "schedule(100, 0, shoot);\n");

  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);
  GBitmap turned;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "turned.png", turned)) << output;
  ASSERT_EQ(turned.getWidth(), 640u);

  // Unturned, copy i spans x -150 + 150 i .. 150 i and y -75..75; block (c, r) of a copy is 25 x 75 units,
  // centred at (-137.5 + 150 i + 25 c, -37.5 + 75 r). Turned by 90 degrees, (x, y) is drawn at (-y, x), and world
  // (0, 0) is pixel (320, 240).
  for (U32 i = 0; i < 2; i++)
    for (U32 r = 0; r < 2; r++)
      for (U32 c = 0; c < 6; c++) {
        const F32 x = -137.5f + 150.0f * F32(i) + 25.0f * F32(c), y = -37.5f + 75.0f * F32(r);
        const ColorI plain = blockColour(c, r);
        const ColorI tinted(U8(plain.red / 2), plain.green, U8(plain.blue / 2), 255);
        EXPECT_TRUE(pixelIs(turned, S32(320.0f - y), S32(240.0f + x), tinted))
            << "copy " << i << " block " << c << "," << r;
      }
}
