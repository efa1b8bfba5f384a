// Static tiles: cells showing the same frame of the same image map share one counted node, which holds the image
// map's texture lock while any cell uses it; placing over a cell keeps its settings.
#include "../dgl/textureTestSupport.h"

#include "VSX/vsxImageMapDatablock.h"
#include "VSX/vsxSceneGraph.h"
#include "VSX/vsxTileLayer.h"

#include <string>

namespace {

// Checks how tile nodes are counted and what a cell keeps when a static tile is placed over it.
// For each test the fixture writes a small image, builds an image map from it by script, and
// creates a scene graph whose global tile map supplies a 4 by 4 layer. The tests then place and
// clear tiles through the layer, and compare node counts on the map with texture locks on the
// image map.
class vsxTileStaticTest : public TextureTestBase
{
protected:
  void SetUp() override
  {
    TextureTestBase::SetUp();
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 256);
    writePng("art/grid.png", 64, 32);
    startResources();
    Con::evaluate("new vsxImageMapDatablock(Grid) { imageName = \"art/grid\"; imageMode = CELL; cellWidth = 16; "
                  "cellHeight = 16; };");
    ASSERT_TRUE(Sim::findObject("Grid", imageMap));
    graph = new vsxSceneGraph;
    ASSERT_TRUE(graph->registerObject());
    map = dynamic_cast<vsxTileMap*>(graph->getGlobalTileMap());
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(Sim::findObject(SimObjectId(map->createTileLayer(4, 4, 1, 1)), layer));
  }
  void TearDown() override
  {
    // A fatal assertion in SetUp returns early but TearDown still runs, so the graph may still be
    // null here.
    if (graph)
      graph->deleteObject();
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 0);
    TextureTestBase::TearDown();
  }

  vsxImageMapDatablock* imageMap = nullptr;
  vsxSceneGraph* graph = nullptr;
  vsxTileMap* map = nullptr;
  vsxTileLayer* layer = nullptr;
};

TEST_F(vsxTileStaticTest, CellsShowingOneFrameShareOneNode)
{
  // The 64 x 32 image cut into 16 x 16 cells gives 4 columns by 2 rows, hence frames 0 to 7.
  ASSERT_EQ(imageMap->getFrameCount(), 8u);
  // Locks are compared against this starting count, so the test doesn't depend on how many are
  // already held.
  const U32 locksBefore = imageMap->getTextureLockCount();
  ASSERT_TRUE(layer->setStaticTile(0, 0, "Grid", 3));
  ASSERT_TRUE(layer->setStaticTile(2, 1, "Grid", 3));
  ASSERT_TRUE(layer->setStaticTile(1, 1, "Grid", 4));
  EXPECT_EQ(map->getTileNodeCount(), 2u);
  EXPECT_EQ(layer->getCell(0, 0)->tileNode, layer->getCell(2, 1)->tileNode);
  EXPECT_EQ(layer->getCell(0, 0)->tileNode->useCount, 2u);
  EXPECT_EQ(imageMap->getTextureLockCount(), locksBefore + 2) << "one lock per node";
  EXPECT_STREQ(layer->getTileType(2, 1), "static Grid 3");

  layer->clearTile(0, 0);
  // Clearing one of two users only lowers the count; the node goes when its last cell, (2, 1), is
  // cleared.
  EXPECT_EQ(layer->getCell(2, 1)->tileNode->useCount, 1u);
  EXPECT_EQ(map->getTileNodeCount(), 2u);
  layer->clearTile(2, 1);
  EXPECT_EQ(map->getTileNodeCount(), 1u);
  EXPECT_EQ(imageMap->getTextureLockCount(), locksBefore + 1);
  layer->clearLayer();
  EXPECT_EQ(imageMap->getTextureLockCount(), locksBefore);
}

TEST_F(vsxTileStaticTest, PlacingOverACellKeepsItsSettingsAndBadFramesLeaveItEmpty)
{
  ASSERT_TRUE(layer->setStaticTile(1, 2, "Grid", 0));
  layer->setTileFlip(1, 2, true, true);
  layer->setTileCollisionActive(1, 2, true);
  const vsxVector triangle[3] = {vsxVector(-1, -1), vsxVector(1, -1), vsxVector(0, 1)};
  layer->setTileCollisionPolyCustom(1, 2, 3, triangle);
  layer->setTileScript(1, 2, "Hello");
  layer->setTileCustomData(1, 2, "7");
  // Set by hand so that the check after the second placement proves the flag is reset while the
  // other settings survive.
  layer->getCell(1, 2)->scriptActioned = true;

  ASSERT_TRUE(layer->setStaticTile(1, 2, "Grid", 5));
  vsxTileObject* cell = layer->getCell(1, 2);
  EXPECT_TRUE(cell->flipX && cell->flipY && cell->collisionActive);
  EXPECT_EQ(cell->physics.getCollisionPolyCount(), 3u) << "the custom polygon comes along";
  EXPECT_STREQ(cell->script, "Hello");
  EXPECT_STREQ(cell->customData, "7");
  EXPECT_FALSE(cell->scriptActioned);

  // A refused frame doesn't leave frame 5 in place: the cell is emptied and its node released.
  EXPECT_FALSE(layer->setStaticTile(1, 2, "Grid", 8)) << "frames run 0..7";
  EXPECT_EQ(layer->getCell(1, 2), nullptr);
  EXPECT_EQ(map->getTileNodeCount(), 0u);
}

} // namespace
