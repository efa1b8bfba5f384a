// Tile-layer and tile-map streams: hand-built streams of both layer versions and of a map load with every cell
// setting and save back byte for byte; broken and hostile streams are refused without touching what was there
// (or, past the header, keeping the cells read before the fault).
#include "VSX/tiles/vsxActiveTile.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/tiles/vsxTileLayer.h"
#include "VSX/tiles/vsxTileMap.h"
#include "console/simTestSupport.h"
#include "VSX/vsxSceneFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace vsxFixtures;

/// The scene-object part every fixture starts with: values a tile layer keeps as they are (a layer never sends
/// collisions and is never flipped).
Fields layerFields()
{
  Fields f;
  f.flipX = false;
  f.activeSend = false;
  return f;
}

/// One occupied cell of an active test tile, with its settings.
struct Cell
{
  F32 time = 0.25f;
  std::string customData, script;
  bool scriptActioned = false, collisionActive = false, flipX = false, flipY = false;
};

/// A 2 x 2 layer whose only occupied cell is (1, 0): the records run (0,0), (0,1), (1,0), (1,1).
Bytes layerStream(U32 version, const Cell& cell, U32 countX = 2, U32 countY = 2)
{
  StreamBytes s;
  s.bytes(objectStream(layerFields()));
  s.tag("2DTL").u32(version).u32(countX).u32(countY).f32x2(1.5f, 2.0f).b(true).b(false);
  s.f32x2(3.0f, -4.0f).f32x2(0.5f, 0.0f);
  for (U32 x = 0; x < countX; x++)
    for (U32 y = 0; y < countY; y++) {
      if (!(x == 1 && y == 0)) {
        s.b(false);
        continue;
      }
      s.b(true).u32(2).str("vsxTestTile").str("");
      s.tag("2DAT").u32(1).tag("2DAT").u32(1).f32(cell.time);
      s.bytes(bodyStream(0));
      if (version >= 3)
        s.str(cell.customData);
      s.str(cell.script).b(cell.scriptActioned).b(cell.collisionActive).b(cell.flipX).b(cell.flipY);
    }
  return s.get();
}

class vsxTileFileTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("TileFileScene");
    map = dynamic_cast<vsxTileMap*>(graph->getGlobalTileMap());
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(Sim::findObject(SimObjectId(map->createTileLayer(1, 1, 1, 1)), layer));
  }
  void TearDown() override
  {
    Con::setBoolVariable("$pref::VSX::warnFileDeprecated", false);
    SimTest::TearDown();
  }

  bool load(vsxSceneObject* object, const Bytes& bytes)
  {
    vsxMemoryStream stream(bytes.data(), U32(bytes.size()));
    vsxLoadedObjects loaded;
    return object->loadStream(stream, graph, loaded, false);
  }

  static Bytes save(vsxSceneObject* object)
  {
    vsxMemoryStream stream;
    EXPECT_TRUE(object->saveStream(stream, vsxNextSerialiseKey(), 1));
    return stream.getBytes();
  }

  vsxSceneGraph* graph = nullptr;
  vsxTileMap* map = nullptr;
  vsxTileLayer* layer = nullptr;
};

TEST_F(vsxTileFileTest, Version3LoadsEveryCellSettingAndSavesBackByteForByte)
{
  Cell cell;
  cell.customData = "Door";
  cell.script = "openDoor();";
  cell.scriptActioned = true;
  cell.collisionActive = true;
  cell.flipX = true;
  const Bytes bytes = layerStream(3, cell);
  ASSERT_TRUE(load(layer, bytes));

  EXPECT_EQ(layer->getTileCountX(), 2u);
  EXPECT_EQ(layer->getTileCountY(), 2u);
  EXPECT_EQ(layer->getTileSizeX(), 1.5f);
  EXPECT_TRUE(layer->getWrapX());
  EXPECT_FALSE(layer->getWrapY());
  EXPECT_EQ(layer->getRenderPan(), vsxVector(3.0f, -4.0f));
  EXPECT_EQ(layer->getAutoPanX(), 0.5f);
  EXPECT_EQ(layer->getCell(0, 0), nullptr);
  EXPECT_EQ(layer->getCell(1, 1), nullptr);
  vsxTileObject* loaded = layer->getCell(1, 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->customData, "Door");
  EXPECT_STREQ(loaded->script, "openDoor();");
  EXPECT_TRUE(loaded->scriptActioned) << "read straight into the cell";
  EXPECT_TRUE(loaded->collisionActive);
  EXPECT_TRUE(loaded->flipX);
  EXPECT_FALSE(loaded->flipY);
  vsxTestTile* tile = dynamic_cast<vsxTestTile*>(
      static_cast<vsxTileMap::cActiveTileNode*>(loaded->tileNode)->activeTile.getObject());
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->getTime(), 0.25f);

  EXPECT_EQ(save(layer), bytes);
}

