// Tile maps and tile layers from scripts: the map's layer list, the checked grid arguments, placing tiles keeps
// a cell's settings, active tiles and the classes they may be made of, resizing, pan and auto-pan, and the
// refusals of invalid positions and empty cells.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
$map = Scene.getGlobalTileMap();
check("every scene has its tile map", $map.getClassName(), "vsxTileMap");
check("the tile map is never picked", Scene.pickPoint("0 0"), "");

// ---- the map's layers -------------------------------------------------------------------------------------------
// console: vsxTileMap::createTileLayer() - Invalid Tile Count [0/3]
check("createTileLayer: a zero count", $map.createTileLayer(0, 3, 1, 1), 0);
// console: vsxTileMap::createTileLayer() - Invalid Tile Count [-2/3]
check("createTileLayer: a negative count", $map.createTileLayer(-2, 3, 1, 1), 0);
// console: vsxTileMap::createTileLayer() - Invalid Tile Count [65536/65536]
check("createTileLayer: a grid too large to hold", $map.createTileLayer(65536, 65536, 1, 1), 0);
// console: vsxTileMap::createTileLayer() - Invalid Tile Size [0.000000/1.000000]
check("createTileLayer: a zero size", $map.createTileLayer(2, 2, 0, 1), 0);
// console: vsxTileMap::createTileLayer() - Invalid number of parameters!
check("createTileLayer: three numbers", $map.createTileLayer("2 2 1"), 0);
check("no layer was made", $map.getTileLayerCount(), 0);

$layer = $map.createTileLayer("4 3 1 1");
check("createTileLayer: four numbers in one argument", $layer.getClassName(), "vsxTileLayer");
$second = $map.createTileLayer("2 2", "0.5 0.5");
check("createTileLayer: two pairs", $second.getTileCount() SPC $second.getTileSize(), "2 2 0.500000 0.500000");
check("the map lists its layers", $map.getTileLayerCount() SPC $map.getTileLayer(0) SPC $map.getTileLayer(1),
      "2" SPC $layer SPC $second);
// console: vsxTileMap::getTileLayer() - Invalid Tile Layer '2'!  Currently '2' Layers available.
check("getTileLayer past the end", $map.getTileLayer(2), -1);
check("layers join the map's scene", $layer.getSceneGraph(), Scene.getId());
check("a layer sends no collisions", $layer.getCollisionActiveSend(), 0);

// ---- the grid's own checks ---------------------------------------------------------------------------------------
// console: vsxTileLayer::createLayer() - Invalid Tile Count [0/0]
$second.createLayer(0, 0, 1, 1);
// console: vsxTileLayer::createLayer() - Invalid Tile Size [-1.000000/1.000000]
$second.createLayer(2, 2, -1, 1);
check("a refused createLayer keeps the grid", $second.getTileCount() SPC $second.getTileSizeX(), "2 2 0.5");

// ---- placing tiles keeps a cell's settings --------------------------------------------------------------------
%first = $layer.setActiveTile(1, 2, vsxTestTile);
check("an active tile", isObject(%first) SPC $layer.getTileType("1 2"), "1 active vsxTestTile");
$layer.setTileScript(1, 2, "Echo Me");
$layer.setTileCustomData("1 2", "Some Data");
$layer.setTileFlip(1, 2, true, false);
$layer.setTileCollisionActive(1, 2, true);
$layer.setTileCollisionPolyCustom(1, 2, 3, "-1 -1", "1 -1", "0 1");
%replacement = $layer.setActiveTile("1 2", vsxTestTile);
check("the replaced tile is gone", isObject(%first) SPC isObject(%replacement), "0 1");
check("placement keeps the script (case kept)", $layer.getTileScript(1, 2), "Echo Me");
check("placement keeps the custom data", $layer.getTileCustomData(1, 2), "Some Data");
check("placement keeps the flips", $layer.getTileFlip(1, 2), "1 0");
check("the script counts as not run", $layer.getTileScriptActioned(1, 2), 0);
check("placement keeps collision and the custom polygon", $layer.getTileCollision(1, 2),
      "1 1.000000 1.000000 3 -1.000000 -1.000000 1.000000 -1.000000 0.000000 1.000000 ");
// A cell without collision takes no polygon over: the new tile has the square.
$layer.setTileCollisionActive(1, 2, false);
%replacement = $layer.setActiveTile(1, 2, vsxTestTile);
check("without collision the polygon is not kept", getWords($layer.getTileCollision(1, 2), 0, 3),
      "0 1.000000 1.000000 4");
