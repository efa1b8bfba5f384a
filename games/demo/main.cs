// Vorant demo: what the engine does from a script today. It builds a few objects that share settings through
// datablocks, runs a small simulation on scheduled events in simulated time (a package changes the rules for one
// night), and then leaves the console open: type script lines at the prompt
// (for example  Zoo.listObjects();  or  echo(Leo.describe());  ) and  quit();  to leave.
// Start it with  -auto  to run the show and leave by itself.
//
// When a display can be opened, the demo also opens its window: a picture in a frame, a title and a line that
// follows the show. With  -shot <file>  it writes the first frame to that file (inside the demo's folder).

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
   demoShow("Tick " @ $Demo::tick @ " of " @ $Demo::ticks @ ($Demo::tick == 3 ? ": night falls" : ""));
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
   demoShow("After " @ $Demo::ticks @ " ticks: " @ Leo.describe());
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
$Demo::shot = "";
for (%i = 1; %i < $Game::argc; %i++)
{
   if ($Game::argv[%i] $= "-auto")
      $Demo::auto = true;
   else if ($Game::argv[%i] $= "-shot" && %i + 1 < $Game::argc)
      $Demo::shot = $Game::argv[%i++];
}

// ---- the window: a picture in a frame over a dark background, a title and a line that follows the show ---------

exec("defaults.cs");

new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 16; fontColor = "220 220 220"; modal = true; };
new GuiControlProfile(DemoScreenProfile) { opaque = true; fillColor = "24 32 56"; };
new GuiControlProfile(DemoTitleProfile) { fontType = "Arial"; fontSize = 36; fontColor = "255 214 90"; justify = "center"; };
new GuiControlProfile(DemoLineProfile) { fontType = "Arial"; fontSize = 18; fontColor = "225 230 240"; justify = "center"; };
new GuiControlProfile(DemoFrameProfile) { bitmap = "art/frame"; };
new GuiCursor(DemoCursor) { bitmapName = "art/cursor"; hotSpot = "0 0"; };

// The display code calls this after a display device (re)starts.
function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
}

function demoShow(%text)
{
   if (isObject(DemoLine))
      DemoLine.setText(%text);
}

function demoShot()
{
   screenShot($Demo::shot, "PNG");
   if (isFile($Demo::shot))
      echo("First frame written to " @ $Demo::shot);
   else
      echo("The first frame could not be written to " @ $Demo::shot);
}

if (createCanvas("Vorant demo"))
{
   new GuiControl(DemoScreen) {
      profile = DemoScreenProfile; position = "0 0"; extent = "640 480";
      new GuiTextCtrl(DemoTitle) { profile = DemoTitleProfile; position = "20 24"; extent = "600 48"; text = "Vorant"; };
      new GuiBitmapBorderCtrl(DemoFrame) {
         profile = DemoFrameProfile; position = "184 96"; extent = "272 176";
         new GuiBitmapCtrl(DemoPicture) { position = "8 8"; extent = "256 160"; bitmap = "art/picture"; };
      };
      new GuiTextCtrl(DemoLine) { profile = DemoLineProfile; position = "20 310"; extent = "600 30"; text = "The zoo wakes up"; };
      new GuiTextCtrl(DemoHint) {
         profile = DemoLineProfile; position = "20 400"; extent = "600 30";
         text = "Type script lines in the console; quit(); leaves.";
      };
   };
   Canvas.setContent(DemoScreen);
   Canvas.setCursor(DemoCursor);
   if ($Demo::shot !$= "")
      schedule(50, 0, demoShot);
}
else
   echo("No window could be opened; the demo runs in the console only.");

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

// ---- the first scene, in a scene window ------------------------------------------------------------------------

exec("scene.cs");
