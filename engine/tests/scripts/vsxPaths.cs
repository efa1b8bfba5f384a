// Paths as scripts see them, in a scene ticking in fixed 32 ms steps: the order nodes are reached in, the end
// node with each follow mode, loops and onPathFinished, the four ways between nodes, speed and orientation, the
// refusals of attachObject, setters that restart, nodes that follow the path object, callbacks that delete, and
// the text form of a scene. Each case has a path of its own in a lane of its own (a different y).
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

// Paths of class Logged note every callback: "node:end " for onReachNode, "finished:node " for onPathFinished.
function Logged::onReachNode(%this, %id, %node, %end)
{
   %this.log = %this.log @ %node @ ":" @ %end @ " ";
}
function Logged::onPathFinished(%this, %id, %node)
{
   %this.finished = %this.finished + 1;
   %this.log = %this.log @ "finished:" @ %node @ " ";
}

function makePath(%class, %type)
{
   %p = new vsxPath() { class = %class; };
   if (%type !$= "")
      %p.setPathType(%type);
   return %p;
}

function makeRider(%x, %y)
{
   return new vsxSceneObject() { Position = %x SPC %y; Size = "2 2"; };
}

// ---- nodes ------------------------------------------------------------------------------------------------------
$nodes = makePath();
check("addNode returns the node count", $nodes.addNode("0 0", -1, 5, 45), 1);
check("getNode: x, y, rotation, weight", $nodes.getNode(0), "0.000000 0.000000 45.000000 5.000000");
check("addNode with the position as two arguments", $nodes.addNode(10, 20), 2);
check("addNode's defaults: weight 10, rotation 0", $nodes.getNode(1), "10.000000 20.000000 0.000000 10.000000");
check("addNode at a location inserts before it", $nodes.addNode("5 5", 1), 3);
check("the inserted node", getWords($nodes.getNode(1), 0, 1), "5.000000 5.000000");
check("the node after it moved down", getWords($nodes.getNode(2), 0, 1), "10.000000 20.000000");
check("getNode out of range gives node 0", $nodes.getNode(7), $nodes.getNode(0));
check("removeNode returns the node count", $nodes.removeNode(1), 2);
check("removeNode of no node removes nothing", $nodes.removeNode(9), 2);
// The object's quad sits on the nodes' bounding box (each side at least 4).
check("the path's size is the nodes' box", $nodes.getSize(), "10.000000 20.000000");
check("the path's position is the box's centre", $nodes.getPosition(), "5.000000 10.000000");
$nodes.setPosition(15, 20);
check("moving the path moves its nodes", getWords($nodes.getNode(1), 0, 1), "20.000000 30.000000");
$nodes.setSize(20, 40);
check("sizing the path scales its nodes", getWords($nodes.getNode(0), 0, 1) SPC getWords($nodes.getNode(1), 0, 1),
      "5.000000 0.000000 25.000000 40.000000");
check("path types by name, in any case", makePath("", "catmull").getPathType(), "CATMULL");
check("an unknown path type is LINEAR", makePath("", "SPIRAL").getPathType(), "LINEAR");

// ---- attachObject refusals --------------------------------------------------------------------------------------
$refuser = makePath();
$refuser.addNode("0 -100");
$refuser.addNode("10 -100");
$refused = makeRider(0, -100);
// console: vsxPath::attachObject() - Invalid start node (5); the path has 2 nodes.
$refuser.attachObject($refused, 10, 1, 5);
// console: vsxPath::attachObject() - Invalid end node (2); the path has 2 nodes.
$refuser.attachObject($refused, 10, 1, 0, 2);
// console: vsxPath::attachObject() - Invalid start node (0); the path has 0 nodes.
makePath().attachObject($refused, 10);
check("refused attachments attach nothing", $refuser.getAttachedObjectCount() SPC $refused.getAttachedToPath(),
      "0 0");
