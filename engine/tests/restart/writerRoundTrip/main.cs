// What the script writers save comes back unchanged after a restart, and nothing but that comes back. The test runs
// this twice (tools/run-restart-test.sh): the first run puts hostile text into every name and value the writers
// take (exported variables, saved objects and groups, a GUI tree, a scene, key maps with and without names, appended
// to one file) and saves; the second run, a new process, execs the saved files and reads everything back. Each
// hostile text holds a call of injected(), which must never run; a name the writer cannot write as a name is left
// out, and the rest of its file still loads.
exec("harness/check.cs");
$run = $Game::argv[$Game::argc - 1];
echo("restart test: the " @ $run @ " run");

$injectedCalls = 0;
function injected(%where)
{
   $injectedCalls++;
   echo("INJECTED from " @ %where);
}
function jump() {}

// The hostile texts, the same in both runs.
$hn = 0;
function hostile(%text) { $h[$hn] = %text; $hn++; }
hostile("\"); injected(\"quote\"); //");
hostile("\\\"; injected(\"backslash quote\"); //");
hostile("ends in a backslash\\");
hostile("line\ninjected(\"newline\");\n//");
hostile("cr\r\ninjected(\"cr\");");
hostile("}; injected(\"brace\"); new ScriptObject() {");
hostile("a; injected(\"semicolon\");");
hostile("// injected(\"comment\")");
hostile("/* injected(\"block\") */ x");
hostile("%x $y %% $$ @ \"");
hostile("");
hostile("\ttab' injected('single') '");
hostile("\x01leading byte one");
hostile("\x02\x01two then one");
hostile("mid\x01dle \x08\x0e\x1f\x7f bytes");
hostile("\xc3\xa9t\xc3\xa9 \xff\xfe high");
hostile("if");
hostile("true");
hostile("NL");
hostile("123");
hostile("9lives");
hostile("plain_Name1");
hostile("Foo::bar");
hostile("a::b");
hostile("name with blanks");
hostile("$Global");
%long = "";
while (strlen(%long) < 10000)
   %long = %long @ "\"); injected(\"long\"); // {}; \\ ";
hostile(getSubStr(%long, 0, 10000));

function valueOf(%i) { return $h[(%i + 1) % $hn]; }
// The key maps' names: a name is also a namespace, tied to the class of the first object that takes it, so the maps
// take the texts with a tail the objects' names do not have, and some words of the language of their own.
$mn = 0;
function mapName(%text) { $mapName[$mn] = %text; $mn++; }
for (%i = 0; %i < $hn; %i++)
   mapName($h[%i] $= "" ? "" : $h[%i] @ "_m");
mapName("new");
mapName("function");
mapName("false");
mapName("SPC");
// A text that tells the cases apart in failure lines (the texts themselves may be long or unprintable).
function label(%what, %i) { return %what @ " " @ %i @ " [" @ getSubStr(expandEscape($h[%i]), 0, 40) @ "]"; }

// ---- first run: fill and save -------------------------------------------------------------------------------
function saveAll()
{
   // exported variables: the names come through an array index, the values are the next text
   for (%i = 0; %i < $hn; %i++)
      $RT::Var[$h[%i]] = valueOf(%i);
   $RT::Plain = valueOf(0);
   export("$RT::*", "rt/vars.cs");

   // a saved group of objects: hostile names, a hostile value in a dynamic and a built-in field, and a dynamic
   // field whose name is the hostile text (written only when it is a plain name)
   %group = new SimGroup(RTObjects);
   for (%i = 0; %i < $hn; %i++)
   {
      %o = new ScriptObject();
      if ($h[%i] !$= "")
         %o.setName($h[%i]);
      %o.value = valueOf(%i);
      %o.internalName = valueOf(%i + 1);
      if ($h[%i] !$= "")
         %o.setFieldValue($h[%i], "named field " @ %i);
      %group.add(%o);
      check(label("object name set", %i), %o.getName(), $h[%i]);
   }
   check("the group saves", %group.save("rt/objects.cs"), 1);

   // the text form of a GUI tree
   %gui = new GuiControl(RTGui) { extent = "64 64"; };
   for (%i = 0; %i < $hn; %i++)
   {
      %c = new GuiControl() { position = %i SPC %i; extent = "8 8"; canSaveDynamicFields = true; };
      %c.text = valueOf(%i);
      %gui.add(%c);
   }
   check("the GUI tree saves", %gui.save("rt/tree.gui"), 1);

   // the text form of a scene
   %scene = new vsxSceneGraph(RTScene);
   for (%i = 0; %i < $hn; %i++)
   {
      %s = new vsxSceneObject() { scenegraph = RTScene; };
      %s.value = valueOf(%i);
      %s.order = %i;
   }
   check("the scene saves", %scene.save("rt/scene.cs"), 1);

   // key maps, all appended to one file: a hostile function name in each, a bindCmd with hostile commands, and
   // the maps named by the hostile texts (the empty one is a map without a name)
   for (%i = 0; %i < $mn; %i++)
   {
      %m = new ActionMap();
      if ($mapName[%i] !$= "")
         %m.setName($mapName[%i]);
      %m.bind(keyboard, "a", valueOf(%i) $= "" ? "jump" : valueOf(%i));
      %m.bindCmd(keyboard, "b", $h[%i], valueOf(%i));
      %m.save("rt/keys.cs", %i > 0);
      check(label("map name set", %i), %m.getName(), $mapName[%i]);
      %m.delete();
   }
}

