// Static tiles as scripts see them: a frame of an image map per cell, frame checks, placing over a cell keeps its
// settings (a static tile over a static or an active one), a refused placement leaves the cell empty, cells that
// show one frame go on showing it when another is cleared, and the overlay icons' image map. The test writes
// grid.png (64 x 32, 16 x 16 cells: eight frames) and dot.png (16 x 16: one frame) beside this script.
exec("harness/check.cs");

$pref::VSX::imageMapFixedMaxTextureSize = 256;
new vsxImageMapDatablock(GridMap) { imageName = "grid.png"; imageMode = CELL; cellWidth = 16; cellHeight = 16; };
new vsxImageMapDatablock(DotMap) { imageName = "dot.png"; imageMode = FULL; };
check("the image maps", GridMap.getFrameCount() SPC DotMap.getFrameCount(), "8 1");

new vsxSceneGraph(Scene);
$layer = Scene.getGlobalTileMap().createTileLayer(4, 4, 1, 1);

// ---- frames -------------------------------------------------------------------------------------------------
check("a static tile", $layer.setStaticTile(0, 0, GridMap, 3) SPC $layer.getTileType(0, 0), "1 static GridMap 3");
check("frame 0 when none is given", $layer.setStaticTile("1 1", GridMap) SPC $layer.getTileType(1, 1),
      "1 static GridMap 0");
check("the last frame", $layer.setStaticTile(3, 3, GridMap, 7), 1);
// console: vsxTileLayer::setStaticTile() - Invalid Frame selected for vsxImageMapDatablock Datablock! (GridMap, 8)
check("a frame past the end", $layer.setStaticTile(2, 2, GridMap, 8), 0);
// console: vsxTileLayer::setStaticTile() - Invalid Frame selected for vsxImageMapDatablock Datablock! (GridMap, -1)
check("a negative frame", $layer.setStaticTile(2, 2, GridMap, -1), 0);
check("refused placements leave the cell empty", $layer.getTileType(2, 2), "");

// ---- cells sharing a frame ------------------------------------------------------------------------------------
$layer.setStaticTile(2, 1, GridMap, 3);
$layer.clearTile(0, 0);
check("a cell showing the same frame keeps it when the other goes", $layer.getTileType(2, 1), "static GridMap 3");
$layer.setStaticTile(0, 0, GridMap, 3);
$layer.clearTile(2, 1);
$layer.clearTile(0, 0);
check("and the frame can be placed again after both went", $layer.setStaticTile(0, 0, GridMap, 3), 1);

// ---- placing over a cell keeps its settings -----------------------------------------------------------------
$layer.setTileScript(0, 0, "Open Door");
$layer.setTileCustomData(0, 0, "5");
$layer.setTileFlip(0, 0, false, true);
$layer.setTileCollisionActive(0, 0, true);
$layer.setTileCollisionPolyCustom(0, 0, 3, "-1 1 0 -1 1 1");
%tile = $layer.setActiveTile(0, 0, vsxTestTile);
$layer.setStaticTile(0, 0, GridMap, 5);
check("a static tile over an active one deletes it", isObject(%tile) SPC $layer.getTileType(0, 0),
      "0 static GridMap 5");
check("and keeps the script, the data and the flips",
      $layer.getTileScript(0, 0) @ "|" @ $layer.getTileCustomData(0, 0) @ "|" @ $layer.getTileFlip(0, 0),
      "Open Door|5|0 1");
check("the collision and its polygon", $layer.getTileCollision(0, 0),
      "1 1.000000 1.000000 3 -1.000000 1.000000 0.000000 -1.000000 1.000000 1.000000 ");
$layer.setStaticTile(0, 0, GridMap, 6);
check("a static tile over a static one likewise", $layer.getTileType(0, 0) SPC $layer.getTileScript(0, 0),
      "static GridMap 6 Open Door");

// ---- a refused placement over an occupied cell ------------------------------------------------------------------
// console: vsxTileLayer::setStaticTile() - vsxImageMapDatablock Datablock is invalid! (NoImageMap)
check("a name that is no image map", $layer.setStaticTile(1, 1, NoImageMap), 0);
check("leaves the cell it was placed on empty", $layer.getTileType(1, 1), "");
// console: vsxTileLayer::setStaticTile() - Invalid Tile Position! (4, 0)
check("a position past the edge", $layer.setStaticTile(4, 0, GridMap, 0), 0);

// ---- the overlay icons ------------------------------------------------------------------------------------------
// console: vsxTileLayer::setTileIcons() - Invalid Number of Frames available 1; require at least 2! (DotMap)
$layer.setTileIcons(DotMap);
// console: vsxTileLayer::setTileIcons() - vsxImageMapDatablock Datablock is invalid! (NoImageMap)
$layer.setTileIcons(NoImageMap);
$layer.setTileIcons(GridMap);

// ---- the layer goes with its tiles ------------------------------------------------------------------------------
$layer.delete();
check("a deleted layer's cells go", Scene.getGlobalTileMap().getTileLayerCount(), 0);
Scene.delete();
finishChecks();
