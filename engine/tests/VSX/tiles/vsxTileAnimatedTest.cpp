// Animated tiles: cells playing one animation share one counted node and its controller (so they show the same
// frame), a cell placed as unique gets a controller of its own that later placements never join, the map advances
// every controller once per tick, resetLayer starts them again, and animations that cannot be played are refused.
#include "VSX/tiles/vsxTileImageTestBase.h"

#include "VSX/sprites/vsxAnimationDatablock.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/tiles/vsxTileImageMaps.h"

namespace {

class vsxTileAnimatedTest : public vsxTileImageTestBase
{
protected:
  void SetUp() override
  {
    // Four frames over 0.4 s: a frame every 0.1 s, so that 32 ms ticks never land on a frame's edge.
    ASSERT_NO_FATAL_FAILURE(setUpTiles("new vsxAnimationDatablock(Spin) { imageMap = Grid; "
                                       "animationFrames = \"4 5 6 7\"; animationTime = 0.4; };"
                                       "new vsxAnimationDatablock(Blink) { imageMap = Grid; "
                                       "animationFrames = \"0 1\"; animationTime = 0.2; };",
                                       4, 4));
    ASSERT_TRUE(Sim::findObject("Spin", spin));
  }

  vsxTileMap::cAnimationTileNode* node(S32 x, S32 y) const
  {
    vsxTileObject* cell = layer->getCell(U32(x), U32(y));
    if (!cell || cell->tileNode->type != VSX_TILE_ANIMATED)
      return nullptr;
    return static_cast<vsxTileMap::cAnimationTileNode*>(cell->tileNode);
  }
  void ticks(U32 count)
  {
    for (U32 i = 0; i < count; i++)
      graph->processTick();
  }

