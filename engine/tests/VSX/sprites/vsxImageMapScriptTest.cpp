// The script tests of image maps, scrollers and chunked sprites: the images they need are written here, then the
// scripts of engine/tests/VSX/scripts run headless in the engine.
#include "VSX/vsxScriptRun.h"

#include <memory>

// Each test paints its bitmaps in memory, writes them as PNGs into its own temporary project, then
// runs one script there. The script's verdict is the test's result, so the images must be on disk
// before the run.
TEST(vsxImageMapScript, FramesPagesAndErrorsAsScriptsSeeThem)
{
  TempDir project;
  // One flat colour per 16 x 16 cell: pixel (35, 20) is in column 2, row 1, giving (120, 120, 80).
  auto cells = [](U32 x, U32 y) { return ColorI(U8(x / 16 * 60), U8(y / 16 * 120), 80, 255); };
  auto plain = [](U32, U32) { return ColorI(40, 90, 200, 255); };
  std::unique_ptr<GBitmap> grid(vsxScriptRun::makeBitmap(64, 32, GBitmap::RGB, cells));
  // Neither side is a multiple of 16 or a power of two, so the last column is 4 pixels wide and
  // the last row 12 high.
  std::unique_ptr<GBitmap> odd(vsxScriptRun::makeBitmap(100, 60, GBitmap::RGB, cells));
  std::unique_ptr<GBitmap> square(vsxScriptRun::makeBitmap(128, 128, GBitmap::RGB, plain));
  std::unique_ptr<GBitmap> wide(vsxScriptRun::makeBitmap(300, 8, GBitmap::RGB, plain));
  vsxScriptRun::writePng(project, "grid.png", *grid);
  vsxScriptRun::writePng(project, "odd.png", *odd);
  vsxScriptRun::writePng(project, "square.png", *square);
  vsxScriptRun::writePng(project, "wide.png", *wide);
  std::string output;
  // The condition runs before the message is streamed, so a failure prints the filled output.
  EXPECT_TRUE(vsxScriptRun::runScript(project, "imageMaps.cs", output)) << output;
}

TEST(vsxImageMapScript, ScrollersAndChunkedSpritesAsScriptsSeeThem)
{
  TempDir project;
  auto cells = [](U32 x, U32 y) { return ColorI(U8(x / 16 * 60), U8(y / 16 * 120), 80, 255); };
  std::unique_ptr<GBitmap> tile(vsxScriptRun::makeBitmap(64, 64, GBitmap::RGB, cells));
  std::unique_ptr<GBitmap> odd(vsxScriptRun::makeBitmap(100, 60, GBitmap::RGB, cells));
  // Red wraps past 255 from column 5 (300 becomes 44), yet no two of the 38 x 19 cells share a
  // colour.
  std::unique_ptr<GBitmap> big(vsxScriptRun::makeBitmap(600, 300, GBitmap::RGB, cells));
  vsxScriptRun::writePng(project, "tile.png", *tile);
  vsxScriptRun::writePng(project, "odd.png", *odd);
  vsxScriptRun::writePng(project, "big.png", *big);
  std::string output;
  EXPECT_TRUE(vsxScriptRun::runScript(project, "scrollers.cs", output)) << output;
}
