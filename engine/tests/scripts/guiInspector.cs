// The object inspector from script: its groups (with and without "General"), rows refreshed in place, array
// elements, apply, the row class each console type gets, the datablock and profile lists, dynamic fields (add,
// rename, delete, long values), names and values that hold script syntax and never run, the palette of control
// classes, and inspect calls with no object.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; modal = true; };
new GuiCanvas(Root);
new GuiControl(Screen) { extent = "640 480"; };
Root.addGuiControl(Screen);
new GuiInspector(Insp) { extent = "300 20"; };
Screen.add(Insp);

function captions(%insp)
{
   %s = "";
   for (%i = 0; %i < %insp.getCount(); %i++)
      %s = %s @ (%i ? "," : "") @ %insp.getObject(%i).caption;
   return %s;
}
// The edit control a row built for a field, found by the name rows give it; 0 when there is none.
function editOf(%obj, %class, %caption)
{
   %id = nameToID("IE_" @ %class @ "_" @ %obj.getId() @ "_" @ %caption @ "_Field");
   return %id == -1 ? 0 : %id;
}
function rowOf(%obj, %class, %caption)
{
   %edit = editOf(%obj, %class, %caption);
   return %edit ? %edit.getParent() : 0;
}
function dynamicRowOf(%obj, %name)
{
   %id = nameToID("IE_GuiTextEditCtrl_" @ %obj.getId() @ "_" @ %name @ "_Rename");
   return %id == -1 ? 0 : %id.getParent();
}
function dynamicGroup(%insp)
{
   return %insp.getObject(%insp.getCount() - 1);
}
// The rows of a pop-up's open list.
function openRows(%pop)
{
   %pop.forceOnAction();
   %list = Root.getObject(Root.getCount() - 1).getObject(0).getObject(0);
   %rows = "";
   for (%r = 0; %r < %list.rowCount(); %r++)
      %rows = %rows @ (%r ? "," : "") @ %list.getRowText(%r);
   %pop.forceClose();
   return %rows;
}

// ---- groups ----------------------------------------------------------------------------------------------------

new ScriptObject(Plain);
Insp.inspect(Plain);
check("every field in a group: no General", captions(Insp), "SimBase,Namespace Linking,Dynamic Fields");
check("getInspectObject", Insp.getInspectObject(), Plain.getId());

new GuiTextCtrl(Label) { text = "hi"; };
Screen.add(Label);
Insp.inspect(Label);
check("fields outside groups: General first, Dynamic Fields last",
      getField(strreplace(captions(Insp), ",", "\t"), 0) SPC
      getField(strreplace(captions(Insp), ",", "\t"), Insp.getCount() - 1), "General Dynamic Fields");
check("groups are not saved", Insp.getObject(0).canSave, 0);
%textEdit = editOf(Label, "GuiTextEditCtrl", "text");
check("the text row shows the value", %textEdit.getText(), "hi");

// apply writes the field and shows the value
rowOf(Label, "GuiTextEditCtrl", "text").apply("changed");
check("apply writes the field", Label.text, "changed");
check("apply shows the value", %textEdit.getText(), "changed");
// the same object again: the rows are refreshed in place
Label.setText("again");
Insp.inspect(Label);
check("refresh keeps the row's edit control", editOf(Label, "GuiTextEditCtrl", "text"), %textEdit);
check("refresh shows the current value", %textEdit.getText(), "again");

// the row class by console type
new GuiControlProfile(ZProfile) { opaque = false; bitmap = "art/frame.png"; };
new GuiControlProfile(aProfile);
datablock AudioProfile(ZetaSound) { filename = "z.wav"; };
datablock AudioProfile(alphaSound) { filename = "a.wav"; };
datablock AudioProfile(MidSound) { filename = "m.wav"; };
new vsxSceneObject(Sprite);
Insp.inspect(Plain);
Insp.inspect(Label);
%cases = "GuiPopUpMenuCtrl HorizSizing GuiInspectorTypeEnum" TAB
         "GuiCheckBoxCtrl Visible GuiInspectorTypeCheckBox" TAB
         "GuiPopUpMenuCtrl Profile GuiInspectorTypeGuiProfile" TAB
         "GuiTextEditCtrl text GuiInspectorField";
