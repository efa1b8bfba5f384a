// Tile layers in collision and picking: a moving object collides with collision-active cells only, picks find
// cells up to (not including) the far edges and follow the pan and wrap, and a cell reports its collision shape.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
$map = Scene.getGlobalTileMap();

// A 10 x 10 layer of 1 x 1 cells over the square -5..5.
$layer = $map.createTileLayer(10, 10, 1, 1);
$layer.setSize(10, 10);

// ---- picking ----------------------------------------------------------------------------------------------------
check("pick the top-left cell", $layer.pickTile("-4.5 -4.5"), "0 0");
check("pick as two arguments", $layer.pickTile(4.99, 0.5), "9 5");
check("the exact right edge picks nothing", $layer.pickTile(5, 0), "");
check("outside picks nothing", $layer.pickTile("-6 0"), "");
// console: vsxTileLayer::pickTile() - Invalid number of parameters!
check("a pick without a point", $layer.pickTile(""), "");
$layer.setPanPosition(0.5, 0);
// Half of column 0 shows at the left edge, then column 1.
check("a pan of half a cell", $layer.pickTile("-4.9 0") SPC $layer.pickTile("-4.4 0"), "0 5 1 5");
$layer.setWrapX(true);
$layer.setPanPosition(3, 0);
check("a wrapped pan of three cells", $layer.pickTile("-4.5 0"), "3 5");
$layer.setPanPosition(-25, 0);
check("a pan of -25 cells starts at column 5", $layer.pickTile("-4.5 0"), "5 5");
$layer.setPanPosition(0, 0);
$layer.setWrapX(false);

// ---- a cell's collision shape -------------------------------------------------------------------------------
$layer.setActiveTile(5, 5, vsxTestTile);
%summary = $layer.getTileCollision(5, 5);
check("a fresh cell: off, unscaled, a square", getWords(%summary, 0, 3), "0 1.000000 1.000000 4");
check("and its four corners", getWordCount(%summary), 12);
$layer.setTileCollisionScale("5 5", "0.5 0.25");
check("the scale", getWords($layer.getTileCollision("5 5"), 1, 2), "0.500000 0.250000");
check("an empty cell has no summary", $layer.getTileCollision(0, 0), "");

// ---- collision --------------------------------------------------------------------------------------------------
// A wall of two cells in column 5: (5, 5) collides, (5, 4) does not.
$layer.setTileCollisionScale(5, 5, 1);
$layer.setTileCollisionActive(5, 5, true);
$layer.setActiveTile(5, 4, vsxTestTile);
$layer.setCollisionActiveReceive(true);

// (the mover's centre row 5.5 passes through cell row 5, world y 0..1)
$mover = new vsxSceneObject() { class = Mover; Position = "-3 0.5"; Size = "0.5 0.5"; LinearVelocity = "20 0"; };
$mover.setCollisionActiveSend(true);
$mover.setCollisionCallback(true);
$mover.setCollisionPhysics(true, false);
$mover.setCollisionResponse(CLAMP);

$passer = new vsxSceneObject() { class = Mover; Position = "-3 -0.5"; Size = "0.5 0.5"; LinearVelocity = "20 0"; };
$passer.setCollisionActiveSend(true);
$passer.setCollisionCallback(true);

function Mover::onCollision(%this, %other, %srcRef, %dstRef, %time, %normal, %contacts, %points)
{
   $hit[%this] = %other SPC %dstRef;
}

$tick = 0;
function Scene::onUpdateSceneTick(%this)
{
   $tick++;
   if ($tick == 20)
      finishCollision();
}

function finishCollision()
{
   check("the mover hits the collision-active cell", $hit[$mover], $layer SPC "5 5");
   check("and stops at it", mFloor(getWord($mover.getPosition(), 0) * 100) <= 1 - 25, 1);
   check("a cell without collision is passed through", $hit[$passer], "");
   check("the passer went on", getWord($passer.getPosition(), 0) > 5, 1);
   %cellStamp = 1;
   finishChecks();
}
