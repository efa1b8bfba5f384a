// What scripts see of animated tiles: placement and its refusals, the settings a placement keeps, and animated
// cells saved to a tile-layer file and loaded back (shared and unique cells alike); a file whose image map or
// animation has gone since it was saved fails to load at that cell, keeping the cells before it. strip.png (64 x 16, four 16 x 16
// frames) is written beside this script by the test.
exec("harness/check.cs");
$timeAdvance = 32;
$pref::VSX::imageMapFixedMaxTextureSize = 256;

new vsxImageMapDatablock(StripMap) { imageName = "strip.png"; imageMode = CELL; cellWidth = 16; cellHeight = 16; };
new vsxAnimationDatablock(Spin) { imageMap = StripMap; animationTime = 0.4; };
new vsxAnimationDatablock(Blink) { imageMap = StripMap; animationFrames = "0 1"; animationTime = 0.2; };

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
$map = Scene.getGlobalTileMap();
$layer = $map.createTileLayer(3, 2, 1, 1);

// ---- placement --------------------------------------------------------------------------------------------------
check("setAnimatedTile", $layer.setAnimatedTile(0, 0, Spin), 1);
check("the position as one argument", $layer.setAnimatedTile("1 0", Spin), 1);
check("forced unique", $layer.setAnimatedTile(2, 0, Spin, true), 1);
check("forced unique, one position argument", $layer.setAnimatedTile("0 1", Blink, true), 1);
check("the cells' types", $layer.getTileType(0, 0) @ "|" @ $layer.getTileType(2, 0) @ "|" @ $layer.getTileType(0, 1),
      "animated Spin|animated Spin|animated Blink");

// console: vsxTileLayer::setAnimatedTile() - Invalid Tile Position! (3, 0)
check("a position past the grid", $layer.setAnimatedTile(3, 0, Spin), 0);

// Placing over a cell keeps its settings; a refused placement leaves it empty.
$layer.setStaticTile(1, 1, StripMap, 2);
$layer.setTileFlip(1, 1, true, false);
$layer.setTileScript(1, 1, "ring();");
$layer.setTileCustomData(1, 1, "Bell");
$layer.setTileCollisionActive(1, 1, true);
check("over a static tile", $layer.setAnimatedTile(1, 1, Blink), 1);
check("kept", $layer.getTileFlip(1, 1) SPC $layer.getTileScript(1, 1) SPC $layer.getTileCustomData(1, 1) SPC
      getWord($layer.getTileCollision(1, 1), 0), "1 0 ring(); Bell 1");
// console: vsxTileLayer::setAnimatedTile() - Invalid vsxAnimationDatablock datablock (StripMap)
check("an image map is no animation", $layer.setAnimatedTile(1, 1, StripMap), 0);
check("the refused cell is empty", $layer.getTileType(1, 1), "");
$layer.setAnimatedTile(1, 1, Blink);

// ---- files ------------------------------------------------------------------------------------------------------
check("saveTileLayer", $layer.saveTileLayer("tiles/animated.tll"), 1);
$copy = $map.createTileLayer(1, 1, 1, 1);
check("loadTileLayer", $copy.loadTileLayer("tiles/animated.tll"), 1);
check("every animated cell came back",
      $copy.getTileType(0, 0) @ "|" @ $copy.getTileType(1, 0) @ "|" @ $copy.getTileType(2, 0) @ "|" @
      $copy.getTileType(0, 1) @ "|" @ $copy.getTileType(1, 1) @ "|" @ $copy.getTileType(2, 1),
      "animated Spin|animated Spin|animated Spin|animated Blink|animated Blink|");
check("and saves again", $copy.saveTileLayer("tiles/again.tll"), 1);

// A file whose animation has gone since it was saved: the load ends at that cell, the cells before it stay.
Blink.delete();
$third = $map.createTileLayer(1, 1, 1, 1);
// console: vsxTileLayer::setAnimatedTile() - Invalid vsxAnimationDatablock datablock (Blink)
// console: vsxTileMap::loadTileLayer() - Could not Read from Stream 'tiles/animated.tll' for Tile-Layer Load.
check("a missing animation fails the load", $third.loadTileLayer("tiles/animated.tll"), 0);
check("the cells before it stay", $third.getTileType(0, 0) @ "|" @ $third.getTileType(0, 1) @ "|" @
      $third.getTileType(1, 0), "animated Spin||");

// The same for a static tile whose image map has gone: cells (0, 0) and (0, 1) come before it in the file.
new vsxImageMapDatablock(Scratch) { imageName = "strip.png"; imageMode = CELL; cellWidth = 16; cellHeight = 16; };
$static = $map.createTileLayer(2, 2, 1, 1);
$static.setStaticTile(0, 0, StripMap, 1);
$static.setTileCustomData(0, 0, "kept");
$static.setStaticTile(0, 1, StripMap, 2);
$static.setStaticTile(1, 0, Scratch, 3);
$static.setStaticTile(1, 1, StripMap, 0);
check("save static tiles", $static.saveTileLayer("tiles/static.tll"), 1);
$static.clearLayer();
Scratch.delete();
// console: vsxTileLayer::setStaticTile() - vsxImageMapDatablock Datablock is invalid! (Scratch)
// console: vsxTileMap::loadTileLayer() - Could not Read from Stream 'tiles/static.tll' for Tile-Layer Load.
check("a missing image map fails the load", $static.loadTileLayer("tiles/static.tll"), 0);
check("the cells before it stay", $static.getTileType(0, 0) @ "|" @ $static.getTileCustomData(0, 0) @ "|" @
      $static.getTileType(0, 1) @ "|" @ $static.getTileType(1, 0) @ "|" @ $static.getTileType(1, 1),
      "static StripMap 1|kept|static StripMap 2||");

finishChecks();
quit();
