// The scene window's camera: views derived from area, zoom, view limit and extent; moves over ticks with their
// history; mounts; shakes; the graph it shows.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/scene/vsxSceneWindow.h"
#include "console/simTestSupport.h"

#include <cmath>
#include <limits>

namespace {

class vsxSceneWindowTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    window = make<vsxSceneWindow>("TestWindow");
    window->resize(Point2I(0, 0), Point2I(400, 300));
  }

  static RectF visible(const vsxSceneWindow::CameraView& view) { return view.visibleArea; }

  vsxSceneWindow* window = nullptr;
};

void expectRect(const RectF& got, const RectF& want)
{
  EXPECT_FLOAT_EQ(got.point.x, want.point.x);
  EXPECT_FLOAT_EQ(got.point.y, want.point.y);
  EXPECT_FLOAT_EQ(got.extent.x, want.extent.x);
  EXPECT_FLOAT_EQ(got.extent.y, want.extent.y);
}

} // namespace

TEST_F(vsxSceneWindowTest, ViewsFollowAreaZoomLimitAndExtent)
{
  // A new window looks at 100 x 75 around the origin.
  expectRect(window->getCurrentView().sourceArea, RectF(-50, -37.5f, 100, 75));

  struct Case
  {
    const char* what;
    RectF area;
    F32 zoom;
    bool limit;
    vsxVector limitMin, limitMax;
    RectF want;
  };
  const Case cases[] = {
      {"zoom 1", RectF(0, 0, 100, 75), 1.0f, false, {}, {}, RectF(0, 0, 100, 75)},
      {"zoom 2 shows the middle half", RectF(0, 0, 100, 75), 2.0f, false, {}, {}, RectF(25, 18.75f, 50, 37.5f)},
      {"zoom 0.5 shows twice as much", RectF(0, 0, 100, 80), 0.5f, false, {}, {}, RectF(-50, -40, 200, 160)},
      {"zoom 0 collapses to one unit", RectF(0, 0, 100, 80), 0.0f, false, {}, {}, RectF(50, 40, 1, 1)},
      {"negative zoom is its own factor", RectF(0, 0, 100, 80), -1.0f, false, {}, {}, RectF(100, 80, 1, 1)},
      {"wider than the limit: centred", RectF(0, 0, 100, 80), 1.0f, true, vsxVector(10, 10), vsxVector(50, 200),
       RectF(-20, 10, 100, 80)},
      {"inside the limit: pushed back", RectF(-30, 150, 20, 20), 1.0f, true, vsxVector(0, 0), vsxVector(100, 100),
       RectF(0, 80, 20, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->setViewLimitOff();
    if (c.limit)
      window->setViewLimitOn(c.limitMin, c.limitMax);
    window->setCurrentCameraArea(c.area);
    window->setCurrentCameraZoom(c.zoom);
    window->updateCurrentView();
    expectRect(visible(window->getCurrentView()), c.want);
    const vsxSceneWindow::CameraView& view = window->getCurrentView();
    EXPECT_FLOAT_EQ(view.scale.x, c.want.extent.x / 400.0f);
    EXPECT_FLOAT_EQ(view.scale.y, c.want.extent.y / 300.0f);
  }
  window->setViewLimitOff();

  // World and window points convert both ways with the view as computed.
  window->setCurrentCameraArea(RectF(0, 0, 100, 75));
  window->setCurrentCameraZoom(1.0f);
  window->updateCurrentView();
  const vsxVector world = window->windowToWorldPoint(vsxVector(200, 150));
  EXPECT_FLOAT_EQ(world.x, 50.0f);
  EXPECT_FLOAT_EQ(world.y, 37.5f);
  const vsxVector back = window->worldToWindowPoint(vsxVector(25, 75));
  EXPECT_FLOAT_EQ(back.x, 100.0f);
  EXPECT_FLOAT_EQ(back.y, 300.0f);

  // A window without extent maps without dividing by zero.
  window->setExtent(Point2I(0, 0));
  window->updateCurrentView();
  EXPECT_TRUE(std::isfinite(window->getCurrentView().scale.x));
  EXPECT_TRUE(std::isfinite(window->getCurrentView().scale.y));
  const vsxVector p = window->worldToWindowPoint(vsxVector(10, 10));
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(vsxSceneWindowTest, MovesRunOverTicksAndCanBeUndone)
{
  window->setCurrentCameraArea(RectF(0, 0, 100, 100));
  window->setCameraInterpolationMode(vsxSceneWindow::Linear);

  // A target equal to the current view starts nothing.
  window->startCameraMove(1.0f);
  EXPECT_FALSE(window->getIsCameraMoving());
  EXPECT_EQ(window->getCameraHistorySize(), 0u);

  // A linear move over 0.32 s: ten ticks.
  window->setTargetCameraArea(RectF(100, 0, 100, 100));
  window->startCameraMove(0.32f);
  EXPECT_TRUE(window->getIsCameraMoving());
  EXPECT_EQ(window->getCameraHistorySize(), 1u);
  for (S32 i = 0; i < 6; i++)
    window->processTick();
  // After six ticks the render time is the fifth tick's: half way.
  EXPECT_NEAR(window->getCurrentView().sourceArea.point.x, 50.0f, 0.01f);
  window->interpolateTick(0.5f);
  EXPECT_NEAR(window->getCurrentView().sourceArea.point.x, 55.0f, 0.01f);
  for (S32 i = 0; i < 6; i++)
    window->processTick();
  EXPECT_FALSE(window->getIsCameraMoving());
  EXPECT_FLOAT_EQ(window->getCurrentView().sourceArea.point.x, 100.0f);

  // A zero time completes at once and records the view reached.
  window->setTargetCameraZoom(2.0f);
  window->startCameraMove(0.0f);
  EXPECT_FALSE(window->getIsCameraMoving());
  EXPECT_FLOAT_EQ(window->getCurrentView().zoom, 2.0f);
  EXPECT_EQ(window->getCameraHistorySize(), 2u);

  // A negative or non-number time completes at once instead of never ending.
  for (F32 seconds : {-1.0f, std::numeric_limits<F32>::quiet_NaN()}) {
    window->setTargetCameraPosition(0, 0, 10, 10);
    window->startCameraMove(seconds);
    EXPECT_FALSE(window->getIsCameraMoving());
    expectRect(window->getCurrentView().sourceArea, RectF(-5, -5, 10, 10));
  }

  // Undo goes back through the history, newest first.
  const U32 entries = window->getCameraHistorySize();
  window->undoCameraMove(0.0f);
  EXPECT_EQ(window->getCameraHistorySize(), entries - 1);
  window->undoCameraMove(-5.0f);
  EXPECT_FALSE(window->getIsCameraMoving());
  // The history holds at most 64 views; an empty history does nothing.
  for (S32 i = 0; i < 100; i++) {
    window->setTargetCameraPosition(F32(i), 0, 10, 10);
    window->startCameraMove(0.0f);
  }
  EXPECT_EQ(window->getCameraHistorySize(), vsxSceneWindow::MAX_CAMERA_HISTORY);
  for (S32 i = 0; i < 70; i++)
    window->undoCameraMove(0.0f);
  EXPECT_EQ(window->getCameraHistorySize(), 0u);
  const RectF before = window->getCurrentView().sourceArea;
  window->undoCameraMove(1.0f);
  EXPECT_FALSE(window->getIsCameraMoving());
  expectRect(window->getCurrentView().sourceArea, before);

  // Sigmoid easing starts slowly and ends at the target.
  window->setCameraInterpolationMode(vsxSceneWindow::Sigmoid);
  window->setCurrentCameraArea(RectF(0, 0, 10, 10));
  window->setTargetCameraArea(RectF(100, 0, 10, 10));
  window->startCameraMove(0.32f);
  window->processTick();
  window->processTick();
  EXPECT_LT(window->getCurrentView().sourceArea.point.x, 1.0f);
  window->completeCameraMove();
  EXPECT_FLOAT_EQ(window->getCurrentView().sourceArea.point.x, 100.0f);
}

TEST_F(vsxSceneWindowTest, MountedCameraFollowsItsObject)
{
  vsxSceneGraph* graph = make<vsxSceneGraph>();
  window->setSceneGraph(graph);
  vsxSceneObject* object = make<vsxSceneObject>();
  object->setPosition(vsxVector(10, 20));
  object->setSize(vsxVector(4, 2));
  graph->addToScene(object, true);

  window->setCurrentCameraArea(RectF(0, 0, 100, 50));
  window->mount(object, vsxVector(1, 0), 0.0f, true);
  EXPECT_TRUE(window->getIsCameraMounted());
  EXPECT_EQ(object->getCameraWindow(), window);
  // Sent to the mount: centred on the node at the right edge of the object.
  expectRect(window->getCurrentView().sourceArea, RectF(-38, -5, 100, 50));
  {
    ConsoleCapture capture;
    window->setCurrentCameraArea(RectF(0, 0, 1, 1));
    EXPECT_TRUE(capture.contains("vsxSceneWindow::setCurrentCameraArea - Cannot use this command when camera is "
                                 "mounted!"));
  }

  // With force 0 each tick follows exactly.
  object->setPosition(vsxVector(30, 20));
  window->updateMount(0.032f);
  window->interpolateMount(0.0f);
  EXPECT_FLOAT_EQ(window->getCurrentView().sourceArea.point.x, -18.0f);

  // With a force, part of the way; with elapsed × force above 1, all of it.
  window->mount(object, vsxVector(0, 0), 10.0f, false);
  const F32 startX = window->getCurrentView().sourceArea.point.x;
  object->setPosition(vsxVector(130, 20));
  window->updateMount(0.05f);
  window->interpolateMount(0.0f);
  EXPECT_FLOAT_EQ(window->getCurrentView().sourceArea.point.x, startX + 0.5f * (80.0f - startX));
  window->updateMount(0.2f);
  window->interpolateMount(0.0f);
  EXPECT_FLOAT_EQ(window->getCurrentView().sourceArea.point.x, 80.0f);

  // The object's ticks move the camera (0.032 s × 10 of the way per tick).
  object->setPosition(vsxVector(230, 20));
  graph->processTick();
  graph->interpolateTick(0.0f);
  EXPECT_FLOAT_EQ(window->getCurrentView().sourceArea.point.x, 80.0f + 0.32f * 100.0f);
  {
    ConsoleCapture capture;
    window->dismountMe(make<vsxSceneObject>());
    EXPECT_TRUE(capture.contains("vsxSceneWindow::dismountMe() - Object is not mounted by the camera!"));
    EXPECT_TRUE(window->getIsCameraMounted());
  }

  // An object that leaves the scene lets the camera go; so does one that is deleted.
  graph->removeFromScene(object);
  EXPECT_FALSE(window->getIsCameraMounted());
  EXPECT_EQ(object->getCameraWindow(), nullptr);
  window->mount(object, vsxVector(0, 0), 0.0f, true);
  object->deleteObject();
  EXPECT_FALSE(window->getIsCameraMounted());
  window->setCurrentCameraArea(RectF(0, 0, 1, 1));
  expectRect(window->getCurrentView().sourceArea, RectF(0, 0, 1, 1));
}

TEST_F(vsxSceneWindowTest, TheMountedCameraHoldsALinkPointOfItsObject)
{
  vsxSceneGraph* graph = make<vsxSceneGraph>();
  window->setSceneGraph(graph);
  vsxSceneObject* object = make<vsxSceneObject>();
  object->setSize(vsxVector(4, 2));
  graph->addToScene(object, true);
  window->setCurrentCameraArea(RectF(0, 0, 10, 10));

  // Mounting adds a link point at the offset; dismounting takes it away again.
  window->mount(object, vsxVector(1, -1), 0.0f, true);
  ASSERT_EQ(object->getLinkPoints().size(), 1u);
  const vsxSceneObject::LinkPoint& point = object->getLinkPoints()[0];
  EXPECT_EQ(point.id, window->getMountNodeId());
  EXPECT_EQ(point.count, 1u);
  EXPECT_FLOAT_EQ(point.localOffset.x, 1.0f);
  EXPECT_FLOAT_EQ(point.localOffset.y, -1.0f);
  // The camera is centred on that link point, also after the object turns.
  expectRect(window->getCurrentView().sourceArea, RectF(-3, -6, 10, 10));
  object->setRotation(90.0f);
  object->setPosition(vsxVector(0, 0));
  window->updateMount(0.032f);
  window->interpolateMount(0.0f);
  const vsxVector node = object->getLinkPoints()[0].worldPosition;
  EXPECT_FLOAT_EQ(window->getCurrentView().sourceArea.point.x, node.x - 5.0f);
  EXPECT_FLOAT_EQ(window->getCurrentView().sourceArea.point.y, node.y - 5.0f);
  window->dismount();
  EXPECT_TRUE(object->getLinkPoints().empty());
  EXPECT_EQ(window->getMountNodeId(), 0);

  // A link point that is already there is shared: the camera adds one reference and gives back only that one.
  const S32 own = object->addMountNode(vsxVector(0, 0.5f));
  window->mount(object, vsxVector(0, 0.5f), 0.0f, false);
  EXPECT_EQ(window->getMountNodeId(), own);
  ASSERT_EQ(object->getLinkPoints().size(), 1u);
  EXPECT_EQ(object->getLinkPoints()[0].count, 2u);
  // Mounting again at another offset lets the first link point go.
  window->mount(object, vsxVector(-1, 0), 0.0f, false);
  ASSERT_EQ(object->getLinkPoints().size(), 2u);
  EXPECT_EQ(object->findLinkPoint(own)->count, 1u);
  window->dismount();
  ASSERT_EQ(object->getLinkPoints().size(), 1u);
  EXPECT_EQ(object->getLinkPoints()[0].id, own);

  // When the object's link points are taken away under the camera, the camera lets go at its next update
  // without complaining about a link point that is not there.
  window->mount(object, vsxVector(1, 1), 0.0f, false);
  object->removeAllLinkPoints();
  {
    ConsoleCapture capture;
    window->updateMount(0.032f);
    EXPECT_FALSE(window->getIsCameraMounted());
    EXPECT_EQ(object->getCameraWindow(), nullptr);
    EXPECT_FALSE(capture.contains("Couldn't find mount-ID"));
  }

  // An object that leaves the scene gives the link point back with the camera.
  window->mount(object, vsxVector(1, 1), 0.0f, false);
  EXPECT_EQ(object->getLinkPoints().size(), 1u);
  graph->removeFromScene(object);
  EXPECT_FALSE(window->getIsCameraMounted());
  EXPECT_TRUE(object->getLinkPoints().empty());
}

TEST_F(vsxSceneWindowTest, ShakesDecayAndGraphsComeAndGo)
{
  window->startCameraShake(-4.0f, 0.32f);
  EXPECT_TRUE(window->getIsCameraShaking());
  for (S32 i = 0; i < 9; i++)
    window->processTick();
  EXPECT_TRUE(window->getIsCameraShaking());
  window->processTick();
  EXPECT_FALSE(window->getIsCameraShaking());
  window->startCameraShake(0.0f, 0.0f);
  EXPECT_FALSE(window->getIsCameraShaking());

  vsxSceneGraph* graph = make<vsxSceneGraph>();
  window->setSceneGraph(graph);
  EXPECT_EQ(window->getSceneGraph(), graph);
  EXPECT_TRUE(graph->getSceneWindows().isMember(window));
  vsxSceneGraph* other = make<vsxSceneGraph>();
  window->setSceneGraph(other);
  EXPECT_FALSE(graph->getSceneWindows().isMember(window));
  // A graph that goes resets the windows that show it.
  other->deleteObject();
  EXPECT_EQ(window->getSceneGraph(), nullptr);
  window->setSceneGraph(graph);
  window->deleteObject();
  EXPECT_EQ(graph->getSceneWindows().size(), 0u);
}