TEST_F(vsxTileFileTest, Version2LoadsWithEmptyCustomDataAndWarnsWhenAsked)
{
  Cell cell;
  cell.script = "x";
  Con::setBoolVariable("$pref::VSX::warnFileDeprecated", true);
  {
    ConsoleCapture capture;
    ASSERT_TRUE(load(layer, layerStream(2, cell)));
    EXPECT_TRUE(capture.contains("vsxTileLayer::loadStream() - Loading Deprecated Version 2! (Save as higher "
                                 "version!)"));
  }
  ASSERT_NE(layer->getCell(1, 0), nullptr);
  EXPECT_STREQ(layer->getCell(1, 0)->customData, "");
  EXPECT_EQ(save(layer), layerStream(3, cell)) << "saved as the current version";
}

TEST_F(vsxTileFileTest, AMapStreamHoldsItsLayersInOrder)
{
  Fields mapFields = layerFields();
  mapFields.activeReceive = false;
  StreamBytes s;
  s.bytes(objectStream(mapFields)).tag("2DTM").u32(2).u32(2);
  s.bytes(layerStream(3, Cell())).bytes(layerStream(3, Cell(), 1, 3));
  const Bytes bytes = s.get();

  vsxTileMap* other = make<vsxTileMap>();
  graph->addToScene(other, true);
  ASSERT_TRUE(load(other, bytes));
  ASSERT_EQ(other->getTileLayerCount(), 2u);
  EXPECT_EQ(other->getTileLayer(0)->getTileCountX(), 2u);
  EXPECT_EQ(other->getTileLayer(1)->getTileCountY(), 3u);
  EXPECT_EQ(other->getTileLayer(1)->getSceneGraph(), graph);
  EXPECT_EQ(other->getTileNodeCount(), 1u) << "the 1 x 3 layer has no cell (1, 0)";
  EXPECT_EQ(save(other), bytes);
}

TEST_F(vsxTileFileTest, BrokenStreamsAreRefused)
{
  ASSERT_NE(layer->setActiveTile(0, 0, "vsxTestTile", ""), 0);
  const Bytes good = layerStream(3, Cell());
  const size_t header = objectStream(layerFields()).size();

  Bytes wrongSignature = good;
  wrongSignature[header + 3] = 'X';
  Bytes newer = good;
  newer[header + 4] = 4;
  Bytes hugeCounts = good;
  for (size_t i = header + 8; i < header + 16; i++)
    hugeCounts[i] = 0xFF;
  Bytes moreCellsThanBytes = good;
  moreCellsThanBytes[header + 8] = 0;
  moreCellsThanBytes[header + 9] = 1; // 256 x 2 cells in a stream with a few dozen bytes left

  struct Case
  {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"another signature", wrongSignature, "vsxTileLayer::loadStream() - Invalid Stream Header ID!"},
      {"a newer version", newer, "vsxTileLayer::loadStream() - Could not find handler for Version 4!"},
      {"counts that wrap", hugeCounts, "vsxTileLayer::loadStream() - Invalid Tile Count [4294967295/4294967295]!"},
      {"counts beyond the bytes left", moreCellsThanBytes, "vsxTileLayer::loadStream() - Invalid Tile Count [256/2]!"},
  };
  for (const Case& c : cases) {
    ConsoleCapture capture;
    EXPECT_FALSE(load(layer, c.bytes)) << c.name;
    EXPECT_TRUE(capture.contains(c.message)) << c.name;
    EXPECT_EQ(layer->getTileCountX(), 1u) << c.name << ": the layer is as it was";
    EXPECT_NE(layer->getCell(0, 0), nullptr) << c.name;
  }
}

