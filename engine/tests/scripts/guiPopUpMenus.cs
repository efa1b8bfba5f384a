// Pop-up menus from script: entries, sorting both ways, lookups, enumerations filled from a class's field, the
// selection with and without callbacks, opening and closing from script, and a screen saved through the object
// writer and loaded back.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; modal = true; };
new GuiCanvas(Root);
new GuiPopUpMenuCtrl(Pop) { extent = "120 20"; };
Root.addGuiControl(Pop);

function readAll(%name)
{
   %s = new FileStreamObject();
   %text = "";
   if (%s.open(%name, "read"))
      while (!%s.isEOS())
      {
         %line = %s.readLine();
         if (%line !$= "" || !%s.isEOS())
            %text = %text @ %line @ "|";
      }
   %s.delete();
   return %text;
}
function entries(%pop, %size)
{
   %ids = "";
   for (%i = 0; %i < %size; %i++)
      %ids = %ids @ (%i ? " " : "") @ %pop.getTextById(%i);
   return %ids;
}

// ---- fields, entries and lookups --------------------------------------------------------------------------------

check("field defaults", Pop.maxPopupHeight SPC Pop.sbUsesNAColor SPC Pop.reverseTextList SPC Pop.bitmapBounds,
      "200 0 0 16 16");
check("nothing selected at first", Pop.getSelected() SPC Pop.size(), "0 0");
Pop.add("banana", 3);
Pop.add("Apple", 1);
Pop.add("cherry", 2);
Pop.add("apple", 7);
Pop.add("10 coins", 5);
check("size", Pop.size(), 5);
check("getTextById", Pop.getTextById(2) @ "/" @ Pop.getTextById(42) @ "/", "cherry//");
check("findText is exact", Pop.findText("apple") SPC Pop.findText("Apple") SPC Pop.findText("appl") SPC
      Pop.findText("APPLE"), "7 1 -1 -1");
%long = "";
for (%i = 0; %i < 200; %i++)
   %long = %long @ "\xc3\xa9";
Pop.add(%long, 9);
check("a long UTF-8 text is kept whole", strlen(Pop.getTextById(9)), 400);

// The rows of the open list, read from the list on the background the canvas shows on top.
function openRows(%pop)
{
   %pop.forceOnAction();
   %list = Root.getObject(Root.getCount() - 1).getObject(0).getObject(0);
   %rows = "";
   for (%r = 0; %r < %list.rowCount(); %r++)
      %rows = %rows @ (%r ? "," : "") @ getSubStr(%list.getRowText(%r), 0, 8);
   %pop.forceClose();
   return %rows;
}

Pop.setSelected(2);
Pop.sort();
check("sort ignores letter case, digits first", openRows(Pop),
      "10 coins,Apple,apple,banana,cherry," @ getSubStr(%long, 0, 8));
check("sort keeps the selected entry", Pop.getSelected() SPC Pop.getText(), "2 cherry");
Pop.sortID();
check("sortID", openRows(Pop), "Apple,cherry,banana,10 coins,apple," @ getSubStr(%long, 0, 8));
check("sortID keeps the selected entry", Pop.getSelected(), 2);
check("closing removes the list", Root.getCount(), 1);

// ---- selection callbacks ----------------------------------------------------------------------------------------

$heard = "";
function Pop::onSelect(%this, %id, %text) { $heard = $heard @ "select:" @ %id @ ":" @ %text @ " "; }
function Pop::onCancel(%this) { $heard = $heard @ "cancel "; }
Pop.command = "$heard = $heard @ \"command \";";
Pop.setSelected(3);
check("setSelected with callbacks", $heard SPC Pop.getText() SPC Pop.getSelected(), "select:3:banana  banana 3");
$heard = "";
Pop.setSelected(3, false);
check("without callbacks", $heard, "");
Pop.setSelected(99);
check("an unknown id cancels and runs the command", $heard @ "|" @ Pop.getText() @ "|" @ Pop.getSelected(),
      "cancel command |" @ "|0");
$heard = "";
Pop.setSelected(-1);
check("-1 cancels without the command", $heard, "cancel ");
$heard = "";
Pop.setFirstSelected();
check("setFirstSelected", $heard SPC Pop.getSelected(), "select:1:Apple  1");
Pop.setNoneSelected();
check("setNoneSelected", Pop.getSelected() @ "|" @ Pop.getText() @ "|", "0||");
Pop.replaceText(0);
Pop.setText("fixed");
Pop.setSelected(2, false);
check("replaceText 0 keeps the text", Pop.getText(), "fixed");
Pop.replaceText(1);
Pop.add("zero", 0);
Pop.setSelected(0, false);
check("getSelected of an entry whose id is 0", Pop.getSelected() SPC Pop.getText(), "0 zero");
$heard = "";
Pop.command = "";

