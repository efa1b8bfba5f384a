// The interface sweep: every native function, every class, every method and every field the engine registers is
// called or set with a table of hostile arguments, and each call must come back (no crash, no sanitizer report)
// within its limit. tools/run-sweep-test.sh lays out the run: interface.cs (the engine's own list of names,
// written by vorant_reference --interface), then main.cs, which sets
//    $sweepShard, $sweepShards   the slice of the list this run takes (unit i where i % shards == shard)
//    $sweepLong                  0 in CI; 1 adds arguments, argument positions and field values
//    $sweepRounds                how many times the slice is swept (1 in CI)
//    $sweepCanvas                whether a canvas is opened first (GUI methods then run against a real window)
//    $sweepTimeScale             the factor of every per-call limit (60 for a build with the sanitizers)
// and execs this file. Every call is printed as "sweep: <name>(<arguments>)" before it starts, so a crash or a
// hang names its call in the last lines of the output.
exec("harness/check.cs");

// ---- what the sweep leaves out --------------------------------------------------------------------------------
// Calls that end the process, wait on someone by design, start programs or reach past this machine.
$sweepSkip["quit"] = "ends the process";
$sweepSkip["quitWithErrorMessage"] = "ends the process";
$sweepSkip["gotoWebPage"] = "starts the desktop's web browser";
$sweepSkip["shellExecute"] = "starts a program";
$sweepSkip["FileDialog::Execute"] = "starts the desktop's file chooser and waits for the player";
$sweepSkip["vsxAssertISV"] = "ends the process when its condition is false (a fatal script assertion)";
$sweepSkip["dbgSetParameters"] = "waits for a debugger to connect when its third argument is true";
$sweepSkip["unitTest_runTests"] = "runs the engine's self-tests for minutes (script.builtInTests runs them)";
$sweepSkip["queryLanServers"] = "broadcasts on the local network";
$sweepSkip["queryMasterServer"] = "contacts the master servers";
$sweepSkip["querySingleServer"] = "sends to the address it is given";
$sweepSkip["startHeartbeat"] = "contacts the master servers";
$sweepSkip["TCPObject::connect"] = "resolves and connects to the address it is given";
$sweepSkip["HTTPObject::get"] = "resolves and connects to the address it is given";
$sweepSkip["HTTPObject::post"] = "resolves and connects to the address it is given";
$sweepSkip["NetConnection::connect"] = "sends to the address it is given";

// Faults found by the sweep that are being mended on another branch, left out until the mend is on main:
// $sweepPending["<function>", "<class>::<method>", "<class>::<method> on <class or *>" or "<class>.<field>"]
//    = "<its reproducer>";

// Values left out for one call: those that would undo the sweep itself.
$sweepSkipValue["deleteVariables", "*"] = "deletes the sweep's own variables";

// Calls that change how the rest of the run behaves: what puts it back after each call.
$sweepAfter["trace"] = "trace(false);";
$sweepAfter["setLogMode"] = "setLogMode(0);";
$sweepAfter["setEchoFileLoads"] = "setEchoFileLoads(false);";
$sweepAfter["profilerEnable"] = "profilerEnable(false);";
$sweepAfter["setCompanyAndProduct"] = "setCompanyAndProduct($sweepCompany, $sweepProduct);";
$sweepAfter["setModPaths"] = "setModPaths($sweepModPaths);";

// Each call must come back within a second, a limit that names a call that hangs (or one that is stuck in work
// growing out of all measure with its argument) and does not judge speed: a call over it is made once more, and
// fails when that one is over too, since a busy machine can hold up any one call. Calls that reopen the window
// rebuild its GL context and every texture in it, which takes longer on a software renderer. The limits are real
// time, as a hang waits rather than computes, and $sweepTimeScale times as long in a build with the sanitizers,
// which runs many times slower: on a machine loaded several times over its calls stay well inside them.
if ($sweepTimeScale $= "")
   $sweepTimeScale = 1;
