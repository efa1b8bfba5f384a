// Scene windows from scripts: the camera methods and their argument forms, moves, masks, filters, the debug
// banner's colour forms, point conversions and the extent callback.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile);
new vsxSceneGraph(WindowScene);
$extents = "";
function View::onExtentChange(%this, %rect) { $extents = $extents @ %rect @ ";"; }
new vsxSceneWindow(View) { position = "0 0"; extent = "400 300"; };
// A stand-in canvas as the root, so that the window has a cursor to read.
new GuiCanvas(Root);
Root.addGuiControl(View);
View.setSceneGraph(WindowScene);
check("scene graph", View.getSceneGraph(), WindowScene.getId());
// console: vsxSceneWindow::setSceneGraph() - Couldn't find object 'NoSuchScene'.
View.setSceneGraph(NoSuchScene);
check("a missing graph changes nothing", View.getSceneGraph(), WindowScene.getId());

// ---- camera ------------------------------------------------------------------------------------------------------
check("new camera", View.getCurrentCameraArea(), "-50.000000 -37.500000 50.000000 37.500000");
View.setCurrentCameraArea("10 10 0 0");
check("area from one argument, corners ordered", View.getCurrentCameraArea(), "0.000000 0.000000 10.000000 10.000000");
View.setCurrentCameraArea("0 0", "20 10");
check("area from two points", View.getCurrentCameraSize(), "20.000000 10.000000");
View.setCurrentCameraArea(0, 0, 40, 30);
check("area from four numbers", View.getCurrentCameraPosition(), "20.000000 15.000000");
// console: vsxSceneWindow::setCurrentCameraArea() - Invalid number of parameters!
View.setCurrentCameraArea(1, 2);
View.setCurrentCameraPosition("5 6");
check("position keeps the size", View.getCurrentCameraArea(), "-15.000000 -9.000000 25.000000 21.000000");
View.setCurrentCameraPosition(0, 0, 100, 75);
check("position with a size", View.getCurrentCameraSize(), "100.000000 75.000000");
View.setCurrentCameraPosition("0 0", "8 6");
check("position and size as two points", View.getCurrentCameraSize(), "8.000000 6.000000");
// console: vsxSceneWindow::setCurrentCameraPosition() - Invalid number of parameters!
View.setCurrentCameraPosition(1, 2, 3);

// The target of an area is one unit larger than the area between the corners.
View.setCurrentCameraArea(0, 0, 10, 10);
View.setTargetCameraArea(0, 0, 10, 10);
View.startCameraMove(0);
check("target area is 11 x 11", View.getCurrentCameraSize(), "11.000000 11.000000");
View.setCurrentCameraPosition(0, 0, 100, 75);
View.setCurrentCameraZoom(2);
check("zoom", View.getCurrentCameraZoom(), 2);
View.getMousePosition(); // recomputes the view, which the conversions read
check("world point of the window's corner with zoom 2", View.getWorldPoint(0, 0), "-25.000000 -18.750000");
View.setCurrentCameraZoom(1);
View.getMousePosition(); // recomputes the view
check("window point of a world point", View.getWindowPoint("0 0"), "200.000000 150.000000");
check("world point inside", View.getIsWindowPoint(0, 0), 1);
check("world point outside", View.getIsWindowPoint(60, 0), 0);
// console: vsxSceneWindow::getWorldPoint() - Invalid number of parameters!
check("getWorldPoint with three numbers", View.getWorldPoint("1 2 3"), "");

View.setTargetCameraPosition(50, 0);
View.setCameraInterpolationMode("linear");
View.startCameraMove(1);
check("moving", View.getIsCameraMoving(), 1);
View.completeCameraMove();
check("completed", View.getCurrentCameraPosition() SPC View.getIsCameraMoving(), "50.000000 0.000000 0");
View.undoCameraMove(0);
check("undone", View.getCurrentCameraPosition(), "0.000000 0.000000");
View.setCameraInterpolationMode("NoSuchMode");
View.setTargetCameraPosition(10, 0);
View.startCameraMove(1);
View.stopCameraMove();
check("stopped where it was", View.getCurrentCameraPosition(), "0.000000 0.000000");

// ---- masks and filters ---------------------------------------------------------------------------------------------
// console: vsxSceneWindow::setRenderLayers() - Invalid layer specified (40); skipped!
View.setRenderLayers("0 3 40");
check("render layers from a list", View.getRenderLayerMask(), 9);
View.setRenderGroups(1, 2);
check("render groups from arguments", View.getRenderGroupMask(), 6);
// console: vsxSceneWindow::setRenderGroups() - Invalid number of parameters!
View.setRenderGroups("");
check("an empty list changes nothing", View.getRenderGroupMask(), 6);
View.setRenderMasks(5);
check("setRenderMasks keeps the group mask", View.getRenderLayerMask() SPC View.getRenderGroupMask(), "5 6");
// console: vsxSceneWindow::setObjectMouseEventLayerFilter() - Invalid layer specified (32); skipped!
View.setObjectMouseEventLayerFilter(32);
View.setObjectMouseEventFilter(1, 2);
View.setUseObjectMouseEvents(true);
check("object mouse events", View.getUseObjectMouseEvents() SPC View.useObjectMouseEvents, "1 1");
View.setLockMouse(true);
check("lock mouse", View.getLockMouse() SPC View.lockMouse, "1 1");
check("modifier constants", $EventModifier::SHIFT SPC $EventModifier::CTRL SPC $EventModifier::ALT, "3 12 48");

%o = new vsxSceneObject() { scenegraph = WindowScene; };
check("don't-render object", View.setDontRenderObject(%o) SPC View.getDontRenderObject(), "1 " @ %o.getId());
View.setDontRenderObject(NoSuchObject);
check("a name of no object clears it", View.getDontRenderObject(), 0);

// ---- banner colours ----------------------------------------------------------------------------------------------
View.setDebugBanner("Lucida Console", 12, "1 0 0", "0 0 1 0.5");
// console: vsxSceneWindow::setDebugBanner() - Invalid debug banner colour specified; Must be at least three elements! (0 1)
View.setDebugBanner("Lucida Console", 12, "1 0 0", "0 1");
// console: vsxSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least three elements! (1 0)
View.setDebugBanner("Lucida Console", 12, "1 0");
View.setDebugBanner("Lucida Console", 12, 1, 0, 0, 0, 0, 1, 0.5);

// ---- mount -------------------------------------------------------------------------------------------------------
%o.setPosition(30, 40);
View.mount(%o);
check("mounted on the object", View.getIsCameraMounted() SPC View.getCurrentCameraPosition(), "1 30.000000 40.000000");
// console: vsxSceneWindow::setCurrentCameraPosition - Cannot use this command when camera is mounted!
View.setCurrentCameraPosition(0, 0);
View.dismount();
// console: vsxSceneWindow::mount() - Couldn't find/Invalid object 'WindowScene'.
View.mount(WindowScene);
// console: vsxSceneWindow::mount() - Invalid number of parameters!
View.mount(%o, 1);
check("not mounted", View.getIsCameraMounted(), 0);

// ---- extent callback -------------------------------------------------------------------------------------------
View.resize(5, 6, 400, 300);
View.resize(5, 6, 200, 100);
check("every resize, also a pure move, raises onExtentChange", $extents, "5 6 400 300;5 6 200 100;");

finishChecks();
