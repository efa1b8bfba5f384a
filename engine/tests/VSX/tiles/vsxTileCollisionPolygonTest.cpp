// The layer-wide collision polygon: the square cut that gives one cell its part of a polygon (a table of shapes,
// tile-aligned ones included), and the layer handing each cell under the polygon its cut while cells the polygon
// misses or only touches keep what they had.
#include "VSX/tiles/vsxActiveTile.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/tiles/vsxTileLayer.h"
#include "VSX/tiles/vsxTilePolygonCut.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

typedef std::vector<vsxVector> Points;

/// Whether two polygons hold the same points (each once, in any order), within float noise.
::testing::AssertionResult samePoints(const Vector<vsxVector>& got, const Points& want)
{
  std::string text;
  for (const vsxVector& p : got)
    text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "got " << got.size() << " points: " << text;
  for (const vsxVector& w : want) {
    bool found = false;
    for (const vsxVector& g : got)
      found = found || (std::fabs(g.x - w.x) < 1e-5f && std::fabs(g.y - w.y) < 1e-5f);
    if (!found)
      return ::testing::AssertionFailure() << "missing (" << w.x << ", " << w.y << ") in " << text;
  }
  return ::testing::AssertionSuccess();
}

/// Whether a body takes the polygon as it is (a body replaces a polygon that is not convex by a square).
bool bodyKeeps(const Vector<vsxVector>& polygon)
{
  vsxPhysics body;
  body.setCollisionPolyCustom(polygon.size(), polygon.address());
  return body.getCollisionPolyCount() == polygon.size();
}