// console: vsxPath::attachObject - Can't attach to self!
$refuser.attachObject($refuser, 10);
// console: Invalid vsxSceneObject passed to Path::attachObject.
$refuser.attachObject(NoSuchObject, 10);
// console: Invalid object passed to vsxPath::detachObject.
$refuser.detachObject(NoSuchObject);
$refuser.attachObject($refused, 10, 1, 0, -1);
check("end node -1 is accepted", $refuser.getEndNode($refused), -1);
$other = makePath();
$other.addNode("0 0");
$other.attachObject($refused, 10);
check("an object follows one path at a time", $other.getAttachedObjectCount() SPC $refused.getAttachedToPath(),
      "0 " @ $refuser.getId());
check("getters of an object that is not attached",
      $other.getStartNode($refused) SPC $other.getEndNode($refused) SPC $other.getSpeed($refused) SPC
      $other.getOrient($refused) SPC $other.getLoops($refused) SPC $other.getFollowMode($refused), "-1 -1 0 0 -1 WRAP");
check("getAttachedObject", $refuser.getAttachedObject(0) SPC $refuser.getAttachedObject(1), $refused.getId() SPC 0);
// console: vsxPath has no nodes. Detaching all objects.
$refuser.removeNode(0);
$refuser.removeNode(0);
check("removing the last node detaches", $refuser.getAttachedObjectCount() SPC $refused.getAttachedToPath(), "0 0");

// ---- the reach order on a LINEAR path ---------------------------------------------------------------------------
// (0, 0) -> (100, 0) -> (100, 100) and back to (0, 0), endlessly. The object stands on node 0 and is attached
// with the defaults: node 0 counts as reached in the first tick and, being the end node, says "1".
$linear = makePath("Logged");
$linear.addNode("0 1000");
$linear.addNode("100 1000");
$linear.addNode("100 1100");
$walker = makeRider(0, 1000);
$linear.attachObject($walker, 100);
check("attachObject's defaults", $linear.getStartNode($walker) SPC $linear.getEndNode($walker) SPC
      $linear.getSpeed($walker) SPC $linear.getMoveForward($walker) SPC $linear.getOrient($walker) SPC
      $linear.getLoops($walker) SPC $linear.getFollowMode($walker), "0 0 100 1 1 0 WRAP");
check("an attached object knows its path", $walker.getAttachedToPath(), $linear.getId());

function atTick3()
{
   check("LINEAR: first the start node, as the end node", $linear.log, "0:1 ");
   checkNear("LINEAR: the body carries it at the speed", $walker.getLinearVelocity(), "100 0", 0.001);
   checkNear("LINEAR: facing its travel", $walker.getRotation(), 90, 0.001);
}

// ---- loops and onPathFinished -----------------------------------------------------------------------------------
// Two passes of the end node (1) and the object stops at it; onPathFinished comes once.
$looped = makePath("Logged");
$looped.addNode("0 1200");
$looped.addNode("50 1200");
$looper = makeRider(0, 1200);
$looped.attachObject($looper, 100, 1, 0, 1, "WRAP", 2);

// Two objects that finish in the same tick: the path says so once for both.
$shared = makePath("Logged");
$shared.addNode("0 1300");
$shared.addNode("50 1300");
$sharedA = makeRider(0, 1300);
$sharedB = makeRider(0, 1300);
$shared.attachObject($sharedA, 100, 1, 0, 0, "WRAP", 1);
$shared.attachObject($sharedB, 100, 1, 0, 0, "WRAP", 1);

// ---- REVERSE and RESTART ----------------------------------------------------------------------------------------
$reverse = makePath("Logged");
$reverse.addNode("0 1400");
$reverse.addNode("50 1400");
$reverse.addNode("100 1400");
$reverser = makeRider(0, 1400);
$reverse.attachObject($reverser, 100, 1, 0, 2, "reverse");

