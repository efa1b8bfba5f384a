// Collisions as scripts see them, in a scene ticking in fixed 32 ms steps: each response mode against a wall, a
// rigid hit between two free bodies, the onCollision arguments on both sides, castCollision and
// castCollisionList, and callbacks that delete their own object, their partner or both.
// Every case runs in a lane of its own (a different y), so the cases never meet.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);

$tick = 0;
function Scene::onUpdateSceneTick(%this)
{
   $tick++;
   if (isFunction("atTick" @ $tick))
      call("atTick" @ $tick);
}

// A circle of radius 1 (a 2 x 2 object) that looks for collisions.
function makeMover(%x, %y, %response, %velocity, %class)
{
   %o = new vsxSceneObject() { Position = %x SPC %y; Size = "2 2"; class = %class; };
   %o.setCollisionDetection("CIRCLE");
   %o.setCollisionCircleSuperscribed(false);
   %o.setCollisionResponse(%response);
   %o.setCollisionActive(true, true);
   %o.setLinearVelocity(%velocity);
   return %o;
}

// An immovable 2 x 20 wall that only receives collisions; its face toward the movers is at x = 9.
function makeWall(%y, %class)
{
   %o = new vsxSceneObject() { Position = "10" SPC %y; Size = "2 20"; class = %class; };
   %o.setImmovable();
   %o.setCollisionActive(false, true);
   return %o;
}

// ---- response modes against a wall --------------------------------------------------------------------------
// Each mover starts at x = 0 moving right at 100: it meets the wall (at x = 8 for its centre) 16 ms into tick 3.
$bounce = makeMover(0, 0, "BOUNCE", "100 0", "Recorder");
$bounceWall = makeWall(0, "Recorder");
$clamp = makeMover(0, 100, "CLAMP", "100 30");
makeWall(100);
$sticky = makeMover(0, 200, "STICKY", "100 0");
makeWall(200);
$kill = makeMover(0, 300, "KILL", "100 0");
makeWall(300);
$custom = makeMover(0, 400, "CUSTOM", "100 0");
makeWall(400);

// RIGID between two free bodies of the same mass: the velocities are exchanged.
$rigid = makeMover(0, 500, "RIGID", "100 0");
$rigidTarget = new vsxSceneObject() { Position = "10 500"; Size = "2 2"; };
$rigidTarget.setCollisionDetection("CIRCLE");
$rigidTarget.setCollisionCircleSuperscribed(false);
$rigidTarget.setCollisionResponse("RIGID");
$rigidTarget.setCollisionActive(false, true);

// The callbacks of the bouncing mover and of its wall.
$bounce.setCollisionCallback(true);
$bounceWall.setCollisionCallback(true);
function Recorder::onCollision(%this, %partner, %sourceRef, %destinationRef, %time, %normal, %count, %contacts)
{
   $collisions[%this] = $collisions[%this] + 1;
   $lastCollision[%this] = %partner @ "|" @ %sourceRef @ "|" @ %destinationRef @ "|" @ %time @ "|" @ %normal @ "|" @
      %count @ "|" @ %contacts;
}

function atTick2()
{
   check("no collision before the wall", $collisions[$bounce], "");
}

function atTick3()
{
   check("the mover's callback ran once", $collisions[$bounce], 1);
   check("onCollision of the mover", $lastCollision[$bounce],
      $bounceWall.getId() @ "|||0.016000|-1.000000 0.000000|1|9.000000 0.000000");
   // The wall hears of it too, with the mover as partner and the same normal.
   check("onCollision of the wall", $lastCollision[$bounceWall],
      $bounce.getId() @ "|||0.016000|-1.000000 0.000000|1|9.000000 0.000000");
}

function atTick6()
{
   check("BOUNCE reverses the velocity", $bounce.getLinearVelocity(), "-100.000000 0.000000");
   // Backed off 0.002 short of the wall, then back by the rest of the tick and three more.
   checkNear("BOUNCE position", $bounce.getPosition(), "-3.202 0", 0.001);
   check("CLAMP keeps the motion along the wall", $clamp.getLinearVelocity(), "0.000000 30.000000");
   checkNear("CLAMP stays at the wall", getWord($clamp.getPosition(), 0), "7.998", 0.001);
   check("STICKY stops", $sticky.getLinearVelocity(), "0.000000 0.000000");
   checkNear("STICKY stays at the wall", $sticky.getPosition(), "7.998 200", 0.001);
   check("KILL deletes the object", isObject($kill), 0);
   check("CUSTOM leaves the velocity to the object", $custom.getLinearVelocity(), "100.000000 0.000000");
   checkNear("RIGID: the mover stops", $rigid.getLinearVelocity(), "0 0", 0.001);
   checkNear("RIGID: the target takes the velocity", $rigidTarget.getLinearVelocity(), "100 0", 0.001);
}

