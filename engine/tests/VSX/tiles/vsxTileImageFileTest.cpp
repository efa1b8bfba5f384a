// Tile-layer streams holding static and animated cells, built by hand: they load with their nodes shared as the
// stream says (a cell stored as unique keeps a controller of its own, cells stored as shared share one) and save
// back byte for byte; a cell naming an image map, frame or animation that is not there ends the load with the
// cells before it kept.
#include "VSX/tiles/vsxTileImageTestBase.h"

#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/vsxSceneFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vsxFixtures;

/// One cell record: "static" with an image map and frame, "animated" with an animation and the unique flag, or
/// empty.
struct CellRecord
{
  std::string type; // "", "static", "animated"
  std::string name;
  U32 frame = 0;
  bool unique = false;
  std::string customData;
};

/// A version 3 layer stream of countX x countY cells given x outer, y inner.
Bytes layerStream(U32 countX, U32 countY, const std::vector<CellRecord>& cells)
{
  Fields fields;
  fields.flipX = false;
  fields.activeSend = false;
  StreamBytes s;
  s.bytes(objectStream(fields));
  s.tag("2DTL").u32(3).u32(countX).u32(countY).f32x2(1, 1).b(false).b(false).f32x2(0, 0).f32x2(0, 0);
  for (const CellRecord& cell : cells) {
    if (cell.type.empty()) {
      s.b(false);
      continue;
    }
    if (cell.type == "static")
      s.b(true).u32(0).str(cell.name).u32(cell.frame);
    else
      s.b(true).u32(1).str(cell.name).b(cell.unique);
    s.bytes(bodyStream(0)).str(cell.customData).str("").b(false).b(false).b(false).b(false);
  }
  return s.get();
}

class vsxTileImageFileTest : public vsxTileImageTestBase
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(setUpTiles("new vsxAnimationDatablock(Spin) { imageMap = Grid; "
                                       "animationFrames = \"4 5 6 7\"; animationTime = 0.4; };",
                                       1, 1));
  }

  bool load(const Bytes& bytes)
  {
    vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
    vsxLoadedObjects loaded;
    return layer->loadStream(stream, graph, loaded, false);
  }
  Bytes save()
  {
    vsxMemoryStream stream;
    EXPECT_TRUE(layer->saveStream(stream, vsxNextSerialiseKey(), 1));
    return stream.getBytes();
  }
  vsxTileMap::cRootTileNode* node(U32 x, U32 y) const
  {
    vsxTileObject* cell = layer->getCell(x, y);
    return cell ? cell->tileNode : nullptr;
  }

};

TEST_F(vsxTileImageFileTest, AnimatedCellsLoadSharedAsStoredAndSaveBackByteForByte)
{
  // The unique cell comes first: the shared cells after it must not join its controller.
  const Bytes bytes = layerStream(2, 2,
                                  {
                                      {"animated", "Spin", 0, true, "own"},
                                      {"animated", "Spin", 0, false, "a"},
                                      {"animated", "Spin", 0, false, "b"},
                                      {"static", "Grid", 2, false, "s"},
                                  });
  ASSERT_TRUE(load(bytes));
  ASSERT_NE(node(0, 0), nullptr);
  ASSERT_EQ(node(0, 0)->type, VSX_TILE_ANIMATED);
  EXPECT_EQ(node(0, 0)->useCount, 1u);
  EXPECT_EQ(node(0, 1), node(1, 0)) << "cells (0,1) and (1,0) share one controller";
  EXPECT_NE(node(0, 1), node(0, 0));
  EXPECT_EQ(node(0, 1)->useCount, 2u);
  EXPECT_EQ(map->getTileNodeCount(), 3u);
  auto* shared = static_cast<vsxTileMap::cAnimationTileNode*>(node(0, 1));
  EXPECT_STREQ(shared->controller.getAnimationName(), "Spin");
  EXPECT_FALSE(shared->controller.isFinished()) << "playing from the load on";
  EXPECT_STREQ(layer->getTileType(1, 1), "static Grid 2");
  EXPECT_STREQ(layer->getCell(1, 0)->customData, "b");

  EXPECT_EQ(save(), bytes);

  // A shared node left with one cell is stored as unique.
  layer->clearTile(1, 0);
  const Bytes alone = layerStream(2, 2,
                                  {
                                      {"animated", "Spin", 0, true, "own"},
                                      {"animated", "Spin", 0, true, "a"},
                                      {},
                                      {"static", "Grid", 2, false, "s"},
                                  });
  EXPECT_EQ(save(), alone);
}

