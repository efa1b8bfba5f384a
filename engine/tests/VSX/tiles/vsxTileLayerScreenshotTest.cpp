// Tile layers drawn through a scene window, from a script: a layer panned by half a cell with wrapping off and on,
// a cell script that runs once however many frames show its cell, cells flipped each way (the layer itself never
// flips), a layer turned by 45 degrees, the editing overlays, a blend colour over cells of two texture pages panned
// by a fraction of a cell, and an active tile drawn in walk order between its neighbours. The test reads the
// frames back and looks at where the layer's cells (and the corners of their images) are drawn.
#include "VSX/vsxScreenshotTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const ColorI kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

/// A 16 x 16 image with a colour per quarter: red top left, green top right, blue bottom left, white bottom right.
/// Where the quarters land shows which way a tile was drawn.
void writeQuartersImage(const TempDir& project)
{
  std::unique_ptr<GBitmap> quarters(vsxScriptRun::makeBitmap(16, 16, GBitmap::RGB, [](U32 x, U32 y) {
    return y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
  }));
  vsxScriptRun::writePng(project, "quarters.png", *quarters);
}

/// A 4 x 2 layer of 20-unit cells at the middle of the scene (x -40..40, y -20..20); row 0 holds the quarters
/// image plain, flipped left to right, flipped top to bottom and flipped both ways; row 1 is empty.
const char* const kFlippedRow =
    "new vsxImageMapDatablock(Quarters) { imageName = \"quarters.png\"; imageMode = FULL; };\n"
    "new vsxSceneGraph(Scene);\n"
    "$layer = Scene.getGlobalTileMap().createTileLayer(4, 2, 20, 20);\n"
    "$layer.setSize(80, 40);\n"
    "for (%x = 0; %x < 4; %x++) $layer.setStaticTile(%x, 0, Quarters, 0);\n"
    "$layer.setTileFlip(1, 0, true, false);\n"
    "$layer.setTileFlip(2, 0, false, true);\n"
    "$layer.setTileFlip(3, 0, true, true);\n";

/// The colours of a tile's quarters (top left, top right, bottom left, bottom right) for its flips.
struct FlippedTile
{
  const char* flips;
  ColorI topLeft, topRight, bottomLeft, bottomRight;
};
const FlippedTile kRowZero[4] = {
    {"none", kRed, kGreen, kBlue, kWhite},
    {"flipX", kGreen, kRed, kWhite, kBlue},
    {"flipY", kBlue, kWhite, kRed, kGreen},
    {"flipX and flipY", kWhite, kBlue, kGreen, kRed},
};

/// 120 x 90 world units over 480 x 360 pixels: 4 pixels a unit, world (0, 0) at (240, 180).
struct PixelPoint
{
  S32 x, y;
};
PixelPoint toPixel(F32 worldX, F32 worldY)
{
  return {S32(std::lround(240.0f + 4.0f * worldX)), S32(std::lround(180.0f + 4.0f * worldY))};
}

/// Checks the flipped row in a frame: each quarter of each row-0 cell in its colour, and row 1 empty. `place` maps a
/// point of the layer (from its middle) to the frame. Cell (i, 0) spans x -40 + 20 i .. -20 + 20 i and y -20..0; its
/// quarters' middles lie 5 units in from its sides.
template <typename Place>
void expectFlippedRow(const GBitmap& frame, Place place, const char* which)
{
  for (S32 i = 0; i < 4; i++) {
    const FlippedTile& tile = kRowZero[i];
    const F32 left = -35.0f + 20.0f * F32(i), right = left + 10.0f;
    const struct
    {
      const char* quarter;
      PixelPoint at;
      ColorI colour;
    } quarters[] = {{"top left", place(left, -15), tile.topLeft},
                    {"top right", place(right, -15), tile.topRight},
                    {"bottom left", place(left, -5), tile.bottomLeft},
                    {"bottom right", place(right, -5), tile.bottomRight}};
    for (const auto& q : quarters)
      EXPECT_TRUE(vsxScreenshot::pixelIs(frame, q.at.x, q.at.y, q.colour))
          << which << ": cell " << i << " (" << tile.flips << "), " << q.quarter;
    // Row 1 is empty.
    const PixelPoint below = place(left + 5.0f, 10.0f);
    EXPECT_FALSE(vsxScreenshot::drawnNear(frame, below.x, below.y)) << which << ": cell " << i << " of row 1";
  }
}

} // namespace