$sweepLimit = 1000 * $sweepTimeScale;
$sweepLimitOf["toggleFullScreen"] = 5000 * $sweepTimeScale;
$sweepLimitOf["setScreenMode"] = 5000 * $sweepTimeScale;
$sweepLimitOf["setRes"] = 5000 * $sweepTimeScale;
$sweepLimitOf["setDisplayDevice"] = 5000 * $sweepTimeScale;
$sweepLimitOf["switchBitDepth"] = 5000 * $sweepTimeScale;
$sweepLimitOf["nextResolution"] = 5000 * $sweepTimeScale;
$sweepLimitOf["prevResolution"] = 5000 * $sweepTimeScale;
$sweepLimitOf["createCanvas"] = 5000 * $sweepTimeScale;

// Listening sockets (setNetPort, TCPObject::listen, the remote console and debugger) take the loopback address.
$Pref::Net::BindAddress = "127.0.0.1";
$sweepCompany = $Game::CompanyName;
$sweepProduct = $Game::ProductName;
$sweepModPaths = getModPaths();

// ---- the engine's list ----------------------------------------------------------------------------------------
$sweepFunctionCount = 0;
$sweepClassCount = 0;
$sweepMethodCount = 0;
$sweepFieldCount = 0;

function sweepFunction(%name, %least, %most)
{
   %i = $sweepFunctionCount;
   $sweepFunctionCount++;
   $sweepFunction[%i] = %name;
   $sweepFunctionLeast[%i] = %least;
   $sweepFunctionMost[%i] = %most;
}

function sweepClass(%name, %parent, %isClass)
{
   %i = $sweepClassCount;
   $sweepClassCount++;
   $sweepClass[%i] = %name;
   $sweepClassParent[%i] = %parent;
   $sweepClassIsClass[%i] = %isClass;
   $sweepClassIndex[%name] = %i;
   $sweepClassMethods[%i] = 0;
   $sweepClassFields[%i] = 0;
}

function sweepMethod(%class, %name, %least, %most)
{
   %c = $sweepClassIndex[%class];
   %i = $sweepClassMethods[%c];
   $sweepClassMethods[%c]++;
   $sweepMethod[%c, %i] = %name;
   $sweepMethodLeast[%c, %i] = %least;
   $sweepMethodMost[%c, %i] = %most;
   $sweepMethodCount++;
}

function sweepField(%class, %name, %type, %elements)
{
   %c = $sweepClassIndex[%class];
   %i = $sweepClassFields[%c];
   $sweepClassFields[%c]++;
   $sweepField[%c, %i] = %name;
   $sweepFieldType[%c, %i] = %type;
   $sweepFieldElements[%c, %i] = %elements;
   $sweepFieldCount++;
}

exec("interface.cs");

// The list is the running engine's: every class it knows is in it.
%known = enumerateConsoleClasses();
%missing = "";
for (%i = 0; %i < getFieldCount(%known); %i++)
   if ($sweepClassIndex[getField(%known, %i)] $= "")
      %missing = %missing SPC getField(%known, %i);
check("every class of the engine is in the list", trim(%missing), "");
check("the list holds functions", $sweepFunctionCount > 100, 1);

// ---- the argument table -----------------------------------------------------------------------------------------
%long = "x";
while (strlen(%long) < 100000)
   %long = %long @ %long;
$sweepLongText = getSubStr(%long, 0, 100000);

// A deleted object's id, and live objects that are not of the class a method belongs to.
function sweepMakeStandIns()
{
   if (!isObject($sweepOtherScript))
      $sweepOtherScript = new ScriptObject();
   if (!isObject($sweepOtherGui))
      $sweepOtherGui = new GuiControl();
   if ($sweepLong && !isObject($sweepOtherSet))
      $sweepOtherSet = new SimSet();
   %gone = new ScriptObject();
   $sweepDeleted = %gone.getId();
   %gone.delete();
}
sweepMakeStandIns();

