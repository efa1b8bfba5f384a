// A journal on a full disk (see ../writers/main.cs for the three runs). A journal is written under its own name as it
// is recorded, not replaced whole at the end, so the runner checks it as a file written in place ("inPlace:"): on
// the full disk it holds the start of the recording, cut at a whole write, and the next run records it anew.
// The recording here is a fixed number of journal values, written before the first pass of the main loop, so its
// size does not depend on how fast the machine runs the passes.
exec("harness/check.cs");
$phase = $Game::argv[$Game::argc - 1];
// Four bytes each: 32 bytes in "seed", 4000 in the other runs, well past the 2 KB of the full disk.
$seeds = $phase $= "seed" ? 8 : 1000;

function passes(%left)
{
   if (%left > 0)
   {
      schedule(1, 0, passes, %left - 1);
      return;
   }
   // The passes record their time steps behind the seeds, except on the full disk, where the recording has stopped.
   %size = fileSize("run.jrn");
   if ($phase $= "full")
      check("full: nothing more is recorded after the failed write", %size, $recorded);
   else
      check($phase @ ": the passes are recorded behind the seeds", %size > $recorded, 1);

   JournalErrors.detach();
   // One error where the recording stops, not one for every write after it.
   check($phase @ ": console errors", nonEmptyLines("errors.log"), $phase $= "full" ? 1 : 0);
   JournalErrors.delete();
   finishChecks();
}

new ConsoleLogger(JournalErrors, "errors.log");
JournalErrors.level = "error";
echo("outputs:" TAB "run.jrn");
echo("inPlace:" TAB "run.jrn");
saveJournal("run.jrn");
for (%i = 1; %i <= $seeds; %i++)
   setRandomSeed(%i);
$recorded = fileSize("run.jrn");
if ($phase $= "full")
   check("full: the journal holds whole values up to the failed write",
         $recorded > 0 && $recorded < $seeds * 4 && $recorded % 4 == 0, 1);
else
   check($phase @ ": every seed reaches the journal as it is set", $recorded, $seeds * 4);
passes(3);
