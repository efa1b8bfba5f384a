// A* paths over a tile layer: a straight path and its optimised form, blocked ends, the corner rule with and
// without cutting corners, a start on the destination tile, weights, sampling by distance and heading, step
// queries out of range, the path list kept by the grid, a path searching again, and the debug triangles.
exec("harness/check.cs");

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
// Ten by ten cells of 10 x 10 over the square -50..50: tile (x, y) has its centre at (x * 10 - 45, y * 10 - 45).
$layer = Scene.getGlobalTileMap().createTileLayer(10, 10, 10, 10);
$layer.setSize(100, 100);
for (%x = 0; %x < 10; %x++)
   for (%y = 0; %y < 10; %y++)
      $layer.setActiveTile(%x, %y, vsxTestTile);

function symbols()
{
   return getWordCount(sceneObjectsOfClass(Scene, "vsxShapeVector"));
}

// The triangle standing on a world point, or "".
function symbolAt(%point)
{
   %list = sceneObjectsOfClass(Scene, "vsxShapeVector");
   for (%i = 0; %i < getWordCount(%list); %i++)
   {
      %symbol = getWord(%list, %i);
      if (VectorLen(VectorSub(%symbol.getPosition(), %point)) < 0.001)
         return %symbol;
   }
   return "";
}

$grid = new pathGrid2d();
Scene.addToScene($grid);
// console: pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!
check("no layer", $grid.createPath("0 0", "1 1", false, false), -1);
// console: pathGrid2d::setTileLayer - Couldn't find object 'NoSuchLayer'.
check("setTileLayer of no object", $grid.setTileLayer(NoSuchLayer), 0);
// console: pathGrid2d::setTileLayer - Couldn't find object 'Scene'.
check("setTileLayer of an object that is no layer", $grid.setTileLayer(Scene), 0);
check("setTileLayer", $grid.setTileLayer($layer), 1);
check("getTileLayer", $grid.getTileLayer(), $layer.getId());
check("the grid rides on the layer", $grid.getMountedParent() SPC $grid.getSize(),
      $layer.getId() SPC "100.000000 100.000000");

// ---- a straight path ----------------------------------------------------------------------------------------
// Tile (0, 0) to tile (3, 0): the start point, tiles (1, 0) and (2, 0), the destination tile.
%path = $grid.createPath("-45 -45", "-15 -45", false, false);
check("a straight path: four steps", %path.getSteps(), 3);
// The two flags may be left out, as the usage line shows.
%plain = $grid.createPath("-45 -45", "-15 -45");
check("a path without the flags", %plain.getSteps() SPC (%plain.getPathCoordsList() $= %path.getPathCoordsList()),
      "3 1");
$grid.deletePathId(%plain);
checkNear("its length", %path.getDistance(), 30, 0.001);
checkNear("the first step is the start point", %path.getNodeWorldCoords(0), "-45 -45", 0.001);
checkNear("the last step is the destination tile", %path.getNodeWorldCoords(3), "-15 -45", 0.001);
// console: pathAStar2d::getNodeWorldCoords() - node 4 does not exist!
check("a step past the end", %path.getNodeWorldCoords(4), "InvalidNode");
// console: pathAStar2d::getNodeWorldCoords() - node -1 does not exist!
check("a step before the start", %path.getNodeWorldCoords(-1), "InvalidNode");
check("the coordinate list leaves out the destination", %path.getPathCoordsList(),
      "-45.000000 -45.000000 -35.000000 -45.000000 -25.000000 -45.000000");