  vsxAnimationDatablock* spin = nullptr;
};

TEST_F(vsxTileAnimatedTest, CellsOfOneAnimationShareAControllerAndUniqueCellsKeepTheirOwn)
{
  const U32 locksBefore = imageMap->getTextureLockCount();
  ASSERT_TRUE(layer->setAnimatedTile(0, 0, "Spin", false));
  ASSERT_TRUE(layer->setAnimatedTile(1, 0, "Spin", false));
  ASSERT_TRUE(layer->setAnimatedTile(2, 0, "Spin", true));
  ASSERT_TRUE(layer->setAnimatedTile(3, 0, "Spin", false));
  ASSERT_TRUE(layer->setAnimatedTile(0, 1, "Blink", false));

  ASSERT_NE(node(0, 0), nullptr);
  EXPECT_EQ(node(1, 0), node(0, 0));
  EXPECT_EQ(node(3, 0), node(0, 0)) << "a later shared placement never joins the unique node";
  EXPECT_NE(node(2, 0), node(0, 0));
  EXPECT_EQ(node(0, 0)->useCount, 3u);
  EXPECT_EQ(node(2, 0)->useCount, 1u);
  EXPECT_EQ(map->getTileNodeCount(), 3u);
  EXPECT_EQ(map->findAnimationTileNode(spin), node(0, 0));
  EXPECT_EQ(node(0, 0)->controller.getAnimation(), spin) << "playing since it was made";
  EXPECT_FALSE(node(0, 0)->controller.isFinished());
  EXPECT_STREQ(layer->getTileType(2, 0), "animated Spin");
  EXPECT_STREQ(layer->getTileType(0, 1), "animated Blink");

  layer->clearTile(0, 0);
  layer->clearTile(1, 0);
  EXPECT_EQ(node(3, 0)->useCount, 1u);
  layer->clearTile(3, 0);
  EXPECT_EQ(map->getTileNodeCount(), 2u) << "the last use released the shared node";
  EXPECT_EQ(map->findAnimationTileNode(spin), nullptr) << "only the unique node plays Spin now";
  layer->clearLayer();
  EXPECT_EQ(map->getTileNodeCount(), 0u);
  EXPECT_EQ(imageMap->getTextureLockCount(), locksBefore) << "the controllers' image-map locks are given back";
}

TEST_F(vsxTileAnimatedTest, TheMapAdvancesEveryControllerOncePerTickAndResetLayerRestartsThem)
{
  ASSERT_TRUE(layer->setAnimatedTile(0, 0, "Spin", false));
  ASSERT_TRUE(layer->setAnimatedTile(1, 1, "Spin", false));
  ASSERT_TRUE(layer->setAnimatedTile(2, 2, "Spin", true));
  // A second layer of the same map shares the node too; its cells must not advance the controller again.
  vsxTileLayer* second = nullptr;
  ASSERT_TRUE(Sim::findObject(SimObjectId(map->createTileLayer(2, 2, 1, 1)), second));
  ASSERT_TRUE(second->setAnimatedTile(0, 0, "Spin", false));
  EXPECT_EQ(node(0, 0)->useCount, 3u);

  EXPECT_EQ(node(0, 0)->controller.getCurrentImageMapFrame(), 4);
  ticks(4); // 0.128 s
  EXPECT_EQ(node(0, 0)->controller.getCurrentFrameIndex(), 1u);
  EXPECT_EQ(node(0, 0)->controller.getCurrentImageMapFrame(), 5);
  EXPECT_EQ(node(2, 2)->controller.getCurrentFrameIndex(), 1u);
  ticks(3); // 0.224 s
  EXPECT_EQ(node(1, 1)->controller.getCurrentFrameIndex(), 2u);
  EXPECT_NEAR(node(1, 1)->controller.getAnimationTime(), 0.224f, 0.0001f) << "advanced once per tick";

  // The unique node started later runs on its own time.
  ASSERT_TRUE(layer->setAnimatedTile(3, 3, "Spin", true));
  ticks(1);
  EXPECT_EQ(node(3, 3)->controller.getCurrentFrameIndex(), 0u);
  EXPECT_EQ(node(0, 0)->controller.getCurrentFrameIndex(), 2u);

  layer->resetLayer();
  EXPECT_EQ(node(0, 0)->controller.getAnimationTime(), 0.0f);
  EXPECT_EQ(node(3, 3)->controller.getAnimationTime(), 0.0f);
  ticks(1);
  EXPECT_EQ(node(0, 0)->controller.getCurrentFrameIndex(), 0u);
  EXPECT_NEAR(node(0, 0)->controller.getAnimationTime(), 0.032f, 0.0001f);
}

TEST_F(vsxTileAnimatedTest, PlacementKeepsTheCellsSettingsAndRefusalsLeaveItEmpty)
{
  ASSERT_NO_FATAL_FAILURE(dressCell(1, 2, false));
  ASSERT_TRUE(layer->setAnimatedTile(1, 2, "Spin", false));
  expectDressKept(1, 2, false);
  EXPECT_EQ(map->getTileNodeCount(), 1u) << "the static node went with the static tile";

  // A name that is no animation (here an image map), and an animation that cannot be played: both refused, and
  // the cell they were placed on is left empty.
  Con::evaluate("new vsxAnimationDatablock(Broken) { imageMap = Grid; animationFrames = \"0 1\"; "
                "animationTime = 0.2; }; Broken.animationTime = 0;");
  struct Case
  {
    const char* name;
    const char* message;
  } cases[] = {
      {"Grid", "vsxTileLayer::setAnimatedTile() - Invalid vsxAnimationDatablock datablock (Grid)"},
      {"", "vsxTileLayer::setAnimatedTile() - Invalid vsxAnimationDatablock datablock ()"},
      {"Broken", "vsxAnimationController::playAnimation() - Invalid animation time (0) in (Broken); it must be above "
                 "zero!"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(layer->setAnimatedTile(1, 2, "Spin", false)) << c.name;
    ConsoleCapture capture;
    EXPECT_FALSE(layer->setAnimatedTile(1, 2, c.name, false)) << c.name;
    EXPECT_TRUE(capture.contains(c.message)) << c.name;
    EXPECT_EQ(layer->getCell(1, 2), nullptr) << c.name;
    EXPECT_EQ(map->getTileNodeCount(), 0u) << c.name << ": no node that plays nothing";
  }
}

TEST_F(vsxTileAnimatedTest, AnAnimationDeletedUnderItsTilesLeavesThemDrawingNothingAndUnsaved)
{
  ASSERT_TRUE(layer->setAnimatedTile(0, 0, "Spin", false));
  spin->deleteObject();
  spin = nullptr;
  ticks(2);
  EXPECT_FALSE(node(0, 0)->controller.hasAnimation());
  EXPECT_STREQ(layer->getTileType(0, 0), "animated ");
  vsxTileFrameArea area;
  EXPECT_FALSE(vsxBindTileAnimationFrame(node(0, 0)->controller, area));

  vsxMemoryStream stream;
  ConsoleCapture capture;
  EXPECT_FALSE(layer->saveStream(stream, vsxNextSerialiseKey(), 1)) << "a file naming nothing could not be read back";
  EXPECT_TRUE(capture.contains("vsxTileLayer::saveStream() - The tile at (0, 0) shows a datablock without a name!"));
  layer->clearLayer();
  EXPECT_EQ(map->getTileNodeCount(), 0u);
}

} // namespace