function Restarting::onReachNode(%this, %id, %node, %end)
{
   %this.log = %this.log @ %node @ ":" @ %end @ " ";
   if (%end)
      %this.atRestart = %id.getPosition();
}
$restart = makePath("Restarting");
$restart.addNode("0 1500");
$restart.addNode("50 1500");
$restart.addNode("100 1500");
$restarter = makeRider(0, 1500);
$restart.attachObject($restarter, 100, 1, 0, 2, "RESTART");

// ---- CUSTOM -----------------------------------------------------------------------------------------------------
function Custom::onUpdatePath(%this, %id, %from, %to)
{
   %this.calls = %this.calls + 1;
   if (%this.first $= "")
      %this.first = %id SPC "|" SPC %from SPC "|" SPC %to;
}
$custom = makePath("Custom", "CUSTOM");
$custom.addNode("0 1600");
$custom.addNode("10 1600");
$customA = makeRider(0, 1600);
$customB = makeRider(0, 1600);
$custom.attachObject($customA, 10);
$custom.attachObject($customB, 10);
function atTick10() { $customCallsAt10 = $custom.calls; }

// ---- CATMULL and BEZIER: speed and orientation ------------------------------------------------------------------
// Equally spaced nodes on a line: between the inner nodes the Catmull-Rom curve runs straight at an even pace, so
// the object moves exactly speed x 32 ms a tick, facing right less its rotation offset.
$catmull = makePath("Logged", "CATMULL");
for (%i = 0; %i < 5; %i++)
   $catmull.addNode(%i * 50 SPC 1700);
$spline = makeRider(0, 0);
$catmull.attachObject($spline, 50, 1, 1, 3, "WRAP", 0, true);
check("sendToStart puts the object on its start node", $spline.getPosition(), "50.000000 1700.000000");
$catmull.setRotationOffset($spline, 30);

// A Bezier curve between two nodes whose handles lie across the line: it bulges off the line and comes back.
$bezier = makePath("Logged", "BEZIER");
$bezier.addNode("0 1800", -1, 20, 0);
$bezier.addNode("100 1800", -1, 20, 0);
$curver = makeRider(0, 1800);
$bezier.attachObject($curver, 100, 1, 0, 1);

// Speed 0 and two nodes in one place: no movement, no NaN.
$still = makePath("", "BEZIER");
$still.addNode("0 1900");
$still.addNode("0 1900");
$stillRider = makeRider(0, 1900);
$still.attachObject($stillRider, 0, 1, 0, 1);
$stillCatmull = makePath("", "CATMULL");
$stillCatmull.addNode("0 1950");
$stillCatmull.addNode("0 1950");
$stillCatmullRider = makeRider(0, 1950);
$stillCatmull.attachObject($stillCatmullRider, 0, 1, 0, 1);
$stillLinear = makePath();
$stillLinear.addNode("0 1980");
$stillLinear.addNode("10 1980");
$stillLinearRider = makeRider(0, 1980);
$stillLinearRider.setRotation(33);
$stillLinear.attachObject($stillLinearRider, 0, 1, 0, 1);

function atTick2() { $splineAt2 = $spline.getPosition(); }
function atTick11() { $curverAt11 = $curver.getPosition(); }
function atTick12()
{
   checkNear("CATMULL: even pace along the line", $spline.getPosition(),
             getWord($splineAt2, 0) + 10 * 50 * 0.032 SPC 1700, 0.05);
   checkNear("CATMULL: facing its travel less the offset", $spline.getRotation(), 60, 0.01);
   check("BEZIER: off the line between the nodes", mAbs(getWord($curver.getPosition(), 1) - 1800) > 1, 1);
   // The rotation set in the last tick faces from the position before it to the one after it.
   %dx = getWord($curver.getPosition(), 0) - getWord($curverAt11, 0);
   %dy = getWord($curver.getPosition(), 1) - getWord($curverAt11, 1);
   checkNear("BEZIER: facing its travel", $curver.getRotation(), -mRadToDeg(mAtan(%dx, %dy)) + 180, 0.01);
   check("speed 0 on a Bezier segment of no length", $stillRider.getPosition(), "0.000000 1900.000000");
   check("speed 0 on a Catmull-Rom segment of no length", $stillCatmullRider.getPosition(), "0.000000 1950.000000");
   check("speed 0 on a line", $stillLinearRider.getPosition() SPC $stillLinearRider.getRotation(),
         "0.000000 1980.000000 33");
}