checkNear("linear at the full distance", %path.getLinearWorld(30), "-15 -45", 0.001);
checkNear("linear halfway", %path.getLinearWorld(15), "-30 -45", 0.001);
checkNear("linear at zero", %path.getLinearWorld(0), "-45 -45", 0.001);
checkNear("spline on a straight line", %path.getSplineWorld(15), "-30 -45", 0.001);
// console: pathAStar2d::getCurrentNode( distance ) - less than zero
check("spline below zero", %path.getSplineWorld(-1), "false");
// console: pathAStar2d::getCurrentNode( distance ) - greater than path distance
check("linear past the end", %path.getLinearWorld(30.5), "false");
checkNear("heading east", %path.getLinearAngle(5), 90, 0.001);
checkNear("heading east along the spline", %path.getSplineAngle(5), 90, 0.001);
// console: pathAStar2d::getCurrentNode( distance ) - less than zero
check("a heading below zero", %path.getLinearAngle(-1), -1);
// Within the last ten units the heading looks at the end; at the end it is the heading on arrival.
// console: pathAStar2d::getCurrentNode( distance ) - greater than path distance
checkNear("a heading near the end", %path.getLinearAngle(25), 90, 0.001);
// console: pathAStar2d::getCurrentNode( distance ) - greater than path distance
checkNear("a heading at the end", %path.getSplineAngle(30), 90, 0.001);
// console: pathAStar2d::getCurrentNode( distance ) - greater than path distance
check("a heading past the end", %path.getLinearAngle(31), -1);

%short = $grid.createPath("-45 -45", "-15 -45", false, true);
check("optimised: the middle steps go", %short.getSteps(), 1);
checkNear("and the first step spans them", %short.getDistance() SPC %short.getNodeWorldCoords(1), "30 -15 -45", 0.001);
check("the grid keeps its paths", $grid.getPathCount() SPC $grid.getPath(0) SPC $grid.getPath(1),
      "2" SPC %path SPC %short);

// A path that heads up: headings grow clockwise from negative y.
%up = $grid.createPath("-45 -5", "-45 -45", false, false);
checkNear("heading north", %up.getLinearAngle(0), 0, 0.001);
%down = $grid.createPath("-45 -45", "-45 -5", false, false);
checkNear("heading south", %down.getLinearAngle(0), 180, 0.001);

%same = $grid.createPath("-44 -44", "-46 -46", false, false);
check("a start on the destination tile: one step", %same.getSteps(), 1);
checkNear("from the start point to the tile's centre", %same.getDistance(), mSqrt(2), 0.001);
check("a one-step path lists only its start", %same.getPathCoordsList(), "-44.000000 -44.000000");

// ---- the corner rule, blocked ends, no route ----------------------------------------------------------------
// Block (1, 0): a diagonal from (0, 0) to (1, 1) passes its corner.
$layer.setTileCustomData(1, 0, 10);
%around = $grid.createPath("-45 -45", "-35 -35", false, false);
check("without cutting corners the diagonal is not taken", %around.getSteps(), 2);
checkNear("it goes round by (0, 1)", %around.getNodeWorldCoords(1), "-45 -35", 0.001);
%cut = $grid.createPath("-45 -45", "-35 -35", true, false);
check("cutting corners takes it", %cut.getSteps(), 1);
// console: PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked
check("a blocked destination", $grid.createPath("-45 -45", "-35 -45", false, false), 0);
// console: PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked
check("a blocked start", $grid.createPath("-35 -45", "-45 -45", false, false), 0);
// console: PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid
check("a point off the grid", $grid.createPath("-45 -45", "200 0", false, false), 0);
// console: PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid
check("a point just past the far edge", $grid.createPath("50 0", "-45 -45", false, false), 0);
// console: pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!
check("a point of one number", $grid.createPath("-45", "-35 -35", false, false), 0);
check("failed searches keep no path", $grid.getPathCount(), 7);

// Wall in tile (9, 9) with (8, 9), (8, 8) and (9, 8): no route, no message.
$layer.setTileCustomData(8, 9, 10);
$layer.setTileCustomData(8, 8, 10);
$layer.setTileCustomData(9, 8, 10);
check("a walled-in destination", $grid.createPath("-45 -45", "45 45", true, false), 0);

$grid.setDiagonalMovement(false);
%orthogonal = $grid.createPath("-45 -45", "-35 -35", true, false);
check("without diagonals", %orthogonal.getSteps(), 2);