TEST(vsxTileLayerScreenshot, APannedLayerWrapsOnlyWhenAskedAndCellScriptsRunOnce)
{
  TempDir project;
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(480, 360, "Tiles") +
          "new vsxSceneGraph(Scene);\n"
          "$layer = Scene.getGlobalTileMap().createTileLayer(10, 10, 10, 10);\n"
          "$layer.setSize(100, 100);\n"
          "for (%y = 0; %y < 10; %y++) $layer.setActiveTile(0, %y, vsxTestTile);\n"
          "$layer.setTileScript(0, 5, \"door\");\n"
          "$layer.setPanPosition(5, 0);\n"
          "$calls = 0;\n"
          "function vsxTileMap::onTileScript(%this, %layer, %cell, %script) {\n"
          "   $calls++; $callArgs = %cell SPC %script; $callLayer = %layer;\n"
          "}\n" +
          vsxScreenshot::showScene(480, 360, "0, 0, 120, 90", true) +
          "function shootWrapped() {\n"
          "   screenShot(\"wrapped.png\", \"PNG\");\n"
          "   echo(\"tile script calls \" @ $calls @ \" args \" @ $callArgs @ \" layer ok \" @\n"
          "        ($callLayer == $layer));\n"
          "   quit();\n"
          "}\n"
          "function shoot() {\n"
          "   screenShot(\"plain.png\", \"PNG\");\n"
          "   $layer.setWrapX(true);\n"
          "   schedule(150, 0, shootWrapped);\n"
          "}\n"
          "schedule(150, 0, shoot);\n");
  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);

  // Many frames showed the cell; its script ran once, after a frame, with the cell and the script.
  EXPECT_NE(output.find("tile script calls 1 args 0 5 door layer ok 1"), std::string::npos) << output;

  GBitmap plain, wrapped;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "plain.png", plain)) << output;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "wrapped.png", wrapped)) << output;
  ASSERT_EQ(plain.getWidth(), 480u);

  // The layer covers x -50..50 (pixels 40..440); panned by half a cell, the right half of column 0 shows at
  // x -50..-45 and the cell after column 9 at x 45..50 (pixels 420..440).
  using vsxScreenshot::drawnNear;
  EXPECT_TRUE(drawnNear(plain, 50, 180));
  EXPECT_FALSE(drawnNear(plain, 430, 180)) << "without wrapping nothing follows column 9";
  EXPECT_FALSE(drawnNear(plain, 100, 180)) << "column 1 is empty";
  EXPECT_FALSE(drawnNear(plain, 20, 180)) << "nothing outside the layer's box";
  EXPECT_TRUE(drawnNear(wrapped, 430, 180)) << "with wrapping column 0 follows column 9";
  EXPECT_FALSE(drawnNear(wrapped, 455, 180)) << "clipped to the layer's box";
}

TEST(vsxTileLayerScreenshot, CellFlipsMirrorTheirTileAndTheLayerNeverFlipsAsAWhole)
{
  TempDir project;
  writeQuartersImage(project);
  project.writeFile("main.cs", vsxScreenshot::openCanvas(480, 360, "Tiles") + kFlippedRow +
                                   // A layer takes no flip of its own: only its cells flip.
                                   "$layer.setFlip(true, true);\n" +
                                   vsxScreenshot::showScene(480, 360, "0, 0, 120, 90", true) +
                                   "function shoot() { screenShot(\"flips.png\", \"PNG\"); quit(); }\n"
                                   "schedule(150, 0, shoot);\n");
  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);

  GBitmap frame;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "flips.png", frame)) << output;
  ASSERT_EQ(frame.getWidth(), 480u);

  expectFlippedRow(frame, toPixel, "unturned");
}

