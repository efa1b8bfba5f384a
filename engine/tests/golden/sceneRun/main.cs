// A scene of a few hundred moving, turning objects under scene gravity, bouncing and clamped inside world
// limits, some with lifetimes, run for 200 ticks. It prints every object's state after every 50 ticks; the
// golden test runs it twice and compares the printed lines byte for byte.
exec("harness/check.cs");
$timeAdvance = 32;
setRandomSeed(20260415);

new vsxSceneGraph(GoldenScene);
vsxBeginScene(GoldenScene);
GoldenScene.setConstantForce("0 9.81", true);

for (%i = 0; %i < 300; %i++)
{
   %o = new vsxSceneObject()
   {
      Position = getRandom(-400, 400) SPC getRandom(-300, 300);
      Size = 1 + getRandom() * 9 SPC 1 + getRandom() * 9;
      LinearVelocity = getRandom() * 200 - 100 SPC getRandom() * 200 - 100;
      AutoRotation = getRandom() * 90 - 45;
      Damping = getRandom() * 0.1;
   };
   %mode = getRandom(0, 2);
   %o.setWorldLimit(getWord("BOUNCE CLAMP RIGID", %mode), "-500 -400 500 400");
   if (%i % 7 == 0)
      %o.setLifetime(getRandom() * 5);
}

$tick = 0;
function GoldenScene::onUpdateSceneTick(%this)
{
   $tick++;
   if ($tick % 50 == 0)
      dumpScene($tick);
   if ($tick == 200)
   {
      check("objects with a lifetime went", %this.getSceneObjectCount() < 300, 1);
      check("the scene ran 200 ticks", $tick, 200);
      finishChecks();
   }
}

function dumpScene(%tick)
{
   %count = GoldenScene.getSceneObjectCount();
   echo("dump tick " @ %tick @ " objects " @ %count @ " time " @ GoldenScene.getSceneTime());
   for (%i = 0; %i < %count; %i++)
   {
      %o = GoldenScene.getSceneObject(%i);
      echo("dump " @ %i SPC %o.getPosition() SPC %o.getRotation() SPC %o.LinearVelocity SPC %o.getArea());
   }
}
