// The example game's trophy as the game uses it: games/demo/scripts/trophy.cs with the committed art/trophy.dts and
// art/trophy.png, copied beside this script by the test. The trophy is built into the garden's scene, goes through a
// scene file as the level does, cheers for a goal and, when the cheer's trigger comes, spins again.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(DemoScene);
exec("scripts/trophy.cs");

// The turn about the x axis (to the nearest 1/1000, the axis's sign included) and its angle in degrees.
function trophyTilt(%trophy)
{
   %turn = %trophy.getShapeAngularRotation();
   return mRound(getWord(%turn, 0) * 1000) / 1000 SPC mRound(getWord(%turn, 1) * 1000) / 1000 SPC
          mRound(getWord(%turn, 2) * 1000) / 1000 SPC mRound(getWord(%turn, 3) * 180 / 3.14159265);
}

%built = demoBuildTrophy(34, 22);
check("the trophy's shape loads", %built.shape, "art/trophy.dts");
check("its sequences: spin, cheer", %built.playAnimation("spin") SPC %built.playAnimation("cheer"), "1 1");
check("its one detail level", %built.getDetailLevelCount(), 1);
check("tipped towards the player", trophyTilt(%built), "-1 0 0 15");
check("saved with the level", DemoScene.saveScene("trophy.scene"), 1);
%built.delete();

// The level loaded back: the trophy is found by its group, as scripts/level.cs finds it.
check("loaded with the level", DemoScene.loadScene("trophy.scene"), 1);
$Demo::trophy = 0;
for (%i = 0; %i < DemoScene.getSceneObjectCount(); %i++)
   if (DemoScene.getSceneObject(%i).getClassName() $= "vsxShape3D")
      $Demo::trophy = DemoScene.getSceneObject(%i);
check("the trophy is back", isObject($Demo::trophy), 1);
check("the trophy's group", $Demo::trophy.getGraphGroup(), $Demo::trophyGroup);
check("its shape, place and size", $Demo::trophy.shape SPC $Demo::trophy.getPosition() SPC $Demo::trophy.getSize(),
      "art/trophy.dts 34.000000 22.000000 7.000000 7.640000");
check("still tipped", trophyTilt($Demo::trophy), "-1 0 0 15");
check("a loaded trophy plays its first sequence; none by name", $Demo::trophy.animation, "");

// A goal: the cheer takes 1.2 seconds (38 ticks), its trigger near the end brings the spin back.
demoCheer();
check("a goal starts the cheer", $Demo::trophy.animation, "cheer");

$tick = 0;
function DemoScene::onUpdateSceneTick(%this)
{
   $tick++;
   if ($tick == 30)
      check("still cheering a second later", $Demo::trophy.animation, "cheer");
   else if ($tick == 45)
   {
      check("spinning again after the cheer", $Demo::trophy.animation, "spin");
      finishChecks();
   }
}