TEST(vsxTileLayerScreenshot, ALayerTurnedBy45DegreesIsDrawnTurnedInTheNextFrame)
{
  TempDir project;
  writeQuartersImage(project);
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(480, 360, "Tiles") + kFlippedRow +
          vsxScreenshot::showScene(480, 360, "0, 0, 120, 90", true) +
          // Then panned by half a cell: the column after the last one shows only with wrapping.
          "function shootLater() {\n"
          "   screenShot(\"later.png\", \"PNG\");\n"
          "   $layer.setPanPosition(10, 0);\n"
          "   screenShot(\"panned.png\", \"PNG\");\n"
          "   $layer.setWrapX(true);\n"
          "   screenShot(\"wrapped.png\", \"PNG\");\n"
          "   quit();\n"
          "}\n"
          // The frame drawn right after the rotation is set, before any tick, shows it already.
          "function shoot() {\n"
          "   $layer.setRotation(45);\n"
          "   echo(\"render rotation \" @ $layer.getRenderRotation());\n"
          "   screenShot(\"turned.png\", \"PNG\");\n"
          "   schedule(150, 0, shootLater);\n"
          "}\n"
          "schedule(150, 0, shoot);\n");
  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);
  EXPECT_NE(output.find("render rotation 45"), std::string::npos) << output;

  GBitmap turned, later;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "turned.png", turned)) << output;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "later.png", later)) << output;
  ASSERT_EQ(turned.getWidth(), 480u);

  // A point of the layer at (x, y) from its middle is drawn at (x cos a - y sin a, x sin a + y cos a): turned
  // clockwise on the screen, whose y grows downwards.
  const F32 c = std::cos(F32(M_PI) / 4.0f), s = std::sin(F32(M_PI) / 4.0f);
  auto turnedPoint = [&](F32 x, F32 y) { return toPixel(x * c - y * s, x * s + y * c); };
  for (const GBitmap* frame : {&turned, &later}) {
    const char* which = frame == &turned ? "the next frame" : "frames later";
    expectFlippedRow(*frame, turnedPoint, which);
    // Where the first and last cells of row 0 would be unturned, the turned layer leaves nothing (the first's
    // corner falls on the empty row 1, the last's lies outside the layer).
    for (const PixelPoint p : {toPixel(-35, -15), toPixel(35, -15)})
      EXPECT_FALSE(vsxScreenshot::drawnNear(*frame, p.x, p.y)) << which << ": unturned place " << p.x << "," << p.y;
  }

  // Panned by half a cell, column c spans x -50 + 20 c .. -30 + 20 c along the layer, drawn only inside the layer
  // (x -40..40): the half of column 0 before it is cut away, and the half column after the last one (x 30..40)
  // is empty without wrapping and shows column 0's left half, red at the top, with it.
  GBitmap panned, wrapped;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "panned.png", panned)) << output;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "wrapped.png", wrapped)) << output;
  const PixelPoint beyond = turnedPoint(35, -15), lastColumn = turnedPoint(25, -15);
  const PixelPoint firstColumn = turnedPoint(-35, -15);
  EXPECT_FALSE(vsxScreenshot::drawnNear(panned, beyond.x, beyond.y)) << "no column after the last without wrapping";
  EXPECT_TRUE(vsxScreenshot::pixelIs(wrapped, beyond.x, beyond.y, kRed)) << "column 0 after the last with wrapping";
  for (const GBitmap* frame : {&panned, &wrapped}) {
    EXPECT_TRUE(vsxScreenshot::pixelIs(*frame, firstColumn.x, firstColumn.y, kGreen)) << "column 0's right half";
    for (const PixelPoint p : {turnedPoint(-45, -15), turnedPoint(0, -23), turnedPoint(45, -15)})
      EXPECT_FALSE(vsxScreenshot::drawnNear(*frame, p.x, p.y)) << "outside the layer " << p.x << "," << p.y;
  }
  // Column 3 (flipped both ways) is drawn either way: its right half is blue at the top.
  EXPECT_TRUE(vsxScreenshot::pixelIs(panned, lastColumn.x, lastColumn.y, kBlue));
  EXPECT_TRUE(vsxScreenshot::pixelIs(wrapped, lastColumn.x, lastColumn.y, kBlue));
}

