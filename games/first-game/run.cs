// The repeatable run, as the example game has it (games/demo/scripts/run.cs). With -record every event the engine
// dispatches (keys, mouse, the clock's time steps) goes into a journal file; with -play the journal's events come
// back in the same order and with the same times and live input is ignored, so the game runs exactly as it was
// recorded. -ticks ends the game after a number of scene ticks, and -shot writes the last frame to a picture
// first; a session with -ticks starts in play, without the start menu. -shotAt <ms> <file> writes the frame shown
// that many milliseconds of game time after the start (repeatable), and -quitAt <ms> ends the game then.
// tools/record-journal.sh records the session of play the tests play back, tools/record-menu-journal.sh the
// session in the menus.

$Run::record = "";
$Run::play = "";
$Run::ticks = 0;
$Run::shot = "";
$Run::tick = 0;
$Run::shotCount = 0;
$Run::quitAt = 0;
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
   else if (%arg $= "-shotAt" && %i + 2 < $Game::argc)
   {
      $Run::shotTime[$Run::shotCount] = $Game::argv[%i++];
      $Run::shotFile[$Run::shotCount] = $Game::argv[%i++];
      $Run::shotCount++;
   }
   else if (%arg $= "-quitAt")
      $Run::quitAt = $Game::argv[%i++];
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
      // The journal's clock steps come from the file: played back, the loop need not wait between passes.
      schedule(0, 0, "runWithoutWaiting");
   }
}
else if ($Run::record !$= "")
{
   echo("First game: recording a journal into " @ $Run::record);
   saveJournal($Run::record);
}

function runWithoutWaiting()
{
   $Pref::timeManagerProcessInterval = 0;
}

// The game's own tick callback runs first, then the count. The recorded session of play starts in play, as the
// game stands before the start menu shows.
package RepeatableRun
{
   function showStartMenu()
   {
   }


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
   for (%i = 0; %i < $Run::shotCount; %i++)
      schedule($Run::shotTime[%i], 0, takeShot, $Run::shotFile[%i]);
   if ($Run::quitAt > 0)
      schedule($Run::quitAt, 0, quit);
}

function takeShot(%file)
{
   screenShot(%file, "PNG");
   if (isFile(%file))
      echo("First game: the frame is in " @ %file);
   else
      echo("First game: the frame could not be written to " @ %file);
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