// ---- weights ----------------------------------------------------------------------------------------------------
// Along row 5 from (0, 5) to (4, 5), tile (2, 5) costs 9 more: six steps round it beat four through it.
$layer.setTileCustomData(2, 5, 9);
%weighted = $grid.createPath("-45 5", "-5 5", false, false);
check("a costly tile is walked round", %weighted.getSteps(), 6);
$layer.setTileCustomData(2, 5, 1);
%cheap = $grid.createPath("-45 5", "-5 5", false, false);
check("a cheap one is walked through", %cheap.getSteps(), 4);
// Weights set by script hold only until the next search reloads them from the tiles.
$grid.setWeight(2, 5, 10);
%reloaded = $grid.createPath("-45 5", "-5 5", false, false);
check("setWeight is undone by the next search", %reloaded.getSteps(), 4);
$grid.setWeight(99, 99, 10);
$grid.setWeight(-1, 0, 10);

// ---- a path searching again, clear, and the grid's list -------------------------------------------------------
check("calculate again", %reloaded.calculate("-45 -45", "-45 -25") SPC %reloaded.getSteps(), "1 2");
// console: PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid
check("a failed calculate empties the steps",
      %reloaded.calculate("-45 -45", "99 99") SPC %reloaded.getSteps() SPC %reloaded.getDistance(), "0 0 0");
check("and lists nothing", %reloaded.getPathCoordsList(), "");
// console: pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!
check("calculate with a bad point", %reloaded.calculate("1", "2 2"), 0);
check("clear keeps the steps", %path.clear() SPC %path.getSteps(), "1 3");
%loose = new pathAStar2d();
// console: pathAStar2d::calculate() - The path has no grid with a tile layer!
check("a path made by a script has no grid", %loose.calculate("-45 -45", "-15 -45"), 0);
%loose.delete();

%count = $grid.getPathCount();
check("deletePathId", $grid.deletePathId(%short) SPC isObject(%short) SPC $grid.getPathCount(), "1 0" SPC %count - 1);
// console: pathGrid2d::deletePathId() - Invalid Path ID! (99999)
check("deletePathId of no path", $grid.deletePathId(99999), 0);
%path.delete();
check("a path deleted directly leaves the list", $grid.getPathCount(), %count - 2);
check("deletePath(0)", $grid.deletePath(0) SPC $grid.getPathCount(), "1" SPC %count - 3);
// console: pathGrid2d::getPath( index ) - Invalid Path '9'! Currently '8' Paths available.
check("deletePath past the end", $grid.deletePath(9), 0);
// console: pathGrid2d::getPath( index ) - Invalid Path '8'! Currently '8' Paths available.
check("getPath past the end", $grid.getPath(8), -1);
%kept = $grid.getPath(0);
check("deleteAllPaths", $grid.deleteAllPaths() SPC $grid.getPathCount() SPC isObject(%kept), "1 0 0");

// ---- the layer's counts are read at each search ---------------------------------------------------------------
$layer.resizeLayer(12, 10);
%wide = $grid.createPath("-45 -45", "48 -45", false, false);
checkNear("a path to a new column", %wide.getNodeWorldCoords(%wide.getSteps()), 50 - 100 / 24 SPC -45, 0.001);
$layer.resizeLayer(10, 10);

// ---- a turned layer: the search runs in the layer's own frame ----------------------------------------------------
// Along row 3 from tile (0, 3) to tile (3, 3); turned by 90 degrees the layer's x axis points down the screen.
$layer.setRotation(90);
%from = $layer.getWorldPoint("-0.9 -0.3");
%to = $layer.getWorldPoint("-0.3 -0.3");
%turned = $grid.createPath(%from, %to, false, false);
check("a path on a turned layer", %turned.getSteps(), 3);
checkNear("ends on the turned tile", %turned.getNodeWorldCoords(3), %to, 0.001);
checkNear("heading down the screen", %turned.getLinearAngle(0), 180, 0.001);
$layer.setRotation(0);

