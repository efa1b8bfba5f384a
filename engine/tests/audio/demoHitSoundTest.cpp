// The example game's hit sounds, heard: the game's own sound profiles and rules (games/demo/scripts) run on the
// loopback device, a ball of the game's kind rolls into the critter or into another ball, and the scene's
// collision callback plays the sound. The mix is silent before the hit and carries the sound right after it.
#include "audioTestSupport.h"
#include "../VSX/vsxScriptRun.h"

#include "VSX/scene/vsxSceneGraph.h"
#include "console/console.h"
#include "console/simBase.h"

#include <fstream>
#include <sstream>

using namespace AudioTest;

namespace {

std::string readDemoFile(const std::string& name)
{
  std::ifstream in(vsxScriptRun::sourceRoot() + "/games/demo/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// The samples of one of the game's sounds (16-bit mono WAV as the media tool writes it: the data follow a
/// 44-byte header), from -1 to 1.
std::vector<F32> demoSamples(const std::string& name)
{
  const std::string bytes = readDemoFile(name);
  std::vector<F32> out;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    out.push_back(F32(S16(U16(U8(bytes[i])) | U16(U8(bytes[i + 1])) << 8)) / 32768.0f);
  return out;
}

/// How alike two signals are in shape, whatever their level: 1 for one a scaled copy of the other.
F64 likeness(const std::vector<F32>& a, const std::vector<F32>& b, size_t count)
{
  F64 ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < count && i < a.size() && i < b.size(); i++)
    ab += F64(a[i]) * b[i], aa += F64(a[i]) * a[i], bb += F64(b[i]) * b[i];
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

class DemoHitSound : public AudioDeviceTest
{
protected:
  /// The game's sounds and the scripts that name and play them; the window's parts (score text, sparks, rising
  /// scores) are left out: they have nothing to do with what is heard.
  void loadTheGame()
  {
    for (const char* name : {"sounds/hit.wav", "sounds/bounce.wav", "sounds/goal.wav", "sounds/music.wav",
                             "scripts/datablocks.cs", "scripts/play.cs"})
    {
      const std::string bytes = readDemoFile(name);
      ASSERT_FALSE(bytes.empty()) << name;
      addFile(name, bytes);
    }
    Con::evaluate("exec(\"scripts/datablocks.cs\");"
                  "exec(\"scripts/play.cs\");"
                  "function demoShowScore() {}"
                  "function demoSparks(%position) {}"
                  "function demoPopText(%position, %text) {}"
                  "function DemoScene::onUpdateSceneTick(%this) {}"
                  "$Demo::sound = true; $Demo::score = 0; $Demo::bumps = 0;"
                  "new vsxSceneGraph(DemoScene);");
    scene = dynamic_cast<vsxSceneGraph*>(Sim::findObject("DemoScene"));
    ASSERT_NE(scene, nullptr);
  }

  /// Ticks the scene until the first bump is counted (at most two seconds of game time).
  U32 ticksToFirstBump()
  {
    for (U32 tick = 1; tick <= 62; tick++)
    {
      scene->processTick();
      if (Con::getIntVariable("$Demo::bumps") > 0)
        return tick;
    }
    return 0;
  }

  vsxSceneGraph* scene = nullptr;
};

} // namespace

TEST_F(DemoHitSound, ABallThatHitsSomethingIsHeard)
{
  START_AUDIO();
  loadTheGame();
  ASSERT_NE(scene, nullptr);

  // A ball rolls at the partner from 10 units away: it meets it within half a second.
  struct Case
  {
    const char* partner; // how the partner is made (the game's kinds are datablocks)
    S32 score;           // the critter scores, another ball does not
    const char* sound;   // and each has its own sound
  };
  for (const Case& c : {Case{"new vsxSceneObject() { config = DemoPlayer; scenegraph = DemoScene; }", 1, "sounds/hit.wav"},
                        Case{"new vsxSceneObject() { config = DemoBall; scenegraph = DemoScene; }", 0, "sounds/bounce.wav"}})
  {
    SCOPED_TRACE(c.partner);
    Con::evaluate("DemoScene.clearScene(true); $Demo::score = 0; $Demo::bumps = 0;"
                  "$ball = new vsxSceneObject() { config = DemoBall; scenegraph = DemoScene; };"
                  "$ball.setPosition(-10, 0); $ball.setLinearVelocity(30, 0);");
    Con::evaluate((std::string("$partner = ") + c.partner + "; $partner.setPosition(0, 0);").c_str());

    // Nothing plays before the hit (the music is not started here).
    EXPECT_LT(peak(render(2048)), 1e-4);
    const U32 tick = ticksToFirstBump();
    ASSERT_GT(tick, 0u) << "the ball never hit";
    EXPECT_EQ(Con::getIntVariable("$Demo::bumps"), 1);
    EXPECT_EQ(Con::getIntVariable("$Demo::score"), c.score);
    // The sound starts with the hit: the next few milliseconds of the mix are loud, then it dies away.
    const std::vector<F32> heard = render(rate() / 2);
    EXPECT_GT(rms(heard, 0, 1024), 0.05);
    EXPECT_GT(likeness(heard, demoSamples(c.sound), 1024), 0.95) << "not the sound of " << c.sound;
    EXPECT_LT(peak(std::vector<F32>(heard.end() - 1024, heard.end())), 1e-3);
  }
}
