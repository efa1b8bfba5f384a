// The debug overlays a scene object draws, read back from the frame: each mode draws its shape in its colour
// where the object's state puts it, mode 0 alone draws nothing, and the scene's modes add to the object's.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "dgl/drawTestSupport.h"

#include <cstdlib>

namespace {

const ColorI Cyan(0, 255, 255);
const ColorI Yellow(255, 255, 0);
const ColorI Red(255, 0, 0);
const ColorI White(255, 255, 255);
const ColorI Magenta(255, 0, 255);
const ColorI Black(0, 0, 0);

/// Whether two boxes agree within a pixel on every side (lines land on either side of a pixel edge).
::testing::AssertionResult near(const RectI& got, S32 left, S32 top, S32 right, S32 bottom)
{
  const S32 gotRight = got.point.x + got.extent.x - 1;
  const S32 gotBottom = got.point.y + got.extent.y - 1;
  if (got.extent.x > 0 && std::abs(got.point.x - left) <= 1 && std::abs(got.point.y - top) <= 1 &&
      std::abs(gotRight - right) <= 1 && std::abs(gotBottom - bottom) <= 1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "drawn over " << got.point.x << "," << got.point.y << " to " << gotRight
                                       << "," << gotBottom;
}

class vsxSceneObjectOverlayTest : public DrawTest
{
protected:
  void SetUp() override
  {
    DrawTest::SetUp();
    graph = make<vsxSceneGraph>();
    object = make<vsxSceneObject>();
    graph->addToScene(object, false);
    object->setPosition(vsxVector(100, 100));
    object->setSize(vsxVector(40, 40));
  }

  /// Draws the object's overlays with these debug modes on a black frame.
  Frame draw(U32 objectMask, U32 sceneMask = 0)
  {
    begin(Black);
    glDisable(GL_TEXTURE_2D);
    object->setDebugOff(0xFFFFFFFFu);
    object->setDebugOn(objectMask);
    graph->setDebugMask(sceneMask);
    // The spatial state is brought up to date as a tick would.
    object->updateSpatialConfig(true);
    const RectF view(0, 0, F32(Width), F32(Height));
    object->renderObject(view, view);
    return readFrame();
  }

  vsxSceneGraph* graph = nullptr;
  vsxSceneObject* object = nullptr;
};

TEST_F(vsxSceneObjectOverlayTest, EachModeDrawsItsShape)
{
  GLTEST_NEED(mReason);
  object->addMountNode(vsxVector(1, 0));
  object->setSortPoint(vsxVector(0.5f, 0.5f));
  ConsoleCapture quiet;
  object->setWorldLimit(vsxSceneObject::WorldLimitClamp, vsxVector(20, 30), vsxVector(300, 200), false);

  // The quad and its clip box coincide for an object that is not turned; 128 shows as full cyan too.
  EXPECT_TRUE(near(draw(1u << 1).bounds(Cyan), 80, 80, 120, 120));
  // A cross of 0.2 x the smaller side each way at the link point (120, 100).
  EXPECT_TRUE(near(draw(1u << 2).bounds(Yellow), 112, 92, 128, 108));
  EXPECT_TRUE(near(draw(1u << 4).bounds(White), 20, 30, 300, 200));
  // The sort point is half a size off the position, not turned: (110, 110).
  EXPECT_TRUE(near(draw(1u << 7).bounds(Magenta), 102, 102, 118, 118));
}

TEST_F(vsxSceneObjectOverlayTest, TheMountLineRunsToTheLinkPoint)
{
  GLTEST_NEED(mReason);
  vsxSceneObject* parent = make<vsxSceneObject>();
  graph->addToScene(parent, false);
  parent->setPosition(vsxVector(300, 100));
  parent->setSize(vsxVector(40, 40));
  ASSERT_NE(object->mount(parent, vsxVector(-1, 0), 5.0f, false, false, true, true), -1);
  // From the object at (100, 100) to the link point at (280, 100); the parent's line is magenta.
  const Frame frame = draw(1u << 3);
  EXPECT_TRUE(near(frame.bounds(Red), 100, 100, 280, 100));
  EXPECT_TRUE(near(frame.bounds(Magenta), 280, 100, 300, 100));
}

TEST_F(vsxSceneObjectOverlayTest, ModeZeroAloneDrawsNothingAndTheSceneAddsItsModes)
{
  GLTEST_NEED(mReason);
  EXPECT_EQ(draw(1u << 0).count(Black), U32(Width * Height));
  EXPECT_EQ(draw(0).count(Black), U32(Width * Height));
  EXPECT_TRUE(near(draw(1u << 0, 1u << 1).bounds(Cyan), 80, 80, 120, 120));
}

} // namespace