// ---- clearing and schemes ---------------------------------------------------------------------------------------

Pop.addScheme(1, "255 0 0", "0 255 0", "0 0 255");
Pop.clear();
check("clear", Pop.size() @ "|" @ Pop.getText() @ "|" @ Pop.getSelected(), "0||0");
Pop.add("red|255|0|0", 1);
check("a colour box is cut from the text", Pop.getTextById(1), "red");

// ---- enumerations -----------------------------------------------------------------------------------------------

Pop.clear();
new ConsoleLogger(EnumLog, "enum.log");
EnumLog.level = "warning";
Pop.setEnumContent("NoSuchClass", "x");
Pop.setEnumContent("GuiScrollCtrl", "noSuchField");
Pop.setEnumContent("GuiScrollCtrl", "childMargin");
EnumLog.detach();
EnumLog.delete();
check("setEnumContent warnings", readAll("enum.log"),
      "failed to locate class rep for 'NoSuchClass'|failed to locate field 'noSuchField' for class 'GuiScrollCtrl'|"
      @ "field 'childMargin' is not an enumeration for class 'GuiScrollCtrl'|");
Pop.setEnumContent("guiscrollctrl", "HSCROLLBAR");
check("an enumeration's rows, names and values", Pop.size() SPC Pop.findText("alwaysOff") SPC
      Pop.findText("dynamic"), "3 1 2");
Pop.setEnumContent("GuiScrollCtrl", "vScrollBar");
check("entries are not cleared first", Pop.size(), 6);

// ---- saved and loaded back --------------------------------------------------------------------------------------

new GuiControl(Screen) {
   extent = "300 200";
   new GuiPopUpMenuCtrl(SavedPop) {
      position = "10 10"; extent = "100 20"; maxPopupHeight = 150; sbUsesNAColor = true; reverseTextList = true;
      bitmap = "arrow"; bitmapBounds = "12 14"; command = "$cmd = 1;";
   };
   new GuiPopUpMenuCtrlEx(SavedPopEx) {
      position = "10 40"; extent = "100 20"; hotTrackCallback = true; reverseTextList = true;
   };
};
Screen.save("saved/popups.gui");
Screen.delete();
check("gone", isObject(SavedPop), 0);
exec("saved/popups.gui");
check("loaded back", isObject(SavedPop) && isObject(SavedPopEx), 1);
check("pop-up fields", SavedPop.maxPopupHeight SPC SavedPop.sbUsesNAColor SPC SavedPop.reverseTextList SPC
      SavedPop.bitmapBounds SPC SavedPop.command, "150 1 1 12 14 $cmd = 1;");
check("bitmap", fileBase(SavedPop.bitmap), "arrow");
check("category pop-up fields", SavedPopEx.hotTrackCallback SPC SavedPopEx.reverseTextList, "1 1");
check("neither pop-up class is the other's parent",
      SavedPopEx.isMemberOfClass("GuiPopUpMenuCtrl") SPC SavedPop.isMemberOfClass("GuiPopUpMenuCtrlEx") SPC
      SavedPopEx.isMemberOfClass("GuiTextCtrl"), "0 0 1");
Screen.delete();

// ---- the category pop-up ----------------------------------------------------------------------------------------

new GuiPopUpMenuCtrlEx(Cat) { extent = "120 20"; };
Root.addGuiControl(Cat);
Cat.addCategory("Fruit");
Cat.add("pear", 4);
Cat.add("plum", 5);
check("a category is an entry with id -1", Cat.size() SPC Cat.getTextById(-1) SPC Cat.findText("plum"),
      "3 Fruit 5");
$heard = "";
function Cat::onCancel(%this) { $heard = $heard @ "cancel "; }
Cat.command = "$heard = $heard @ \"command \";";
Cat.setSelected(77);
check("category setSelected unknown id", $heard, "cancel command ");
$heard = "";
Cat.setSelected(-5);
check("category setSelected another unknown id", $heard, "cancel command ");

Pop.delete();
Cat.delete();
finishChecks();