// ---- casting ahead ----------------------------------------------------------------------------------------------
// Cast at once, before any tick moves anything; then the casters are stopped.
$caster = makeMover(0, 1000, "CLAMP", "100 0");
$castTarget = makeWall(1000);
$castTarget.setPosition(5, 1000);
$castTarget.setSize(2, 2);
$castTarget.setCollisionDetection("CIRCLE");
$castTarget.setCollisionCircleSuperscribed(false);
checkNear("castCollision", $caster.castCollision(0.1), $castTarget.getId() @ " 0.03 3 1000 -1 0", 0.00001);
check("castCollision does not move the object", $caster.getPosition(), "0.000000 1000.000000");
check("castCollision too short", $caster.castCollision(0.01), "");

$overlapper = makeMover(0, 1100, "CLAMP", "0 0");
$overlapped = makeWall(1100);
$overlapped.setPosition(1.5, 1100);
$overlapped.setSize(2, 2);
$overlapped.setCollisionDetection("CIRCLE");
$overlapped.setCollisionCircleSuperscribed(false);
// An overlap is a collision now: time 0 at the current position.
checkNear("castCollision of an overlap", $overlapper.castCollision(0), $overlapped.getId() @ " 0 0 1100 -1 0", 0.00001);

$lister = makeMover(0, 1200, "CLAMP", "100 0");
$far = makeWall(1200);
$far.setPosition(8, 1200);
$far.setSize(2, 2);
$near = makeWall(1200);
$near.setPosition(5, 1200);
$near.setSize(2, 2);
check("castCollisionList earliest first", $lister.castCollisionList(0.1), $near.getId() @ " " @ $far.getId() @ " ");
check("castCollisionList of nothing", $lister.castCollisionList(0.001), "");
$silent = makeMover(0, 1300, "CLAMP", "100 0");
$silent.setCollisionActive(false, true);
check("an object that sends nothing casts nothing", $silent.castCollision(1), "");

$caster.setAtRest();
$lister.setAtRest();
$silent.setAtRest();

// ---- callbacks that delete -------------------------------------------------------------------------------------
// The mover deletes itself.
$selfDeleter = makeMover(0, 2000, "BOUNCE", "100 0", "SelfDeleter");
$selfDeleter.setCollisionCallback(true);
$selfDeleterWall = makeWall(2000, "Recorder");
$selfDeleterWall.setCollisionCallback(true);
function SelfDeleter::onCollision(%this, %partner)
{
   $selfDeleterId = %this.getId();
   %this.delete();
}

// The mover deletes its partner.
$partnerDeleter = makeMover(0, 2100, "BOUNCE", "100 0", "PartnerDeleter");
$partnerDeleter.setCollisionCallback(true);
$doomedWall = makeWall(2100, "Recorder");
$doomedWall.setCollisionCallback(true);
function PartnerDeleter::onCollision(%this, %partner)
{
   %partner.delete();
}

// The wall deletes the mover and itself.
$victim = makeMover(0, 2200, "BOUNCE", "100 0", "Recorder");
$victim.setCollisionCallback(true);
$killerWall = makeWall(2200, "BothDeleter");
$killerWall.setCollisionCallback(true);
function BothDeleter::onCollision(%this, %partner)
{
   %partner.delete();
   %this.delete();
}

// A mover that starts inside a wall with an iteration limit of 0 still finishes its tick.
$stuck = makeMover(8.5, 2300, "CLAMP", "100 0");
$stuck.setCollisionMaxIterations(0);
check("the iteration limit is stored as given", $stuck.getCollisionMaxIterations(), 0);
makeWall(2300);

function atTick4()
{
   check("a mover that deleted itself is gone", isObject($selfDeleterId), 0);
   // The wall still heard of the collision, from the partner that went.
   check("its wall was told", getWord(strreplace($lastCollision[$selfDeleterWall], "|", " "), 0), $selfDeleterId);
   check("a deleted partner is gone", isObject($doomedWall), 0);
   check("a deleted partner's callback does not run", $collisions[$doomedWall], "");
   check("the deleter lives on", isObject($partnerDeleter), 1);
   check("deleted by its partner", isObject($victim), 0);
   check("deleted itself", isObject($killerWall), 0);
   check("the stuck mover still ticks", isObject($stuck), 1);
}

function atTick7()
{
   finishChecks();
}
