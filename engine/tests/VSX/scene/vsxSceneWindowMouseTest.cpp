// Mouse events through a canvas into a scene window: window callbacks with world points, enter/leave/move on the
// objects under the cursor in order, mouse-locked objects, callbacks that delete what is being walked, and the hit
// test of a window that only serves objects.
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/scene/vsxSceneWindow.h"
#include "console/simTestSupport.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <string>

namespace {

class vsxSceneWindowMouseTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { modal = true; };");
    canvas = make<GuiCanvas>("MouseCanvas");
    canvas->resize(Point2I(0, 0), Point2I(640, 480));
    canvas->setCursorON(true);
    // A plain control behind the window, to see which one the canvas finds.
    backdrop = make<GuiControl>("Backdrop");
    backdrop->resize(Point2I(0, 0), Point2I(640, 480));
    window = make<vsxSceneWindow>("SceneView");
    window->resize(Point2I(40, 30), Point2I(400, 300));
    backdrop->addObject(window);
    canvas->setContent(backdrop);
    graph = make<vsxSceneGraph>("MouseScene");
    window->setSceneGraph(graph);
    // 100 x 75 world units over 400 x 300 pixels: 4 pixels per unit, world (0, 0) at the window's centre.
    window->setCurrentCameraPosition(0, 0, 100, 75);
    Con::setVariable("$log", "");
    Con::evaluate("function SceneView::onMouseMove(%this, %mod, %pt, %clicks) { $log = $log @ \"window move \" @ %pt "
                  "@ \" \" @ %mod @ \";\"; }"
                  "function SceneView::onMouseDown(%this, %mod, %pt, %clicks) { $log = $log @ \"window down \" @ "
                  "%clicks @ \";\"; }"
                  "function SceneView::onMouseEnter(%this, %mod, %pt, %clicks) { $log = $log @ \"window enter;\"; }"
                  "function SceneView::onMouseLeave(%this, %mod, %pt, %clicks) { $log = $log @ \"window leave;\"; }");
  }

  vsxSceneObject* addObject(const char* name, const vsxVector& position, const vsxVector& size)
  {
    vsxSceneObject* object = make<vsxSceneObject>(name);
    object->setPosition(position);
    object->setSize(size);
    object->setUseMouseEvents(true);
    graph->addToScene(object, true);
    Con::evaluate((std::string("function ") + name + "::onMouseEnter(%this, %m, %p, %c) { $log = $log @ \"" + name +
                   " enter;\"; }" + "function " + name + "::onMouseLeave(%this, %m, %p, %c) { $log = $log @ \"" +
                   name + " leave;\"; }" + "function " + name + "::onMouseMove(%this, %m, %p, %c) { $log = $log @ \"" +
                   name + " move \" @ %p @ \";\"; }" + "function " + name +
                   "::onMouseDown(%this, %m, %p, %c) { $log = $log @ \"" + name + " down;\"; }")
                      .c_str());
    return object;
  }

  /// Moves the cursor to a canvas point, as the platform's mouse-move record does.
  void moveTo(S32 x, S32 y, U8 modifier = 0)
  {
    MouseMoveEvent event;
    event.xPos = x;
    event.yPos = y;
    event.modifier = modifier;
    canvas->processMouseMoveEvent(&event);
  }
  void press(bool down)
  {
    InputEvent event;
    event.deviceType = MouseDeviceType;
    event.objType = SI_BUTTON;
    event.objInst = KEY_BUTTON0;
    event.action = down ? SI_MAKE : SI_BREAK;
    event.fValue = down ? 1.0f : 0.0f;
    canvas->processInputEvent(&event);
  }
  /// The canvas point of a world point.
  static Point2I canvasPoint(F32 x, F32 y) { return Point2I(40 + S32(200 + x * 4), 30 + S32(150 + y * 4)); }
  static std::string log()
  {
    std::string text = Con::getVariable("$log");
    Con::setVariable("$log", "");
    return text;
  }

  GuiCanvas* canvas = nullptr;
  GuiControl* backdrop = nullptr;
  vsxSceneWindow* window = nullptr;
  vsxSceneGraph* graph = nullptr;
};

} // namespace

TEST_F(vsxSceneWindowMouseTest, WindowCallbacksCarryWorldPoints)
{
  moveTo(240, 180);
  EXPECT_EQ(log(), "window enter;window move 0.000000 0.000000 0;");
  moveTo(260, 170, 3);
  EXPECT_EQ(log(), "window move 5.000000 -2.500000 3;");
  press(true);
  press(false);
  EXPECT_EQ(log(), "window down 1;");
  moveTo(10, 10);
  EXPECT_EQ(log(), "window leave;");
}

