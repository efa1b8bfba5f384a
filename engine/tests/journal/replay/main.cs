// A run that depends on time and chance: tools/run-journal-test.sh runs it twice. The first run finds no journal
// and records one; the second plays that journal back and must print exactly what the first printed, although
// its own clock and its console input differ.
if (isFile("run.jrn"))
   playJournal("run.jrn", true);
else
   saveJournal("run.jrn");
echo("== journal run ==");

// A seed taken from the clock differs from run to run unless the journal hands the recorded one back.
setRandomSeed(getRealTime());
$startReal = getRealTime();

function step(%n)
{
   echo("step " @ %n @ ": simulated " @ getSimTime() @ " ms, virtual " @ $Sim::Time @ " s, random "
        @ getRandom(1000000) @ ", real clock runs " @ (getRealTime() >= $startReal));
   if (%n == 4)
      $timeScale = 2;
   if (%n < 8)
      schedule(10 + %n * 7, 0, step, %n + 1);
   else
      quit();
}

function typed(%text)
{
   echo("typed " @ %text @ " at " @ getSimTime() @ " ms, virtual " @ $Sim::Time @ " s");
}

function onExit()
{
   echo("done at " @ getSimTime() @ " ms");
}

schedule(5, 0, step, 1);