for (%i = 0; %i < getFieldCount(%cases); %i++)
{
   %c = getField(%cases, %i);
   %row = rowOf(Label, getWord(%c, 0), getWord(%c, 1));
   check("row class of " @ getWord(%c, 1), %row ? %row.getClassName() : "none", getWord(%c, 2));
}
check("enum entries in table order", openRows(editOf(Label, "GuiPopUpMenuCtrl", "HorizSizing")),
      "right,width,left,center,relative");
%profiles = openRows(editOf(Label, "GuiPopUpMenuCtrl", "Profile"));
check("profiles listed alphabetically", strstr(%profiles, "aProfile,GuiDefaultProfile") >= 0 &&
      strstr(%profiles, "GuiDefaultProfile") < strstr(%profiles, "ZProfile"), 1);

Insp.inspect(ZProfile);
%cases = "GuiTextEditCtrl bitmap GuiInspectorTypeFileName" TAB
         "GuiTextEditCtrl fillColor GuiInspectorTypeColorI" TAB
         "GuiPopUpMenuCtrl soundButtonDown GuiInspectorDatablockField" TAB
         "GuiCheckBoxCtrl opaque GuiInspectorTypeCheckBox" TAB
         "GuiTextEditCtrl fontSize GuiInspectorField";
for (%i = 0; %i < getFieldCount(%cases); %i++)
{
   %c = getField(%cases, %i);
   %row = rowOf(ZProfile, getWord(%c, 0), getWord(%c, 1));
   check("row class of " @ getWord(%c, 1), %row ? %row.getClassName() : "none", getWord(%c, 2));
}
check("datablocks of the class listed from Z to A",
      openRows(editOf(ZProfile, "GuiPopUpMenuCtrl", "soundButtonDown")), "ZetaSound,MidSound,alphaSound");
Insp.inspect(Sprite);
%row = rowOf(Sprite, "GuiTextEditCtrl", "BlendColor");
check("row class of a ColorF field", %row ? %row.getClassName() : "none", "GuiInspectorTypeColorF");

// array fields: one row per element, each writing its own element
Insp.inspect(ZProfile);
%names = "";
for (%i = 0; %i < 10; %i++)
   %names = %names @ (editOf(ZProfile, "GuiTextEditCtrl", "fontColors" @ %i) ? "y" : "n");
check("a row per element", %names, "yyyyyyyyyy");
%before = ZProfile.fontColors[1];
rowOf(ZProfile, "GuiTextEditCtrl", "fontColors2").apply("1 2 3 4");
check("an element row writes its element", ZProfile.fontColors[2] @ "/" @ ZProfile.fontColors[1],
      "1 2 3 4/" @ %before);
check("the element row shows its element", editOf(ZProfile, "GuiTextEditCtrl", "fontColors2").getText(), "1 2 3 4");

// a check box shows the current value after a refresh, and its click applies its state
%box = editOf(ZProfile, "GuiCheckBoxCtrl", "opaque");
check("check box shows the value", %box.getValue(), 0);
ZProfile.opaque = true;
Insp.inspect(ZProfile);
check("check box follows a refresh", %box.getValue(), 1);
%box.performClick();
check("a click applies the box's state", ZProfile.opaque, 0);

// ---- values that hold script syntax stay data --------------------------------------------------------------

function getLoadFilename(%filter, %callback, %value)
{
   $browse = %filter TAB %callback TAB %value;
}
function getColorI(%value, %callback)
{
   $picked = %value TAB %callback;
}
$pwned = "";
ZProfile.bitmap = "x\");$pwned=\"file\";//\\";
ZProfile.fillColor = "1 2 3 255";
Insp.inspect(Plain);
Insp.inspect(ZProfile);
%fileRow = rowOf(ZProfile, "GuiTextEditCtrl", "bitmap");
%fileRow.getObject(0).performClick();
check("browse passes the value as it is", getField($browse, 0) TAB getField($browse, 2),
      "*.*" TAB "x\");$pwned=\"file\";//\\");
