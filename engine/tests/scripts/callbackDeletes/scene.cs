// The scene's callbacks: scene objects of every kind, the scene graph, the scene window, animations, triggers,
// paths, particle effects, tile maps and image maps.

new vsxImageMapDatablock(CbFullMap) { imageName = "cbart/red"; imageMode = FULL; };
new vsxAnimationDatablock(CbOnceAnim) { imageMap = CbFullMap; animationFrames = "0 0 0"; animationTime = 0.1;
   animationCycle = false; };
new vsxAnimationDatablock(CbLoopAnim) { imageMap = CbFullMap; animationFrames = "0 0 0 0"; animationTime = 0.1;
   animationCycle = true; };

// ---- fixtures ---------------------------------------------------------------------------------------------------
// A scene, a group for the object to sit in, and a window on the canvas that shows the scene (the scene or the
// window of the case's class when asked).
function cbScene(%graphClass, %windowClass)
{
   $scene = new vsxSceneGraph() { class = %graphClass; };
   $scene.getGlobalTileMap().delete();
   $parent = new SimGroup();
   new GuiControl(CbContent) { profile = CbFillProfile; extent = "320 240";
      new vsxSceneWindow(CbWindow) { profile = CbFillProfile; extent = "320 240"; class = %windowClass; }; };
   cbMade(CbContent);
   Canvas.setContent(CbContent);
   CbWindow.setSceneGraph($scene);
   CbWindow.setCurrentCameraPosition(0, 0, 100, 75);
}

// An object of the class in the scene and the group.
function cbSceneObject(%class, %fields)
{
   eval("$cbObject = new " @ %class @ "() { scenegraph = " @ $scene.getId() @ "; size = \"4 4\"; " @ %fields @ " };");
   $parent.add($cbObject);
   return $cbObject;
}

