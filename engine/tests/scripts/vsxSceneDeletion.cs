// Scripts that delete or remove objects, or the whole scene, from inside the callbacks a tick raises. Every case
// runs in a scene of its own; the run must neither crash nor hang, and the objects must be gone (or out of the
// scene) exactly as asked.
exec("harness/check.cs");
$timeAdvance = 32;

function makeScene(%name)
{
   %scene = new vsxSceneGraph(%name);
   // A bare scene: the lists below leave out the tile map every scene makes for itself.
   %scene.getGlobalTileMap().delete();
   vsxBeginScene(%scene);
   return %scene;
}

function makeObjects(%class, %count)
{
   %list = "";
   for (%i = 0; %i < %count; %i++)
   {
      %o = new vsxSceneObject() { class = %class; LinearVelocity = "10 0"; };
      %list = %list @ %o.getId() @ " ";
   }
   return trim(%list);
}

function countAlive(%list)
{
   %alive = 0;
   for (%i = 0; %i < getWordCount(%list); %i++)
      if (isObject(getWord(%list, %i)))
         %alive++;
   return %alive;
}

// onUpdate deleting itself, the next object in the list, the previous one, or removing itself from its scene.
function SelfDeleter::onUpdate(%this) { %this.delete(); }
function NextDeleter::onUpdate(%this)
{
   %next = %this.victim;
   if (isObject(%next))
      %next.delete();
}
function SelfRemover::onUpdate(%this) { %this.removeFromScene(); }
function GraphDeleter::onUpdate(%this) { %this.getSceneGraph().delete(); }

%s = makeScene(UpdateScene);
$selfDeleters = makeObjects(SelfDeleter, 3);
$nextDeleters = makeObjects(NextDeleter, 4);
for (%i = 0; %i < 4; %i++)
{
   %o = getWord($nextDeleters, %i);
   %o.victim = getWord($nextDeleters, (%i + 1) % 4);
}
$selfRemover = makeObjects(SelfRemover, 1);
for (%i = 0; %i < getWordCount($selfDeleters); %i++)
   getWord($selfDeleters, %i).enableUpdateCallback();
for (%i = 0; %i < 4; %i++)
   getWord($nextDeleters, %i).enableUpdateCallback();
$selfRemover.enableUpdateCallback();

%g = makeScene(GraphScene);
$graphDeleterObjects = makeObjects(GraphDeleter, 3);
getWord($graphDeleterObjects, 1).enableUpdateCallback();

// onWorldLimit deleting the object, or its scene.
function LimitSelfDeleter::onWorldLimit(%this, %mode, %side) { %this.delete(); }
function LimitGraphDeleter::onWorldLimit(%this, %mode, %side) { %this.getSceneGraph().delete(); }
makeScene(LimitScene);
$limitSelf = new vsxSceneObject() { class = LimitSelfDeleter; LinearVelocity = "500 0"; };
$limitSelf.setWorldLimit(CLAMP, "-20 -20 20 20", true);
$limitSelfId = $limitSelf.getId();
makeScene(LimitGraphScene);
$limitGraph = new vsxSceneObject() { class = LimitGraphDeleter; LinearVelocity = "0 500"; };
$limitGraph.setWorldLimit(BOUNCE, "-20 -20 20 20", true);
$limitGraphId = $limitGraph.getId();
$limitGraphOther = new vsxSceneObject() { LinearVelocity = "1 0"; };

// onTimer deleting the object or removing it from its scene.
function TimerSelfDeleter::onTimer(%this) { %this.delete(); }
function TimerRemover::onTimer(%this) { %this.removeFromScene(); %this.setTimerOff(); }
makeScene(TimerScene);
$timerSelf = new vsxSceneObject() { class = TimerSelfDeleter; };
$timerSelfId = $timerSelf.getId();
$timerSelf.setTimerOn(40);
$timerRemover = new vsxSceneObject() { class = TimerRemover; };
$timerRemover.setTimerOn(40);

// onAddToScene and onRemoveFromScene deleting the object.
function AddDeleter::onAddToScene(%this, %scene) { %this.delete(); }
function RemoveDeleter::onRemoveFromScene(%this, %scene) { %this.delete(); }
vsxEndScene();
%scene = new vsxSceneGraph(MembershipScene);
// A bare scene: the lists below leave out the tile map every scene makes for itself.
%scene.getGlobalTileMap().delete();
%a = new vsxSceneObject() { class = AddDeleter; };
%aId = %a.getId();
%scene.addToScene(%a);
check("onAddToScene may delete the object", isObject(%aId), 0);
check("and it is out of the scene", %scene.getSceneObjectCount(), 0);
%r = new vsxSceneObject() { class = RemoveDeleter; };
%rId = %r.getId();
%scene.addToScene(%r);
%scene.removeFromScene(%r);
check("onRemoveFromScene may delete the object", isObject(%rId), 0);
%r2 = new vsxSceneObject() { class = RemoveDeleter; };
%r2Id = %r2.getId();
%scene.addToScene(%r2);
%r2.delete();
check("deleting an object that deletes itself on leaving", isObject(%r2Id), 0);

