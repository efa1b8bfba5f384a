// Static tiles: cells showing the same frame of the same image map share one counted node, which holds the image
// map's texture lock while any cell uses it; placing over a cell keeps its settings.
#include "VSX/tiles/vsxTileImageTestBase.h"


#include <string>

namespace {

class vsxTileStaticTest : public vsxTileImageTestBase
{
protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(setUpTiles("", 4, 4)); }
};

TEST_F(vsxTileStaticTest, CellsShowingOneFrameShareOneNode)
{
  ASSERT_EQ(imageMap->getFrameCount(), 8u);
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
  ASSERT_NO_FATAL_FAILURE(dressCell(1, 2, true));
  ASSERT_TRUE(layer->setStaticTile(1, 2, "Grid", 5));
  expectDressKept(1, 2, true);

  EXPECT_FALSE(layer->setStaticTile(1, 2, "Grid", 8)) << "frames run 0..7";
  EXPECT_EQ(layer->getCell(1, 2), nullptr);
  EXPECT_EQ(map->getTileNodeCount(), 0u);
}

} // namespace