$sweepValueCount = 0;
function sweepValue(%value, %label)
{
   $sweepValue[$sweepValueCount] = %value;
   $sweepValueLabel[$sweepValueCount] = %label $= "" ? "\"" @ %value @ "\"" : %label;
   $sweepValueCount++;
}
// Values that stand for objects are filled in at each call (see sweepArgument).
sweepValue("", "\"\"");
sweepValue($sweepLongText, "<100000 x>");
// 100,000 characters of numbers, for list fields and list arguments
sweepValue(strreplace(getSubStr($sweepLongText, 0, 50000), "x", "1 "), "<50000 numbers>");
sweepValue("-1");
sweepValue("-2147483649");
sweepValue("1e308");
sweepValue("nan");
sweepValue("inf");
sweepValue("../x");
sweepValue("/abs");
sweepValue("<deleted>", "<deleted object>");
sweepValue("<other>", "<object of another class>");
if ($sweepLong)
{
   sweepValue("0");
   sweepValue("1");
   sweepValue("-inf");
   sweepValue("2147483648");
   sweepValue("4294967296");
   sweepValue("-1e308");
   sweepValue("1e-320");
   sweepValue("0x7fffffff");
   sweepValue("-1 -1 -1 -1 -1 -1 -1 -1");
   sweepValue("1e308 1e308 1e308 1e308");
   sweepValue("nan nan nan nan");
   sweepValue("\t\n\r", "<blanks>");
   sweepValue("%", "\"%\"");
   sweepValue("~/x");
   sweepValue("a/../../x");
   sweepValue("x:\\y");
   sweepValue("*");
   sweepValue("<set>", "<a set>");
   sweepValue("<self>", "<the object itself>");
}

// The value of table entry %v, for a call on %self (0 for a function) of class %class.
function sweepArgument(%v, %self, %class)
{
   %value = $sweepValue[%v];
   if (%value $= "<deleted>")
      return $sweepDeleted;
   if (%value $= "<other>")
      return %class $= "ScriptObject" ? $sweepOtherGui : $sweepOtherScript;
   if (%value $= "<set>")
      return $sweepOtherSet;
   if (%value $= "<self>")
      return %self;
   return %value;
}

// Calls with 0 to 25 arguments through $sweepArg0 .. $sweepArg24.
for (%n = 0; %n <= 25; %n++)
{
   %list = "";
   for (%i = 0; %i < %n; %i++)
      %list = %list @ ", $sweepArg" @ %i;
   eval("function sweepCallFunction" @ %n @ "(%name) { return call(%name" @ %list @ "); }");
   eval("function sweepCallMethod" @ %n @ "(%object, %name) { return %object.call(%name" @ %list @ "); }");
}

$sweepCalls = 0;
$sweepSlowest = 0;
$sweepSlowestCall = "";

// One timed call of %name (a function when %object is "", else a method of %object) with $sweepArg0.. set;
// %label names the arguments.
function sweepInvoke(%object, %name, %count, %label, %key)
{
   %what = %key @ "(" @ %label @ ")";
   %limit = $sweepLimitOf[%name] $= "" ? $sweepLimit : $sweepLimitOf[%name];
   for (%try = 0; %try < 2; %try++)
   {
      echo("sweep: " @ %what);
      %start = getRealTime();
      if (%object $= "")
         call("sweepCallFunction" @ %count, %name);
      else
         call("sweepCallMethod" @ %count, %object, %name);
      %took = getRealTime() - %start;
      $sweepCalls++;
      if ($sweepAfter[%name] !$= "")
         eval($sweepAfter[%name]);
      if (%took <= %limit || %object !$= "" && !isObject(%object))
         break;
      echo("sweep: " @ %what @ " took " @ %took @ " ms; once more");
   }
   if (%took > $sweepSlowest)
   {
      $sweepSlowest = %took;
      $sweepSlowestCall = %what;
   }
   check("call of " @ %what @ " within " @ %limit @ " ms (" @ %took @ " ms)", %took <= %limit, 1);
}

// Fills the first %count arguments with table entry %v (all of them) and calls.
function sweepWith(%object, %class, %name, %key, %count, %v)
{
   if ($sweepSkipValue[%name, $sweepValue[%v]] !$= "")
      return;
   for (%i = 0; %i < %count; %i++)
      $sweepArg[%i] = sweepArgument(%v, %object, %class);
   %label = %count == 0 ? "" : $sweepValueLabel[%v] @ (%count > 1 ? " x" @ %count : "");
   sweepInvoke(%object, %name, %count, %label, %key);
}

