// The example game's trophy: the committed shape file is what the game's shape generator writes today, and the game's
// trophy script loads it, keeps it through a scene file and plays its sequences (engine/tests/VSX/scripts/
// demoTrophy.cs). The game's replay test shows it drawn.
#include "../VSX/vsxScriptRun.h"
#include "../platform/tempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const std::string& demoTrophyGameFolder()
{
  static const std::string folder = vsxScriptRun::sourceRoot() + "/games/demo";
  return folder;
}

} // namespace

TEST(DemoTrophy, TheCommittedShapeIsWhatTheGeneratorWrites)
{
  TempDir work;
  const std::string written = work / "trophy.dts";
  ASSERT_EQ(0, std::system((std::string(VORANT_MAKE_TROPHY) + " '" + written + "'").c_str()));
  const std::string made = vsxScriptRun::readFile(written);
  const std::string committed = vsxScriptRun::readFile(demoTrophyGameFolder() + "/art/trophy.dts");
  ASSERT_FALSE(made.empty());
  EXPECT_TRUE(made == committed)
      << "games/demo/art/trophy.dts differs from what vorant_make_trophy writes: run games/demo/tools/make-media.py";
}

TEST(DemoTrophy, TheGameLoadsItAndItCheersForAGoal)
{
  TempDir project;
  for (const char* file : {"art/trophy.dts", "art/trophy.png", "scripts/trophy.cs"})
    project.writeFile(file, vsxScriptRun::readFile(demoTrophyGameFolder() + "/" + file));
  std::string output;
  EXPECT_TRUE(vsxScriptRun::runScript(project, "demoTrophy.cs", output)) << output;
}
