// A collision polygon given to a whole tile layer is cut into the cells under it: an object meets the cut shape
// where it is and passes through the parts of the cells that were cut away.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
$map = Scene.getGlobalTileMap();

// Two cells of 10 x 10 over x -10..10, y -5..5.
$layer = $map.createTileLayer(2, 1, 10, 10);
$layer.setSize(20, 10);
$layer.setActiveTile(0, 0, vsxTestTile);
$layer.setActiveTile(1, 0, vsxTestTile);
$layer.setCollisionActiveReceive(true);

// The lower-right half of the layer: solid below the diagonal from (-10, 5) to (10, -5), i.e. where y > -x / 2.
$layer.setCollisionPolyCustom(3, "-1 1 1 1 1 -1");
check("both cells take part of it", getWord($layer.getTileCollision(0, 0), 0) SPC
      getWord($layer.getTileCollision(1, 0), 0), "1 1");
// Cell 0 keeps the triangle under the diagonal, cell 1 the four-sided rest.
check("the corners of the cut", getWord($layer.getTileCollision(0, 0), 3) SPC
      getWord($layer.getTileCollision(1, 0), 3), "3 4");
check("the layer keeps its own polygon", $layer.getCollisionPolyCount(), 4);

function newMover(%position, %velocity)
{
   %mover = new vsxSceneObject() { class = Mover; Position = %position; Size = "0.5 0.5"; LinearVelocity = %velocity; };
   %mover.setCollisionActiveSend(true);
   %mover.setCollisionCallback(true);
   %mover.setCollisionPhysics(true, false);
   %mover.setCollisionResponse(CLAMP);
   return %mover;
}

// Falling into cell 0 at x = -5: its top part was cut away, the diagonal is at y = 2.5.
$faller = newMover("-5 -12", "0 20");
// Moving right at y = -4: all of cell 0 is cut away there; in cell 1 the diagonal is at x = 8.
$slider = newMover("-15 -4", "20 0");

function Mover::onCollision(%this, %other, %srcRef, %dstRef, %time, %normal, %contacts, %points)
{
   if ($hit[%this] $= "")
      $hit[%this] = %other SPC %dstRef SPC %this.getPosition();
}

$tick = 0;
function Scene::onUpdateSceneTick(%this)
{
   $tick++;
   if ($tick == 60)
      finishCollision();
}

function finishCollision()
{
   check("the faller meets cell 0", getWords($hit[$faller], 0, 2), $layer SPC "0 0");
   %y = getWord($hit[$faller], 4);
   check("below the cut-away part, at the diagonal (" @ %y @ ")", %y > 1.5 && %y < 2.5, 1);
   check("the slider meets cell 1", getWords($hit[$slider], 0, 2), $layer SPC "1 0");
   %x = getWord($hit[$slider], 3);
   check("after passing through cell 0, at the diagonal (" @ %x @ ")", %x > 6.5 && %x < 7.5, 1);
   finishChecks();
}
