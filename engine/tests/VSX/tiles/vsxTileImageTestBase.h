#pragma once
// Shared set-up of the tests of image and animated tiles: a 64 x 32 picture cut by the image map "Grid" into eight
// 16 x 16 cells, whatever further datablocks a test names, and a scene whose global tile map holds one layer.
#include "dgl/textureTestSupport.h"

#include "VSX/sprites/vsxImageMapDatablock.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/tiles/vsxTileLayer.h"

class vsxTileImageTestBase : public TextureTestBase
{
protected:
  // Call through ASSERT_NO_FATAL_FAILURE from SetUp.
  void setUpTiles(const char* moreDatablocks, U32 countX, U32 countY)
  {
    TextureTestBase::SetUp();
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 256);
    writePng("art/grid.png", 64, 32);
    startResources();
    Con::evaluate("new vsxImageMapDatablock(Grid) { imageName = \"art/grid\"; imageMode = CELL; cellWidth = 16; "
                  "cellHeight = 16; };");
    Con::evaluate(moreDatablocks);
    ASSERT_TRUE(Sim::findObject("Grid", imageMap));
    graph = new vsxSceneGraph;
    ASSERT_TRUE(graph->registerObject());
    map = dynamic_cast<vsxTileMap*>(graph->getGlobalTileMap());
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(Sim::findObject(SimObjectId(map->createTileLayer(countX, countY, 1, 1)), layer));
  }
  void TearDown() override
  {
    if (graph)
      graph->deleteObject();
    Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 0);
    TextureTestBase::TearDown();
  }

  /// Gives cell (x, y) a static tile and every setting a later placement must keep: flips, collision with a
  /// custom triangle, a script (already actioned) and custom data.
  void dressCell(U32 x, U32 y, bool flipY)
  {
    ASSERT_TRUE(layer->setStaticTile(x, y, "Grid", 0));
    layer->setTileFlip(x, y, true, flipY);
    layer->setTileCollisionActive(x, y, true);
    const vsxVector triangle[3] = {vsxVector(-1, -1), vsxVector(1, -1), vsxVector(0, 1)};
    layer->setTileCollisionPolyCustom(x, y, 3, triangle);
    layer->setTileScript(x, y, "Hello");
    layer->setTileCustomData(x, y, "7");
    layer->getCell(x, y)->scriptActioned = true;
  }
  /// After a placement over a dressed cell: the settings are kept, and the script runs again for the new tile.
  void expectDressKept(U32 x, U32 y, bool flipY)
  {
    vsxTileObject* cell = layer->getCell(x, y);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->flipX && cell->flipY == flipY && cell->collisionActive);
    EXPECT_EQ(cell->physics.getCollisionPolyCount(), 3u) << "the custom polygon comes along";
    EXPECT_STREQ(cell->script, "Hello");
    EXPECT_STREQ(cell->customData, "7");
    EXPECT_FALSE(cell->scriptActioned);
  }

  vsxImageMapDatablock* imageMap = nullptr;
  vsxSceneGraph* graph = nullptr;
  vsxTileMap* map = nullptr;
  vsxTileLayer* layer = nullptr;
};