// The argument table against one function or method of %least to %most arguments (%most -1: any number).
// %object is "" for a function; for a method it is made again by %remake when a call deleted it.
function sweepCallTable(%object, %class, %name, %least, %most, %remake, %on)
{
   %key = %object $= "" ? %name : %class @ "::" @ %name;
   if ($sweepSkip[%key] !$= "" || $sweepSkip[%name] !$= "" && %object $= "")
   {
      if (%on $= "")
         echo("sweep: skipped " @ %key @ ": " @ ($sweepSkip[%key] !$= "" ? $sweepSkip[%key] : $sweepSkip[%name]));
      $sweepSkipped++;
      return %object;
   }
   if ($sweepPending[%key] !$= "")
   {
      if (%on $= "")
         echo("sweep: left out for now " @ %key @ ": " @ $sweepPending[%key]);
      return %object;
   }
   // a method of a parent class, called on an object of a class derived from it
   if (%on !$= "")
   {
      %key = %key @ " on " @ %on;
      if ($sweepPending[%key] !$= "" || $sweepPending[%class @ "::" @ %name @ " on *"] !$= "")
         return %object;
   }
   %full = %most < 0 ? (%least > 2 ? %least : 2) : %most;
   if (%full > 25)
      %full = 25;

   // no arguments, and 25 of them (each a different entry of the table)
   %object = sweepEnsure(%object, %remake);
   sweepInvoke(%object, %name, 0, "", %key);
   %object = sweepEnsure(%object, %remake);
   for (%i = 0; %i < 25; %i++)
      $sweepArg[%i] = sweepArgument(%i % $sweepValueCount, %object, %class);
   sweepInvoke(%object, %name, 25, "<25 arguments>", %key);

   // every entry in every argument the call takes
   for (%v = 0; %full > 0 && %v < $sweepValueCount; %v++)
   {
      %object = sweepEnsure(%object, %remake);
      sweepWith(%object, %class, %name, %key, %full, %v);
      if ($sweepLong && %on $= "" && %least < %full && %least > 0)
      {
         %object = sweepEnsure(%object, %remake);
         sweepWith(%object, %class, %name, %key, %least, %v);
      }
   }

   // longer runs: each entry in one argument at a time, the others "1" (for a class's own methods)
   for (%p = 0; $sweepLong && %on $= "" && %full > 1 && %p < %full; %p++)
      for (%v = 0; %v < $sweepValueCount; %v++)
      {
         if ($sweepSkipValue[%name, $sweepValue[%v]] !$= "")
            continue;
         %object = sweepEnsure(%object, %remake);
         for (%i = 0; %i < %full; %i++)
            $sweepArg[%i] = %i == %p ? sweepArgument(%v, %object, %class) : "1";
         sweepInvoke(%object, %name, %full, "argument " @ %p @ " " @ $sweepValueLabel[%v] @ ", others \"1\"", %key);
      }
   return %object;
}

// ---- objects ----------------------------------------------------------------------------------------------------
// A class index's nearest class that `new` can make, for the methods of a namespace (or an abstract class) that
// only its subclasses' objects reach: "" when none can be made.
function sweepNewObject(%class)
{
   $sweepMade = 0;
   eval("$sweepMade = new " @ %class @ "();");
   if (!isObject($sweepMade))
   {
      $sweepDatablocks++;
      eval("$sweepMade = datablock " @ %class @ "(SweepDatablock" @ $sweepDatablocks @ ") {};");
   }
   return isObject($sweepMade) ? $sweepMade.getId() : "";
}

function sweepIsA(%c, %ancestor)
{
   for (%walk = $sweepClass[%c]; %walk !$= ""; %walk = $sweepClassParent[$sweepClassIndex[%walk]])
      if (%walk $= %ancestor)
         return true;
   return false;
}