TEST(vsxTileLayerScreenshot, OverlaysMarkTheirCellsAndTheCursorShowsOnlyAtItsOwnCell)
{
  TempDir project;
  writeQuartersImage(project);
  const ColorI grey(60, 60, 60, 255);
  std::unique_ptr<GBitmap> greyImage(
      vsxScriptRun::makeBitmap(8, 8, GBitmap::RGB, [&](U32, U32) { return grey; }));
  vsxScriptRun::writePng(project, "grey.png", *greyImage);
  // The icons are the quarters image cut into four frames: 0 (custom data) red, 1 (script) green, 3 (cursor)
  // white. Cell (0, 0) holds a grey tile with custom data and a script; the cursor stands on the empty cell (2, 1)
  // and blinks only every 1000 s.
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(480, 360, "Tiles") +
          "new vsxImageMapDatablock(Grey) { imageName = \"grey.png\"; imageMode = FULL; };\n"
          "new vsxImageMapDatablock(Icons) { imageName = \"quarters.png\"; imageMode = CELL; cellWidth = 8;\n"
          "   cellHeight = 8; };\n"
          "new vsxSceneGraph(Scene);\n"
          "$layer = Scene.getGlobalTileMap().createTileLayer(4, 2, 20, 20);\n"
          "$layer.setSize(80, 40);\n"
          "$layer.setStaticTile(0, 0, Grey, 0);\n"
          "$layer.setTileCustomData(0, 0, \"chest\");\n"
          "$layer.setTileScript(0, 0, \"open\");\n"
          "$layer.setTileIcons(Icons);\n"
          "$layer.setCustomIconActive(true);\n"
          "$layer.setScriptIconActive(true);\n"
          "$layer.setCursorIconActive(true, 1000);\n"
          "$layer.setCursorPosition(2, 1);\n"
          "$layer.setGridActive(true);\n" +
          vsxScreenshot::showScene(480, 360, "0, 0, 120, 90", true) +
          // Panned back by two cells with wrapping, column 2 shows again at the left: without the cursor.
          "function shootPanned() { screenShot(\"panned.png\", \"PNG\"); quit(); }\n"
          "function shoot() {\n"
          "   screenShot(\"overlays.png\", \"PNG\");\n"
          "   $layer.setWrapX(true);\n"
          "   $layer.setPanPosition(-40, 0);\n"
          "   schedule(100, 0, shootPanned);\n"
          "}\n"
          "schedule(150, 0, shoot);\n");
  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);

  GBitmap overlays, panned;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "overlays.png", overlays)) << output;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "panned.png", panned)) << output;
  ASSERT_EQ(overlays.getWidth(), 480u);

  // Cell (c, r) spans x -40 + 20 c .. -20 + 20 c, y -20 + 20 r .. 20 r. The script icon covers a cell's top-left
  // quarter, the custom-data icon its top-right quarter, the cursor the whole cell.
  const struct
  {
    const char* what;
    const GBitmap& frame;
    F32 x, y;
    ColorI colour;
  } cases[] = {
      {"script icon on cell (0, 0)", overlays, -35, -15, kGreen},
      {"custom-data icon on cell (0, 0)", overlays, -25, -15, kRed},
      {"the tile below the icons", overlays, -30, -5, grey},
      {"cursor on the empty cell (2, 1)", overlays, 10, 10, kWhite},
      {"panned: cell (0, 0) two cells to the right", panned, 5, -15, kGreen},
      {"panned: its custom-data icon", panned, 15, -15, kRed},
  };
  for (const auto& c : cases) {
    const PixelPoint p = toPixel(c.x, c.y);
    EXPECT_TRUE(vsxScreenshot::pixelIs(c.frame, p.x, p.y, c.colour)) << c.what;
  }
  // The wrapped copy of column 2 at the left shows no cursor, nor does its cell once the pan moved it off.
  const PixelPoint copy = toPixel(-30, 10);
  EXPECT_FALSE(vsxScreenshot::drawnNear(panned, copy.x, copy.y)) << "cursor on a wrapped copy";

  // Grid lines in dark blue between the cells: the line between columns 0 and 1 (x -20) and the one between the
  // rows (y 0), looked for at empty cells.
  auto gridNear = [](const GBitmap& frame, PixelPoint at) {
    for (S32 d = -1; d <= 1; d++)
      for (const PixelPoint p : {PixelPoint{at.x + d, at.y}, PixelPoint{at.x, at.y + d}})
        if (const U8* q = vsxScreenshot::pixel(frame, p.x, p.y))
          if (q[0] == 0 && q[1] == 0 && q[2] >= 120 && q[2] <= 136)
            return true;
    return false;
  };
  EXPECT_TRUE(gridNear(overlays, toPixel(-20, 10))) << "the line between columns 0 and 1";
  EXPECT_TRUE(gridNear(overlays, toPixel(30, 0))) << "the line between the rows";
  EXPECT_FALSE(gridNear(overlays, toPixel(-30, 10))) << "no line inside a cell";
}