$layer.clearTile(1, 2);
check("clearTile empties the cell", $layer.getTileType(1, 2) @ "|" @ isObject(%replacement), "|0");

// ---- classes an active tile may be made of ------------------------------------------------------------------
%before = Scene.getSceneObjectCount();
// console: vsxTileMap::createActiveTileNode() - Couldn't create vsxActiveTile class (vsxSceneObject)
// console: vsxTileLayer::setActiveTile() - Couldn't find create ActiveTile!
check("a scene-object class is no active tile", $layer.setActiveTile(0, 0, vsxSceneObject), 0);
check("and nothing was made of it", Scene.getSceneObjectCount(), %before);
// console: vsxTileMap::createActiveTileNode() - Couldn't create vsxActiveTile class (NoSuchClass)
// console: vsxTileLayer::setActiveTile() - Couldn't find create ActiveTile!
check("an unknown class", $layer.setActiveTile(0, 0, NoSuchClass), 0);
check("the cell stays empty", $layer.getTileType(0, 0), "");

// ---- invalid positions and empty cells --------------------------------------------------------------------------
// console: vsxTileLayer::setTileScript() - Invalid Tile Position! (9, 9)
$layer.setTileScript(9, 9, "x");
// console: vsxTileLayer::setTileCustomData() - Empty Tile Position! (0, 0)
$layer.setTileCustomData(0, 0, "x");
// console: vsxTileLayer::setActiveTile() - Invalid Tile Position! (-1, 0)
check("a negative position", $layer.setActiveTile(-1, 0, vsxTestTile), 0);
check("getters of an invalid position", $layer.getTileType(-1, 0) @ $layer.getTileFlip(4, 0), "");
// console: vsxTileLayer::setTileScript() - Invalid number of parameters!
$layer.setTileScript(1, 2, "a", "b");
// console: vsxTileLayer::setStaticTile() - vsxImageMapDatablock Datablock is invalid! (NoImageMap)
check("a name that is no image map", $layer.setStaticTile(0, 0, NoImageMap), 0);
// console: vsxTileLayer::setAnimatedTile() - Invalid vsxAnimationDatablock datablock (NoAnimation)
check("a name that is no animation", $layer.setAnimatedTile(0, 0, NoAnimation), 0);
%tile = $layer.setActiveTile(0, 0, vsxTestTile);
// console: vsxTileLayer::setTileCollisionPolyPrimitive() - Invalid Polygon Edge Count '0' (>1).
$layer.setTileCollisionPolyPrimitive(0, 0, 0);
// console: vsxTileLayer::setTileCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(2.000000,0.000000)'
$layer.setTileCollisionPolyCustom(0, 0, 3, "-1 -1 2 0 0 1");
// console: vsxTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '2.000000,2.000000'.
$layer.setTileCollisionScale(0, 0, 2);
// console: vsxTileLayer::setTileCollisionScale() - Collision Scales must be greater than zero! '0.500000,0.000000'.
$layer.setTileCollisionScale("0 0", "0.5 0");

// ---- a layer without a map ----------------------------------------------------------------------------------
%loose = new vsxTileLayer();
%loose.createLayer(2, 2, 1, 1);
// console: vsxTileLayer::setActiveTile() - Layer is not in a Tile Map!
check("placing on a layer without a map is refused", %loose.setActiveTile(0, 0, vsxTestTile), 0);
%loose.delete();

// ---- resizing ---------------------------------------------------------------------------------------------------
for (%x = 0; %x < 4; %x++)
   for (%y = 0; %y < 3; %y++)
   {
      $layer.setActiveTile(%x, %y, vsxTestTile);
      $layer.setTileCustomData(%x, %y, %x @ "," @ %y);
   }
%gone = $layer.getTileType(3, 0) $= "" ? 0 : 1;
$layer.resizeLayer(2, 5);
check("resize: the new counts", $layer.getTileCount(), "2 5");
check("resize: kept cells stay in place", $layer.getTileCustomData(1, 2) SPC $layer.getTileCustomData(0, 0), "1,2 0,0");
check("resize: new rows are empty", $layer.getTileType(0, 3) @ $layer.getTileType(1, 4), "");
check("resize: the map ticks only live tiles", isObject(%tile), 0);
// console: vsxTileLayer::resizeLayer() - There must be at least a single tile in each axis!
$layer.resizeLayer(0, 5);
check("resize to nothing is refused", $layer.getTileCount(), "2 5");
$layer.setTileCountX(3);
check("setTileCountX keeps the rows", $layer.getTileCount() SPC $layer.getTileCustomData(1, 4), "3 5 ");
%edge = $layer.setActiveTile(2, 4, vsxTestTile);
$layer.resizeLayer(6, 6);
check("growing keeps every cell", $layer.getTileCustomData(1, 2) SPC isObject(%edge), "1,2 1");
check("and adds empty ones", $layer.getTileType(5, 5) @ $layer.getTileType(3, 0), "");
$layer.resizeLayer(2, 6);
check("a released column deletes its active tile", isObject(%edge) SPC $layer.getTileCustomData(1, 2), "0 1,2");
$layer.resizeLayer(2, 5);
%fresh = new vsxTileLayer();
%fresh.resizeLayer(3, 3);
check("resizing before the grid is made does nothing", %fresh.getTileCount(), "0 0");
%fresh.delete();

