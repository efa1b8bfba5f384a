// A scene ticking in fixed 32 ms steps: constant-velocity motion, pausing, scene time, lifetime, timers, the
// update callback, world limits with their callback, and the safe-delete queue. Each time event is one tick;
// the scene's onUpdateSceneTick runs the checks due at each tick number.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(Scene);
// A bare scene: the lists below leave out the tile map every scene makes for itself.
Scene.getGlobalTileMap().delete();
vsxBeginScene(Scene);

$tick = 0;
function Scene::onUpdateSceneTick(%this)
{
   $tick++;
   if (isFunction("atTick" @ $tick))
      call("atTick" @ $tick);
}

function Scene::onSafeDelete(%this, %id)
{
   $safeDeleted = $safeDeleted @ %id @ " ";
}

// ---- motion, pause and scene time --------------------------------------------------------------------------------
$mover = new vsxSceneObject() { Position = "10 20"; LinearVelocity = "100 -50"; };
$pausedMover = new vsxSceneObject() { LinearVelocity = "100 0"; Paused = true; };
$disabledMover = new vsxSceneObject() { LinearVelocity = "100 0"; };
$disabledMover.setEnabled(false);
check("new objects join the default scene", $mover.getSceneGraph(), Scene.getId());
check("scene object count", Scene.getSceneObjectCount(), 3);

function atTick10()
{
   checkNear("constant velocity after 10 ticks", $mover.getPosition(), "42 4", 0.001);
   checkNear("scene time after 10 ticks", Scene.getSceneTime(), "0.32", 0.00001);
   check("a paused object does not move", $pausedMover.getPosition(), "0.000000 0.000000");
   check("a disabled object does not move", $disabledMover.getPosition(), "0.000000 0.000000");
   Scene.setScenePause(true);
   $pausedAt = $mover.getPosition();
   $pausedTime = Scene.getSceneTime();
   // The pause stops the scene's ticks, not the clock of the object system: timers and schedules run on.
   $pausedTimer = new vsxSceneObject() { class = PauseCounter; count = 0; };
   $pausedTimer.setTimerOn(30);
   schedule(96, 0, checkPausedScene);
}

function PauseCounter::onTimer(%this)
{
   %this.count++;
}

function checkPausedScene()
{
   // A paused scene runs no tick passes and keeps its time (and calls no onUpdateSceneTick).
   check("a paused scene keeps its objects still", $mover.getPosition(), $pausedAt);
   check("a paused scene keeps its time", Scene.getSceneTime(), $pausedTime);
   check("no ticks counted while paused", $tick, 10);
   // This function is itself a schedule that came due while the scene was paused.
   check("an object's timer fires while its scene is paused", $pausedTimer.count, 3);
   $pausedTimer.delete();
   Scene.setScenePause(false);
   startLifetimes();
}

// ---- lifetime ---------------------------------------------------------------------------------------------------
function startLifetimes()
{
   $lifeStart = $tick;
   $shortLived = new vsxSceneObject();
   $shortLived.setLifetime(0.05);
   check("getLifetime", $shortLived.getLifetime(), "0.05");
   $cancelled = new vsxSceneObject();
   $cancelled.setLifetime(0.05);
   $cancelled.setLifetime(0);
   $noLife = new vsxSceneObject();
   $noLife.setLifetime(-2);
   check("a negative lifetime is none", $noLife.getLifetime(), 0);
}

function atTick11()
{
   check("lifetime: alive after one tick", isObject($shortLived), 1);
}

function atTick12()
{
   // Ran out in this tick: queued, deleted at the start of the next.
   check("lifetime: queued in its second tick", isObject($shortLived), 1);
   $shortLivedId = $shortLived.getId();
}

function atTick13()
{
   check("lifetime: deleted at the start of the third tick", isObject($shortLivedId), 0);
   check("lifetime: onSafeDelete saw it", strstr($safeDeleted, $shortLivedId) >= 0, 1);
   check("setLifetime(0) cancels a lifetime", isObject($cancelled), 1);
   check("a negative lifetime never deletes", isObject($noLife), 1);
   startTimers();
}

// ---- timers -----------------------------------------------------------------------------------------------------
function TimerThing::onTimer(%this)
{
   %this.count++;
   if (%this.stopAfter !$= "" && %this.count >= %this.stopAfter)
      %this.setTimerOff();
}

function startTimers()
{
   $timerStart = getSimTime();
   $every100 = new vsxSceneObject() { class = TimerThing; count = 0; };
   $every100.setTimerOn(100);
   $once = new vsxSceneObject() { class = TimerThing; count = 0; stopAfter = 1; };
   $once.setTimerOn(50);
   $every250 = new vsxSceneObject() { class = TimerThing; count = 0; };
   $every250.setTimerOn(250.9);
   // A period below one millisecond runs every millisecond instead of over and over at one time.
   $tiny = new vsxSceneObject() { class = TimerThing; count = 0; };
   $tiny.setTimerOn(0.2);
}

function atTick45()
{
   %elapsed = getSimTime() - $timerStart;
   check("a 100 ms timer fires once per 100 ms", $every100.count, mFloor(%elapsed / 100));
   check("setTimerOff inside onTimer stops it", $once.count, 1);
   check("a 250.9 ms timer runs every 250 ms", $every250.count, mFloor(%elapsed / 250));
   check("a sub-millisecond timer runs every millisecond", $tiny.count, %elapsed);
   $tiny.setTimerOff();
   $every100.setTimerOff();
   $every250.setTimerOff();
   startUpdates();
}

