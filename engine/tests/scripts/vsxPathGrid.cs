// A* paths over a tile layer: a straight path and its optimised form, blocked ends, the corner rule with and
// without cutting corners, a start on the destination tile, sampling by distance and step queries out of range.
exec("harness/check.cs");

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
$layer = Scene.getGlobalTileMap().createTileLayer(10, 10, 10, 10);
$layer.setSize(100, 100);
for (%x = 0; %x < 10; %x++)
   for (%y = 0; %y < 10; %y++)
      $layer.setActiveTile(%x, %y, vsxTestTile);

$grid = new pathGrid2d();
// console: pathGrid2d::createPath( sX / sy , dX dY ) - No tileLayer set!
check("no layer", $grid.createPath("0 0", "1 1"), -1);
check("setTileLayer", $grid.setTileLayer($layer), 1);
check("getTileLayer", $grid.getTileLayer(), $layer.getId());

// Tile (0, 0) has its centre at (-45, -45); tile (3, 0) at (-15, -45).
%path = $grid.createPath("-45 -45", "-15 -45");
check("a straight path: four steps", %path.getSteps(), 3);
checkNear("its length", %path.getDistance(), 30, 0.001);
checkNear("the last step is the destination tile", %path.getNodeWorldCoords(3), "-15 -45", 0.001);
// console: pathAStar2d::getNodeWorldCoords() - node 4 does not exist!
check("a step past the end", %path.getNodeWorldCoords(4), "InvalidNode");
checkNear("linear at the full distance", %path.getLinearWorld(30), "-15 -45", 0.001);
checkNear("linear halfway", %path.getLinearWorld(15), "-30 -45", 0.001);
// console: pathAStar2d::getCurrentNode( distance ) - less than zero
check("spline below zero", %path.getSplineWorld(-1), "false");
%short = $grid.createPath("-45 -45", "-15 -45", false, true);
check("optimised: the middle steps go", %short.getSteps(), 1);
check("the grid keeps its paths", $grid.getPathCount(), 2);

%same = $grid.createPath("-44 -44", "-46 -46");
check("a start on the destination tile: one step", %same.getSteps(), 1);

// Block (1, 0): a diagonal from (0, 0) to (1, 1) passes its corner.
$layer.setTileCustomData(1, 0, 10);
%around = $grid.createPath("-45 -45", "-35 -35");
check("without cutting corners the diagonal is not taken", %around.getSteps(), 2);
%cut = $grid.createPath("-45 -45", "-35 -35", true);
check("cutting corners takes it", %cut.getSteps(), 1);
// console: PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are blocked
check("a blocked destination", $grid.createPath("-45 -45", "-35 -45"), 0);
// console: PathAStar2d::calculate( sX / sY, dX / dY ) - start or end points are not on the grid
check("a point off the grid", $grid.createPath("-45 -45", "200 0"), 0);
$grid.setDiagonalMovement(false);
%orthogonal = $grid.createPath("-45 -45", "-35 -35", true);
check("without diagonals", %orthogonal.getSteps(), 2);

// console: pathGrid2d::getPath( index ) - Invalid Path '9'! Currently '6' Paths available.
check("deletePath past the end", $grid.deletePath(9), 0);
check("deleteAllPaths", $grid.deleteAllPaths() SPC $grid.getPathCount() SPC isObject(%path), "1 0 0");
finishChecks();