check("browse runs no part of the value", $pwned, "");
eval(getField($browse, 1) @ "(\"art/other.png\");");
check("the browse callback applies", ZProfile.bitmap, "art/other.png");
%colorRow = rowOf(ZProfile, "GuiTextEditCtrl", "fillColor");
%colorRow.getObject(0).performClick();
check("the picker gets the value and the row's apply", $picked, "1 2 3 255" TAB %colorRow @ ".apply");
eval(getField($picked, 1) @ "(\"9 8 7 255\");");
check("the picker callback applies", ZProfile.fillColor, "9 8 7 255");

// ---- dynamic fields --------------------------------------------------------------------------------------

new ScriptObject(Dyn);
Insp.inspect(Dyn);
%dg = dynamicGroup(Insp);
check("the last group holds the dynamic fields", %dg.getClassName(), "GuiInspectorDynamicGroup");
%dg.addDynamicField();
%dg.addDynamicField();
check("two new fields", Dyn.getDynamicFieldCount() SPC Dyn.dynamicField SPC Dyn.dynamicField001,
      "2 defaultValue defaultValue");
check("rows for them", (dynamicRowOf(Dyn, "dynamicField") != 0) SPC (dynamicRowOf(Dyn, "dynamicField001") != 0),
      "1 1");
check("rows are sorted, the add button last", %dg.getObject(0).getCount() SPC
      %dg.getObject(0).getObject(2).getObject(0).getName(), "3 zAddButton");

%row = dynamicRowOf(Dyn, "dynamicField");
%row.renameField("DYNAMICFIELD");
check("renaming to the same name in another case does nothing", Dyn.getDynamicFieldCount() SPC Dyn.dynamicField,
      "2 defaultValue");
%row.renameField("not a name;");
// console: GuiInspectorDynamicField::renameField - Invalid field name specified!
%row.renameField("internalName");
// console: GuiInspectorDynamicField::renameField - Invalid field name specified!
check("names that are no identifiers are refused", Dyn.getDynamicFieldCount() SPC Dyn.dynamicField,
      "2 defaultValue");
%row.renameField("renamed");
check("rename moves the value", Dyn.renamed @ "/" @ Dyn.dynamicField @ "/" @ Dyn.getDynamicFieldCount(),
      "defaultValue//2");
%row.apply("v2");
check("the renamed row writes the new field", Dyn.renamed, "v2");
%row.apply("tab\\there");
check("typed escapes are collapsed", Dyn.renamed, "tab\there");
%long = "";
for (%i = 0; %i < 300; %i++)
   %long = %long @ "0123456789";
%row.apply(%long);
check("a long value is kept whole", strlen(Dyn.renamed), 3000);

// The rename edit passes its text as an argument: text that looks like script stays text.
%rename = %row.getObject(0);
%rename.setText("a\";$pwned=\"rename\";//");
eval(%rename.altCommand);
// console: GuiInspectorDynamicField::renameField - Invalid field name specified!
check("rename text runs nothing", $pwned, "");

// Deleting a field whose name holds script syntax: the name is never part of a command.
Dyn.setFieldValue("x\";$pwned=\"delete\";//", "v");
Insp.inspect(Dyn);
%count = Dyn.getDynamicFieldCount();
%evilRow = 0;
%stack = %dg.getObject(0);
for (%i = 0; %i < %stack.getCount(); %i++)
   if (%stack.getObject(%i).getClassName() $= "GuiInspectorDynamicField" &&
       %stack.getObject(%i).getObject(0).getText() $= "x\";$pwned=\"delete\";//")
      %evilRow = %stack.getObject(%i);
check("a row for the odd name", %evilRow != 0, 1);
%evilRow.getObject(1).performClick();
check("delete runs no part of the name", $pwned, "");
check("delete removes the field", Dyn.getDynamicFieldCount() SPC Dyn.getFieldValue("x\";$pwned=\"delete\";//"),
      (%count - 1) SPC "");
check("the rebuilt group has one row less", isObject(%evilRow) SPC %stack.getCount(), "0" SPC %count);

// More than a hundred names taken: counting goes on.
new ScriptObject(Crowded);
Crowded.dynamicField = 1;
for (%i = 1; %i <= 120; %i++)
   Crowded.setFieldValue("dynamicField" @ getSubStr("00" @ %i, strlen(%i) - 1, 3), %i);
