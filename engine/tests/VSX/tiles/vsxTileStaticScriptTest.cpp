// The script test of static tiles: the images it needs are written here, then the script of
// engine/tests/VSX/scripts runs headless in the engine.
#include "VSX/vsxScriptRun.h"

#include <memory>

TEST(vsxTileStaticScript, StaticTilesAsScriptsSeeThem)
{
  TempDir project;
  auto cells = [](U32 x, U32 y) { return ColorI(U8(x / 16 * 60), U8(y / 16 * 120), 80, 255); };
  std::unique_ptr<GBitmap> grid(vsxScriptRun::makeBitmap(64, 32, GBitmap::RGB, cells));
  std::unique_ptr<GBitmap> dot(vsxScriptRun::makeBitmap(16, 16, GBitmap::RGB, cells));
  vsxScriptRun::writePng(project, "grid.png", *grid);
  vsxScriptRun::writePng(project, "dot.png", *dot);
  std::string output;
  EXPECT_TRUE(vsxScriptRun::runScript(project, "staticTiles.cs", output)) << output;
}