// Deleting an object, or its scene, tells it that it left the scene; an object going cannot join a scene again.
function LeaveLogger::onRemoveFromScene(%this, %scene)
{
   $leaveLog = $leaveLog @ %this.tag @ ":" @ (%scene == $leaveSceneId) @ " ";
   if (%this.rejoin)
      %scene.addToScene(%this);
   if (%this.deleteScene)
      %scene.delete();
}
$leaveSceneId = %scene.getId();
$leaveLog = "";
%l = new vsxSceneObject() { class = LeaveLogger; tag = "deleted"; };
%scene.addToScene(%l);
%l.delete();
%l = new vsxSceneObject() { class = LeaveLogger; tag = "rejoiner"; rejoin = true; };
%lId = %l.getId();
%scene.addToScene(%l);
%l.delete();
check("deleting an object calls onRemoveFromScene", $leaveLog, "deleted:1 rejoiner:1 ");
check("an object being deleted cannot rejoin its scene", isObject(%lId) @ %scene.getSceneObjectCount(), "00");
$leaveScene = new vsxSceneGraph();
$leaveSceneId = $leaveScene.getId();
$leaveScene.getGlobalTileMap().delete();
$leaveLog = "";
%l1 = new vsxSceneObject() { class = LeaveLogger; tag = "one"; rejoin = true; };
%l2 = new vsxSceneObject() { class = LeaveLogger; tag = "two"; deleteScene = true; };
$leaveScene.addToScene(%l1);
$leaveScene.addToScene(%l2);
%l1Id = %l1.getId();
%l2Id = %l2.getId();
%leaveSceneId = $leaveScene.getId();
$leaveScene.delete();
check("deleting the scene calls it for each object", $leaveLog, "two:1 one:1 ");
check("and everything went", isObject(%l1Id) + isObject(%l2Id) + isObject(%leaveSceneId), 0);

// onSafeDelete deleting the object itself, and another object that is queued too.
function SafeScene::onSafeDelete(%this, %id)
{
   $safeSeen = $safeSeen @ %id @ " ";
   if (isObject(%id))
      %id.delete();
   if (isObject($safeOther))
      $safeOther.delete();
}
makeScene(SafeScene);
$safeA = new vsxSceneObject();
$safeOther = new vsxSceneObject();
$safeAId = $safeA.getId();
$safeOtherId = $safeOther.getId();
$safeA.safeDelete();
$safeOther.safeDelete();

// onUpdateSceneTick deleting objects and then its scene.
function TickScene::onUpdateSceneTick(%this)
{
   %this.ticks++;
   if (%this.ticks == 1)
      %this.getSceneObject(0).delete();
   else if (%this.ticks == 2)
      %this.delete();
}
%t = makeScene(TickScene);
$tickObjects = makeObjects("", 3);

// onCollision deleting or removing either side, a third object, or the scene. A mover is a circle of radius 1 at
// x = 0 moving right at 100; it meets a 2 x 20 wall at x = 10 during tick 3. Every case has a scene of its own.
function makeMover(%y, %class)
{
   %o = new vsxSceneObject() { Position = "0" SPC %y; Size = "2 2"; class = %class; };
   %o.setCollisionDetection("CIRCLE");
   %o.setCollisionCircleSuperscribed(false);
   %o.setCollisionResponse("BOUNCE");
   %o.setCollisionActive(true, true);
   %o.setCollisionCallback(true);
   %o.setLinearVelocity("100 0");
   return %o;
}
function makeWall(%x, %y, %class)
{
   %o = new vsxSceneObject() { Position = %x SPC %y; Size = "2 20"; class = %class; };
   %o.setImmovable();
   %o.setCollisionActive(false, true);
   %o.setCollisionCallback(true);
   return %o;
}

function CollisionGraphDeleter::onCollision(%this, %partner) { %this.getSceneGraph().delete(); }
makeScene(CollisionGraphScene);
$collisionGraphMover = makeMover(0, CollisionGraphDeleter);
$collisionGraphWall = makeWall(10, 0);
$collisionGraphOther = makeMover(100);

// The wall's callback runs after the mover's: here the wall deletes the scene.
function WallGraphDeleter::onCollision(%this, %partner) { %this.getSceneGraph().delete(); }
makeScene(WallGraphScene);
$wallGraphMover = makeMover(0);
$wallGraphWall = makeWall(10, 0, WallGraphDeleter);

function CollisionSelfRemover::onCollision(%this, %partner)
{
   %this.hits++;
   %this.removeFromScene();
}
makeScene(CollisionRemoveScene);
$collisionRemover = makeMover(0, CollisionSelfRemover);
makeWall(10, 0);