TEST_F(vsxSceneWindowMouseTest, ObjectsHearEnterLeaveAndMoveInOrder)
{
  window->setUseObjectMouseEvents(true);
  addObject("ObjA", vsxVector(-10, 0), vsxVector(4, 4));
  addObject("ObjB", vsxVector(10, 0), vsxVector(4, 4));
  const Point2I a = canvasPoint(-10, 0), b = canvasPoint(10, 0), empty = canvasPoint(0, 20);

  moveTo(a.x, a.y);
  EXPECT_EQ(log(), "window enter;window move -10.000000 0.000000 0;ObjA enter;ObjA move -10.000000 0.000000;");
  moveTo(b.x, b.y);
  EXPECT_EQ(log(), "window move 10.000000 0.000000 0;ObjA leave;ObjB enter;ObjB move 10.000000 0.000000;");
  moveTo(empty.x, empty.y);
  EXPECT_EQ(log(), "window move 0.000000 20.000000 0;ObjB leave;");
  EXPECT_EQ(window->getObjectsUnderMouse().size(), 0u);

  // A mouse-locked object hears every event once, wherever the cursor is.
  Con::evaluate("ObjA.setMouseLocked(true);");
  ASSERT_EQ(graph->getMouseLockedObjects().size(), 1u);
  window->setUseWindowMouseEvents(false);
  moveTo(a.x + 1, a.y);
  EXPECT_EQ(log(), "ObjA move -9.750000 0.000000;ObjA enter;");
  moveTo(b.x, b.y);
  EXPECT_EQ(log(), "ObjA move 10.000000 0.000000;ObjA leave;ObjB enter;ObjB move 10.000000 0.000000;");
}

TEST_F(vsxSceneWindowMouseTest, CallbacksThatDeleteOrPickBreakNothing)
{
  window->setUseObjectMouseEvents(true);
  window->setUseWindowMouseEvents(false);
  // Three objects on one spot: the first to hear the move deletes the others and picks again.
  addObject("Top", vsxVector(0, 0), vsxVector(4, 4));
  addObject("Middle", vsxVector(0, 0), vsxVector(4, 4));
  addObject("Bottom", vsxVector(0, 0), vsxVector(4, 4));
  Con::evaluate("function Bottom::onMouseEnter(%this, %m, %p, %c) { $log = $log @ \"Bottom enter;\"; "
                "Middle.delete(); Top.delete(); MouseScene.pickPoint(0, 0); }");
  const Point2I at = canvasPoint(0, 0);
  moveTo(at.x, at.y);
  // The window hears enter and leave even when its other mouse callbacks are off.
  EXPECT_EQ(log(), "window enter;Bottom enter;Bottom move 0.000000 0.000000;");
  EXPECT_EQ(window->getObjectsUnderMouse().size(), 1u);

  // An object that deletes itself when it hears that it is left, and a locked object that deletes the window.
  Con::evaluate("function Bottom::onMouseLeave(%this, %m, %p, %c) { $log = $log @ \"Bottom leave;\"; "
                "%this.delete(); }");
  moveTo(at.x + 100, at.y);
  EXPECT_EQ(log(), "Bottom leave;");
  EXPECT_EQ(window->getObjectsUnderMouse().size(), 0u);

  addObject("Locker", vsxVector(30, 0), vsxVector(4, 4));
  Con::evaluate("Locker.setMouseLocked(true);"
                "function Locker::onMouseMove(%this, %m, %p, %c) { $log = $log @ \"Locker move;\"; "
                "SceneView.delete(); }");
  moveTo(at.x, at.y);
  EXPECT_EQ(log(), "Locker move;");
  EXPECT_EQ(Sim::findObject("SceneView"), nullptr);
}

TEST_F(vsxSceneWindowMouseTest, AWindowForObjectsOnlyLetsTheMouseThroughElsewhere)
{
  window->setUseWindowMouseEvents(false);
  window->setUseObjectMouseEvents(true);
  addObject("Target", vsxVector(0, 0), vsxVector(4, 4));
  const Point2I on = canvasPoint(0, 0), off = canvasPoint(20, 20);
  EXPECT_EQ(canvas->findHitControl(off, -1), backdrop);
  EXPECT_EQ(canvas->findHitControl(on, -1), window);
  // Objects that do not use mouse events do not make the window solid.
  Con::evaluate("Target.UseMouseEvents = false;");
  EXPECT_EQ(canvas->findHitControl(on, -1), backdrop);
  // With window events on, the window is hit everywhere in it.
  window->setUseWindowMouseEvents(true);
  EXPECT_EQ(canvas->findHitControl(off, -1), window);
  // Without a scene graph a window for objects only is never hit.
  window->setUseWindowMouseEvents(false);
  window->resetSceneGraph();
  EXPECT_EQ(canvas->findHitControl(on, -1), backdrop);
}
