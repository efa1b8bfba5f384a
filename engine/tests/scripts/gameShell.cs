// The game shell as scripts see it: the command line, the start-up variables, version information and the
// time step's settings.
exec("harness/check.cs");

// The runner starts the engine as: vorant -project <folder>
check("argc", $Game::argc, 3);
check("argv1 keeps -project", $Game::argv1, "-project");
check("argv2 is the folder", $Game::argv2 !$= "", 1);

check("version number", getVersionNumber(), 1430);
check("build string", getBuildString(), "Release");
check("debug build", isDebugBuild(), 0);
check("compile time has its 'at'", strstr(getCompileTimeString(), " at ") > 0, 1);
check("version string names the product", strstr(getVersionString(), "Vorant") >= 0, 1);

// Variables bound or set at start-up.
check("timeScale", $timeScale, 1);
check("timeAdvance", $timeAdvance, 0);
check("frameSkip", $frameSkip, 0);
check("backgroundSleepTime", $Pref::backgroundSleepTime, 25);
check("timeManagerProcessInterval", $Pref::timeManagerProcessInterval, 0);
check("MROk", $MROk, 1);
check("MRCancel", $MRCancel, 2);
check("MRRetry", $MRRetry, 3);
check("MRDontSave", $MRDontSave, 4);
check("texResidentPercentage", $Video::texResidentPercentage, -1);
check("textureCacheMisses", $Video::textureCacheMisses, -1);
check("numTexelsLoaded", $Video::numTexelsLoaded, 0);

// Bound variables write through to the engine and read back as the engine keeps them.
$timeAdvance = "20abc";
check("timeAdvance is an integer", $timeAdvance, 20);
$timeAdvance = 0;

setCompanyAndProduct("Acme", "Rocket");
check("company", $Game::CompanyName, "Acme");
check("product", $Game::ProductName, "Rocket");

function finish()
{
   check("simulated time reached the event", getSimTime() - $start >= 50, 1);
   // Sim::Time is published at the end of each time event: seen from the next one.
   schedule(1, 0, report);
}
function report()
{
   // Events due within one time event all run inside it; wait for one that starts after a published time.
   if ($Sim::Time <= 0 && $tries++ < 1000)
   {
      schedule(1, 0, report);
      return;
   }
   check("Sim::Time is published", $Sim::Time > 0, 1);
   finishChecks();
}
$start = getSimTime();
schedule(50, 0, finish);