// ---- setters restart the object ---------------------------------------------------------------------------------
$restarting = makePath();
$restarting.addNode("0 2000");
$restarting.addNode("100 2000");
$restarted = makeRider(0, 2000);
$restarting.attachObject($restarted, 100, 1, 0, 1);
function atTick8()
{
   check("the object has moved on", getWord($restarted.getPosition(), 0) > 10, 1);
   $restarting.setSpeed($restarted, 50);
   check("setSpeed puts it back on its start node", $restarted.getPosition(), "0.000000 2000.000000");
   check("getSpeed", $restarting.getSpeed($restarted), 50);
   $restarting.setStartNode($restarted, 1);
   check("setStartNode moves it to the new start", $restarted.getPosition(), "100.000000 2000.000000");
   $restarting.setStartNode($restarted, 5);
   check("setStartNode of no node is ignored", $restarting.getStartNode($restarted), 1);
   $restarting.setMoveForward($restarted, false);
   $restarting.setLoops($restarted, 3);
   $restarting.setFollowMode($restarted, "restart");
   $restarting.setOrient($restarted, false);
   check("the per-object settings",
         $restarting.getMoveForward($restarted) SPC $restarting.getLoops($restarted) SPC
         $restarting.getFollowMode($restarted) SPC $restarting.getOrient($restarted), "0 3 RESTART 0");
}

// ---- deletions --------------------------------------------------------------------------------------------------
// An attached object that is deleted leaves the path; a deleted path lets go of its objects.
$losing = makePath();
$losing.addNode("0 2100");
$losing.addNode("10 2100");
$lost = makeRider(0, 2100);
$kept = makeRider(0, 2100);
$losing.attachObject($lost, 10);
$losing.attachObject($kept, 10);
$lost.delete();
check("a deleted object leaves its path", $losing.getAttachedObjectCount() SPC $losing.getAttachedObject(0),
      "1 " @ $kept.getId());
$losing.delete();
check("a deleted path lets go of its objects", $kept.getAttachedToPath(), 0);

// Callbacks that delete the path, or the object, while the path walks its objects.
function PathDeleter::onReachNode(%this, %id, %node, %end)
{
   $pathDeleterCalls++;
   %this.delete();
}
$pathDeleter = makePath("PathDeleter");
$pathDeleter.addNode("0 2200");
$pathDeleter.addNode("10 2200");
$pathDeleter.attachObject(makeRider(0, 2200), 10);
$pathDeleter.attachObject(makeRider(0, 2200), 10);

function ObjectDeleter::onReachNode(%this, %id, %node, %end)
{
   $objectDeleterCalls++;
   for (%i = %this.getAttachedObjectCount() - 1; %i >= 0; %i--)
      %this.getAttachedObject(%i).delete();
}
$objectDeleter = makePath("ObjectDeleter");
$objectDeleter.addNode("0 2300");
$objectDeleter.addNode("10 2300");
$objectDeleter.attachObject(makeRider(0, 2300), 10);
$objectDeleter.attachObject(makeRider(0, 2300), 10);

function atTick5()
{
   check("a path deleted by its own callback calls no more", $pathDeleterCalls, 1);
   check("the path is gone", isObject($pathDeleter), 0);
   check("objects deleted by a callback are not walked", $objectDeleterCalls SPC
         $objectDeleter.getAttachedObjectCount(), "1 0");
}

