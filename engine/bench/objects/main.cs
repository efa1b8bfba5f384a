// The object-system scaling benchmark, engine side: one case at one size per run (run-objects-bench.sh passes
// $Bench::case and $Bench::n and runs each case at three sizes, n, 2n and 4n). The case does its set-up untimed,
// times its work with the real-time clock and prints "ms <time>" (and for the cases with two steps a second
// line "ms2 <time>"); "case done" ends the run. The time of the quit case is measured outside: the script prints
// "quitting at <ms since start>" and quits, and the runner takes the time the process took after that.
$Pref::timeManagerProcessInterval = 0;

function benchNop() {}

// ---- scheduled events ----------------------------------------------------------------------------------------
// n schedules all due at one time (a game that starts a timer on every object at once), then cancelled in the
// reverse order of their making. (Event ids are handed out one after another: the script keeps the first and
// counts, rather than keep n variables, whose names would cost their own look-ups.)
function case_schedules(%n)
{
   %t = getRealTime();
   %first = schedule(60000, 0, benchNop);
   for (%i = 1; %i < %n; %i++)
      schedule(60000, 0, benchNop);
   echo("ms " @ (getRealTime() - %t));
   %t = getRealTime();
   for (%i = %n - 1; %i >= 0; %i--)
      cancel(%first + %i);
   echo("ms2 " @ (getRealTime() - %t));
}

// ---- sets and groups -----------------------------------------------------------------------------------------
// n objects added to one set, one add call each.
function case_setAdd(%n)
{
   %g = new SimGroup();
   for (%i = 0; %i < %n; %i++)
      %g.add(new ScriptObject());
   %set = new SimSet();
   %t = getRealTime();
   for (%i = 0; %i < %n; %i++)
      %set.add(%g.getObject(%i));
   echo("ms " @ (getRealTime() - %t));
}

// n objects deleted one at a time, in the order they were made (ms) and, another n, the reverse (ms2). The root
// group holds them in that order after the standard sets and groups: the script takes each from there rather
// than keep n variables (whose names would cost their own look-ups) or count ids (a number past a million reads
// back in an exponent form).
function case_deletes(%n)
{
   %base = RootGroup.getCount();
   for (%i = 0; %i < %n; %i++)
      new ScriptObject();
   %t = getRealTime();
   for (%i = 0; %i < %n; %i++)
      RootGroup.getObject(%base).delete();
   echo("ms " @ (getRealTime() - %t));
   for (%i = 0; %i < %n; %i++)
      new ScriptObject();
   %t = getRealTime();
   for (%i = %n - 1; %i >= 0; %i--)
      RootGroup.getObject(%base + %i).delete();
   echo("ms2 " @ (getRealTime() - %t));
}

// A group of n objects deleted at once (ms); the same with every object in a set as well (ms2).
function case_groupDelete(%n)
{
   %g = new SimGroup();
   for (%i = 0; %i < %n; %i++)
      %g.add(new ScriptObject());
   %t = getRealTime();
   %g.delete();
   echo("ms " @ (getRealTime() - %t));
   %g = new SimGroup();
   %set = new SimSet();
   for (%i = 0; %i < %n; %i++)
   {
      %o = new ScriptObject();
      %g.add(%o);
      %set.add(%o);
   }
   %t = getRealTime();
   %g.delete();
   echo("ms2 " @ (getRealTime() - %t));
}

// n objects left for the engine to delete when it quits.
function case_quit(%n)
{
   for (%i = 0; %i < %n; %i++)
      new ScriptObject();
   echo("quitting at " @ getRealTime());
}

// A chain of n nested objects of a class: made (ms), then deleted from the top (ms2).
function chainOf(%class, %n)
{
   %t = getRealTime();
   %top = new (%class)();
   %p = %top;
   for (%i = 0; %i < %n; %i++)
   {
      %c = new (%class)();
      %p.add(%c);
      %p = %c;
   }
   echo("ms " @ (getRealTime() - %t));
   %t = getRealTime();
   %top.delete();
   echo("ms2 " @ (getRealTime() - %t));
}

// A chain of nested groups.
function case_groupChain(%n)
{
   chainOf("SimGroup", %n);
}

// The same with GUI controls.
function case_guiChain(%n)
{
   chainOf("GuiControl", %n);
}

// n named objects made (ms) and deleted in the order they were made (ms2).
function case_named(%n)
{
   %base = RootGroup.getCount();
   %t = getRealTime();
   for (%i = 0; %i < %n; %i++)
      new ScriptObject("BenchNamed" @ %i);
   echo("ms " @ (getRealTime() - %t));
   %t = getRealTime();
   for (%i = 0; %i < %n; %i++)
      RootGroup.getObject(%base).delete();
   echo("ms2 " @ (getRealTime() - %t));
}

// ---- scenes, message vectors, image maps ---------------------------------------------------------------------
// A scene of n sprites cleared with clearScene.
function case_clearScene(%n)
{
   %scene = new vsxSceneGraph();
   for (%i = 0; %i < %n; %i++)
      new vsxStaticSprite() { scenegraph = %scene; };
   %t = getRealTime();
   %scene.clearScene();
   echo("ms " @ (getRealTime() - %t));
   %scene.delete();
}

// 1 000 lines taken from the front of a message vector of n lines.
function case_popFront(%n)
{
   %v = new MessageVector();
   for (%i = 0; %i < %n; %i++)
      %v.pushBackLine("line " @ %i, %i);
   %t = getRealTime();
   for (%i = 0; %i < 1000; %i++)
      %v.popFrontLine();
   echo("ms " @ (getRealTime() - %t));
   %v.delete();
}

// An image map of n frames: a picture of n pixels cut into 1 x 1 cells (the runner makes the picture).
function case_cells(%n)
{
   %t = getRealTime();
   new vsxImageMapDatablock(BenchCells) { imageName = "cells" @ %n @ ".png"; imageMode = CELL; cellWidth = 1; cellHeight = 1; };
   echo("ms " @ (getRealTime() - %t));
   echo("frames " @ BenchCells.getFrameCount());
}

function resetCanvas() {}
if ($Bench::case $= "cells")
   createCanvas("cells");
call("case_" @ $Bench::case, $Bench::n);
echo("case done");
quit();
