// The seed inputs of the shape and sequence-file fuzz targets: a file of each feature for the oldest and newest
// version of the current layout and files of the old layout, each loading whole, and hand-broken ones (a bad index,
// a cut block, a lying count) that the loader refuses; sequence files that import whole into the import test's
// shape, and broken ones. With VORANT_FUZZ_SEEDS_OUT set to a folder they are written to <folder>/dts and
// <folder>/dsq as well.
#include "dtsTestShapes.h"
#include "tsTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace DtsTest;

void keepSeed(const std::string& name, const Bytes& bytes, const char* target = "dts")
{
  const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT");
  if (!out || !*out)
    return;
  const std::filesystem::path folder = std::filesystem::path(out) / target;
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

  // Files before 19, converted section by section; a whole one and a cut one of each.
  for (S32 version = 12; version <= 18; version++)
  {
    const Feature feature = version % 2 ? Feature::Skin : Feature::Plain;
    const Bytes bytes = writeOld(featureShape(feature, version));
    EXPECT_TRUE(load(bytes)) << featureName(feature) << " v" << version;
    keepSeed(std::string(featureName(feature)) + "-v" + std::to_string(version) + ".dts", bytes);
    const Bytes cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() * 2 / 3));
    EXPECT_FALSE(load(cut)) << "cut v" << version;
    keepSeed("broken-cut-v" + std::to_string(version) + ".dts", cut);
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

TEST(FuzzSeeds, SequenceFilesImportWholeAndBrokenOnesAreRefused)
{
  if (!Con::isActive())
    Con::init();
  Con::setStdoutEcho(false);
  const Bytes base = writeShape(importBaseShape(24));
  const auto imports = [&](const Bytes& file) {
    std::unique_ptr<TSShape> shape = load(base);
    Bytes copy = file;
    MemStream stream(U32(copy.size()), copy.data(), true, false);
    return shape && shape->importSequences(stream);
  };
  for (S32 version : {16, 21, 22, 24})
  {
    SequenceFile f = turningSequenceFile({"root", "arm", "arm"}, 2, version);
    if (version < 17)
    {
      f.sequences[0].oldFirstKeyframe = 0;
      f.oldKeyframes = {OldKeyframe{3, 0, 0}};
    }
    else if (version < 22)
      f.sequences[0].baseRotation = 3;
    f.sequences[0].numTriggers = 1;
    f.triggers = {Trigger{1, 0.5f}};
    const Bytes bytes = writeSequenceFile(f);
    EXPECT_TRUE(imports(bytes)) << "v" << version;
    keepSeed("turn-v" + std::to_string(version) + ".dsq", bytes, "dsq");
  }
  Bytes cut = writeSequenceFile(turningSequenceFile({"root"}, 0));
  cut.resize(cut.size() / 2);
  const std::pair<const char*, Bytes> broken[] = {
      {"broken-missing-node.dsq", writeSequenceFile(turningSequenceFile({"tail"}, 0))},
      {"broken-node-bit.dsq", writeSequenceFile(turningSequenceFile({"root"}, 3))},
      {"broken-cut.dsq", cut},
  };
  for (const auto& seed : broken)
  {
    EXPECT_FALSE(imports(seed.second)) << seed.first;
    keepSeed(seed.first, seed.second, "dsq");
  }
}

} // namespace