// ---- update callback --------------------------------------------------------------------------------------------
function Updater::onUpdate(%this)
{
   %this.updates++;
}

function startUpdates()
{
   $updater = new vsxSceneObject() { class = Updater; updates = 0; };
   $updater.enableUpdateCallback();
   $updateStart = $tick;
}

function atTick50()
{
   check("onUpdate runs every tick", $updater.updates, 5);
   $updater.disableUpdateCallback();
}

function atTick52()
{
   check("onUpdate stops when disabled", $updater.updates, 5);
   startWorldLimits();
}

// ---- world limits -----------------------------------------------------------------------------------------------
function Limited::onWorldLimit(%this, %mode, %side)
{
   %this.limits = %this.limits @ %mode @ ":" @ %side @ " ";
}

function makeLimited(%mode, %velocity)
{
   %o = new vsxSceneObject() { class = Limited; Size = "10 10"; LinearVelocity = %velocity; };
   %o.setWorldLimit(%mode, "-50 -50 50 50", true);
   return %o;
}

function startWorldLimits()
{
   $clamp = makeLimited(CLAMP, "300 0");
   $bounce = makeLimited(BOUNCE, "-300 0");
   $kill = makeLimited(KILL, "0 300");
   $killId = $kill.getId();
   $sticky = makeLimited(STICKY, "0 -300");
   $null = makeLimited("null", "300 0");
   $rigid = makeLimited(RIGID, "300 0");
}

function atTick62()
{
   checkNear("CLAMP holds the object at the right edge", getWord($clamp.getPosition(), 0), 45, 0.01);
   check("CLAMP calls back with its mode and side", getWord($clamp.limits, 0), "CLAMP:right");
   check("BOUNCE turns the object round", getWord($bounce.LinearVelocity, 0) > 0, 1);
   check("BOUNCE calls back on the left", getWord($bounce.limits, 0), "BOUNCE:left");
   check("KILL deletes the object", isObject($killId), 0);
   check("STICKY stops the object", $sticky.LinearVelocity, "0.000 0.000");
   checkNear("STICKY leaves it at the top edge", getWord($sticky.getPosition(), 1), -45, 0.01);
   check("NULL only calls back", getWord($null.limits, 0), "NULL:right");
   check("NULL lets the object go on", getWord($null.getPosition(), 0) > 60, 1);
   check("RIGID keeps the object inside", getWord($rigid.getPosition(), 0) <= 45.01, 1);
   checkWorldLimitForms();
   startSafeDeletes();
}

function checkWorldLimitForms()
{
   %o = new vsxSceneObject();
   %o.setWorldLimit(CLAMP, 0, 0, 100, 100);
   check("setWorldLimit with four numbers", %o.getWorldLimit(),
         "CLAMP 0.000000 0.000000 100.000000 100.000000 false");
   %o.setWorldLimit(OFF);
   %o.setWorldLimit(clamp, "0 0 100 100", true);
   check("setWorldLimit with one rectangle argument", %o.getWorldLimit(),
         "CLAMP 0.000000 0.000000 100.000000 100.000000 true");
   %o.setWorldLimit(OFF);
   %o.setWorldLimit(CLAMP, "0 0", "100 100");
   check("setWorldLimit with two corner arguments", %o.getWorldLimit(),
         "CLAMP 0.000000 0.000000 100.000000 100.000000 false");
   // console: vsxSceneObject::setWorldLimit() - Must specify bounds with this limit mode!
   %o.setWorldLimit(BOUNCE);
   // console: vsxSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is 10000.000000!
   %o.setWorldLimit(BOUNCE, -6000, 0, 6000, 100);
   // console: vsxSceneObject::setWorldLimit - Invalid World Limit!
   %o.setWorldLimit(SIDEWAYS, 0, 0, 1, 1);
   check("refused limits keep the old one", getWord(%o.getWorldLimit(), 0), "CLAMP");
   %o.setWorldLimit(OFF);
   check("OFF needs no bounds", %o.getWorldLimit(), "OFF 0.000000 0.000000 0.000000 0.000000 false");
   %o.setPosition(10, 10);
   %o.setSize(2, 4);
   %o.setDefaultWorldLimit();
   check("setDefaultWorldLimit spans 25 sizes", %o.getWorldLimit(),
         "OFF -15.000000 -40.000000 35.000000 60.000000 false");
   %o.delete();
}

// ---- safe-delete queue ------------------------------------------------------------------------------------------
function startSafeDeletes()
{
   $safeDeleted = "";
   $first = new vsxSceneObject();
   $second = new vsxSceneObject();
   $firstId = $first.getId();
   $secondId = $second.getId();
   $second.safeDelete();
   $first.safeDelete();
   check("safeDelete waits for the next tick", isObject($firstId) && isObject($secondId), 1);
   // Outside a scene an object goes at once.
   %loose = new vsxSceneObject();
   %loose.removeFromScene();
   %looseId = %loose.getId();
   %loose.safeDelete();
   check("safeDelete outside a scene deletes at once", isObject(%looseId), 0);
}

function atTick64()
{
   check("queued objects go in queue order", $safeDeleted, $secondId @ " " @ $firstId @ " ");
   check("queued objects are gone", isObject($firstId) || isObject($secondId), 0);
   Scene.clearScene();
   check("clearScene deletes every object", Scene.getSceneObjectCount(), 0);
   check("clearScene deleted them", isObject($mover), 0);
   finishChecks();
}
