// The demo's first scene: a few objects that drift, spin and bounce inside a box, seen through a scene window.
// The window's statistics banner shows the scene at work; objects that can draw their outlines do. The window
// joins the demo's screen when there is one (once its first frame is drawn), and otherwise opens the canvas
// itself.

new vsxSceneGraph(DemoScene);
DemoScene.setDebugOn(0);

function demoSceneObject(%x, %y, %size, %speed, %spin)
{
   %o = new vsxSceneObject() { scenegraph = DemoScene; };
   %o.setPosition(%x, %y);
   %o.setSize(%size, %size);
   %o.setLinearVelocity(%speed, %speed / 2);
   %o.setAngularVelocity(%spin);
   %o.setWorldLimit("BOUNCE", "-40 -30 40 30");
   if (%o.isMethod("setDebugOn"))
      %o.setDebugOn(1);
   return %o;
}

demoSceneObject(-20, -10, 8, 12, 45);
demoSceneObject(10, 5, 6, -9, -30);
demoSceneObject(0, 15, 4, 15, 90);

new GuiControlProfile(DemoSceneProfile) { opaque = false; };
new vsxSceneWindow(DemoSceneView) { profile = DemoSceneProfile; position = "20 96"; extent = "150 176"; };
DemoSceneView.setSceneGraph(DemoScene);
DemoSceneView.setCurrentCameraPosition(0, 0, 80, 94);
DemoSceneView.setDebugBanner("Lucida Console", 8, "1 1 1", "0 0 0.4 0.6");

// Display settings for a canvas of our own, unless the game set them.
if ($pref::Video::windowedRes $= "")
{
   $pref::Video::allowOpenGL = true;
   $pref::Video::fullScreen = false;
   $pref::Video::windowedRes = "640 480 32";
}
if (!isFunction("resetCanvas"))
   eval("function resetCanvas() { if (isObject(Canvas)) Canvas.repaint(); }");

// On the demo's screen the scene joins after the first frame (which stays as the screen was built).
function demoSceneJoin()
{
   if (isObject(DemoScreen))
      DemoScreen.add(DemoSceneView);
}

if (isObject(DemoScreen))
   schedule(300, 0, demoSceneJoin);
else if (isObject(Canvas) || createCanvas("Vorant demo"))
{
   DemoSceneView.position = "0 0";
   DemoSceneView.extent = "640 480";
   DemoSceneView.setCurrentCameraPosition(0, 0, 80, 60);
   Canvas.setContent(DemoSceneView);
}
if (isObject(Canvas))
   echo("The first scene shows " @ DemoScene.getSceneObjectCount() @ " objects in a scene window.");
