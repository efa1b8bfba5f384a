// Paths: the curve functions the path (and anything else that follows splines) evaluates, the lengths stored on
// the nodes, a binary stream that keeps only the scene-object part and says so, and broken per-object settings
// that never put a non-finite position on an object.
#include "VSX/shapes/vsxPath.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/simTestSupport.h"

#include <cmath>

namespace {

void expectNear(const vsxVector& got, const vsxVector& want, F32 tolerance = 1e-4f)
{
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
}

TEST(vsxPathCurves, CatmullRomRunsThroughItsInnerPoints)
{
  const vsxVector p0(-3, 7), p1(0, 0), p2(10, 5), p3(12, -4);
  expectNear(vsxCatmullRomPoint(p0, p1, p2, p3, 0.0f), p1);
  expectNear(vsxCatmullRomPoint(p0, p1, p2, p3, 1.0f), p2);
  // The tangent at p1 is half the way from p0 to p2: (p2 - p0) / 2.
  const F32 h = 1e-3f;
  const vsxVector slope = (vsxCatmullRomPoint(p0, p1, p2, p3, h) - p1) / h;
  expectNear(slope, (p2 - p0) * 0.5f, 0.05f);
  // Equally spaced points on a line give an even pace.
  expectNear(vsxCatmullRomPoint({0, 0}, {1, 1}, {2, 2}, {3, 3}, 0.25f), {1.25f, 1.25f});
}

TEST(vsxPathCurves, BezierStartsAndEndsOnItsEndsAndLeansToItsHandles)
{
  const vsxVector p0(0, 0), h1(0, 30), h2(100, 30), p3(100, 0);
  expectNear(vsxBezierPoint(p0, h1, h2, p3, 0.0f), p0);
  expectNear(vsxBezierPoint(p0, h1, h2, p3, 1.0f), p3);
  // Half way: (p0 + 3 h1 + 3 h2 + p3) / 8.
  expectNear(vsxBezierPoint(p0, h1, h2, p3, 0.5f), {50, 22.5f});
}

TEST(vsxPathCurves, LengthsAreSampledArcLengths)
{
  struct Case
  {
    const char* name;
    F32 got, want, tolerance;
  };
  const Case cases[] = {
      {"straight Catmull-Rom", vsxCatmullRomLength({0, 0}, {10, 0}, {20, 0}, {30, 0}), 10.0f, 0.02f},
      {"straight Bezier with handles on the line", vsxBezierLength({0, 0}, {10, 0}, {20, 0}, {30, 0}), 30.0f, 0.05f},
      {"Bezier with the handles on the ends", vsxBezierLength({0, 0}, {0, 0}, {40, 0}, {40, 0}), 40.0f, 0.05f},
      {"a point has no length", vsxCatmullRomLength({5, 5}, {5, 5}, {5, 5}, {5, 5}), 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.got, c.want, c.tolerance);
  }
  // A bent curve is longer than its chord and shorter than its control polygon.
  const F32 bent = vsxBezierLength({0, 0}, {0, 30}, {100, 30}, {100, 0});
  EXPECT_GT(bent, 100.0f);
  EXPECT_LT(bent, 160.0f);
}

class vsxPathTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("PathScene");
    path = make<vsxPath>();
    graph->addToScene(path, true);
  }

  vsxSceneObject* rider(const vsxVector& at)
  {
    vsxSceneObject* object = make<vsxSceneObject>();
    graph->addToScene(object, true);
    object->setPosition(at);
    return object;
  }

  vsxSceneGraph* graph = nullptr;
  vsxPath* path = nullptr;
};

