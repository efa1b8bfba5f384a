// Tile-layer and tile-map files from scripts: saving and loading keep every cell, a path that names no file (or an
// empty LayerFile) leaves what is there, and a map without layers writes nothing.
exec("harness/check.cs");

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
$map = Scene.getGlobalTileMap();

$layer = $map.createTileLayer(3, 2, 2, 2);
$layer.setWrap(true, false);
$layer.setPanPosition(1, 2);
$layer.setActiveTile(0, 1, vsxTestTile);
$layer.setTileCustomData(0, 1, "Gold");
$layer.setTileScript(0, 1, "pickUp();");
$layer.setTileFlip(0, 1, false, true);
$layer.setActiveTile(2, 0, vsxTestTile);
$layer.setTileCollisionActive(2, 0, true);
$layer.setTileCollisionPolyPrimitive(2, 0, 3);
// A new layer takes its map's draw layer (0, the front); the file keeps the one it is given.
$layer.setLayer(5);

function vsxTileLayer::onLayerSaved(%this)
{
   $savedLayer = %this;
}

// ---- layers -----------------------------------------------------------------------------------------------------
check("saveTileLayer", $layer.saveTileLayer("tiles/level.tll"), 1);
check("onLayerSaved", $savedLayer, $layer);
check("LayerFile names the saved file", $layer.LayerFile, "tiles/level.tll");

$copy = $map.createTileLayer(1, 1, 1, 1);
check("loadTileLayer", $copy.loadTileLayer("tiles/level.tll"), 1);
check("the grid", $copy.getTileCount() SPC $copy.getTileSize(), "3 2 2.000000 2.000000");
check("wrap and pan", $copy.getWrapX() SPC $copy.getWrapY() SPC $copy.getPanPositionX() SPC $copy.getPanPositionY(),
      "1 0 1 2");
check("the cells", $copy.getTileType(0, 1) @ "|" @ $copy.getTileType(2, 0) @ "|" @ $copy.getTileType(1, 1),
      "active vsxTestTile|active vsxTestTile|");
check("custom data and script", $copy.getTileCustomData(0, 1) SPC $copy.getTileScript(0, 1), "Gold pickUp();");
check("flips", $copy.getTileFlip(0, 1), "0 1");
check("the collision polygon", getWord($copy.getTileCollision(2, 0), 0) SPC getWord($copy.getTileCollision(2, 0), 3),
      "1 3");
check("a loaded layer's scripts run again", $copy.getTileScriptActioned(0, 1), 0);
check("LayerFile names the loaded file", $copy.LayerFile, "tiles/level.tll");
check("the loaded layer takes the file's draw layer", $copy.getLayer(), 5);

// console: vsxTileMap::loadTileLayer() - Could not Open File 'tiles/missing.tll' for Tile-Layer Load.
check("a path that names no file", $copy.loadTileLayer("tiles/missing.tll"), 0);
check("leaves the layer as it was", $copy.getTileCount() SPC $copy.getTileCustomData(0, 1), "3 2 Gold");
$copy.LayerFile = "";
check("an empty LayerFile does not wipe the layer", $copy.getTileCount() SPC $copy.getTileType(2, 0),
      "3 2 active vsxTestTile");
// console: vsxTileMap::loadTileLayer() - Could not Open File 'tiles/typo.tll' for Tile-Layer Load.
$copy.LayerFile = "tiles/typo.tll";
check("a mistyped LayerFile does not wipe the layer", $copy.getTileType(2, 0), "active vsxTestTile");

%fresh = new vsxTileLayer() { LayerFile = "tiles/level.tll"; };
check("setting LayerFile loads the file into the scene's tile map",
      %fresh.getTileCount() SPC %fresh.getTileCustomData(0, 1) SPC $map.getTileLayerCount(), "3 2 Gold 3");

%loose = new vsxTileLayer();
// console: Cannot load tile layer! Layer not in a valid tile map.
check("a layer without a map cannot load", %loose.loadTileLayer("tiles/level.tll"), 0);
// console: vsxTileLayer::saveTileLayer() - Cannot Save without a Tile Map!
check("nor save", %loose.saveTileLayer("tiles/loose.tll"), 0);
check("and writes no file", isFile("tiles/loose.tll"), 0);
%loose.delete();

// ---- maps -------------------------------------------------------------------------------------------------------
%empty = new vsxTileMap();
// console: vsxTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!
check("a map without layers writes nothing", %empty.saveTileMap("tiles/empty.tlm"), 0);
check("and no file appears", isFile("tiles/empty.tlm"), 0);

check("saveTileMap", $map.saveTileMap("tiles/world.tlm"), 1);
check("loadTileMap", %empty.loadTileMap("tiles/world.tlm"), 1);
check("the layers", %empty.getTileLayerCount(), 3);
%first = %empty.getTileLayer(0);
check("the first layer's cells", %first.getTileCustomData(0, 1) SPC %first.getTileType(2, 0), "Gold active vsxTestTile");
check("loaded layers are the map's children in its scene", %first.getSceneGraph(), Scene.getId());
// console: vsxTileMap::loadTileMap() - Could not Open File 'tiles/none.tlm' for TileMap Load.
check("a map path that names no file", %empty.loadTileMap("tiles/none.tlm"), 0);
check("keeps the map's layers", %empty.getTileLayerCount(), 3);

datablock vsxSceneObjectDatablock(WorldMap) { tilemapFile = "tiles/world.tlm"; };
%third = new vsxTileMap();
check("loadTileMapDataBlock", %third.loadTileMapDataBlock(WorldMap), 1);
check("loads the datablock's file", %third.getTileLayerCount(), 3);
// console: vsxTileMap::loadTileMapDataBlock() - Couldn't find TileMap datablock (NoSuchBlock)
check("an unknown datablock", %third.loadTileMapDataBlock(NoSuchBlock), 0);

finishChecks();