TEST(vsxTileLayerScreenshot, ABlendColourTintsEveryTileAndAFractionalPanMovesCellsByThatFraction)
{
  TempDir project;
  writeQuartersImage(project);
  // Row 0 of a 4 x 2 layer alternates two image maps of the same picture (two texture pages, so the drawing
  // switches textures from cell to cell); the layer's blend colour halves green and quarters blue; it is panned
  // by 0.3 of a cell. Sampled nearest, so the quarters' edges are sharp.
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(480, 360, "Tiles") +
          "new vsxImageMapDatablock(QuartersA) { imageName = \"quarters.png\"; imageMode = FULL;\n"
          "   filterMode = NONE; };\n"
          "new vsxImageMapDatablock(QuartersB) { imageName = \"quarters.png\"; imageMode = FULL;\n"
          "   filterMode = NONE; };\n"
          "new vsxSceneGraph(Scene);\n"
          "$layer = Scene.getGlobalTileMap().createTileLayer(4, 2, 20, 20);\n"
          "$layer.setSize(80, 40);\n"
          "for (%x = 0; %x < 4; %x++) $layer.setStaticTile(%x, 0, %x % 2 ? QuartersB : QuartersA, 0);\n"
          "$layer.setBlendColour(1, 0.5, 0.25, 1);\n"
          "$layer.setPanPosition(6, 0);\n" +
          vsxScreenshot::showScene(480, 360, "0, 0, 120, 90", true) +
          "function shootWrapped() { screenShot(\"wrapped.png\", \"PNG\"); quit(); }\n"
          "function shoot() {\n"
          "   screenShot(\"tinted.png\", \"PNG\");\n"
          "   $layer.setWrapX(true);\n"
          "   schedule(100, 0, shootWrapped);\n"
          "}\n"
          "schedule(150, 0, shoot);\n");
  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);

  GBitmap tinted, wrapped;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "tinted.png", tinted)) << output;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "wrapped.png", wrapped)) << output;
  ASSERT_EQ(tinted.getWidth(), 480u);

  // The quarters through the tint (1, 0.5, 0.25) over black.
  const ColorI red(255, 0, 0, 255), green(0, 128, 0, 255), blue(0, 0, 64, 255), white(255, 128, 64, 255);
  // Panned by 6 units, cell c spans x -46 + 20 c .. -26 + 20 c: its left quarters around x -41 + 20 c, its right
  // ones around -31 + 20 c; the top quarters at y -15, the bottom ones at y -5. Column 0's left 6 units lie
  // outside the layer's box (x -40..40).
  for (S32 c = 0; c < 4; c++) {
    const F32 left = -41.0f + 20.0f * F32(c) + (c == 0 ? 2.5f : 0.0f), right = -31.0f + 20.0f * F32(c);
    const struct
    {
      F32 x, y;
      ColorI colour;
    } quarters[] = {{left, -15, red}, {right, -15, green}, {left, -5, blue}, {right, -5, white}};
    for (const auto& q : quarters) {
      const PixelPoint at = toPixel(q.x, q.y);
      EXPECT_TRUE(vsxScreenshot::pixelIs(tinted, at.x, at.y, q.colour)) << "cell " << c << " at " << q.x << ", " << q.y;
    }
  }
  // The edge between columns 0 and 1 is at x -26, between pixels 135 and 136: column 0's green top-right quarter
  // ends there and column 1's red top-left one begins.
  EXPECT_TRUE(vsxScreenshot::pixelIs(tinted, 135, 120, green));
  EXPECT_TRUE(vsxScreenshot::pixelIs(tinted, 136, 120, red));
  // Nothing left of the box; after column 3 (x 34..40 of the box) nothing without wrapping, and column 0's red
  // top-left quarter with it.
  EXPECT_FALSE(vsxScreenshot::drawnNear(tinted, toPixel(-42, -10).x, toPixel(-42, -10).y));
  EXPECT_FALSE(vsxScreenshot::drawnNear(tinted, toPixel(37, -15).x, toPixel(37, -15).y));
  EXPECT_TRUE(vsxScreenshot::pixelIs(wrapped, toPixel(37, -15).x, toPixel(37, -15).y, red));
  // Row 1 stays empty.
  EXPECT_FALSE(vsxScreenshot::drawnNear(tinted, toPixel(0, 10).x, toPixel(0, 10).y));
}

