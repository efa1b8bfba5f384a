// The GUI editor as its scripts see it: the preferences it writes when it wakes, the callbacks of setRoot, select
// and selectAll in order, selections that refuse duplicates and the editor's own ancestors, nudges on the grid on
// both sides of zero, alignment, drawing order, trashing, the clipboard file saved and loaded back, and selected
// controls deleted behind the editor's back.
exec("harness/check.cs");
$prefs = ".userdata/Corvanta/Vorantforge/";

new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "Arial"; fontSize = 12; };
new GuiCanvas(Root);
new GuiControl(Screen) { extent = "640 480"; };
Root.addGuiControl(Screen);

$trace = "";
function note(%text) { $trace = $trace @ %text @ " "; }
function Editor::onClearSelected(%this) { note("clear"); }
function Editor::onAddSelected(%this, %id) { note("add:" @ %id.getName()); }
function Editor::onTrashSelection(%this, %set) { note("trash:" @ %set.getCount()); }
function Editor::onAddNewCtrl(%this, %id) { note("new:" @ %id.getName()); }
function Editor::onAddNewCtrlSet(%this, %set)
{
   %names = "";
   for (%i = 0; %i < %set.getCount(); %i++)
      %names = %names @ %set.getObject(%i).getName() @ ",";
   note("newSet:" @ %names);
}
function Editor::onPreSelectionNudged(%this, %set) { note("preNudge:" @ %set.getCount()); }
function Editor::onPostSelectionNudged(%this, %set) { note("postNudge:" @ %set.getCount()); }
function Editor::onSelectionMoved(%this, %id) { note("moved:" @ %id.getName()); }
function takeTrace() { %t = $trace; $trace = ""; return %t; }

// ---- waking ----
$pref::GuiEditor::snap2grid = "";
$pref::GuiEditor::snap2gridsize = "";
new GuiEditCtrl(Editor) { extent = "640 480"; };
check("no root yet: getCurrentAddSet", Editor.getCurrentAddSet(), 0);
Screen.addGuiControl(Editor);
check("waking writes the preferences", $pref::GuiEditor::snap2grid @ "|" @ $pref::GuiEditor::snap2gridsize, "0|8");
check("waking clears the selection", takeTrace(), "clear ");
check("the trash, the selection set and the undo manager",
      Editor.getTrash().getClassName() SPC Editor.getSelected().getClassName() SPC
      Editor.getUndoManager().getClassName(), "SimGroup SimSet UndoManager");

// ---- the edited tree ----
new GuiControl(EditRoot) { extent = "640 480"; };
Screen.addGuiControl(EditRoot);
Screen.reorderChild(EditRoot, Editor);
EditRoot.addGuiControl(new GuiControl(A) { position = "10 10"; extent = "20 10"; });
EditRoot.addGuiControl(new GuiControl(B) { position = "50 40"; extent = "30 11"; });
EditRoot.addGuiControl(new GuiControl(C) { position = "80 60"; extent = "20 30"; });
EditRoot.addGuiControl(new GuiControl(Panel) { position = "200 200"; extent = "200 100"; isContainer = true; });
Panel.addGuiControl(new GuiControl(Inner) { position = "5 5"; extent = "20 20"; });

Editor.setRoot(EditRoot);
check("setRoot", takeTrace() @ Editor.getCurrentAddSet() @ " " @ EditRoot.isContainer,
      "clear " @ EditRoot.getId() @ " 1");
Editor.setRoot(NoSuchControl);
check("setRoot of nothing does nothing", takeTrace() @ Editor.getCurrentAddSet(), EditRoot.getId());

Editor.select(Inner);
check("select: the parent becomes the add set", takeTrace() @ Editor.getCurrentAddSet(), "clear add:Inner " @ Panel.getId());
Editor.select(EditRoot);
check("select of the root clears", takeTrace() @ Editor.getCurrentAddSet() @ " " @ Editor.getSelected().getCount(),
      "clear " @ EditRoot.getId() @ " 0");
Editor.selectAll();
check("selectAll in child order", takeTrace(), "clear add:A add:B add:C add:Panel ");
check("getSelected", Editor.getSelected().getCount() SPC Editor.getSelected().getObject(3).getName(), "4 Panel");

