// The animated-sprite script test: the strip it needs is written here, then engine/tests/VSX/scripts/animations.cs
// runs headless in the engine, ticking its scene.
#include "VSX/vsxScriptRun.h"

#include <memory>

TEST(vsxAnimationScript, CallbacksAndMethodsAsScriptsSeeThem)
{
  TempDir project;
  auto frames = [](U32 x, U32) { return ColorI(U8(x / 16 * 60), 100, 200, 255); };
  std::unique_ptr<GBitmap> strip(vsxScriptRun::makeBitmap(64, 16, GBitmap::RGB, frames));
  vsxScriptRun::writePng(project, "strip.png", *strip);
  std::string output;
  EXPECT_TRUE(vsxScriptRun::runScript(project, "animations.cs", output)) << output;
}