// ---- pan ------------------------------------------------------------------------------------------------------
$layer.setAutoPanPolar(450, 2);
checkNear("setAutoPanPolar(450) is 90 degrees", $layer.getAutoPanX() SPC $layer.getAutoPanY(), "2 0", 0.0001);
$layer.setAutoPan("2 0.00005");
$layer.setPanPosition(1, 1);
check("setPanPosition", $layer.getPanPositionX() SPC $layer.getPanPositionY(), "1 1");
check("LayerFile is empty at first", $layer.LayerFile, "");
$layer.LayerFile = "-";
check("LayerFile \"-\" stays empty", $layer.LayerFile, "");

$tick = 0;
function Scene::onUpdateSceneTick(%this)
{
   $tick++;
   if (isFunction("atTick" @ $tick))
      call("atTick" @ $tick);
}

function atTick1()
{
   $panAt1 = $layer.getPanPositionX();
}

function atTick6()
{
   checkNear("auto-pan: 0.064 per tick", $layer.getPanPositionX() - $panAt1, 0.32, 0.0001);
   check("auto-pan below the zero tolerance does not move", $layer.getPanPositionY(), 1);
   // Towards negative x and, by the polar form at 0 degrees, negative y; far past the grid's width.
   $layer.setAutoPanPolar(0, 50);
   $layer.setAutoPanX(-100);
   $panAt6 = $layer.getPanPositionX() SPC $layer.getPanPositionY();
}

function atTick11()
{
   checkNear("auto-pan backwards is never wrapped",
      getWords(VectorSub($layer.getPanPositionX() SPC $layer.getPanPositionY(), $panAt6), 0, 1), "-16 -8", 0.001);
   $layer.setAutoPan(0, 0);
   $layer.setPanPositionX(7);
   check("setPanPositionX keeps y", $layer.getPanPositionX() SPC ($layer.getPanPositionY() < -6), "7 1");
   layerLists();
}

// ---- deleting layers ------------------------------------------------------------------------------------------
function layerLists()
{
   %third = $map.createTileLayer(1, 1, 1, 1);
   $map.deleteTileLayer(0);
   check("deleteTileLayer(0) deletes the first", isObject($layer) SPC $map.getTileLayerCount(), "0 2");
   check("and keeps the order", $map.getTileLayer(0) SPC $map.getTileLayer(1), $second SPC %third);
   // console: vsxTileMap::deleteTileLayer() - Invalid Tile Layer '5'!  Currently '2' Layers available.
   $map.deleteTileLayer(5);
   %third.delete();
   check("a layer deleted directly leaves the list", $map.getTileLayerCount() SPC $map.getTileLayer(0), "1" SPC $second);
   // console: vsxTileMap::deleteTileLayer() - Invalid TileLayer ID! (99999)
   $map.deleteTileLayerId(99999);

   $second.setActiveTile(0, 0, vsxTestTile);
   $map.removeTileLayer($second);
   check("a removed layer is empty", $second.getTileType(0, 0) SPC $map.getTileLayerCount(), " 0");
   // console: Unable to find layer NoSuchLayer for vsxTileMap::addTileLayer
   $map.addTileLayer(NoSuchLayer);
   $map.addTileLayer($second);
   $map.addTileLayer($second);
   check("adding a layer twice lists it once", $map.getTileLayerCount(), 1);

   %other = new vsxTileMap();
   %other.addTileLayer($second);
   check("a layer moves between maps", $map.getTileLayerCount() SPC %other.getTileLayerCount(), "0 1");
   $second.setActiveTile(1, 1, vsxTestTile);
   %other.createTileLayer(2, 2, 1, 1);
   %other.deleteAllLayers();
   check("deleteAllLayers", %other.getTileLayerCount() SPC isObject($second), "0 0");
   %other.delete();
   finishChecks();
}
