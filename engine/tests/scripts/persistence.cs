// Saving objects: the text form written into a file between its markers (and read back by exec), the binary
// object stream of saveObject and loadObject with field filters, and behaviors saved as records.
exec("harness/check.cs");

// Files that scripts write land under the preferences path, which the test runner puts in the project folder.
$prefs = ".userdata/Corvanta/Vorantforge/";

// ---- save() keeps the text around the markers ------------------------------------------------------------------

%f = new FileObject();
check("fixture opened", %f.openForWrite("saved/objects.cs"), 1);
%f.writeLine("// kept before");
%f.writeLine("$before = \"kept\";");
%f.writeLine("//--- OBJECT WRITE BEGIN ---");
%f.writeLine("this old block is replaced (and would not compile)");
%f.writeLine("//--- OBJECT WRITE END ---");
%f.writeLine("$after = \"kept too\";");
%f.close();

new ScriptObject(Saved) {
   class = "SavedThing";
   answer = 42;
   text = "say \"hi\"\nnext\\line";
   list[2] = "two";
};
check("save", Saved.save("saved/objects.cs"), 1);
Saved.delete();
$before = "";
$after = "";
check("exec of the saved file", exec($prefs @ "saved/objects.cs"), 1);
check("object back", isObject(Saved), 1);
check("fields back", Saved.answer SPC Saved.list2 SPC Saved.getClassNamespace(), "42 two SavedThing");
check("escaped text back", Saved.text, "say \"hi\"\nnext\\line");
check("text before the block kept", $before, "kept");
check("text after the block kept", $after, "kept too");

// the file as written: the markers once each, the block in the middle
%f.openForRead("saved/objects.cs");
%lines = "";
while (!%f.isEOF())
   %lines = %lines @ %f.readLine() @ "|";
%f.close();
check("saved text", %lines,
   "// kept before|$before = \"kept\";|//--- OBJECT WRITE BEGIN ---|new ScriptObject(Saved) {|" @
   "   canSaveDynamicFields = \"1\";|   class = \"SavedThing\";|      answer = \"42\";|      list2 = \"two\";|" @
   "      text = \"say \\\"hi\\\"\\nnext\\\\line\";|};|//--- OBJECT WRITE END ---|$after = \"kept too\";|");
Saved.delete();

// a file without markers keeps its text and gets the block at its end
%f.openForWrite("saved/plain.cs");
%f.writeLine("$plain = 1;");
%f.close();
new ScriptObject(Plain);
check("save into a plain file", Plain.save("saved/plain.cs"), 1);
Plain.delete();
$plain = 0;
exec($prefs @ "saved/plain.cs");
check("plain text kept", $plain @ isObject(Plain), "11");
Plain.delete();

// a name that the preferences path refuses
new ScriptObject(Nowhere);
check("relative name refused", Nowhere.save("../escape.cs"), 0);
Nowhere.delete();

// ---- groups and behaviors in the text form ---------------------------------------------------------------------

new BehaviorTemplate(SpinBehavior);
SpinBehavior.addBehaviorField(rate, "turns per second", "float", "1");
SpinBehavior.addBehaviorField(label, "a label", "default", "");

function SpinBehavior::onBehaviorAdd(%this)
{
   $spinAdded = $spinAdded SPC %this.rate;
}

new SimGroup(Shelf) {
   new ScriptObject(Book) { title = "Persistence"; };
   new BehaviorComponent(Wheel);
};
%spin = SpinBehavior.createInstance();
%spin.rate = 3;
%spin.label = "quote \" and\nline";
Wheel.addBehavior(%spin);
Wheel.addBehavior(SpinBehavior.createInstance());
check("save a group", Shelf.save("saved/shelf.cs"), 1);
Shelf.delete();
$spinAdded = "";
exec($prefs @ "saved/shelf.cs");
check("group back", Shelf.getCount() SPC Book.title SPC (Book.getGroup() == Shelf.getId()), "2 Persistence 1");
check("behaviors back, in order", Wheel.getBehaviorCount() SPC $spinAdded, "2  3 1");
check("behavior field with a quote and a line break",
   Wheel.getBehaviorByIndex(0).label, "quote \" and\nline");
check("records removed after loading", Wheel._behavior0 @ Wheel._behavior1, "");
Shelf.delete();

// ---- binary object stream --------------------------------------------------------------------------------------

function FilteredBox::buildFilterList(%this)
{
   %this.addFieldFilter("secret");
   %this.addFieldFilter("internalName");
   %this.addFieldFilter("kept");
   %this.removeFieldFilter("kept");
}

new SimGroup(Crate) {
   new ScriptObject(Box) { class = "FilteredBox"; secret = "do not write"; kept = "yes"; internalName = "inner"; };
   new ScriptObject(Lid) { colour = "red"; };
};
check("saveObject", saveObject(Crate, "saved/crate.bin"), 1);
check("saveObject of nothing", saveObject(NoSuchObject, "saved/none.bin"), 0);
Crate.delete();
%crate = loadObject("saved/crate.bin");
check("loadObject", %crate == Crate.getId(), 1);
check("members back", Crate.getCount() SPC (Box.getGroup() == Crate.getId()) SPC Lid.colour, "2 1 red");
check("filtered fields left out", Box.kept SPC "[" @ Box.secret @ "]" SPC "[" @ Box.getInternalName() @ "]",
   "yes [] []");
Crate.delete();
check("loadObject of a missing file", loadObject("saved/missing.bin"), 0);

// ---- export of global variables --------------------------------------------------------------------------------

$exportTest::count = 3;
$exportTest::name = "with \"quotes\"";
export("$exportTest::*");
// console: $exportTest::count = 3;
export("$exportTest::*", "vars/exported.cs");
$exportTest::count = 0;
$exportTest::name = "";
exec($prefs @ "vars/exported.cs");
check("export lands in the preferences folder", $exportTest::count SPC $exportTest::name, "3 with \"quotes\"");
$exportTest::more = 1;
export("$exportTest::m*", "vars/exported.cs", true);
$exportTest::count = 0;
$exportTest::more = 0;
exec($prefs @ "vars/exported.cs");
check("export appends", $exportTest::count SPC $exportTest::more, "3 1");

// A pattern that matches no variable opens no file: nothing is left for a later read to find.
export("$noSuchExport::*", "vars/nothing.cs");
%probe = new FileObject();
check("an export of nothing makes no file", isFile($prefs @ "vars/nothing.cs") SPC
      %probe.openForRead("vars/nothing.cs"), "0 0");
%probe.delete();

finishChecks();
