// The seed inputs of the scene-file and scene-object-stream fuzz targets, built by hand like the other scene
// fixtures and checked to be what they claim: each one is read whole by the reader its target feeds.
// With VORANT_FUZZ_SEEDS_OUT set to a folder, the seeds are also written there, one folder per target:
//   VORANT_FUZZ_SEEDS_OUT=engine/fuzz/corpus build/debug/vorant_tests --gtest_filter='vsxSceneFuzzSeeds.*'
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/simTestSupport.h"
#include "VSX/vsxSceneFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vsxFixtures;

// Does nothing in a normal run, where the variable is unset or empty. Otherwise it creates the
// target's folder if needed and replaces a seed of the same name from an earlier run.
void keepSeed(const char* target, const std::string& name, const Bytes& bytes)
{
  const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT");
  if (!out || !*out)
    return;
  const std::filesystem::path folder = std::filesystem::path(out) / target;
  std::filesystem::create_directories(folder);
  std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Builds eight seeds, a free and a mounted object for each of the stream versions 8 to 11. The
// same fields serve both, so the free one has to be built before the mount is set.
std::vector<std::pair<std::string, Bytes>> objectSeeds()
{
  std::vector<std::pair<std::string, Bytes>> seeds;
  for (U32 version : {8u, 9u, 10u, 11u}) {
    Fields f;
    seeds.emplace_back("object-v" + std::to_string(version) + ".bin", objectStream(f, version));
    f.mounted = true;
    f.parentSerial = 3;
    seeds.emplace_back("mounted-v" + std::to_string(version) + ".bin", objectStream(f, version));
  }
  return seeds;
}

using vsxSceneFuzzSeeds = SimTest;

TEST_F(vsxSceneFuzzSeeds, ObjectStreamsReadWhole)
{
  vsxSceneGraph* graph = make<vsxSceneGraph>();
  for (const auto& seed : objectSeeds()) {
    SCOPED_TRACE(seed.first);
    vsxSceneObject* object = make<vsxSceneObject>();
    graph->addToScene(object, false);
    vsxMemoryStream stream(seed.second.data(), U32(seed.second.size()));
    // No objects are known to the reader, so serial 3 of the mounted seeds can't be resolved. The
    // streams still have to load.
    vsxLoadedObjects none;
    // Stops the test before keepSeed, so a seed that its reader refuses is never written to the
    // folder.
    ASSERT_TRUE(object->loadStream(stream, graph, none, true));
    // The load returning true is not enough: bytes left at the end would mean that the seed and
    // the reader disagree on the layout.
    EXPECT_EQ(stream.getPosition(), stream.getStreamSize());
    keepSeed("sceneObjectStream", seed.first, seed.second);
  }
}

TEST_F(vsxSceneFuzzSeeds, SceneFilesReadWhole)
{
  Fields parent;
  Fields child;
  child.serial = 2;
  child.mounted = true;
  // Copied after the child was set as mounted, so it is mounted too. With parent serial 2 it hangs
  // on the child, which makes a chain of three objects.
  Fields grandChild = child;
  grandChild.serial = 3;
  grandChild.parentSerial = 2;
  grandChild.limitMode = 3;
  // The object streams carry their own versions, so one scene file mixes the default one with
  // versions 9 and 8.
  const std::vector<std::pair<std::string, Bytes>> objects = {
      {"vsxSceneObject", objectStream(parent)},
      {"vsxSceneObject", objectStream(child, 9)},
      {"vsxSceneObject", objectStream(grandChild, 8)},
  };
  const std::pair<std::string, Bytes> seeds[] = {
      {"empty-v3.scene", sceneFile(SceneSettings(), {})},
      {"mounts-v3.scene", sceneFile(SceneSettings(), objects)},
      {"mounts-v2.scene", sceneFile(SceneSettings(), objects, 2)},
  };
  for (const auto& seed : seeds) {
    SCOPED_TRACE(seed.first);
    vsxSceneGraph* graph = make<vsxSceneGraph>();
    vsxMemoryStream stream(seed.second.data(), U32(seed.second.size()));
    vsxLoadedObjects loaded;
    // Reads straight from memory through loadStream, without loadScene, a file on disk or the
    // resource manager.
    ASSERT_TRUE(graph->loadStream(stream, graph, loaded, false));
    EXPECT_EQ(stream.getPosition(), stream.getStreamSize());
    keepSeed("sceneFile", seed.first, seed.second);
  }
}

} // namespace
