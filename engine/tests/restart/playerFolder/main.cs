// Files a game saves are read back after a restart. The test runs this twice (tools/run-restart-test.sh), with the
// player's folder outside the game's: the first run saves a FileObject file and exports preferences for each way of
// naming the player's folder (the default names, only the two variables, setCompanyAndProduct), the second run,
// a new process, reads them back under the same names. The game ships saves/level.txt and prefs.cs itself: what
// the player saved goes before them.
exec("harness/check.cs");
$run = $Game::argv[$Game::argc - 1];
echo("restart test: the " @ $run @ " run");

// How each case names the player's folder; setCompanyAndProduct goes last, as it adds its folder for good.
$cases = 0;
$caseName[$cases] = "defaults";
$caseCompany[$cases] = "";
$caseProduct[$cases] = "";
$caseCall[$cases] = false;
$cases++;
$caseName[$cases] = "variables";
$caseCompany[$cases] = "Restart Test Co";
$caseProduct[$cases] = "Named By Variables";
$caseCall[$cases] = false;
$cases++;
$caseName[$cases] = "setCompanyAndProduct";
$caseCompany[$cases] = "Restart Test Co";
$caseProduct[$cases] = "Named By Call";
$caseCall[$cases] = true;
$cases++;

function nameFolder(%i)
{
   if ($caseCall[%i])
      setCompanyAndProduct($caseCompany[%i], $caseProduct[%i]);
   else
   {
      $Game::CompanyName = $caseCompany[%i];
      $Game::ProductName = $caseProduct[%i];
   }
}

function writeLines(%name, %text)
{
   %f = new FileObject();
   %ok = %f.openForWrite(%name);
   if (%ok)
   {
      %f.writeLine(%text);
      %f.close();
   }
   %f.delete();
   return %ok;
}

function readFirstLine(%name)
{
   %f = new FileObject();
   %line = %f.openForRead(%name) ? %f.readLine() : "(not read)";
   %f.delete();
   return %line;
}

for (%i = 0; %i < $cases; %i++)
{
   %case = $caseName[%i];
   nameFolder(%i);
   %best = "best of " @ %case;
   if ($run $= "first")
   {
      check(%case @ ": nothing saved yet", isFile("saves/best.txt"), "0");
      check(%case @ ": the game's own level file", readFirstLine("saves/level.txt"), "shipped");
      check(%case @ ": the best score is written", writeLines("saves/best.txt", %best), "1");
      check(%case @ ": the level is written", writeLines("saves/level.txt", "saved by " @ %case), "1");
      $pref::Restart::value = "exported by " @ %case;
      export("$pref::Restart::*", "prefs.cs");
   }
   else
   {
      check(%case @ ": isFile", isFile("saves/best.txt"), "1");
      check(%case @ ": fileSize", fileSize("saves/best.txt"), strlen(%best) + 2);
      check(%case @ ": openForRead", readFirstLine("saves/best.txt"), %best);
      check(%case @ ": the saved level goes before the shipped one", readFirstLine("saves/level.txt"),
            "saved by " @ %case);
      check(%case @ ": findFirstFile", findFirstFile("saves/best.*"), "saves/best.txt");
      $pref::Restart::value = "";
      check(%case @ ": exec of the exported preferences", exec("prefs.cs"), "1");
      check(%case @ ": the exported value", $pref::Restart::value, "exported by " @ %case);
   }
}

finishChecks();