// ---- second run: exec and read back ---------------------------------------------------------------------------
function readAll()
{
   check("exec vars.cs", exec("rt/vars.cs"), 1);
   for (%i = 0; %i < $hn; %i++)
      check(label("variable", %i), $RT::Var[$h[%i]], valueOf(%i));
   check("a plain variable", $RT::Plain, valueOf(0));

   %before = ActionMapGroup.getCount();
   check("exec keys.cs", exec("rt/keys.cs"), 1);
   // the key maps are saved beside the game's scripts: the game's folder is left as it was shipped
   fileDelete("rt/keys.cs");
   check("every map comes back", ActionMapGroup.getCount() - %before, $mn);
   for (%i = 0; %i < $mn; %i++)
   {
      %m = ActionMapGroup.getObject(%before + %i);
      check(label("map name", %i), %m.getName(), $mapName[%i]);
      check(label("map function", %i), %m.getCommand(keyboard, "a"), valueOf(%i) $= "" ? "jump" : valueOf(%i));
      check(label("map commands", %i), %m.getCommand(keyboard, "b"), $h[%i] TAB valueOf(%i));
   }

   check("exec objects.cs", exec("rt/objects.cs"), 1);
   check("the group comes back", isObject(RTObjects) && RTObjects.getCount() == $hn, 1);
   for (%i = 0; %i < $hn && isObject(RTObjects); %i++)
   {
      %o = RTObjects.getObject(%i);
      check(label("object name", %i), %o.getName(), $h[%i]);
      check(label("object value", %i), %o.value, valueOf(%i));
      check(label("object internal name", %i), %o.internalName, valueOf(%i + 1));
   }
   check("a field with a plain name comes back", RTObjects.getObject(21).getFieldValue("plain_Name1"),
         "named field 21");
   check("a field named like a keyword is left out", RTObjects.getObject(16).getFieldValue("if"), "");

   check("exec tree.gui", exec("rt/tree.gui"), 1);
   check("the GUI tree comes back", isObject(RTGui) && RTGui.getCount() == $hn, 1);
   for (%i = 0; %i < $hn && isObject(RTGui); %i++)
      check(label("control text", %i), RTGui.getObject(%i).text, valueOf(%i));

   check("exec scene.cs", exec("rt/scene.cs"), 1);
   // the scene makes its own tile map besides the objects it reads
   check("the scene comes back", isObject(RTScene) && RTScene.getSceneObjectCount() == $hn + 1, 1);
   %found = 0;
   %list = isObject(RTScene) ? RTScene.getSceneObjectList() : "";
   for (%k = 0; %k < getWordCount(%list); %k++)
   {
      %s = getWord(%list, %k);
      if (%s.order $= "")
         continue;
      %found++;
      check(label("scene object value", %s.order), %s.value, valueOf(%s.order));
   }
   check("every scene object", %found, $hn);

   check("no injected code ran", $injectedCalls, 0);
}

if ($run $= "first")
   saveAll();
else
   readAll();
finishChecks();
