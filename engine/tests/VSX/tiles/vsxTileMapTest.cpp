// The tile map's node bookkeeping: active nodes live exactly as long as their cell, layers leave the map's list
// however they go, and a map that goes first leaves no cell of a removed layer pointing at its nodes.
#include "VSX/tiles/vsxActiveTile.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/tiles/vsxTileLayer.h"
#include "VSX/tiles/vsxTileMap.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

namespace {

class vsxTileMapTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("TileScene");
    map = dynamic_cast<vsxTileMap*>(graph->getGlobalTileMap());
    ASSERT_NE(map, nullptr);
  }

  vsxTileLayer* newLayer(S32 x, S32 y)
  {
    vsxTileLayer* layer = nullptr;
    EXPECT_TRUE(Sim::findObject(SimObjectId(map->createTileLayer(x, y, 1, 1)), layer));
    return layer;
  }

  vsxSceneGraph* graph = nullptr;
  vsxTileMap* map = nullptr;
};

TEST_F(vsxTileMapTest, ActiveNodesLiveAsLongAsTheirCell)
{
  vsxTileLayer* layer = newLayer(3, 3);
  const S32 a = layer->setActiveTile(0, 0, "vsxTestTile", "");
  const S32 b = layer->setActiveTile(2, 1, "vsxTestTile", "");
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(map->getTileNodeCount(), 2u);
  EXPECT_EQ(map->getActiveTiles().size(), 2u);
  EXPECT_EQ(layer->getCell(0, 0)->tileNode->useCount, 1u);

  layer->clearTile(0, 0);
  EXPECT_EQ(map->getTileNodeCount(), 1u);
  EXPECT_EQ(Sim::findObjectById(SimObjectId(a)), nullptr);
  layer->clearLayer();
  EXPECT_EQ(map->getTileNodeCount(), 0u);
  EXPECT_TRUE(map->getActiveTiles().empty());
  EXPECT_EQ(Sim::findObjectById(SimObjectId(b)), nullptr);
}

TEST_F(vsxTileMapTest, ANewCellHasASquareImmovableBodyNamedByItsPosition)
{
  vsxTileLayer* layer = newLayer(4, 4);
  layer->setTileSize(2, 3);
  ASSERT_NE(layer->setActiveTile(3, 1, "vsxTestTile", ""), 0);
  vsxTileObject* cell = layer->getCell(3, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_STREQ(cell->physics.getName(), "3 1");
  EXPECT_TRUE(cell->physics.getImmovableFlag());
  EXPECT_FALSE(cell->physics.getAutoMassInertia());
  EXPECT_EQ(cell->physics.getCollisionPolyCount(), 4u);
  EXPECT_EQ(cell->physics.getCollisionDetectionMode(), VSX_DETECTION_POLYGON);
  EXPECT_EQ(cell->physics.getSize(), vsxVector(2, 3));
  layer->setTileSize(1, 1);
  EXPECT_EQ(cell->physics.getSize(), vsxVector(1, 1));
  EXPECT_EQ(cell->collisionStamp, 0u);
}

TEST_F(vsxTileMapTest, DeletingAllLayersEndsAndReleasesEveryNode)
{
  for (S32 i = 0; i < 3; i++) {
    vsxTileLayer* layer = newLayer(2, 2);
    layer->setActiveTile(0, 0, "vsxTestTile", "");
    layer->setActiveTile(1, 1, "vsxTestTile", "");
  }
  EXPECT_EQ(map->getTileNodeCount(), 6u);
  map->deleteAllLayers();
  EXPECT_EQ(map->getTileLayerCount(), 0u);
  EXPECT_EQ(map->getTileNodeCount(), 0u);
  EXPECT_TRUE(map->getActiveTiles().empty());
}

TEST_F(vsxTileMapTest, AMapDeletedFirstEmptiesTheLayersThatStillUseIt)
{
  vsxTileMap* other = make<vsxTileMap>();
  vsxTileLayer* layer = make<vsxTileLayer>();
  ASSERT_TRUE(layer->createLayer(2, 2, 1, 1));
  ASSERT_TRUE(other->addTileLayer(layer));
  other->removeTileLayer(layer);
  // A removed layer may still place tiles through the map it came from.
  const S32 tile = layer->setActiveTile(0, 1, "vsxTestTile", "");
  ASSERT_NE(tile, 0);
  other->deleteObject();
  EXPECT_EQ(layer->getTileMap(), nullptr);
  EXPECT_EQ(layer->getCell(0, 1), nullptr);
  EXPECT_EQ(Sim::findObjectById(SimObjectId(tile)), nullptr);
  EXPECT_EQ(layer->setActiveTile(0, 1, "vsxTestTile", ""), 0);
}

TEST_F(vsxTileMapTest, TheMapTicksItsActiveTiles)
{
  vsxTileLayer* layer = newLayer(1, 1);
  vsxTestTile* tile = nullptr;
  ASSERT_TRUE(Sim::findObject(SimObjectId(layer->setActiveTile(0, 0, "vsxTestTile", "")), tile));
  for (U32 i = 0; i < 10; i++)
    graph->processTick();
  EXPECT_NEAR(tile->getTime(), 0.32f, 0.0001f);
  EXPECT_FALSE(map->getVisible());
}

TEST_F(vsxTileMapTest, CollisionHandsOutActiveCellsUnderTheAreaPlacedOncePerTick)
{
  vsxTileLayer* layer = newLayer(10, 10);
  layer->setSize(vsxVector(10, 10));
  for (S32 y = 0; y < 10; y++) {
    layer->setActiveTile(3, y, "vsxTestTile", "");
    layer->setActiveTile(4, y, "vsxTestTile", "");
    layer->setTileCollisionActive(3, y, true);
  }
  Vector<vsxPhysics*> scratch;
  // An area over the left edge, rows 0..1: with a wrapped pan of three cells it shows column 3.
  layer->setWrap(true, false);
  layer->setPanPosition(3, 0);
  const RectF area(Point2F(-5.0f, -5.0f), Point2F(0.5f, 1.5f));
  Vector<vsxPhysics*>& list = layer->getCollisionAreaPhysics(area, scratch);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], &layer->getCell(3, 0)->physics);
  EXPECT_EQ(list[1], &layer->getCell(3, 1)->physics);
  EXPECT_EQ(list[0]->getPosition(), vsxVector(-4.5f, -4.5f));
  EXPECT_EQ(layer->getCell(3, 0)->collisionStamp, graph->getTickCounter());

  // Placed once per tick: a second gatherer in the same tick leaves the body where the first put it.
  layer->getCell(3, 0)->physics.setPosition(vsxVector(100, 100));
  layer->getCollisionAreaPhysics(area, scratch);
  EXPECT_EQ(layer->getCell(3, 0)->physics.getPosition(), vsxVector(100, 100));
  graph->processTick();
  layer->getCollisionAreaPhysics(area, scratch);
  EXPECT_EQ(layer->getCell(3, 0)->physics.getPosition(), vsxVector(-4.5f, -4.5f));

  // Column 4 is occupied but not collision-active; an area away from the layer gives nothing.
  layer->setPanPosition(4, 0);
  EXPECT_EQ(layer->getCollisionAreaPhysics(area, scratch).size(), 0u);
  EXPECT_EQ(layer->getCollisionAreaPhysics(RectF(Point2F(50, 50), Point2F(1, 1)), scratch).size(), 0u);
}

} // namespace
