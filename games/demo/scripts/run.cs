// The repeatable run. With -record every event the engine dispatches (keys, mouse, the clock's time steps) goes
// into a journal file; with -play the journal's events come back in the same order and with the same times, and
// live input is ignored, so the game runs exactly as it was recorded. -ticks ends the game after a number of scene
// ticks, and -shot writes the last frame to a picture first: a recorded journal played with both always ends on
// the same picture. The ticks count only while a round is played, not while the start screen shows.

function demoStartJournal()
{
   if ($Demo::play !$= "")
   {
      if (!isFile($Demo::play))
      {
         error("Demo: no journal " @ $Demo::play @ " to play.");
         quit();
         return;
      }
      echo("Demo: playing the journal " @ $Demo::play);
      playJournal($Demo::play);
   }
   else if ($Demo::record !$= "")
   {
      echo("Demo: recording a journal into " @ $Demo::record);
      saveJournal($Demo::record);
   }
}

// A round is a minute of scene ticks.
$Demo::roundTicks = 1875;

// Called by the garden's scene on every tick of a round.
function demoCountTick()
{
   if (!$Demo::playing)
      return;
   $Demo::tick++;
   $Demo::roundTick++;
   if ($Demo::ticks > 0 && $Demo::tick == $Demo::ticks)
      demoFinish();
   else if ($Demo::roundTick == $Demo::roundTicks)
      demoRoundOver();
}

// The end of a run with -ticks: the round's score enters the high scores under the player's name, as at the end of
// a round, but nobody is asked.
function demoFinish()
{
   echo("Demo: finished after " @ $Demo::tick @ " ticks; score " @ $Demo::score @ ", bumps " @ $Demo::bumps);
   demoAddScore($Demo::score, $pref::Demo::playerName);
   if ($Demo::shot !$= "")
   {
      screenShot($Demo::shot, "PNG");
      if (isFile($Demo::shot))
         echo("Demo: the last frame is in " @ $Demo::shot);
      else
         echo("Demo: the last frame could not be written to " @ $Demo::shot);
   }
   quit();
}
