// Trigger areas as scripts see them, in a scene ticking in fixed 32 ms steps: enter, stay and leave over ticks,
// the three flags, callbacks that delete objects or the trigger itself, a mover passing through undeflected,
// and the flags kept by a scene file. Each case has a lane of its own (a different y), so the cases never meet.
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

// Every callback of a trigger of class Logged is noted with its tick: "3:enter:1234 ".
function Logged::onEnter(%this, %id) { %this.log = %this.log @ $tick @ ":enter:" @ %id @ " "; }
function Logged::onStay(%this, %id) { %this.log = %this.log @ $tick @ ":stay:" @ %id @ " "; }
function Logged::onLeave(%this, %id) { %this.log = %this.log @ $tick @ ":leave:" @ %id @ " "; }

function makeTrigger(%y, %class)
{
   return new vsxTrigger() { Position = "0" SPC %y; Size = "10 10"; class = %class; };
}

// A 2 x 2 object far away from every lane that receives collisions.
function makeVisitor()
{
   %o = new vsxSceneObject() { Position = "1000 1000"; Size = "2 2"; };
   %o.setCollisionActive(false, true);
   return %o;
}

// ---- defaults and methods -------------------------------------------------------------------------------------
$t = makeTrigger(0, "Logged");
check("onEnter is on by default", $t.getEnterCallback(), 1);
check("onStay is off by default", $t.getStayCallback(), 0);
check("onLeave is on by default", $t.getLeaveCallback(), 1);
check("a trigger sends and receives collisions", $t.getCollisionActiveSend() SPC $t.getCollisionActiveReceive(),
      "1 1");
$t.setStayCallback();
check("setStayCallback without an argument turns it on", $t.getStayCallback(), 1);
$t.setEnterCallback("false");
check("setEnterCallback(false)", $t.getEnterCallback(), 0);
$t.setEnterCallback(1);

// ---- enter, stay, stay, leave ---------------------------------------------------------------------------------
// A visitor stands in the area for three ticks (atTickN runs before the passes of tick N): entered in the first,
// staying in the next two, gone in the fourth. A trigger with the default flags says only enter and leave.
$v = makeVisitor();
$quiet = makeTrigger(50, "Logged");
$quietVisitor = makeVisitor();
function atTick2()
{
   $v.setPosition(0, 0);
   $quietVisitor.setPosition(0, 50);
}
function atTick5()
{
   $v.setPosition(1000, 1000);
   $quietVisitor.setPosition(1000, 1000);
}
function atTick8()
{
   %id = $v.getId();
   check("enter, stay, stay, leave", $t.log, "2:enter:" @ %id SPC "3:stay:" @ %id SPC "4:stay:" @ %id SPC
         "5:leave:" @ %id @ " ");
   %id = $quietVisitor.getId();
   check("without onStay: enter and leave", $quiet.log, "2:enter:" @ %id SPC "5:leave:" @ %id @ " ");
   check("flags: entering again after the flags were off", getWord($flags.log, 1),
         "6:enter:" @ $flagsVisitor.getId());
}

// ---- flags off and on again -----------------------------------------------------------------------------------
// With every flag off the trigger forgets who is inside; turning onEnter back on reports the object present as
// entering again. onLeave stays off here, so only enters are seen.
$flags = makeTrigger(100, "Logged");
$flags.setLeaveCallback(false);
$flagsVisitor = makeVisitor();
$flagsVisitor.setPosition(0, 100);
function atTick3()
{
   check("flags: entered once", getWordCount($flags.log), 1);
   $flags.setEnterCallback(false);
}
function atTick6()
{
   check("flags: nothing while every flag is off", getWordCount($flags.log), 1);
   $flags.setEnterCallback(true);
}

// ---- an object inside twice in one tick -----------------------------------------------------------------------
// Two triggers that overlap each other and a visitor: each trigger collides with the other as source and as
// destination in one tick and still reports it once.
$pairA = makeTrigger(200, "Logged");
$pairB = new vsxTrigger() { Position = "2 200"; Size = "10 10"; class = "Logged"; };
function atTick4()
{
   check("one enter for an object met as source and destination", getWordCount($pairA.log), 1);
   check("that enter names the other trigger", getWord(strreplace($pairA.log, ":", " "), 2), $pairB.getId());
}

