// The particle-image script test: the grid image is written here, then engine/tests/VSX/scripts/particleImages.cs
// runs headless in the engine.
#include "VSX/vsxScriptRun.h"

#include <memory>

TEST(vsxParticleImageScript, FramesAndAnimationsAsScriptsSeeThem)
{
  TempDir project;
  auto cells = [](U32 x, U32 y) { return ColorI(U8(x / 16 * 60), U8(y / 16 * 120), 80, 255); };
  std::unique_ptr<GBitmap> grid(vsxScriptRun::makeBitmap(64, 32, GBitmap::RGB, cells));
  vsxScriptRun::writePng(project, "grid.png", *grid);
  std::string output;
  EXPECT_TRUE(vsxScriptRun::runScript(project, "particleImages.cs", output)) << output;
}