function fixSceneOnly() { cbScene(); }
function fixSprite() { cbScene(); $self = cbSceneObject("vsxStaticSprite", "class = $cbClass; imageMap = CbFullMap;"); }
function fixLooseSprite()
{
   cbScene();
   $self = new vsxStaticSprite() { class = $cbClass; imageMap = CbFullMap; size = "4 4"; };
   $parent.add($self);
}
function fixMover()
{
   cbScene();
   $self = cbSceneObject("vsxSceneObject", "class = $cbClass;");
   $self.setLinearVelocity(100, 0);
}
function fixCollision()
{
   cbScene();
   $self = cbSceneObject("vsxSceneObject", "class = $cbClass; position = \"0 0\";");
   $self.setSize(2, 2);
   $self.setCollisionActive(true, true);
   $self.setCollisionCallback(true);
   $self.setLinearVelocity(100, 0);
   $arg = cbSceneObject("vsxSceneObject", "position = \"10 0\";");
   $arg.setSize(2, 20);
   $arg.setImmovable();
   $arg.setCollisionActive(false, true);
   $arg.setCollisionCallback(true);
   // a third object in the same tick
   %other = cbSceneObject("vsxSceneObject", "position = \"0 10\";");
   %other.setSize(2, 2);
   %other.setCollisionActive(true, true);
   %other.setCollisionCallback(true);
   %other.setLinearVelocity(100, 0);
   %wall = cbSceneObject("vsxSceneObject", "position = \"10 10\";");
   %wall.setSize(2, 2);
   %wall.setImmovable();
   %wall.setCollisionActive(false, true);
}
function fixGraph()
{
   cbScene($cbClass);
   $self = $scene;
   $parent.add($scene);
   $arg = cbSceneObject("vsxStaticSprite", "imageMap = CbFullMap;");
   cbSceneObject("vsxStaticSprite", "imageMap = CbFullMap; position = \"5 5\";");
}
// The scene of a window: the window is the parent, the canvas content the scene.
function fixDrawnGraph()
{
   fixGraph();
   $parent = CbWindow;
   $scene = CbContent;
}
function fixWindow()
{
   cbScene("", $cbClass);
   $self = CbWindow;
   $parent = CbContent;
   $arg = cbSceneObject("vsxStaticSprite", "imageMap = CbFullMap;");
}
function fixAnimated()
{
   cbScene();
   $self = cbSceneObject("vsxAnimatedSprite", "class = $cbClass;");
   $self.setFrameChangeCallback(true);
}
function fixTrigger()
{
   cbScene();
   $self = cbSceneObject("vsxTrigger", "class = $cbClass; position = \"0 0\";");
   $self.setSize(10, 10);
   $self.setStayCallback(true);
   $arg = cbSceneObject("vsxSceneObject", "position = \"-20 0\";");
   $arg.setSize(2, 2);
   $arg.setCollisionActive(true, false);
   $arg.setLinearVelocity(300, 0);
   // a second visitor, which the callbacks meet after the first
   %two = cbSceneObject("vsxSceneObject", "position = \"-20 2\";");
   %two.setSize(2, 2);
   %two.setCollisionActive(true, false);
   %two.setLinearVelocity(300, 0);
}
function fixPath(%type)
{
   cbScene();
   $self = cbSceneObject("vsxPath", "class = $cbClass;");
   $self.setPathType(%type $= "" ? "LINEAR" : %type);
   $self.addNode("0 0");
   $self.addNode("5 0");
   $self.addNode("10 0");
   $arg = cbSceneObject("vsxSceneObject", "");
   $self.attachObject($arg, 200, 1, 0, 2, "WRAP", 1);
   %two = cbSceneObject("vsxSceneObject", "");
   $self.attachObject(%two, 200, 1, 0, 2, "WRAP", 1);
}
function fixCustomPath() { fixPath("CUSTOM"); }
function fixEffect()
{
   cbScene();
   $self = cbSceneObject("vsxParticleEffect", "class = $cbClass;");
   %em = $self.addEmitter();
   %em.selectGraph("particlelife_base");
   %em.setDataKeyValue(0, 1);
   $self.playEffect();
}
// A tile map with a layer of two tiles that have scripts: the map or the layer of the case's class.
function fixTileLayer(%layerClass)
{
   cbScene();
   %map = new vsxTileMap() { scenegraph = $scene; class = %layerClass $= "" ? $cbClass : ""; };
   $self = %map;
   $arg = new vsxTileLayer() { scenegraph = $scene; class = %layerClass; };
   $arg.createLayer(4, 4, 10, 10);
   %map.addTileLayer($arg);
   $arg.setStaticTile(0, 0, CbFullMap);
   $arg.setStaticTile(1, 1, CbFullMap);
   $arg.setTileScript(0, 0, "tile zero");
   $arg.setTileScript(1, 1, "tile one");
   $parent.add(%map);
}
function fixLayerAlone()
{
   fixTileLayer($cbClass);
   $parent = $self;
   $self = $arg;
}
function fixSceneObjectGroup()
{
   cbScene();
   $self = new vsxSceneObjectGroup() { class = $cbClass; };
   $arg = cbSceneObject("vsxStaticSprite", "imageMap = CbFullMap;");
   $self.add($arg);
   $self.add(cbSceneObject("vsxStaticSprite", "imageMap = CbFullMap;"));
   $scene.addToScene($self);
   $parent.add($self);
}
function fixImageMapScene()
{
   cbScene();
   $self = "";
}

// Global callbacks of the image maps (their argument is the image map).
function onImageMapPackStart(%map) { cbHit("onImageMapPackStart", %map, %map); }
function onImageMapPackEnd(%map) { cbHit("onImageMapPackEnd", %map, %map); }
function onImageMapError(%map, %code, %text) { cbHit("onImageMapError", %map, %map); }

// ---- scene objects of every kind: created, joining and leaving a scene, deleted -------------------------------------
%sceneClasses = "vsxSceneObject vsxStaticSprite vsxAnimatedSprite vsxScroller vsxParticleEffect vsxTileMap" SPC
                "vsxShapeVector vsxTextObject vsxTrigger vsxPath vsxShape3D";
