// Argument bounds of natives: a call one argument short of a function's least, or one past its most, is refused
// with the usage text before the function runs; calls at the two bounds go through. The counts are the whole
// argument vector, the function name and (for a method) the object included, so a script passes two fewer to a
// method and one fewer to a function. Calls with more than 20 arguments are refused by their count too, even
// though only 20 would reach a function that took them.
exec("harness/check.cs");

new vsxSceneGraph(Scene);
new vsxSceneObject(Thing);
Scene.addToScene(Thing);
new vsxPath(Route);
Scene.addToScene(Route);
new pathGrid2d(Grid);
Scene.addToScene(Grid);
Scene.getGlobalTileMap().createTileLayer(4, 4, 10, 10).setName(Layer);
new vsxSceneWindow(View) { position = "0 0"; extent = "100 100"; };
new SimComponent(Holder);
new DynamicConsoleMethodComponent(Caller);
new ConsoleLogger(CallLog, "argumentCounts.log");
CallLog.detach();

// callee: "-" for a function, else the object whose method is called; least and most as a table gives them.
$case = 0;
function addCase(%text)
{
   $cases[$case] = %text;
   $case++;
}
addCase("- addMaterialMapping 2 99");
addCase("Holder addComponents 3 64");
addCase("Holder removeComponents 3 64");
addCase("Caller callMethod 3 64");
addCase("Scene setConstantForce 3 4");
addCase("Thing setCollisionGroups 3 34");
addCase("Thing setCollisionLayers 3 34");
addCase("Thing setCollisionPolyCustom 4 67");
addCase("Route addNode 3 6");
addCase("Grid createPath 4 8");
addCase("Grid setWeight 5 5");
addCase("Layer setTileCollisionPolyCustom 5 69");
addCase("View setRenderGroups 3 34");
addCase("View setRenderLayers 3 34");
addCase("View setObjectMouseEventGroupFilter 3 34");
addCase("View setObjectMouseEventLayerFilter 3 34");
addCase("- commandToServer 2 21");
addCase("- commandToClient 3 22");

function readLog()
{
   %s = new FileStreamObject();
   %text = "";
   if (%s.open("argumentCounts.log", "read"))
      while (!%s.isEOS())
         %text = %text @ %s.readLine() @ "|";
   %s.delete();
   return %text;
}

// Calls the function with a whole argument vector of count entries and answers whether it was refused.
function refused(%callee, %name, %count)
{
   %hidden = %callee $= "" ? 1 : 2;
   %args = "";
   for (%i = 0; %i < %count - %hidden; %i++)
      %args = %args @ (%i ? ", " : "") @ "\"0 0\"";
   %call = (%callee $= "" ? "" : %callee @ ".") @ %name @ "(" @ %args @ ");";
   CallLog.attach();
   eval(%call);
   CallLog.detach();
   %log = readLog();
   return strstr(%log, %name @ " - wrong number of arguments.") >= 0 && strstr(%log, "usage: ") >= 0;
}

for (%i = 0; %i < $case; %i++)
{
   %callee = getWord($cases[%i], 0);
   if (%callee $= "-")
      %callee = "";
   %name = getWord($cases[%i], 1);
   %least = getWord($cases[%i], 2);
   %most = getWord($cases[%i], 3);
   %label = %name @ " (" @ %least @ "-" @ %most @ ")";
   if (%least > (%callee $= "" ? 1 : 2))
      check(%label @ ": one short", refused(%callee, %name, %least - 1), 1);
   check(%label @ ": the least", refused(%callee, %name, %least), 0);
   check(%label @ ": the most", refused(%callee, %name, %most), 0);
   check(%label @ ": one past", refused(%callee, %name, %most + 1), 1);
}

// A function without a most takes any number; past 20 the rest is dropped, not refused.
check("echo of 25 arguments runs", refused("", "echo", 26), 0);

finishChecks();
