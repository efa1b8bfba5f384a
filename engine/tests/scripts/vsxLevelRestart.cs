// A level restart: the scene is emptied (clearScene with or without deletion, or a scene file loaded) and the level
// is built again on the scene's global tile map. The map stays the same object through every way of emptying,
// without its layers; a scene file's tile map loads into it, so saving and loading never add maps; only deleting
// the scene deletes it.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
$map = Scene.getGlobalTileMap();
// The empty level, as a file: the scene holds only its tile map.
check("the empty level is saved", Scene.saveScene("levels/empty.scene"), 1);

// One level: a layer of the global map with an active tile and its data, and a sprite.
function buildLevel(%round)
{
   %map = Scene.getGlobalTileMap();
   %layer = %map.createTileLayer(4, 4, 1, 1);
   $tile = %layer.setActiveTile(1, 1, vsxTestTile);
   %layer.setTileCustomData(1, 1, "round " @ %round);
   new vsxSceneObject() { scenegraph = Scene; };
   return %layer;
}

function restartWith(%how)
{
   switch$ (%how)
   {
      case "clearScene()":
         Scene.clearScene();
      case "clearScene(true)":
         Scene.clearScene(true);
      case "clearScene(false)":
         Scene.clearScene(false);
      case "loadScene":
         return Scene.loadScene("levels/empty.scene");
   }
   return 1;
}

// Every way of emptying the scene, in turn, then the level again.
$layer = buildLevel(0);
%ways = "clearScene() clearScene(true) clearScene(false) loadScene";
for (%i = 0; %i < getWordCount(%ways); %i++)
{
   %how = getWord(%ways, %i);
   %old = $layer;
   %oldTile = $tile;
   check(%how @ ": the level stands", Scene.getSceneObjectCount() SPC $map.getTileLayerCount(), "3 1");
   check(%how @ ": done", restartWith(%how), 1);
   check(%how @ ": the same global tile map", Scene.getGlobalTileMap(), $map);
   check(%how @ ": the map stays in the scene", $map.getSceneGraph() SPC Scene.getSceneObjectCount(),
         Scene.getId() SPC 1);
   check(%how @ ": its layers are gone from it", $map.getTileLayerCount(), 0);
   if (%how $= "clearScene(false)")
   {
      // Kept objects stay the script's: the layer leaves the scene and the map but keeps its cells.
      check(%how @ ": the layer is kept", isObject(%old) SPC %old.getSceneGraph(), "1 0");
      check(%how @ ": with its cells", %old.getTileCustomData(1, 1), "round " @ %i);
      %old.delete();
   }
   else
      check(%how @ ": the layer and its tile are deleted", isObject(%old) SPC isObject(%oldTile), "0 0");

   $layer = buildLevel(%i + 1);
   check(%how @ ": the level is built again", $layer.getClassName() SPC $map.getTileLayer(0), "vsxTileLayer" SPC $layer);
   check(%how @ ": its tiles are placed", $layer.getTileCustomData(1, 1) SPC $layer.getTileType(1, 1),
         "round " @ (%i + 1) SPC "active vsxTestTile");
}

// ---- a scene file's tile map loads into the global one ----------------------------------------------------------
$layer.setTileCustomData(1, 1, "saved");
check("the level is saved", Scene.saveScene("levels/built.scene"), 1);
Scene.clearScene();
for (%round = 1; %round <= 3; %round++)
{
   check("load " @ %round, Scene.loadScene("levels/built.scene"), 1);
   check("load " @ %round @ ": the objects of the file, no more",
         Scene.getSceneObjectCount() SPC Scene.getSceneObject(0) SPC $map.getTileLayerCount(), "3" SPC $map SPC 1);
   check("load " @ %round @ ": the layer's cells are back", $map.getTileLayer(0).getTileCustomData(1, 1), "saved");
   check("load " @ %round @ ": saved again", Scene.saveScene("levels/built.scene"), 1);
}

// A file that fails to load (this script is no scene file) leaves the scene empty but for the map.
// console: vsxSceneGraph::loadStream() - Invalid Stream Header ID!
check("a broken file", Scene.loadScene("main.cs"), 0);
check("a broken file: only the map is left",
      Scene.getSceneObjectCount() SPC Scene.getGlobalTileMap() SPC $map.getTileLayerCount(), "1" SPC $map SPC 0);

// ---- the map goes with its scene --------------------------------------------------------------------------------
buildLevel(9);
Scene.delete();
check("deleting the scene deletes its map", isObject($map) SPC isObject($layer), "0 0");
finishChecks();
