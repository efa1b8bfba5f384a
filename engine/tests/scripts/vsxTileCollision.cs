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
check("the top-left corner itself", $layer.pickTile("-5 -5"), "0 0");
check("the last cell", $layer.pickTile("4.99 4.99"), "9 9");
check("the exact right edge picks nothing", $layer.pickTile(5, 0), "");
check("the exact bottom edge picks nothing", $layer.pickTile(0, 5), "");
check("just left of the layer", $layer.pickTile("-5.01 0"), "");
check("just above the layer", $layer.pickTile("0 -5.01"), "");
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
// Panned down by two and a half cells without wrapping: row 2 shows at the top, nothing below row 9.
$layer.setPanPosition(0, 2.5);
check("a vertical pan", $layer.pickTile("0 -4.9") SPC $layer.pickTile("0 -4.4"), "5 2 5 3");
check("the last row is the last one picked", $layer.pickTile("0 1.9"), "5 9");
check("after it there is no cell", $layer.pickTile("0 2.6"), "");
$layer.setWrapY(true);
check("unless the rows wrap", $layer.pickTile("0 2.6"), "5 0");
$layer.setWrapY(false);
$layer.setPanPosition(0, 0);
// A rotated layer picks in its own frame: the centre of cell (0, 9) is wherever the layer puts it.
$layer.setRotation(90);
check("a rotated layer", $layer.pickTile($layer.getWorldPoint("-0.9 0.9")), "0 9");
check("and its first cell", $layer.pickTile($layer.getWorldPoint("-0.9 -0.9")), "0 0");
$layer.setRotation(0);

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

// Row 7 (world y 2..3): cell (5, 7) collides and the bouncer comes back off it.
$layer.setActiveTile(5, 7, vsxTestTile);
$layer.setTileCollisionActive(5, 7, true);
$bouncer = new vsxSceneObject() { class = Mover; Position = "-3 2.5"; Size = "0.5 0.5"; LinearVelocity = "20 0"; };
$bouncer.setCollisionActiveSend(true);
$bouncer.setCollisionCallback(true);
$bouncer.setCollisionPhysics(true, false);
$bouncer.setCollisionResponse(BOUNCE);

// A second layer, 20 units lower, panned by two cells: its collision cell (5, 5) shows at x -2..-1, y 20..21.
$panned = $map.createTileLayer(10, 10, 1, 1);
$panned.setSize(10, 10);
$panned.setPosition(0, 20);
$panned.setActiveTile(5, 5, vsxTestTile);
$panned.setTileCollisionActive(5, 5, true);
$panned.setCollisionActiveReceive(true);
$panned.setPanPosition(2, 0);
$early = new vsxSceneObject() { class = Mover; Position = "-4.5 20.5"; Size = "0.5 0.5"; LinearVelocity = "20 0"; };
$early.setCollisionActiveSend(true);
$early.setCollisionCallback(true);
$early.setCollisionPhysics(true, false);
$early.setCollisionResponse(CLAMP);

// A third layer, 20 units higher and turned by 90 degrees: its collision cell (2, 5) stands wherever the layer's
// turn puts it; a mover on that cell's row of the world collides with it, one on the next row, past cell (3, 5)
// without collision, passes.
$turned = $map.createTileLayer(10, 10, 1, 1);
$turned.setSize(10, 10);
$turned.setPosition(0, -20);
$turned.setRotation(90);
$turned.setActiveTile(2, 5, vsxTestTile);
$turned.setTileCollisionActive(2, 5, true);
$turned.setActiveTile(3, 5, vsxTestTile);
$turned.setCollisionActiveReceive(true);
$turnedCell = $turned.getWorldPoint("-0.5 0.1");
$turnedOther = $turned.getWorldPoint("-0.3 0.1");
$across = new vsxSceneObject() { class = Mover; Size = "0.5 0.5"; LinearVelocity = "20 0"; };
$across.setPosition(-4.5, getWord($turnedCell, 1));
$across.setCollisionActiveSend(true);
$across.setCollisionCallback(true);
$across.setCollisionPhysics(true, false);
$across.setCollisionResponse(CLAMP);
$beside = new vsxSceneObject() { class = Mover; Size = "0.5 0.5"; LinearVelocity = "20 0"; };
$beside.setPosition(-4.5, getWord($turnedOther, 1));
$beside.setCollisionActiveSend(true);
$beside.setCollisionCallback(true);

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
   check("the bouncer hits its cell", $hit[$bouncer], $layer SPC "5 7");
   check("and comes back", $bouncer.getLinearVelocityX() < 0 && getWord($bouncer.getPosition(), 0) < 0, 1);
   check("a panned layer collides where the cell shows", $hit[$early], $panned SPC "5 5");
   check("before the cell's unpanned place", mFloor(getWord($early.getPosition(), 0) * 100) <= -225, 1);
   check("a turned layer collides at its cell's turned place", $hit[$across], $turned SPC "2 5");
   check("and stops the mover there", getWord($across.getPosition(), 0) <= getWord($turnedCell, 0) - 0.74, 1);
   check("the turned rows are the layer's columns", mAbs(getWord($turnedOther, 1) - getWord($turnedCell, 1)), 1);
   check("the cell beside it has no collision", $hit[$beside], "");
   check("and is passed", getWord($beside.getPosition(), 0) > 5, 1);
   %cellStamp = 1;
   finishChecks();
}