// ---- what the looping paths did ---------------------------------------------------------------------------------
function atTick130()
{
   check("loops: reach order and one onPathFinished", $looped.log, "0:0 1:1 0:0 finished:1 ");
   // It stops where it came within a tick's travel (3.2) of the end node.
   checkNear("loops: the finished object stops at the end node", $looper.getPosition(), "48.4 1200", 1.6);
   check("loops: and keeps still", $looper.getLinearVelocity(), "0.000000 0.000000");
   check("two objects finishing together: one onPathFinished", $shared.finished, 1);
   check("REVERSE: back the way it came", getWords($reverse.log, 0, 5), "0:0 1:0 2:1 1:0 0:1 1:0");
   check("RESTART: from the start node again", getWords($restart.log, 0, 4), "0:0 1:0 0:1 1:0 0:1");
   check("RESTART: it was put on the start node", $restart.atRestart, "0.000000 1500.000000");
   check("CUSTOM: onUpdatePath for every object every tick", $custom.calls - $customCallsAt10, 2 * 120);
   check("CUSTOM: the positions of both nodes", $custom.first,
         $customA.getId() SPC "| 0.000000 1600.000000 | 10.000000 1600.000000");
   check("CATMULL: the nodes in order", getWords($catmull.log, 0, 3), "1:0 2:0 3:1 4:0");
   check("BEZIER: the nodes in order", getWords($bezier.log, 0, 2), "0:0 1:1 0:0");
}

function atTick145()
{
   // A lap: (0,0) -> (100,0) is about 32 ticks, (100,0) -> (100,100) another 32, the way back 45.
   check("LINEAR: the reach order over a lap and on", getWords($linear.log, 0, 4), "0:1 1:0 2:0 0:1 1:0");
}

// ---- the text form of a scene -----------------------------------------------------------------------------------
function atTick146()
{
   new vsxSceneGraph(Written);
   vsxBeginScene(Written);
   new vsxPath(WrittenPath) { pathType = "CATMULL"; };
   WrittenPath.addNode("0 0", -1, 4, 10);
   WrittenPath.addNode("50 0", -1, 6, 20);
   WrittenPath.addNode("50 50");
   new vsxSceneObject(WrittenRider);
   WrittenPath.attachObject(WrittenRider, 25, -1, 1, 2, "REVERSE", 4);
   WrittenPath.setRotationOffset(WrittenRider, 15);
   // A rider in another scene is not written with this one.
   vsxBeginScene(Scene);
   %outsider = new vsxSceneObject();
   WrittenPath.attachObject(%outsider, 5);
   Written.save("pathScene.cs");
   check("text form: no helper fields left on the path",
         WrittenPath.nodeCount @ WrittenPath.node0 @ WrittenPath.objectCount @ WrittenPath.object0, "");
   Written.delete();
   %outsider.delete();

   exec("pathScene.cs");
   Written.performPostInit();
   check("text form: the path is back", WrittenPath.getPathType() SPC WrittenPath.getNodeCount(), "CATMULL 3");
   check("text form: the nodes", WrittenPath.getNode(0) SPC "|" SPC WrittenPath.getNode(1),
         "0.000000 0.000000 10.000000 4.000000 | 50.000000 0.000000 20.000000 6.000000");
   check("text form: only the rider of this scene", WrittenPath.getAttachedObjectCount() SPC
         WrittenPath.getAttachedObject(0), "1 " @ WrittenRider.getId());
   check("text form: the rider's settings",
         WrittenPath.getStartNode(WrittenRider) SPC WrittenPath.getEndNode(WrittenRider) SPC
         WrittenPath.getSpeed(WrittenRider) SPC WrittenPath.getMoveForward(WrittenRider) SPC
         WrittenPath.getLoops(WrittenRider) SPC WrittenPath.getFollowMode(WrittenRider) SPC
         WrittenPath.getRotationOffset(WrittenRider), "1 2 25 0 4 REVERSE 15");
   check("text form: the rider is put on its start node", WrittenRider.getPosition(), "50.000000 0.000000");
   check("text form: no helper fields after reading",
         WrittenPath.nodeCount @ WrittenPath.node0 @ WrittenPath.objectCount @ WrittenPath.object0, "");
   Written.delete();
   vsxBeginScene(Scene);
}

function atTick147() { finishChecks(); }