TEST(vsxTilePolygonCut, ThePartOfAPolygonInsideTheSquare)
{
  const F32 h = 0.5f;
  struct Case
  {
    const char* name;
    Points polygon;
    Points want; // empty: nothing left
  } cases[] = {
      {"the square itself", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
      {"a polygon holding the square", {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
      {"a triangle inside", {{-1, -1}, {1, -1}, {-1, 1}}, {{-1, -1}, {1, -1}, {-1, 1}}},
      {"a small diamond inside", {{0, -h}, {h, 0}, {0, h}, {-h, 0}}, {{0, -h}, {h, 0}, {0, h}, {-h, 0}}},
      {"a triangle cut by the right edge", {{-1, -1}, {3, -1}, {-1, 1}}, {{-1, -1}, {1, -1}, {1, 0}, {-1, 1}}},
      {"the same, clockwise", {{-1, 1}, {3, -1}, {-1, -1}}, {{-1, -1}, {1, -1}, {1, 0}, {-1, 1}}},
      {"a diamond crossing every edge twice",
       {{0, -1.5f}, {1.5f, 0}, {0, 1.5f}, {-1.5f, 0}},
       {{h, -1}, {1, -h}, {1, h}, {h, 1}, {-h, 1}, {-1, h}, {-1, -h}, {-h, -1}}},
      {"the bottom half, tile-aligned", {{-3, 0}, {3, 0}, {3, 3}, {-3, 3}}, {{-1, 0}, {1, 0}, {1, 1}, {-1, 1}}},
      {"a polygon beside the square", {{2, 2}, {3, 2}, {3, 3}}, {}},
      {"a polygon touching one edge", {{-3, -1}, {-1, -1}, {-1, 1}, {-3, 1}}, {}},
      {"a polygon touching one corner", {{-3, -3}, {-1, -3}, {-1, -1}}, {}},
  };
  for (const Case& c : cases) {
    Vector<vsxVector> cut;
    const bool any = vsxCutPolygonToSquare(c.polygon.data(), U32(c.polygon.size()), cut);
    EXPECT_EQ(any, !c.want.empty()) << c.name;
    EXPECT_TRUE(samePoints(cut, c.want)) << c.name;
    if (any) {
      EXPECT_TRUE(bodyKeeps(cut)) << c.name << ": convex as a body wants it";
    }
  }

  // Points inside the square are each put at the first place that keeps the list convex.
  const Points diamond = {{0, -h}, {h, 0}, {0, h}, {-h, 0}};
  Vector<vsxVector> cut;
  ASSERT_TRUE(vsxCutPolygonToSquare(diamond.data(), 4, cut));
  ASSERT_EQ(cut.size(), 4u);
  EXPECT_TRUE(cut[0] == vsxVector(-h, 0) && cut[1] == vsxVector(0, h) && cut[2] == vsxVector(h, 0) &&
              cut[3] == vsxVector(0, -h));

  // Points a script got wrong never leave the square or break the cut.
  const Points broken[] = {
      {{NAN, 0}, {1, 1}, {-1, 1}},
      {{INFINITY, -1}, {1, 1}, {-1, 1}},
      {{0, 0}},
      {{-1, -1}, {1, 1}},
  };
  for (const Points& polygon : broken) {
    Vector<vsxVector> cut;
    vsxCutPolygonToSquare(polygon.data(), U32(polygon.size()), cut);
    for (const vsxVector& p : cut) {
      EXPECT_TRUE(p.x >= -1 && p.x <= 1 && p.y >= -1 && p.y <= 1) << p.x << " " << p.y;
    }
  }
}

class vsxTileCollisionPolygonTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("PolygonScene");
    map = dynamic_cast<vsxTileMap*>(graph->getGlobalTileMap());
    ASSERT_NE(map, nullptr);
  }
  vsxTileLayer* newLayer(S32 x, S32 y, bool fill)
  {
    vsxTileLayer* layer = nullptr;
    EXPECT_TRUE(Sim::findObject(SimObjectId(map->createTileLayer(x, y, 1, 1)), layer));
    if (fill)
      for (S32 i = 0; i < x; i++)
        for (S32 j = 0; j < y; j++) {
          EXPECT_NE(layer->setActiveTile(i, j, "vsxTestTile", ""), 0);
        }
    return layer;
  }
  static void setPolygon(vsxTileLayer* layer, const Points& points)
  {
    layer->setCollisionPolyCustom(U32(points.size()), points.data());
  }

  vsxSceneGraph* graph = nullptr;
  vsxTileMap* map = nullptr;
};

TEST_F(vsxTileCollisionPolygonTest, EachCellUnderThePolygonTakesItsPart)
{
  vsxTileLayer* layer = newLayer(2, 1, true);
  const U32 layerPoints = layer->getParentPhysics().getCollisionPolyCount();

  // A triangle over the left half: cell 0 gets it whole (in its own space), cell 1 is not reached.
  setPolygon(layer, {{-1, -1}, {0, -1}, {-1, 1}});
  vsxTileObject* left = layer->getCell(0, 0);
  vsxTileObject* right = layer->getCell(1, 0);
  EXPECT_TRUE(left->collisionActive);
  EXPECT_TRUE(samePoints(left->physics.getCollisionPolyLocal(), {{-1, -1}, {1, -1}, {-1, 1}}));
  EXPECT_FALSE(right->collisionActive);
  EXPECT_EQ(right->physics.getCollisionPolyCount(), 4u);

  // A triangle over both: the diagonal crosses the border between them half way down.
  setPolygon(layer, {{-1, -1}, {1, -1}, {-1, 1}});
  EXPECT_TRUE(samePoints(left->physics.getCollisionPolyLocal(), {{-1, -1}, {1, -1}, {1, 0}, {-1, 1}}));
  EXPECT_TRUE(right->collisionActive);
  EXPECT_TRUE(samePoints(right->physics.getCollisionPolyLocal(), {{-1, -1}, {1, -1}, {-1, 0}}));
  EXPECT_EQ(layer->getParentPhysics().getCollisionPolyCount(), layerPoints) << "the layer's own polygon is kept";
}

TEST_F(vsxTileCollisionPolygonTest, EmptyCellsUnderThePolygonWarnAndTouchedCellsAreLeftAlone)
{
  vsxTileLayer* layer = newLayer(3, 1, false);
  ASSERT_NE(layer->setActiveTile(0, 0, "vsxTestTile", ""), 0);
  {
    // Exactly the left two thirds: cell 1 is empty, cell 2 is only touched along its left edge.
    ConsoleCapture capture;
    setPolygon(layer, {{-1, -1}, {F32(1.0 / 3.0), -1}, {F32(1.0 / 3.0), 1}, {-1, 1}});
    EXPECT_TRUE(capture.contains("vsxTileLayer::setTileCollisionActive() - Empty Tile Position! (1, 0)"));
    EXPECT_TRUE(capture.contains("vsxTileLayer::setTileCollisionPolyCustom() - Empty Tile Position! (1, 0)"));
    EXPECT_FALSE(capture.contains("(2, 0)")) << "a cell the polygon only touches is not visited";
  }
  EXPECT_TRUE(layer->getCell(0, 0)->collisionActive);
  EXPECT_TRUE(
      samePoints(layer->getCell(0, 0)->physics.getCollisionPolyLocal(), {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}));
}

TEST_F(vsxTileCollisionPolygonTest, ASmallPolygonOnALargeLayerChangesOnlyTheCellsUnderIt)
{
  vsxTileLayer* layer = newLayer(1000, 1000, false);
  for (S32 x = 498; x <= 501; x++)
    for (S32 y = 498; y <= 501; y++)
      ASSERT_NE(layer->setActiveTile(x, y, "vsxTestTile", ""), 0);
  // A square of 2 x 2 cells around the centre of the layer.
  setPolygon(layer, {{-0.002f, -0.002f}, {0.002f, -0.002f}, {0.002f, 0.002f}, {-0.002f, 0.002f}});
  for (S32 x = 498; x <= 501; x++)
    for (S32 y = 498; y <= 501; y++) {
      const bool under = (x == 499 || x == 500) && (y == 499 || y == 500);
      EXPECT_EQ(layer->getCell(U32(x), U32(y))->collisionActive, under) << x << " " << y;
    }
}

} // namespace
