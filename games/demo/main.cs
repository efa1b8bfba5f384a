// Vorant demo: what the engine does from a script today. It builds a few objects that share settings through
// datablocks, runs a small simulation on scheduled events in simulated time (a package changes the rules for one
// night), and then leaves the console open: type script lines at the prompt
// (for example  Zoo.listObjects();  or  echo(Leo.describe());  ) and  quit();  to leave.
// Start it with  -auto  to run the show and leave by itself.

echo("Vorant demo starting; version " @ getVersionString());

// ---- datablocks: shared settings, one inheriting from another ---------------------------------------------------

datablock SimDataBlock(AnimalData)   { appetite = 1; napEnergy = 6; };
datablock SimDataBlock(BigCatData : AnimalData) { appetite = 3; napEnergy = 10; };
datablock SimDataBlock(BirdData : AnimalData)   { appetite = 2; };

// ---- objects with script classes ------------------------------------------------------------------------------

function Animal::describe(%this)
{
   return %this.getName() @ " the " @ %this.kind @ " says " @ %this.sound @ " (energy " @ %this.energy @ ")";
}

function Animal::step(%this)
{
   %this.energy -= %this.data.appetite;
   if (%this.energy <= 0)
   {
      echo("  " @ %this.getName() @ " is tired and takes a nap");
      %this.energy = %this.data.napEnergy;
   }
}

function Lion::describe(%this)
{
   return Parent::describe(%this) @ ", king of the demo";
}

new SimGroup(Zoo)
{
   new ScriptObject(Leo)    { superClass = "Animal"; class = "Lion"; data = BigCatData; kind = "lion";   sound = "roar";  energy = 10; };
   new ScriptObject(Parrot) { superClass = "Animal"; data = BirdData;   kind = "parrot"; sound = "hello"; energy = 6; };
   new ScriptObject(Turtle) { superClass = "Animal"; data = AnimalData; kind = "turtle"; sound = "...";   energy = 4; };
};

echo("The zoo holds " @ Zoo.getCount() @ " animals:");
for (%i = 0; %i < Zoo.getCount(); %i++)
   echo("  " @ Zoo.getObject(%i).describe());

// ---- a package: while it is active, animals sleep through their step -----------------------------------------

package Night
{
   function Animal::step(%this)
   {
      %this.energy += 1;
   }
};

// ---- scheduled events in simulated time -----------------------------------------------------------------------

$Demo::tick = 0;
$Demo::ticks = 5;

function demoTick()
{
   $Demo::tick++;
   echo("Tick " @ $Demo::tick @ " at " @ getSimTime() @ " ms of simulated time");
   if ($Demo::tick == 3)
   {
      echo("  night falls: everybody sleeps");
      activatePackage(Night);
   }
   for (%i = 0; %i < Zoo.getCount(); %i++)
      Zoo.getObject(%i).step();
   deactivatePackage(Night);
   if ($Demo::tick < $Demo::ticks)
      schedule(500, 0, demoTick);
   else
      demoDone();
}

function demoDone()
{
   echo("After " @ $Demo::ticks @ " ticks:");
   for (%i = 0; %i < Zoo.getCount(); %i++)
      echo("  " @ Zoo.getObject(%i).describe());
   if ($Demo::auto)
   {
      echo("Demo finished.");
      quit();
   }
   else
      echo("The console is yours: type script lines, quit(); to leave.");
}

function onExit()
{
   echo("Goodbye from the demo.");
}

$Demo::auto = false;
for (%i = 1; %i < $Game::argc; %i++)
   if ($Game::argv[%i] $= "-auto")
      $Demo::auto = true;

// ---- sound: a looping tune streamed from its file and a blip, silent when there is no sound device ----------

datablock AudioDescription(DemoTuneDescription) { volume = 0.6; isStreaming = true; isLooping = true; type = 2; };
datablock AudioDescription(DemoBlipDescription) { volume = 0.8; type = 1; };
datablock AudioProfile(DemoTune) { filename = "sounds/tune.ogg"; description = DemoTuneDescription; };
datablock AudioProfile(DemoBlip) { filename = "sounds/blip.wav"; description = DemoBlipDescription; preload = true; };

if (OpenALInitDriver())
{
   $Demo::tune = alxPlay(DemoTune);
   alxPlay(DemoBlip);
   echo("Sound: playing " @ DemoTune.filename @ " (" @ alxGetStreamDuration($Demo::tune) @ " s, looping) and " @
        DemoBlip.filename @ " (" @ alxGetWaveLen(DemoBlip.filename) @ " ms)");
}
else
   echo("Sound: no OpenAL device; the demo stays silent.");

schedule(500, 0, demoTick);
