// The repeatable run, as the example game has it (games/demo/scripts/run.cs). With -record every event the engine
// dispatches (keys, mouse, the clock's time steps) goes into a journal file; with -play the journal's events come
// back in the same order and with the same times and live input is ignored, so the game runs exactly as it was
// recorded. -ticks ends the game after a number of scene ticks, and -shot writes the last frame to a picture
// first. tools/record-journal.sh records the session the tests play back.

$Run::record = "";
$Run::play = "";
$Run::ticks = 0;
$Run::shot = "";
$Run::tick = 0;
for (%i = 1; %i + 1 < $Game::argc; %i++)
{
   %arg = $Game::argv[%i];
   if (%arg $= "-record")
      $Run::record = $Game::argv[%i++];
   else if (%arg $= "-play")
      $Run::play = $Game::argv[%i++];
   else if (%arg $= "-ticks")
      $Run::ticks = $Game::argv[%i++];
   else if (%arg $= "-shot")
      $Run::shot = $Game::argv[%i++];
}

// The journal starts before anything else happens, so that a played-back game sees the very same events.
if ($Run::play !$= "")
{
   if (!isFile($Run::play))
   {
      error("First game: no journal " @ $Run::play @ " to play.");
      quit();
   }
   else
   {
      echo("First game: playing the journal " @ $Run::play);
      playJournal($Run::play);
   }
}
else if ($Run::record !$= "")
{
   echo("First game: recording a journal into " @ $Run::record);
   saveJournal($Run::record);
}

// The game's own tick callback runs first, then the count.
package RepeatableRun
{
   function GameScene::onUpdateSceneTick(%this)
   {
      Parent::onUpdateSceneTick(%this);
      $Run::tick++;
      if ($Run::ticks > 0 && $Run::tick == $Run::ticks)
         finishRun();
   }
};

// Called at the end of main.cs, once the scene's own callback is defined.
function startRepeatableRun()
{
   if ($Run::ticks > 0)
      activatePackage(RepeatableRun);
}

function finishRun()
{
   echo("First game: finished after " @ $Run::tick @ " ticks; score " @ $score @ ", best " @ $best);
   if ($Run::shot !$= "")
   {
      screenShot($Run::shot, "PNG");
      if (isFile($Run::shot))
         echo("First game: the last frame is in " @ $Run::shot);
      else
         echo("First game: the last frame could not be written to " @ $Run::shot);
   }
   quit();
}