TEST_F(vsxTileImageFileTest, ACellNamingWhatIsNotThereEndsTheLoadKeepingTheCellsBefore)
{
  const CellRecord first{"static", "Grid", 1, false, "first"};
  const CellRecord second{"animated", "Spin", 0, true, "second"};
  // The good stream loads whole and saves back as it was.
  const Bytes good = layerStream(1, 3, {first, second, {"static", "Grid", 7, false, "third"}});
  ASSERT_TRUE(load(good));
  EXPECT_EQ(save(), good);

  struct Case
  {
    const char* name;
    CellRecord third;
    const char* message;
  } cases[] = {
      {"a missing image map", {"static", "Missing", 0, false, ""},
       "vsxTileLayer::setStaticTile() - vsxImageMapDatablock Datablock is invalid! (Missing)"},
      {"a frame past the image map's", {"static", "Grid", 8, false, ""},
       "vsxTileLayer::setStaticTile() - Invalid Frame selected for vsxImageMapDatablock Datablock! (Grid, 8)"},
      {"a missing animation", {"animated", "Missing", 0, true, ""},
       "vsxTileLayer::setAnimatedTile() - Invalid vsxAnimationDatablock datablock (Missing)"},
      {"an image map named as an animation", {"animated", "Grid", 0, false, ""},
       "vsxTileLayer::setAnimatedTile() - Invalid vsxAnimationDatablock datablock (Grid)"},
  };
  for (const Case& c : cases) {
    ConsoleCapture capture;
    EXPECT_FALSE(load(layerStream(1, 3, {first, second, c.third}))) << c.name;
    EXPECT_TRUE(capture.contains(c.message)) << c.name;
    ASSERT_NE(layer->getCell(0, 0), nullptr) << c.name;
    ASSERT_NE(layer->getCell(0, 1), nullptr) << c.name;
    EXPECT_STREQ(layer->getCell(0, 0)->customData, "first") << c.name;
    EXPECT_STREQ(layer->getTileType(0, 0), "static Grid 1") << c.name;
    EXPECT_STREQ(layer->getCell(0, 1)->customData, "second") << c.name;
    EXPECT_STREQ(layer->getTileType(0, 1), "animated Spin") << c.name;
    EXPECT_EQ(layer->getCell(0, 2), nullptr) << c.name;
    EXPECT_EQ(map->getTileNodeCount(), 2u) << c.name << ": the old cells' nodes went with them";
  }
}

// Seeds of the tile-file fuzz target, which defines the same "Grid" and "Spin". With VORANT_FUZZ_SEEDS_OUT set to a
// folder they are written there:
//   VORANT_FUZZ_SEEDS_OUT=engine/fuzz/corpus build/debug/vorant_tests --gtest_filter='*TileImageFuzzSeeds*'
TEST_F(vsxTileImageFileTest, TileImageFuzzSeedsAreFilesThatLoad)
{
  const std::pair<const char*, Bytes> seeds[] = {
      {"layer-images.bin", layerStream(2, 2,
                                       {
                                           {"animated", "Spin", 0, true, "own"},
                                           {"animated", "Spin", 0, false, "a"},
                                           {"animated", "Spin", 0, false, "b"},
                                           {"static", "Grid", 2, false, "s"},
                                       })},
      {"layer-statics.bin", layerStream(1, 3,
                                        {
                                            {"static", "Grid", 1, false, "first"},
                                            {"static", "Grid", 1, false, "second"},
                                            {"static", "Grid", 7, false, "third"},
                                        })},
  };
  for (const auto& seed : seeds) {
    EXPECT_TRUE(load(seed.second)) << seed.first;
    EXPECT_EQ(save(), seed.second) << seed.first;
    if (const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT")) {
      const std::filesystem::path folder = std::filesystem::path(out) / "tileFile";
      std::filesystem::create_directories(folder);
      std::ofstream file(folder / seed.first, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(seed.second.data()), std::streamsize(seed.second.size()));
    }
  }
}

} // namespace