Insp.inspect(Crowded);
dynamicGroup(Insp).addDynamicField();
check("the 122nd name", Crowded.dynamicField121 SPC Crowded.dynamicField099 SPC Crowded.getDynamicFieldCount(),
      "defaultValue 99 122");

// ---- setName, a scroll control's width, saved and loaded back --------------------------------------------------

%nameless = new ScriptObject();
Insp.inspect(%nameless);
Insp.setName("NamedNow");
check("setName names the inspected object", nameToID("NamedNow"), %nameless);

new GuiControl(Sheet) {
   extent = "300 200";
   new GuiScrollCtrl(SheetScroll) {
      extent = "200 150";
      new GuiInspector(SavedInsp) { extent = "100 20"; };
   };
   new GuiBubbleTextCtrl(SavedBubble) { position = "10 160"; extent = "80 20"; text = "saved words"; };
   new GuiControlListPopUp(SavedPalette) { position = "100 160"; extent = "100 20"; };
};
Root.addGuiControl(Sheet);
SheetScroll.resize(0, 0, 250, 150);
check("inside a scroll control the inspector takes its width less the bar (16) and 4", getWord(SavedInsp.getExtent(), 0),
      250 - 16 - 4);
SavedInsp.inspect(Plain);
check("groups built", SavedInsp.getCount() > 0, 1);
Sheet.save("saved/inspector.gui");
Sheet.delete();
%file = new FileObject();
%text = "";
if (%file.openForRead("saved/inspector.gui"))
   while (!%file.isEOF())
      %text = %text @ %file.readLine() @ "\n";
%file.delete();
check("groups and rows are not written", strstr(%text, "GuiInspectorGroup") SPC strstr(%text, "GuiInspectorField") SPC
      (strstr(%text, "GuiInspector(SavedInsp)") > 0), "-1 -1 1");
exec("saved/inspector.gui");
check("loaded back", SavedInsp.getClassName() SPC SavedInsp.getCount() SPC SavedBubble.getClassName() SPC
      SavedBubble.text SPC SavedPalette.getClassName(), "GuiInspector 0 GuiBubbleTextCtrl saved words GuiControlListPopUp");
check("a loaded palette lists the classes", SavedPalette.size() > 20 && SavedPalette.findText("GuiControl") == 0, 1);
Sheet.delete();

// ---- inspect with no object ---------------------------------------------------------------------------------

Insp.inspect(Label);
Insp.inspect(0);
check("inspect(0) clears", Insp.getCount() SPC Insp.getInspectObject(), "0 ");
Insp.inspect(Label);
Insp.inspect(987654);
// console: inspect::inspect(): invalid object: 987654
check("an unknown id clears", Insp.getCount(), 0);
new GuiInspector(Loose);
Loose.inspect(Label);
check("an inspector under no canvas does nothing", Loose.getCount() SPC Loose.getInspectObject(), "0 ");
Insp.inspect(Dyn);
Dyn.delete();
check("rows of a deleted object read nothing", dynamicGroup(Insp).inspectGroup(), 0);

// ---- the palette of control classes -------------------------------------------------------------------------

new GuiControlListPopUp(Palette);
Screen.add(Palette);
check("placeable classes listed with id 0", Palette.findText("GuiControl") SPC Palette.findText("GuiButtonCtrl") SPC
      Palette.findText("GuiInspector"), "0 0 0");
check("canvas and input capture left out", Palette.findText("GuiCanvas") SPC Palette.findText("GuiEffectCanvas") SPC
      Palette.findText("GuiInputCtrl"), "-1 -1 -1");
check("the parts other controls build are listed too", Palette.findText("GuiInspectorField") SPC
      Palette.findText("GuiInspectorGroup") SPC Palette.findText("GuiInspectorTypeEnum") SPC
      Palette.findText("GuiPopupTextListCtrl") SPC Palette.findText("GuiMenuBackgroundCtrl"), "0 0 0 0 0");
%rows = strreplace(openRows(Palette), ",", "\t");
%sorted = getFieldCount(%rows) > 20;
for (%i = 1; %i < getFieldCount(%rows); %i++)
   if (stricmp(getField(%rows, %i - 1), getField(%rows, %i)) > 0)
      %sorted = false;
check("the list is sorted", %sorted, 1);

finishChecks();