for (%c = 0; %c < getWordCount(%sceneClasses); %c++)
{
   %class = getWord(%sceneClasses, %c);
   cbCase("onAdd", "fixSceneOnly", "$parent.add(new " @ %class @ "() { scenegraph = $scene; class = $cbClass; });",
          "self parent scene");
   cbCase("onAddToScene", "fixSceneOnly", "%o = new " @ %class @ "() { class = $cbClass; }; $parent.add(%o);" @
          "$scene.addToScene(%o);", "self parent scene");
   // an object of the class in the scene and the group, for the trigger that follows
   %made = "%o = new " @ %class @ "() { scenegraph = $scene; class = $cbClass; };$parent.add(%o); ";
   cbCase("onRemoveFromScene", "fixSceneOnly", %made @ "$scene.removeFromScene(%o);", "self parent scene");
   cbCase("onRemoveFromScene", "fixSceneOnly", %made @ "$scene.clearScene(false);", "self parent scene");
   cbCase("onRemoveFromScene", "fixSceneOnly", %made @ "$scene.delete();", "self parent");
   cbCase("onRemove", "fixSceneOnly", %made @ "%o.delete();", "self parent scene");
   cbCase("onRemove", "fixSceneOnly", %made @ "$scene.clearScene(true);", "self parent scene");
   cbCase("onRemove", "fixSceneOnly", %made @ "$parent.delete();", "self scene");
}

// copies: the new object's onAdd and onAddToScene
cbCase("onAdd", "fixSprite", "$self.clone(true);", "self parent scene");
cbCase("onAdd", "fixSprite", "$self.cloneWithBehaviors();", "self parent scene");
cbCase("onAddToScene", "fixSprite", "$self.cloneWithBehaviors();", "self parent scene");

// ---- what a tick raises --------------------------------------------------------------------------------------------
cbCase("onCollision", "fixCollision", "", "self parent scene arg", 6);
cbCase("onWorldLimit", "fixMover", "$self.setWorldLimit(CLAMP, -5, -5, 5, 5, true);", "self parent scene", 4);
cbCase("onWorldLimit", "fixMover", "$self.setWorldLimit(KILL, -5, -5, 5, 5, true);", "self parent scene", 4);
cbCase("onUpdate", "fixSprite", "$self.enableUpdateCallback();", "self parent scene", 3);
cbCase("onTimer", "fixSprite", "$self.setTimerOn(20);", "self parent scene", 3);
cbCase("onPositionTarget", "fixMover", "$self.setPositionTarget(\"5 0\", true, true);", "self parent scene", 4);
cbCase("onRotationTarget", "fixSprite", "$self.setAngularVelocity(2000); $self.setRotationTarget(90, true, true);",
       "self parent scene", 4);
// reached by a script's own move or turn
cbCase("onPositionTarget", "fixSprite", "$self.setPositionTarget(\"5 0\", true, true); $self.setPosition(5, 0);",
       "self parent scene");
cbCase("onRotationTarget", "fixSprite", "$self.setRotationTarget(90, true, true); $self.setRotation(90);",
       "self parent scene");
cbCase("onUpdateSceneTick", "fixGraph", "", "self parent arg", 2);
cbCase("onSafeDelete", "fixGraph", "$arg.safeDelete();", "self parent arg", 2);
cbCase("onAnimationStart", "fixAnimated", "$self.playAnimation(CbOnceAnim);", "self parent scene");
cbCase("onAnimationEnd", "fixAnimated", "$self.playAnimation(CbOnceAnim);", "self parent scene", 8);
cbCase("onFrameChange", "fixAnimated", "$self.playAnimation(CbLoopAnim);", "self parent scene", 4);
cbCase("onEnter", "fixTrigger", "", "self parent scene arg", 6);
cbCase("onStay", "fixTrigger", "$arg.setLinearVelocity(20, 0);", "self parent scene arg", 10);
cbCase("onLeave", "fixTrigger", "", "self parent scene arg", 10);
cbCase("onReachNode", "fixPath", "", "self parent scene arg", 4);
cbCase("onPathFinished", "fixPath", "", "self parent scene arg", 8);
cbCase("onUpdatePath", "fixCustomPath", "", "self parent scene arg", 3);
cbCase("onStopEffect", "fixEffect", "$self.stopEffect(false);", "self parent scene");
cbCase("onStopEffect", "fixEffect", "$self.stopEffect(false, true);", "self parent scene");
cbCase("onStopEffect", "fixEffect", "$self.setEffectLifeMode(STOP, 0.05);", "self parent scene", 6);
cbCase("onEffectSaved", "fixEffect", "$self.saveEffect(\"cbfiles/effect.eff\");", "self parent scene");
cbCase("onLayerSaved", "fixLayerAlone", "$self.saveTileLayer(\"cbfiles/layer.lyr\");", "self parent scene");
cbCase("onAdd", "fixSceneOnly", "$parent.add(new vsxSceneObjectGroup() { class = $cbClass; });", "self parent");
cbCase("onRemove", "fixSceneObjectGroup", "$self.delete();", "self parent scene arg");