TEST_F(vsxPathTest, NodeLengthsFollowEveryChangeOfTheNodes)
{
  path->addNode({0, 0}, 0, 10);
  path->addNode({30, 0}, 0, 10);
  path->addNode({30, 40}, 0, 10);
  // Each length is that of the segment to the next node, the last one closing the loop.
  auto expectLengths = [&]() {
    const S32 count = S32(path->getNodeCount());
    for (S32 i = 0; i < count; i++) {
      SCOPED_TRACE(i);
      const vsxPath::Node& a = path->getNode(i);
      const vsxPath::Node& b = path->getNode(i + 1);
      EXPECT_NEAR(a.catmullLength,
                  vsxCatmullRomLength(path->getNode(i - 1).position(), a.position(), b.position(),
                                      path->getNode(i + 2).position()),
                  1e-3f);
      const vsxVector chord = b.position() - a.position();
      EXPECT_GE(a.bezierLength + 1e-3f, chord.len());
    }
  };
  expectLengths();
  // Inserting at the front shifts every later node's parity: all lengths are measured again.
  path->addNode({-20, 10}, 30, 5, 0);
  expectLengths();
  path->removeNode(2);
  expectLengths();
  path->setSize({100, 100});
  expectLengths();
}

TEST_F(vsxPathTest, ABinaryStreamKeepsTheSceneObjectPartAndSaysTheNodesAreNotKept)
{
  vsxMemoryStream empty;
  {
    ConsoleCapture capture;
    ASSERT_TRUE(path->saveStream(empty, vsxNextSerialiseKey(), 1));
    EXPECT_FALSE(capture.contains("vsxPath::saveStream()"));
  }
  path->addNode({0, 0}, 0, 10);
  path->addNode({10, 0}, 0, 10);
  vsxMemoryStream withNodes;
  ConsoleCapture capture;
  ASSERT_TRUE(path->saveStream(withNodes, vsxNextSerialiseKey(), 1));
  EXPECT_TRUE(capture.contains("its 2 nodes and 0 attached objects are not written"));
  // The path's stream is exactly a scene object's: nothing of the nodes goes into it.
  vsxSceneObject* plain = make<vsxSceneObject>();
  graph->addToScene(plain, true);
  plain->setPosition(path->getPosition());
  plain->setSize(path->getSize());
  vsxMemoryStream plainStream;
  ASSERT_TRUE(plain->saveStream(plainStream, vsxNextSerialiseKey(), 1));
  EXPECT_EQ(withNodes.getBytes().size(), plainStream.getBytes().size());
}

TEST_F(vsxPathTest, BrokenSettingsNeverGiveANonFinitePosition)
{
  // Nodes in one place, speeds of zero and below, in every way between nodes: the object stays finite.
  path->addNode({5, 5}, 0, 10);
  path->addNode({5, 5}, 90, 0);
  path->addNode({5, 5}, 180, 10);
  const F32 speeds[] = {0.0f, -10.0f, 1e30f};
  for (S32 type = vsxPath::PATH_LINEAR; type <= vsxPath::PATH_CATMULL; type++) {
    for (F32 speed : speeds) {
      SCOPED_TRACE(testing::Message() << "type " << type << " speed " << speed);
      path->setPathType(type);
      vsxSceneObject* object = rider({5, 5});
      ASSERT_TRUE(path->attachObject(object, speed, 1, true, 0, 2, vsxPath::FOLLOW_REVERSE, 0, false));
      for (int tick = 0; tick < 5; tick++)
        graph->processTick();
      EXPECT_TRUE(std::isfinite(object->getPosition().x) && std::isfinite(object->getPosition().y));
      EXPECT_TRUE(std::isfinite(object->getRotation()));
      path->detachObject(object);
      object->deleteObject();
    }
  }
}

TEST_F(vsxPathTest, RemovingNodesKeepsEveryAttachmentOnNodesThatExist)
{
  for (int i = 0; i < 5; i++)
    path->addNode({F32(i * 10), 0}, 0, 10);
  vsxSceneObject* object = rider({0, 0});
  ASSERT_TRUE(path->attachObject(object, 10, 1, true, 3, 4, vsxPath::FOLLOW_WRAP, 0, false));
  path->removeNode(4);
  path->removeNode(3);
  const vsxPath::PathObject* record = path->findObject(object);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->startNode, 0);
  EXPECT_EQ(record->endNode, 2);
  for (int tick = 0; tick < 3; tick++)
    graph->processTick();
  EXPECT_GE(path->findObject(object)->toNode, 0);
  EXPECT_LT(path->findObject(object)->toNode, 3);
}

} // namespace