TEST(vsxTileLayerScreenshot, AnActiveTileDrawsBetweenTheCellsBeforeAndAfterItInWalkOrder)
{
  TempDir project;
  const auto writeSolid = [&](const char* file, const ColorI& colour) {
    std::unique_ptr<GBitmap> image(vsxScriptRun::makeBitmap(8, 8, GBitmap::RGB, [&](U32, U32) { return colour; }));
    vsxScriptRun::writePng(project, file, *image);
  };
  writeSolid("red.png", kRed);
  writeSolid("green.png", kGreen);
  writeSolid("blue.png", kBlue);
  // A 3 x 1 layer of 20-unit cells (x -30..30): red, a gun turret showing green, blue. The turret turns its square
  // towards (30, 30), by 135 degrees: its corners reach 14.1 units out along x, over both neighbours' near edges.
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(480, 360, "Tiles") +
          "new vsxImageMapDatablock(Red) { imageName = \"red.png\"; imageMode = FULL; };\n"
          "new vsxImageMapDatablock(Green) { imageName = \"green.png\"; imageMode = FULL; };\n"
          "new vsxImageMapDatablock(Blue) { imageName = \"blue.png\"; imageMode = FULL; };\n"
          "new vsxSceneGraph(Scene);\n"
          "$layer = Scene.getGlobalTileMap().createTileLayer(3, 1, 20, 20);\n"
          "$layer.setSize(60, 20);\n"
          "$layer.setStaticTile(0, 0, Red, 0);\n"
          "$layer.setStaticTile(2, 0, Blue, 0);\n"
          "$turret = $layer.setActiveTile(1, 0, vsxGunTurret);\n"
          "$target = new vsxStaticSprite() { scenegraph = Scene; Position = \"30 30\"; Size = \"1 1\"; };\n"
          "echo(\"turret \" @ $turret.setImageMap(Green, 0) @ \" \" @ $turret.setTrackObject($target));\n" +
          vsxScreenshot::showScene(480, 360, "0, 0, 120, 90", true) +
          "function shoot() { screenShot(\"turret.png\", \"PNG\"); quit(); }\n"
          "schedule(150, 0, shoot);\n");
  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);
  EXPECT_NE(output.find("turret 1 1"), std::string::npos) << output;

  GBitmap frame;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "turret.png", frame)) << output;
  ASSERT_EQ(frame.getWidth(), 480u);
  const struct
  {
    F32 x;
    ColorI colour;
    const char* what;
  } points[] = {{-20, kRed, "cell 0"},
                {-12, kGreen, "the turret over the cell drawn before it"},
                {0, kGreen, "the turret's own cell"},
                {12, kBlue, "the cell drawn after the turret over it"},
                {20, kBlue, "cell 2"}};
  for (const auto& p : points) {
    const PixelPoint at = toPixel(p.x, 0);
    EXPECT_TRUE(vsxScreenshot::pixelIs(frame, at.x, at.y, p.colour)) << p.what;
  }
}