// ---- objects the engine makes itself: their class's onAdd ---------------------------------------------------------
function fixTileMap()
{
   cbScene();
   $self = new vsxTileMap() { scenegraph = $scene; };
   $parent.add($self);
}
function fixPathGrid()
{
   cbScene();
   %map = new vsxTileMap() { scenegraph = $scene; };
   $parent.add(%map);
   %layer = %map.createTileLayer(4, 4, 10, 10);
   %layer.setSize(40, 40);
   for (%x = 0; %x < 4; %x++)
      for (%y = 0; %y < 4; %y++)
         %layer.setActiveTile(%x, %y, vsxTestTile);
   $self = new pathGrid2d() { scenegraph = $scene; };
   $self.setTileLayer(%layer);
   $self.setDebugDraw(true);
   $parent.add($self);
   $arg = %layer;
}
function fixSceneFile()
{
   cbScene();
   cbSceneObject("vsxStaticSprite", "imageMap = CbFullMap;");
   cbSceneObject("vsxStaticSprite", "imageMap = CbFullMap; position = \"5 5\";");
   $scene.saveScene("cbfiles/scene.scn");
   $scene.clearScene(true);
}
cbCase("vsxTileLayer::onAdd", "fixTileMap", "$self.createTileLayer(4, 4, 10, 10);", "self parent scene");
cbCase("vsxTileMap::onAdd", "fixGroup", "$parent.add(new vsxSceneGraph());", "self parent");
cbCase("vsxShapeVector::onAdd", "fixPathGrid", "$self.createPath(\"-15 -15\", \"15 15\");", "self parent scene arg");
cbCase("vsxShapeVector::onAddToScene", "fixPathGrid", "$self.createPath(\"-15 -15\", \"15 15\");",
       "self parent scene arg");
cbCase("pathAStar2d::onAdd", "fixPathGrid", "$self.createPath(\"-15 -15\", \"15 15\");", "self parent scene arg");
cbCase("vsxStaticSprite::onAdd", "fixSceneFile", "$scene.loadScene(\"cbfiles/scene.scn\");", "self parent scene");
cbCase("vsxStaticSprite::onAddToScene", "fixSceneFile", "$scene.loadScene(\"cbfiles/scene.scn\");",
       "self parent scene");

// ---- what drawing raises -----------------------------------------------------------------------------------------
cbCase("onUpdateScene", "fixDrawnGraph", "Canvas.repaint();", "self parent scene arg canvas");
cbCase("onUpdateScene", "fixDrawnGraph", "screenShot(\"cbfiles/shot.png\", \"PNG\");", "self parent scene canvas");
cbCase("onTileScript", "fixTileLayer", "Canvas.repaint();", "self parent scene arg canvas", 2);
cbCase("onExtentChange", "fixWindow", "$self.resize(0, 0, 200, 100);", "self parent scene canvas");
cbCase("onExtentChange", "fixWindow", "CbContent.resize(0, 0, 200, 100);", "self parent scene canvas");
// the window's content fitted to the canvas as it is shown
function fixWindowAside()
{
   fixWindow();
   Canvas.setContent(CbBlank);
   CbContent.resize(0, 0, 100, 100);
}
cbCase("onExtentChange", "fixWindowAside", "Canvas.setContent(CbContent);", "self parent scene canvas");

// ---- image maps: a map is packed before it is fully registered, so its methods (delete among them) do not
// answer yet; the callbacks delete the scene that would use it
cbCase("onImageMapPackStart", "fixImageMapScene", "new vsxImageMapDatablock($cbClass) { imageName = \"cbart/red\";" @
       "imageMode = CELL; cellWidth = 32; cellHeight = 32; };", "scene");
cbCase("onImageMapPackEnd", "fixImageMapScene", "new vsxImageMapDatablock($cbClass) { imageName = \"cbart/red\";" @
       "imageMode = CELL; cellWidth = 32; cellHeight = 32; };", "scene");
cbCase("onImageMapError", "fixImageMapScene", "new vsxImageMapDatablock($cbClass) { imageName = \"cbart/none\"; };",
       "scene");