// ---- callbacks that delete objects or the trigger ---------------------------------------------------------------
// Two visitors enter one trigger in the same tick; the first onEnter deletes the other, whose onEnter is skipped.
function Deleter::onEnter(%this, %id)
{
   %this.entered = %this.entered + 1;
   %other = %id == $victimA.getId() ? $victimB : $victimA;
   if (isObject(%other))
      %other.delete();
}
$deleter = makeTrigger(300, "Deleter");
$victimA = makeVisitor();
$victimB = makeVisitor();
$victimA.setPosition(0, 300);
$victimB.setPosition(1, 300);

// A trigger whose onEnter deletes the trigger: no further callbacks, nothing read from the gone trigger.
function SelfDeleter::onEnter(%this, %id)
{
   $selfDeleterCalls++;
   %this.delete();
}
$selfDeleter = makeTrigger(400, "SelfDeleter");
$selfA = makeVisitor();
$selfB = makeVisitor();
$selfA.setPosition(0, 400);
$selfB.setPosition(1, 400);

// An object deleted while inside: the leave in that tick is skipped for it, the other visitor still leaves.
$gone = makeTrigger(500, "Logged");
$goneA = makeVisitor();
$goneB = makeVisitor();
$goneA.setPosition(0, 500);
$goneB.setPosition(1, 500);
function atTick9()
{
   check("a visitor deleted by an earlier onEnter is skipped", $deleter.entered, 1);
   check("one of the two victims is left", isObject($victimA) + isObject($victimB), 1);
   check("a trigger deleted in its own onEnter is called once", $selfDeleterCalls, 1);
   check("the self-deleting trigger is gone", isObject($selfDeleter), 0);
   $goneLeaver = $goneB.getId();
   $goneA.delete();
   $goneB.setPosition(1000, 1000);
}
function atTick11()
{
   check("a deleted visitor gets no onLeave", getWord($gone.log, 2), "9:leave:" @ $goneLeaver);
   check("only one leave", getWordCount($gone.log), 3);
}

// ---- a mover passes through undeflected ------------------------------------------------------------------------
// A rigid mover at 100 units a second crosses a trigger: it is reported, and neither slowed nor pushed aside.
$through = makeTrigger(600, "Logged");
$mover = new vsxSceneObject() { Position = "-20 600"; Size = "2 2"; };
$mover.setCollisionActive(true, true);
$mover.setCollisionResponse("RIGID");
$mover.setLinearVelocity("100 0");
function atTick15()
{
   checkNear("the mover keeps its course", $mover.getPosition(), "28 600", 0.01);
   check("the mover keeps its speed", $mover.getLinearVelocity(), "100.000000 0.000000");
   check("the mover entered and left", getWord($through.log, 0) SPC getWord(getWord($through.log, 1), 0),
         getWord($through.log, 0) SPC getWord($through.log, 1));
   %words = strreplace($through.log, ":", " ");
   check("the mover entered, then left", getWord(%words, 1) SPC getWord(%words, 4), "enter leave");
}

// ---- scene files keep the flags --------------------------------------------------------------------------------
function atTick16()
{
   new vsxSceneGraph(Saved);
   vsxBeginScene(Saved);
   %kept = new vsxTrigger() { Position = "5 6"; };
   vsxBeginScene(Scene);
   %kept.setEnterCallback(false);
   %kept.setStayCallback(true);
   check("saveScene with a trigger", Saved.saveScene("files/trigger.scene"), 1);
   new vsxSceneGraph(Loaded);
   vsxBeginScene(Loaded);
   check("loadScene with a trigger", Loaded.loadScene("files/trigger.scene"), 1);
   vsxBeginScene(Scene);
   check("the loaded scene holds one trigger", getWordCount(sceneObjectsOfClass(Loaded, "vsxTrigger")), 1);
   %back = getWord(sceneObjectsOfClass(Loaded, "vsxTrigger"), 0);
   check("the loaded object is a trigger", %back.getClassName(), "vsxTrigger");
   check("the flags come back", %back.getEnterCallback() SPC %back.getStayCallback() SPC %back.getLeaveCallback(),
         "0 1 1");
   check("a loaded trigger is detection-only", %back.getCollisionActiveSend(), 1);
   Saved.delete();
   Loaded.delete();
}

function atTick17() { finishChecks(); }
