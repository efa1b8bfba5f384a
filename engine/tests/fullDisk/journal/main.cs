// A journal on a full disk (see ../writers/main.cs for the three runs and what the runner checks): the journal of
// the rest of the run, a few passes of the main loop in "seed" and a few hundred in the other runs, takes its name
// when the run ends. On the full disk the recording stops with an error and the old journal stays byte for byte.
exec("harness/check.cs");
$Pref::timeManagerProcessInterval = 0;
$phase = $Game::argv[$Game::argc - 1];

function passes(%left)
{
   if (%left > 0)
   {
      schedule(1, 0, passes, %left - 1);
      return;
   }
   JournalErrors.detach();
   %errors = nonEmptyLines("errors.log");
   if ($phase $= "full")
      check("full: the recording stops with a console error", %errors > 0, 1);
   else
      check($phase @ ": no console error", %errors, 0);
   JournalErrors.delete();
   finishChecks();
}

new ConsoleLogger(JournalErrors, "errors.log");
JournalErrors.level = "error";
echo("outputs:" TAB "run.jrn");
saveJournal("run.jrn");
passes($phase $= "seed" ? 3 : 300);