TEST_F(vsxTileFileTest, AFaultPastTheHeaderKeepsTheCellsReadBeforeIt)
{
  // Cells (0,0) and (0,1) are fine; (1,0) names a class that is no active tile.
  StreamBytes s;
  s.bytes(objectStream(layerFields()));
  s.tag("2DTL").u32(3).u32(2).u32(2).f32x2(1, 1).b(false).b(false).f32x2(0, 0).f32x2(0, 0);
  for (int i = 0; i < 2; i++) {
    s.b(true).u32(2).str("vsxTestTile").str("").tag("2DAT").u32(1).tag("2DAT").u32(1).f32(0);
    s.bytes(bodyStream(0)).str("kept").str("").b(false).b(false).b(false).b(false);
  }
  s.b(true).u32(2).str("vsxSceneObject").str("");
  const U32 objectsBefore = graph->getSceneObjectCount();
  {
    ConsoleCapture capture;
    EXPECT_FALSE(load(layer, s.get()));
    EXPECT_TRUE(capture.contains("vsxTileMap::createActiveTileNode() - Couldn't create vsxActiveTile class "
                                 "(vsxSceneObject)"));
  }
  EXPECT_STREQ(layer->getCell(0, 0)->customData, "kept");
  EXPECT_STREQ(layer->getCell(0, 1)->customData, "kept");
  EXPECT_EQ(layer->getCell(1, 0), nullptr);
  EXPECT_EQ(graph->getSceneObjectCount(), objectsBefore) << "no scene object was made of the named class";

  // An unknown tile type ends the load the same way.
  StreamBytes t;
  t.bytes(objectStream(layerFields()));
  t.tag("2DTL").u32(3).u32(1).u32(1).f32x2(1, 1).b(false).b(false).f32x2(0, 0).f32x2(0, 0).b(true).u32(7);
  ConsoleCapture capture;
  EXPECT_FALSE(load(layer, t.get()));
  EXPECT_TRUE(capture.contains("vsxTileLayer::loadStream() - Invalid Tile Type 7 at (0, 0)!"));
}

TEST_F(vsxTileFileTest, EveryTruncationIsRefusedWithoutHarm)
{
  const Bytes good = layerStream(3, Cell());
  for (size_t length = 0; length < good.size(); length++) {
    Bytes cut(good.begin(), good.begin() + long(length));
    EXPECT_FALSE(load(layer, cut)) << length;
  }
  EXPECT_TRUE(load(layer, good));
}

TEST_F(vsxTileFileTest, TextsAStoredStringCannotHoldAreNotWritten)
{
  ASSERT_TRUE(layer->createLayer(1, 1, 1, 1));
  ASSERT_NE(layer->setActiveTile(0, 0, "vsxTestTile", ""), 0);
  ASSERT_TRUE(layer->setTileScript(0, 0, std::string(300, 'a').c_str()));
  vsxMemoryStream stream;
  ConsoleCapture capture;
  EXPECT_FALSE(layer->saveStream(stream, vsxNextSerialiseKey(), 1));
  EXPECT_TRUE(capture.contains("vsxTileLayer::saveStream() - The script or custom data at (0, 0) is longer than 255 "
                               "characters!"));
  EXPECT_EQ(stream.getBytes().size(), 0u) << "refused before anything is written";
}

// The seeds of the tile-file fuzz target are these fixtures. With VORANT_FUZZ_SEEDS_OUT set to a folder they are
// written there:  VORANT_FUZZ_SEEDS_OUT=engine/fuzz/corpus build/debug/vorant_tests --gtest_filter='*TileFuzzSeeds*'
TEST_F(vsxTileFileTest, TileFuzzSeedsAreFilesThatLoad)
{
  Cell cell;
  cell.customData = "3";
  cell.script = "go();";
  cell.collisionActive = true;
  StreamBytes map;
  Fields mapFields = layerFields();
  mapFields.activeReceive = false;
  map.bytes(objectStream(mapFields)).tag("2DTM").u32(2).u32(2).bytes(layerStream(3, cell)).bytes(layerStream(2, cell));
  const std::pair<const char*, Bytes> seeds[] = {
      {"layer-v3.bin", layerStream(3, cell)},
      {"layer-v2.bin", layerStream(2, cell)},
      {"map-v2.bin", map.get()},
  };
  for (const auto& seed : seeds) {
    vsxTileMap* other = make<vsxTileMap>();
    graph->addToScene(other, true);
    const bool isMap = std::string(seed.first).rfind("map", 0) == 0;
    EXPECT_TRUE(load(isMap ? static_cast<vsxSceneObject*>(other) : layer, seed.second)) << seed.first;
    if (const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT")) {
      const std::filesystem::path folder = std::filesystem::path(out) / "tileFile";
      std::filesystem::create_directories(folder);
      std::ofstream file(folder / seed.first, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(seed.second.data()), std::streamsize(seed.second.size()));
    }
  }
}

} // namespace
