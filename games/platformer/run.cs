// A scripted run for the tests: with -ticks N the hero runs right and jumps, the keys' functions being called at
// fixed scene ticks, and the game ends after N ticks saying where the hero and the camera are. Each clock step is one
// 32 ms tick ($timeAdvance), so the run repeats exactly. -shot file writes the last frame to a picture. Without
// -ticks nothing here happens.

$Run::ticks = 0;
$Run::shot = "";
for (%i = 1; %i + 1 < $Game::argc; %i++)
{
   if ($Game::argv[%i] $= "-ticks")
      $Run::ticks = $Game::argv[%i++];
   else if ($Game::argv[%i] $= "-shot")
      $Run::shot = $Game::argv[%i++];
}

// The keys at given ticks: the hero lands, runs right, jumps over the pit, up onto two platforms, and stops; then
// the level starts over. A key's function runs after the tick, as it does for a key that is pressed.
$Run::press[15] = "goRight 1";
$Run::press[54] = "jump 1";
$Run::press[55] = "jump 0";
$Run::press[85] = "jump 1";
$Run::press[86] = "jump 0";
$Run::press[127] = "jump 1";
$Run::press[128] = "jump 0";
$Run::press[159] = "goRight 0";
$Run::press[170] = "startOver 1";

package ScriptedRun
{
   function Level::onUpdateSceneTick(%this)
   {
      $Run::tick++;
      %press = $Run::press[$Run::tick];
      if (%press !$= "")
         schedule(0, 0, getWord(%press, 0), getWord(%press, 1));
      Parent::onUpdateSceneTick(%this);
      if ($Run::tick == $Run::ticks)
         finishRun();
   }
};

function finishRun()
{
   echo("Platformer: after " @ $Run::tick @ " ticks the hero is at " @ $hero.getPosition() @ ", on the ground: " @
        heroOnGround() @ "; the camera looks at " @ GameView.getCurrentCameraPosition());
   if ($Run::shot !$= "")
      screenShot($Run::shot, "PNG");
   quit();
}

if ($Run::ticks > 0)
{
   $timeAdvance = 32;
   $Run::tick = 0;
   activatePackage(ScriptedRun);
}
