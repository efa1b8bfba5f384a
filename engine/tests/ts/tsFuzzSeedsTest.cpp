// The seed inputs of the shape fuzz target: a file of each feature for the oldest and newest version, each loading
// whole, and hand-broken ones (a bad index, a cut block, a lying count) that the loader refuses. With
// VORANT_FUZZ_SEEDS_OUT set to a folder they are written to <folder>/dts as well.
#include "dtsTestShapes.h"
#include "tsTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace DtsTest;

void keepSeed(const std::string& name, const Bytes& bytes)
{
  const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT");
  if (!out || !*out)
    return;
  const std::filesystem::path folder = std::filesystem::path(out) / "dts";
  std::filesystem::create_directories(folder);
  std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(FuzzSeeds, ShapeFilesLoadWholeAndBrokenOnesAreRefused)
{
  if (!Con::isActive())
    Con::init();
  Con::setStdoutEcho(false);
  const Feature features[] = {Feature::Plain, Feature::SharedParent, Feature::Skin,        Feature::Sorted,
                              Feature::Decal, Feature::Scales,       Feature::GroundFrames};
  for (S32 version : {19, 24})
    for (Feature feature : features)
    {
      if (!versionHolds(feature, version))
        continue;
      const Bytes bytes = writeShape(featureShape(feature, version));
      EXPECT_TRUE(load(bytes)) << featureName(feature) << " v" << version;
      keepSeed(std::string(featureName(feature)) + "-v" + std::to_string(version) + ".dts", bytes);
    }

  Shape badIndex = featureShape(Feature::Skin, 24);
  badIndex.meshes[0].boneIndices[4] = 5;
  Shape cycle = featureShape(Feature::Skin, 24);
  cycle.nodes[0].parent = 1;
  Bytes cut = writeShape(featureShape(Feature::Plain, 24));
  cut.resize(cut.size() / 2);
  Bytes lyingCount = writeShape(featureShape(Feature::Sorted, 22));
  lyingCount[16] = 0x40; // node count
  const std::pair<const char*, Bytes> broken[] = {
      {"broken-bone-index.dts", writeShape(badIndex)},
      {"broken-node-cycle.dts", writeShape(cycle)},
      {"broken-cut.dts", cut},
      {"broken-node-count.dts", lyingCount},
  };
  for (const auto& seed : broken)
  {
    EXPECT_FALSE(load(seed.second)) << seed.first;
    keepSeed(seed.first, seed.second);
  }
}

} // namespace