TEST(vsxTileLayerScreenshot, CellsAfterAnActiveTileKeepTheLayersTintAndTranslucency)
{
  TempDir project;
  std::unique_ptr<GBitmap> image(vsxScriptRun::makeBitmap(8, 8, GBitmap::RGB, [](U32, U32) { return kWhite; }));
  vsxScriptRun::writePng(project, "white.png", *image);
  // Two 3 x 1 layers of white cells with a test tile in the middle (it ends its drawing in plain white): one
  // tinted (1, 0.5, 0.25), one at alpha 0.5 over black. The cell after the test tile must look like the one
  // before it.
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(480, 360, "Tiles") +
          "new vsxImageMapDatablock(White) { imageName = \"white.png\"; imageMode = FULL; };\n"
          "new vsxSceneGraph(Scene);\n"
          "function makeLayer(%y) {\n"
          "   %layer = Scene.getGlobalTileMap().createTileLayer(3, 1, 20, 20);\n"
          "   %layer.setSize(60, 20);\n"
          "   %layer.setPosition(0, %y);\n"
          "   %layer.setStaticTile(0, 0, White, 0);\n"
          "   %layer.setActiveTile(1, 0, vsxTestTile);\n"
          "   %layer.setStaticTile(2, 0, White, 0);\n"
          "   return %layer;\n"
          "}\n"
          "makeLayer(-20).setBlendColour(1, 0.5, 0.25, 1);\n"
          "makeLayer(20).setBlendColour(1, 1, 1, 0.5);\n" +
          vsxScreenshot::showScene(480, 360, "0, 0, 120, 90", true) +
          "function shoot() { screenShot(\"tiles.png\", \"PNG\"); quit(); }\n"
          "schedule(150, 0, shoot);\n");
  std::string output;
  VSX_RUN_SCREENSHOT_SCRIPT(project, output);

  GBitmap frame;
  ASSERT_TRUE(vsxScreenshot::readFrame(project / "tiles.png", frame)) << output;
  ASSERT_EQ(frame.getWidth(), 480u);
  const struct
  {
    F32 y;
    ColorI colour;
    const char* what;
  } layers[] = {{-20, ColorI(255, 128, 64, 255), "tinted"}, {20, ColorI(128, 128, 128, 255), "half translucent"}};
  for (const auto& layer : layers) {
    const PixelPoint before = toPixel(-20, layer.y), after = toPixel(20, layer.y);
    EXPECT_TRUE(vsxScreenshot::pixelIs(frame, before.x, before.y, layer.colour)) << layer.what << ", cell 0";
    EXPECT_TRUE(vsxScreenshot::pixelIs(frame, after.x, after.y, layer.colour)) << layer.what << ", cell 2";
  }
}