// ---- addSelection refuses duplicates and what holds the editor ----
Editor.clearSelection();
check("clearSelection raises nothing", takeTrace() @ Editor.getSelected().getCount(), "0");
Editor.addSelection(A.getId());
Editor.addSelection(A.getId());
Editor.addSelection(Root.getId());
Editor.addSelection(Screen.getId());
Editor.addSelection(Editor.getId());
Editor.addSelection("x");
check("only A was added", Editor.getSelected().getCount() SPC Editor.getSelected().getObject(0).getName(), "1 A");
Editor.removeSelection(A.getId());
check("removeSelection", Editor.getSelected().getCount(), 0);

Editor.setCurrentAddSet(NoSuchControl);
// console: setCurrentAddSet(): Invalid control: NoSuchControl
Editor.setCurrentAddSet(Panel);
check("setCurrentAddSet", takeTrace() @ Editor.getCurrentAddSet(), "clear " @ Panel.getId());
Editor.setCurrentAddSet(EditRoot);
takeTrace();

// ---- nudges ----
Editor.setSnapToGrid(8);
Editor.addSelection(A.getId());
%cases = "10 1 16 0|10 -1 8 0|16 1 24 0|-3 1 0 0|-3 -1 -8 0|-16 1 -8 0|4 0 4 8";
for (%i = 0; %i < getFieldCount(strreplace(%cases, "|", "\t")); %i++)
{
   %case = getField(strreplace(%cases, "|", "\t"), %i);
   A.position = getWord(%case, 0) SPC "10";
   Editor.moveSelection(getWord(%case, 1), getWord(%case, 3));
   check("nudge " @ %case, getWord(A.position, 0), getWord(%case, 2));
}
check("nudge callbacks", getWords(takeTrace(), 0, 2), "preNudge:1 postNudge:1 moved:A");
A.position = "3 -3";
Editor.moveSelection(0, 1);
check("y snaps up on its own axis", A.position, "3 0");
Editor.setSnapToGrid(-5);
A.position = "10 10";
Editor.moveSelection(1, -1);
check("a negative grid size turns snapping off", A.position, "11 9");
Editor.setSnapToGrid(0);

// ---- justify ----
Editor.clearSelection();
A.position = "10 10";
Editor.addSelection(A.getId());
Editor.addSelection(B.getId());
Editor.addSelection(C.getId());
Editor.justify(2);
check("justify right: right edges at 100", A.position SPC B.position SPC C.position, "80 10 70 40 80 60");
Editor.justify(2);
check("and again: no drift", A.position SPC B.position SPC C.position, "80 10 70 40 80 60");
A.position = "10 10"; B.position = "50 40"; C.position = "80 60";
Editor.justify(5);
check("justify 5: equal gaps, x kept", A.position SPC B.position SPC C.position, "10 10 50 34 80 59");
Editor.justify(9);
check("an unknown mode does nothing", A.position SPC B.position SPC C.position, "10 10 50 34 80 59");
A.position = "10 10"; B.position = "50 40"; C.position = "80 60";

// ---- drawing order ----
Editor.clearSelection();
Editor.bringToFront();
Editor.addSelection(A.getId());
Editor.bringToFront();
check("bringToFront", EditRoot.getObject(3).getName(), "A");
Editor.pushToBack();
check("pushToBack", EditRoot.getObject(0).getName(), "A");
Editor.addSelection(B.getId());
Editor.bringToFront();
check("two selected: no reorder", EditRoot.getObject(0).getName(), "A");

// ---- the clipboard file ----
Editor.clearSelection();
takeTrace();
Editor.addSelection(B.getId());
Editor.addSelection(C.getId());
Editor.saveSelection("clip/selection.gui");
check("saving leaves the controls where they are", B.getParent() SPC C.getParent(), EditRoot.getId() SPC EditRoot.getId());
check("and no clipboard set behind", isObject(guiClipboard), 0);
B.setName("OldB");
C.setName("OldC");
Editor.setCurrentAddSet(Panel);
takeTrace();
Editor.loadSelection($prefs @ "clip/selection.gui");
check("loadSelection announces each control, then the set", takeTrace(), "clear add:B add:C newSet:B,C, ");
check("the loaded controls went into the add set", B.getParent() SPC C.getParent(), Panel.getId() SPC Panel.getId());
check("with their fields", B.position SPC B.extent, "50 40 30 11");
check("and are new objects", B.getId() != OldB.getId(), 1);
check("the clipboard set is gone", isObject(guiClipboard), 0);
Editor.clearSelection();
Editor.saveSelection("clip/empty.gui");
check("an empty selection saves nothing", isFile($prefs @ "clip/empty.gui"), 0);
Editor.loadSelection("clip/missing.gui");
check("a missing file changes nothing", takeTrace(), "");