function CollisionSafeDeleter::onCollision(%this, %partner)
{
   %this.safeDelete();
   %this.safeDelete();
}
makeScene(CollisionSafeScene);
$collisionSafe = makeMover(0, CollisionSafeDeleter);
$collisionSafeId = $collisionSafe.getId();
makeWall(10, 0);

// Three movers meet their walls in the same tick; the middle one deletes the first and the last (one already
// handled this tick, one still ahead in the walk) and the wall of the last.
function OthersDeleter::onCollision(%this, %partner)
{
   $othersFirst.delete();
   $othersLast.delete();
   $othersLastWall.delete();
}
makeScene(CollisionOthersScene);
$othersFirst = makeMover(0);
makeWall(10, 0);
$othersMiddle = makeMover(100, OthersDeleter);
makeWall(10, 100);
$othersLast = makeMover(200);
$othersLastWall = makeWall(10, 200);

// A mover that collides without a physical response hears of every wall it passes in one tick, earliest first;
// one callback deletes the next wall, another deletes the mover itself: the collisions left are dropped.
function PassThrough::onCollision(%this, %partner)
{
   %this.heard = %this.heard @ %partner @ " ";
   if (%this.deleteSelf)
      %this.delete();
   else if (isObject(%this.nextWall))
      %this.nextWall.delete();
}
makeScene(CollisionPassScene);
$passer = makeMover(0, PassThrough);
$passer.setCollisionPhysics(false, false);
$passer.setLinearVelocity("1000 0");
$passWallA = makeWall(10, 0);
$passWallB = makeWall(20, 0);
$passer.nextWall = $passWallB;
$passSelf = makeMover(100, PassThrough);
$passSelf.setCollisionPhysics(false, false);
$passSelf.setLinearVelocity("1000 0");
$passSelf.deleteSelf = true;
$passSelfId = $passSelf.getId();
$passSelfWallA = makeWall(10, 100, Counter);
$passSelfWallB = makeWall(20, 100, Counter);
function Counter::onCollision(%this, %partner) { %this.hits++; }

vsxEndScene();
schedule(32 * 8, 0, checkAll);

function checkAll()
{
   check("onUpdate deleting itself", countAlive($selfDeleters), 0);
   // Each deleted the next still-alive one until the walk ended; no object was reached after deletion.
   check("onUpdate deleting its neighbour leaves fewer objects", countAlive($nextDeleters) < 4, 1);
   check("onUpdate removing itself leaves it alive", isObject($selfRemover), 1);
   check("and out of the scene", $selfRemover.getSceneGraph(), 0);
   check("onUpdate deleting its scene", isObject(GraphScene), 0);
   check("the scene took its objects along", countAlive($graphDeleterObjects), 0);
   check("onWorldLimit deleting the object", isObject($limitSelfId), 0);
   check("onWorldLimit deleting the scene", isObject(LimitGraphScene), 0);
   check("the other object went with it", isObject($limitGraphOther), 0);
   check("onTimer deleting the object", isObject($timerSelfId), 0);
   check("onTimer removing the object", $timerRemover.getSceneGraph(), 0);
   check("onSafeDelete saw the first request only", $safeSeen, $safeAId @ " ");
   check("both queued objects are gone", isObject($safeAId) || isObject($safeOtherId), 0);
   check("onUpdateSceneTick deleting its scene", isObject(TickScene), 0);
   check("its objects are gone", countAlive($tickObjects), 0);
   check("onCollision deleting its scene", isObject(CollisionGraphScene), 0);
   check("its objects went with it",
         isObject($collisionGraphMover) + isObject($collisionGraphWall) + isObject($collisionGraphOther), 0);
   check("the wall's onCollision deleting its scene", isObject(WallGraphScene), 0);
   check("both sides went with it", isObject($wallGraphMover) + isObject($wallGraphWall), 0);
   check("onCollision removing itself leaves it alive", isObject($collisionRemover), 1);
   check("and out of the scene", $collisionRemover.getSceneGraph(), 0);
   check("and it collided no more", $collisionRemover.hits, 1);
   check("onCollision safe-deleting itself twice", isObject($collisionSafeId), 0);
   check("onCollision deleting other objects and a wall", isObject($othersFirst) + isObject($othersLast), 0);
   check("the deleter lives on", isObject($othersMiddle), 1);
   check("a passing mover hears the first wall only once the next is deleted", trim($passer.heard), $passWallA.getId());
   check("and goes on", getWord($passer.getPosition(), 0) > 30, 1);
   check("a passing mover that deletes itself", isObject($passSelfId), 0);
   check("its first wall heard of it", $passSelfWallA.hits, 1);
   check("the collision after the deletion was dropped", $passSelfWallB.hits, "");
   check("the untouched scene still ticks", UpdateScene.getSceneTime() > 0.2, 1);
   finishChecks();
}