TEST(vsxTileLayerScreenshot, TheDrawingShortcutsGiveTheSamePixels)
{
  // Nine layers over a blue background, each 2 x 2 cells of 10 units, wrapping and panned by a fraction of a cell
  // (filtered smoothly, so the cells' edges mix neighbouring texels). Drawn once as usual, where layers that blend
  // as usual at full colour alpha draw their opaque sheets with blending off and white layers replace the colour
  // by their texels, and once with VORANT_NO_DRAW_SHORTCUTS=1, where every run blends and modulates as set up: the
  // two frames must be the same, byte for byte. The layers: an opaque RGB sheet plain, tinted, at colour alpha 0.5
  // (must blend), turned by 30 degrees; an RGBA sheet whose alpha is full everywhere; a sheet with transparent and
  // half-transparent texels (must blend); the opaque sheet with the blend factors changed by the script to
  // SRC_ALPHA, ONE (must blend); cells alternating the opaque and the transparent sheet, so that blending goes off
  // and on from cell to cell; and the transparent sheet with the layer's blending switched off.
  TempDir project;
  const auto gradient = [](U32 x, U32 y) { return ColorI(U8(16 * x + 8), U8(255 - 16 * y), U8(8 * (x + y)), 255); };
  std::unique_ptr<GBitmap> opaque(vsxScriptRun::makeBitmap(16, 16, GBitmap::RGB, gradient));
  std::unique_ptr<GBitmap> fullAlpha(vsxScriptRun::makeBitmap(16, 16, GBitmap::RGBA, gradient));
  std::unique_ptr<GBitmap> holes(vsxScriptRun::makeBitmap(16, 16, GBitmap::RGBA, [&](U32 x, U32 y) {
    ColorI c = gradient(x, y);
    c.alpha = x < 5 ? 0 : x < 10 ? 128 : 255;
    return c;
  }));
  vsxScriptRun::writePng(project, "opaque.png", *opaque);
  vsxScriptRun::writePng(project, "fullAlpha.png", *fullAlpha);
  vsxScriptRun::writePng(project, "holes.png", *holes);
  project.writeFile(
      "main.cs",
      vsxScreenshot::openCanvas(480, 360, "Tiles") +
          "new vsxImageMapDatablock(Opaque) { imageName = \"opaque.png\"; imageMode = FULL; filterMode = SMOOTH; };\n"
          "new vsxImageMapDatablock(FullAlpha) { imageName = \"fullAlpha.png\"; imageMode = FULL;\n"
          "   filterMode = SMOOTH; };\n"
          "new vsxImageMapDatablock(Holes) { imageName = \"holes.png\"; imageMode = FULL; filterMode = SMOOTH; };\n"
          "new vsxSceneGraph(Scene);\n"
          "function addLayer(%i, %sheet, %other) {\n"
          "   %layer = Scene.getGlobalTileMap().createTileLayer(2, 2, 10, 10);\n"
          "   %layer.setPosition(%i == 8 ? 0 : -42 + (%i % 4) * 28, %i == 8 ? 0 : (%i < 4 ? -20 : 20));\n"
          "   %layer.setSize(20, 20);\n"
          "   for (%c = 0; %c < 4; %c++)\n"
          "      %layer.setStaticTile(%c % 2, mFloor(%c / 2), %c == 1 || %c == 2 ? %other : %sheet, 0);\n"
          "   %layer.setWrap(true, true);\n"
          "   %layer.setPanPosition(3.3, 1.7);\n"
          "   return %layer;\n"
          "}\n"
          "addLayer(0, Opaque, Opaque);\n"
          "addLayer(1, Opaque, Opaque).setBlendColour(1, 0.5, 0.25, 1);\n"
          "addLayer(2, Opaque, Opaque).setBlendColour(1, 1, 1, 0.5);\n"
          "addLayer(3, Opaque, Opaque).setRotation(30);\n"
          "addLayer(4, FullAlpha, FullAlpha);\n"
          "addLayer(5, Holes, Holes);\n"
          "addLayer(6, Opaque, Opaque).setBlending(true, SRC_ALPHA, ONE);\n"
          "addLayer(7, Opaque, Holes);\n"
          "addLayer(8, Holes, Holes).setBlendingStatus(false);\n"
          "new vsxSceneWindow(View) { position = \"0 0\"; extent = \"480 360\"; };\n"
          "new GuiControlProfile(BlueProfile) { opaque = true; fillColor = \"40 90 160 255\"; };\n"
          "new GuiControl(Back) { profile = BlueProfile; position = \"0 0\"; extent = \"480 360\"; };\n"
          "Back.add(View);\n"
          "Canvas.setContent(Back);\n"
          "Canvas.hideCursor();\n"
          "View.setSceneGraph(Scene);\n"
          "View.setCurrentCameraPosition(0, 0, 120, 90);\n"
          "function shoot() { screenShot(\"layers.png\", \"PNG\"); quit(); }\n"
          "schedule(150, 0, shoot);\n");

  GBitmap frames[2];
  for (U32 way = 0; way < 2; way++) {
    SCOPED_TRACE(way ? "without shortcuts" : "with shortcuts");
    if (way)
      setenv("VORANT_NO_DRAW_SHORTCUTS", "1", 1);
    std::string output;
    VSX_RUN_SCREENSHOT_SCRIPT(project, output);
    unsetenv("VORANT_NO_DRAW_SHORTCUTS");
    ASSERT_TRUE(vsxScreenshot::readFrame(project / "layers.png", frames[way])) << output;
    ASSERT_EQ(frames[way].getWidth(), 480u);
  }
  ASSERT_EQ(frames[0].getHeight(), frames[1].getHeight());
  ASSERT_EQ(frames[0].getFormat(), frames[1].getFormat());
  const U8* a = frames[0].getBits();
  const U8* b = frames[1].getBits();
  size_t differing = 0, first = frames[0].getByteSize();
  for (size_t i = 0; i < frames[0].getByteSize(); i++)
    if (a[i] != b[i])
      differing++, first = std::min(first, i);
  const U32 bpp = frames[0].getBytesPerPixel();
  EXPECT_EQ(differing, 0u) << "first at pixel (" << (first / bpp) % 480 << ", " << (first / bpp) / 480 << ")";

  // The frame shows what it should: the plain layer's cells, the background mixed into the half-transparent
  // layer's same place, and the background between the layers.
  const auto colourAt = [&](PixelPoint at) {
    const U8* p = vsxScreenshot::pixel(frames[0], at.x, at.y);
    return p ? ColorI(p[0], p[1], p[2]) : ColorI(0, 0, 0);
  };
  const PixelPoint plain = toPixel(-42, -20), half = toPixel(14, -20), between = toPixel(-28, 0);
  const ColorI background(40, 90, 160);
  EXPECT_FALSE(vsxScreenshot::colourClose(vsxScreenshot::pixel(frames[0], plain.x, plain.y), background));
  EXPECT_FALSE(vsxScreenshot::colourClose(vsxScreenshot::pixel(frames[0], half.x, half.y), colourAt(plain)));
  EXPECT_TRUE(vsxScreenshot::pixelIs(frames[0], between.x, between.y, background));
}