// ---- debug triangles --------------------------------------------------------------------------------------------
$grid.deleteAllPaths();
check("no triangles without debug drawing", symbols(), 0);
$grid.setDebugDraw(true);
// Row 3, left clear by the searches above: tiles (0, 3) to (3, 3).
%shown = $grid.createPath("-45 -15", "-15 -15", false, false);
check("a triangle for every step", symbols(), 4);
%first = symbolAt("-45 -15");
check("one on the start", isObject(%first), 1);
checkNear("pointing along the path", %first.getRotation(), 90, 0.001);
check("one on the destination tile", isObject(symbolAt("-15 -15")), 1);
checkNear("a quarter of the tile wide, half high", %first.getSize(), "2.5 5", 0.001);
check("filled", %first.getFillMode(), 1);
check("and mounted on the grid", %first.getMountedParent(), $grid.getId());
%shown.calculate("-45 -15", "-15 -15", false, true);
check("a new search replaces them: optimised, two", symbols(), 2);
%shown.clear();
check("clear takes them away", symbols(), 0);
$grid.createPath("-45 -15", "-15 -15", false, false);
check("every path shows its steps", symbols(), 4);
$grid.clearSymbols();
check("clearSymbols", symbols(), 0);
$grid.createPath("-45 -15", "-15 -15", false, false);
$grid.setDebugDraw(false);
check("debug drawing off takes them away", symbols(), 0);
$grid.setDebugDraw(true);
$grid.createPath("-45 -15", "-15 -15", false, false);
%symbol = getWord(sceneObjectsOfClass(Scene, "vsxShapeVector"), 0);
%symbol.delete();
check("a triangle deleted elsewhere", symbols(), 3);
$grid.clearSymbols();
$grid.createPath("-45 -15", "-15 -15", false, false);
%remaining = Scene.getSceneObjectCount();
$grid.delete();
check("deleting the grid deletes its triangles", symbols() SPC Scene.getSceneObjectCount(), "0" SPC %remaining - 5);

// ---- the layer goes -----------------------------------------------------------------------------------------------
%grid = new pathGrid2d();
Scene.addToScene(%grid);
%grid.setTileLayer($layer);
$layer.delete();
check("the grid lets go of a deleted layer", %grid.getTileLayer(), 0);
// console: pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!
check("and searches no more", %grid.createPath("-45 -45", "-15 -45", false, false), -1);

// ---- a large grid: a search over ten thousand tiles ----------------------------------------------------------------
%big = Scene.getGlobalTileMap().createTileLayer(100, 100, 1, 1);
%big.setSize(100, 100);
%big.setPosition(500, 500);
%bigGrid = new pathGrid2d();
Scene.addToScene(%bigGrid);
%bigGrid.setTileLayer(%big);
%bigGrid.setDiagonalMovement(false);
%long = %bigGrid.createPath("450.5 450.5", "549.5 549.5", false, false);
check("corner to corner without diagonals", %long.getSteps() SPC %long.getDistance(), "198 198");
%bigGrid.delete();
%big.delete();

// ---- clearing the scene takes the grid, its paths and its triangles -----------------------------------------------
%layer = Scene.getGlobalTileMap().createTileLayer(4, 4, 10, 10);
%layer.setSize(40, 40);
%grid.setTileLayer(%layer);
%grid.setDebugDraw(true);
%last = %grid.createPath("-15 -15", "15 15", false, false);
%shownList = sceneObjectsOfClass(Scene, "vsxShapeVector");
check("a diagonal across four tiles", getWordCount(%shownList), 4);
Scene.clearScene();
%alive = isObject(%grid) SPC isObject(%last);
for (%i = 0; %i < getWordCount(%shownList); %i++)
   %alive = %alive SPC isObject(getWord(%shownList, %i));
check("nothing is left", %alive, "0 0 0 0 0 0");
finishChecks();