// ---- trash ----
Editor.setCurrentAddSet(EditRoot);
takeTrace();
Editor.addSelection(OldB.getId());
Editor.addSelection(OldC.getId());
Editor.deleteSelection();
check("deleteSelection", takeTrace() @ Editor.getSelected().getCount(), "trash:2 0");
check("getTrash holds them", Editor.getTrash().getCount() SPC (OldB.getGroup() == Editor.getTrash()), "2 1");
check("out of the edited tree", EditRoot.isMember(OldB), 0);

// ---- controls deleted behind the editor's back ----
Editor.addSelection(A.getId());
Editor.addSelection(Inner.getId());
A.delete();
Editor.moveSelection(1, 1);
check("a deleted control drops out of the selection", Editor.getSelected().getCount() SPC Inner.position, "1 6 6");
Panel.delete();
Editor.moveSelection(1, 1);
Editor.justify(0);
Editor.deleteSelection();
check("the add set's deletion is survived", Editor.getSelected().getCount() SPC Editor.getCurrentAddSet(), "0 " @ EditRoot.getId());
Editor.setCurrentAddSet(EditRoot);
EditRoot.delete();
check("without root or add set", Editor.getCurrentAddSet(), 0);
Editor.getTrash().delete();
check("a deleted trash is made again", isObject(Editor.getTrash()), 1);

// ---- a new control ----
new GuiControl(Fresh);
new GuiControl(NewRoot) { extent = "100 100"; };
Screen.addGuiControl(NewRoot);
Editor.setRoot(NewRoot);
Editor.setCurrentAddSet(NewRoot);
takeTrace();
Editor.addNewCtrl(Fresh);
check("addNewCtrl", takeTrace() @ Fresh.getParent(), "clear add:Fresh new:Fresh " @ NewRoot.getId());

// ---- edit mode ----
Editor.toggle();
check("toggle off clears the selection", takeTrace() @ Editor.getSelected().getCount(), "clear 0");
Editor.toggle();
check("toggle on clears the add set", takeTrace() @ Editor.getCurrentAddSet(), "clear " @ NewRoot.getId());

// A second editor with snapping on and a negative size.
$pref::GuiEditor::snap2grid = 1;
$pref::GuiEditor::snap2gridsize = -4;
Screen.addGuiControl(new GuiEditCtrl(Second));
check("a negative size is written back as 0", $pref::GuiEditor::snap2gridsize, 0);
Second.delete();
%trash = Editor.getTrash();
Editor.delete();
check("the editor's objects go with it", isObject(%trash) SPC isObject(Fresh), "0 1");

// ---- both classes through the object writer, like a stored screen ----
new GuiControl(SavedScreen) { extent = "300 200";
   new GuiEditorRuler(SavedRuler) { extent = "300 12"; refCtrl = "SomeScroll"; };
   new GuiEditCtrl(SavedEditor) { position = "0 12"; extent = "300 188"; };
};
check("a screen with an editor and a ruler saves", SavedScreen.save("saved/editorScreen.gui"), 1);
SavedScreen.delete();
exec($prefs @ "saved/editorScreen.gui");
check("the ruler reads back", SavedRuler.getClassName() SPC SavedRuler.refCtrl SPC SavedRuler.extent,
      "GuiEditorRuler SomeScroll 300 12");
check("the editor reads back", SavedEditor.getClassName() SPC SavedEditor.position SPC SavedEditor.extent,
      "GuiEditCtrl 0 12 300 188");
check("inside their screen", SavedRuler.getParent() SPC SavedEditor.getParent(),
      SavedScreen.getId() SPC SavedScreen.getId());

finishChecks();