// An object for the methods of class index %c: of the class itself, or of the first class in the list that
// derives from it.
function sweepObjectFor(%c)
{
   if ($sweepClassIsClass[%c])
   {
      %object = sweepNewObject($sweepClass[%c]);
      if (%object !$= "")
      {
         $sweepMadeClass = $sweepClass[%c];
         return %object;
      }
   }
   for (%d = 0; %d < $sweepClassCount; %d++)
      if (%d != %c && $sweepClassIsClass[%d] && sweepIsA(%d, $sweepClass[%c]))
      {
         %object = sweepNewObject($sweepClass[%d]);
         if (%object !$= "")
         {
            $sweepMadeClass = $sweepClass[%d];
            return %object;
         }
      }
   return "";
}

// The object again when a call deleted it (%remake: a class index).
function sweepEnsure(%object, %remake)
{
   if (%object $= "" || isObject(%object))
      return %object;
   // the stand-ins may have gone with it (a group deletes what it holds)
   sweepMakeStandIns();
   %again = sweepObjectFor(%remake);
   return %again $= "" ? %object : %again;
}

// The class indices from %c up through its parents, blank-separated.
function sweepChain(%c)
{
   %chain = %c;
   for (%walk = $sweepClassParent[%c]; %walk !$= "" && $sweepClassIndex[%walk] !$= "";
        %walk = $sweepClassParent[$sweepClassIndex[%walk]])
      %chain = %chain SPC $sweepClassIndex[%walk];
   return %chain;
}

// Sets field %f of class index %c on %object (of class %class) to %value: every element of an array field up to
// one past its end.
function sweepSetField(%object, %class, %c, %f, %value, %label)
{
   %name = $sweepField[%c, %f];
   %elements = $sweepFieldElements[%c, %f];
   %what = %class @ "." @ %name @ " = " @ %label;
   echo("sweep: " @ %what);
   %start = getRealTime();
   if (%elements <= 1)
      %object.setFieldValue(%name, %value);
   else
   {
      $sweepFieldValue = %value;
      $sweepFieldObject = %object;
      eval("$sweepFieldObject." @ %name @ "[0] = $sweepFieldValue;" @
           "$sweepFieldObject." @ %name @ "[" @ (%elements - 1) @ "] = $sweepFieldValue;" @
           "$sweepFieldObject." @ %name @ "[" @ %elements @ "] = $sweepFieldValue;");
   }
   // reading it back goes through the field's own formatting
   %object.getFieldValue(%name);
   %took = getRealTime() - %start;
   $sweepFieldSets++;
   if (%took > $sweepSlowest)
   {
      $sweepSlowest = %took;
      $sweepSlowestCall = %what;
   }
   check("setting " @ %what @ " within " @ $sweepLimit @ " ms (" @ %took @ " ms)", %took <= $sweepLimit, 1);
}

