// A GUI control attached to a scene object follows it in a scene window: sized to the object's bounding box or
// centred over it, let go of when the window shows another scene, and never reached once it or the object is gone.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/scene/vsxSceneWindow.h"
#include "console/simTestSupport.h"
#include "gui/core/guiControl.h"

#include <limits>

/// A control whose resizing runs code that deletes an object, as a script callback of a child could.
class vsxAttachedGuiDeletingChild : public GuiControl
{
  typedef GuiControl Parent;

public:
  DECLARE_CONOBJECT(vsxAttachedGuiDeletingChild);
  SimObjectPtr<SimObject> victim;
  void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override
  {
    Parent::parentResized(oldParentExtent, newParentExtent);
    if (SimObject* doomed = victim)
      doomed->deleteObject();
  }
};

IMPLEMENT_CONOBJECT(vsxAttachedGuiDeletingChild);

namespace {

class vsxSceneObjectAttachedGuiTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    graph = make<vsxSceneGraph>("GuiScene");
    window = make<vsxSceneWindow>("GuiWindow");
    window->resize(Point2I(0, 0), Point2I(400, 300));
    window->setSceneGraph(graph);
    // 100 x 75 world units over 400 x 300 pixels: one unit is four pixels, the origin at the top left.
    window->setCurrentCameraArea(RectF(0, 0, 100, 75));
    window->setCurrentCameraZoom(1.0f);
    window->updateCurrentView();
    object = make<vsxSceneObject>("Carrier");
    graph->addToScene(object, false);
    object->setPosition(vsxVector(50, 30));
    object->setSize(vsxVector(10, 20));
    control = make<GuiControl>("Label");
    control->resize(Point2I(0, 0), Point2I(30, 11));
  }

  vsxSceneGraph* graph = nullptr;
  vsxSceneWindow* window = nullptr;
  vsxSceneObject* object = nullptr;
  GuiControl* control = nullptr;
};

} // namespace

TEST_F(vsxSceneObjectAttachedGuiTest, TheControlFollowsTheObject)
{
  struct Case
  {
    const char* what;
    bool sizeControl;
    vsxVector position;
    Point2I wantPosition, wantExtent;
  };
  const Case cases[] = {
      // Box (45, 20)-(55, 40) is (180, 80)-(220, 160) in the window.
      {"sized to the bounding box", true, vsxVector(50, 30), Point2I(180, 80), Point2I(40, 80)},
      // Centre (50, 30) is (200, 120); the control keeps 30 x 11 and is placed at the centre less half of it.
      {"centred over the object", false, vsxVector(50, 30), Point2I(185, 115), Point2I(30, 11)},
      {"centred after a move", false, vsxVector(10, 5), Point2I(25, 15), Point2I(30, 11)},
      // Far beyond the window the pixel values are held in range instead of overflowing
      // (the extent is the control's smallest).
      {"far away", true, vsxVector(1e30f, -1e30f), Point2I(1 << 29, -(1 << 29)), Point2I(8, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    control->resize(Point2I(0, 0), Point2I(30, 11));
    ASSERT_TRUE(object->attachGui(control, window, c.sizeControl));
    EXPECT_EQ(control->getParent(), window);
    object->setPosition(c.position);
    graph->processTick();
    EXPECT_EQ(control->getPosition(), c.wantPosition);
    EXPECT_EQ(control->getExtent(), c.wantExtent);
    // Frames between ticks move it too.
    object->setPosition(vsxVector(c.position.x + 1.0f, c.position.y));
    graph->interpolateTick(0.0f);
    if (c.wantPosition.x < (1 << 29)) {
      EXPECT_EQ(control->getPosition().x, c.wantPosition.x + 4);
    }
    object->detachGui();
  }
}

TEST_F(vsxSceneObjectAttachedGuiTest, AWindowOnAnotherSceneLetsGo)
{
  object->attachGui(control, window, false);
  vsxSceneGraph* other = make<vsxSceneGraph>("OtherScene");
  window->setSceneGraph(other);
  ConsoleCapture capture;
  graph->processTick();
  EXPECT_TRUE(capture.contains("vsxSceneObject::updateAttachedGui() - vsxSceneWindow is not attached to my "
                               "vsxSceneGraph!"));
  EXPECT_EQ(object->getAttachedGui(), nullptr);
  EXPECT_EQ(object->getAttachedGuiWindow(), nullptr);
  // Once let go the control stays where it was and no warning follows.
  const Point2I position = control->getPosition();
  graph->processTick();
  EXPECT_EQ(capture.count("is not attached to my"), 1u);
  EXPECT_EQ(control->getPosition(), position);
}

TEST_F(vsxSceneObjectAttachedGuiTest, GoneControlsWindowsAndObjects)
{
  // The control or the window deleted: the object lets go and ticks on.
  object->attachGui(control, window, true);
  control->deleteObject();
  graph->processTick();
  graph->interpolateTick(0.5f);
  EXPECT_EQ(object->getAttachedGui(), nullptr);

  GuiControl* second = make<GuiControl>("Second");
  object->attachGui(second, window, true);
  window->deleteObject();
  graph->processTick();
  graph->interpolateTick(0.5f);
  EXPECT_EQ(object->getAttachedGuiWindow(), nullptr);

  // Resizing the control deletes the object it follows, in the tick and in a frame.
  for (bool inTick : {true, false}) {
    SCOPED_TRACE(inTick ? "tick" : "frame");
    vsxSceneWindow* view = make<vsxSceneWindow>();
    view->resize(Point2I(0, 0), Point2I(400, 300));
    view->setSceneGraph(graph);
    view->updateCurrentView();
    GuiControl* follower = make<GuiControl>();
    follower->resize(Point2I(0, 0), Point2I(10, 10));
    vsxAttachedGuiDeletingChild* child = make<vsxAttachedGuiDeletingChild>();
    follower->addObject(child);
    vsxSceneObject* doomed = make<vsxSceneObject>();
    graph->addToScene(doomed, false);
    child->victim = doomed;
    SimObjectPtr<vsxSceneObject> watch(doomed);
    EXPECT_TRUE(doomed->attachGui(follower, view, true));
    if (inTick)
      graph->processTick();
    else
      graph->interpolateTick(0.5f);
    EXPECT_TRUE(watch.isNull());
    graph->processTick();
  }
}