// One class: made with new, every field set to every value of the table, saved into the player's folder, the
// saved file run again, both objects deleted and the methods called on the deleted id; then the methods against
// a fresh object.
function sweepClassCycle(%c)
{
   %class = $sweepClass[%c];
   if ($sweepPending[%class] !$= "")
   {
      echo("sweep: left out for now " @ %class @ ": " @ $sweepPending[%class]);
      return;
   }
   %object = sweepObjectFor(%c);
   if (%object $= "")
   {
      echo("sweep: no object of " @ %class @ " can be made; its methods are called on a deleted id only");
      $sweepUnmade++;
   }
   else
   {
      // The class's own fields take every entry of the table (in longer runs the fields of its parents too).
      %made = %object.getClassName();
      %chain = sweepChain(%c);
      %reach = $sweepLong ? getWordCount(%chain) : 1;
      for (%v = 0; %v < $sweepValueCount; %v++)
         for (%k = 0; %k < %reach; %k++)
         {
            %a = getWord(%chain, %k);
            for (%f = 0; %f < $sweepClassFields[%a] && isObject(%object); %f++)
               if ($sweepPending[$sweepClass[%a] @ "." @ $sweepField[%a, %f]] $= "")
                  sweepSetField(%object, %made, %a, %f, sweepArgument(%v, %object, %class), $sweepValueLabel[%v]);
         }
      // As it is saved, each field of the class and of its parents holds a different entry of the table.
      %n = 0;
      for (%k = 0; %k < getWordCount(%chain); %k++)
      {
         %a = getWord(%chain, %k);
         for (%f = 0; %f < $sweepClassFields[%a] && isObject(%object); %f++)
            if ($sweepPending[$sweepClass[%a] @ "." @ $sweepField[%a, %f]] $= "")
            {
               %v = %n % $sweepValueCount;
               %n++;
               sweepSetField(%object, %made, %a, %f, sweepArgument(%v, %object, %class), $sweepValueLabel[%v]);
            }
      }
   }

   %file = "sweep/" @ %class @ ".cs";
   if (%object !$= "" && isObject(%object))
   {
      %object.setName("SweepSaved");
      echo("sweep: " @ %class @ " saved, run again and deleted");
      %start = getRealTime();
      %object.save(%file);
      %object.delete();
      if (isFile(%file))
         exec(%file);
      %again = nameToID("SweepSaved");
      if (%again > 0)
         %again.delete();
      %took = getRealTime() - %start;
      check("saving and running again " @ %class @ " within " @ $sweepLimit @ " ms (" @ %took @ " ms)", %took <= $sweepLimit, 1);
      $sweepCycles++;
   }
   sweepMakeStandIns();

   // the methods on a deleted id
   for (%m = 0; %m < $sweepClassMethods[%c]; %m++)
   {
      %key = %class @ "::" @ $sweepMethod[%c, %m];
      if ($sweepSkip[%key] $= "" && $sweepPending[%key] $= "")
         sweepInvoke($sweepDeleted, $sweepMethod[%c, %m], 0, "", %key @ " on a deleted id");
   }

   // the methods on a live object; in longer runs the methods of its parents too, when the object is of the
   // class itself
   %object = sweepObjectFor(%c);
   if (%object $= "")
      return;
   %chain = $sweepLong && %object.getClassName() $= %class ? sweepChain(%c) : %c;
   for (%k = 0; %k < getWordCount(%chain); %k++)
   {
      %a = getWord(%chain, %k);
      for (%m = 0; %m < $sweepClassMethods[%a]; %m++)
         %object = sweepCallTable(%object, $sweepClass[%a], $sweepMethod[%a, %m], $sweepMethodLeast[%a, %m],
                                  $sweepMethodMost[%a, %m], %c, %a == %c ? "" : %class);
   }
   if (isObject(%object))
      %object.delete();
}

// ---- the run ------------------------------------------------------------------------------------------------------
// The first frame loads fonts and builds what drawing keeps: that start is not any one call's time.
if ($sweepCanvas)
{
   createCanvas("Sweep");
   screenShot("sweep/first-frame.png", "PNG");
}

$sweepSkipped = 0;
$sweepUnmade = 0;
$sweepCycles = 0;
$sweepFieldSets = 0;
%names = 0;
for (%round = 0; %round < $sweepRounds; %round++)
{
   %unit = 0;
   for (%i = 0; %i < $sweepFunctionCount; %i++)
   {
      %unit++;
      if (%unit % $sweepShards != $sweepShard)
         continue;
      %names++;
      sweepCallTable("", "", $sweepFunction[%i], $sweepFunctionLeast[%i], $sweepFunctionMost[%i], "");
      sweepMakeStandIns();
   }
   for (%c = 0; %c < $sweepClassCount; %c++)
   {
      %unit++;
      if (%unit % $sweepShards != $sweepShard)
         continue;
      %names += 1 + $sweepClassMethods[%c] + $sweepClassFields[%c];
      sweepClassCycle(%c);
   }
}

echo("sweep: shard " @ $sweepShard @ " of " @ $sweepShards @ ": " @ %names @ " names (of " @ $sweepFunctionCount @
     " functions, " @ $sweepClassCount @ " classes, " @ $sweepMethodCount @ " methods, " @ $sweepFieldCount @
     " fields), " @ $sweepCalls @ " calls, " @ $sweepFieldSets @ " field values, " @ $sweepCycles @
     " save cycles, " @ $sweepSkipped @ " skipped, " @ $sweepUnmade @ " classes without objects; slowest " @
     $sweepSlowest @ " ms: " @ $sweepSlowestCall);
finishChecks();
