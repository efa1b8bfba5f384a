// The inspector beside an awake GUI editor: applying a control's field raises the editor's
// "onControlInspectPreApply" before the write and "onControlInspectPostApply" after it; dynamic fields, objects
// that are no controls and an editor gone to sleep raise nothing.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "Arial"; fontSize = 12; };
new GuiCanvas(Root);
new GuiControl(Screen) { extent = "640 480"; };
Root.addGuiControl(Screen);
new GuiEditCtrl(Editor) { extent = "640 480"; };
Screen.addGuiControl(Editor);
new GuiTextCtrl(Label) { text = "before"; };
Screen.addGuiControl(Label);
new GuiInspector(Insp) { position = "320 0"; extent = "300 20"; };
Screen.addGuiControl(Insp);

$heard = "";
function Editor::onControlInspectPreApply(%this, %ctrl)
{
   $heard = $heard @ "pre:" @ %ctrl.getName() @ ":" @ %ctrl.text @ " ";
}
function Editor::onControlInspectPostApply(%this, %ctrl)
{
   $heard = $heard @ "post:" @ %ctrl.getName() @ ":" @ %ctrl.text;
}
function textRow(%obj)
{
   return nameToID("IE_GuiTextEditCtrl_" @ %obj.getId() @ "_text_Field").getParent();
}

Insp.inspect(Label);
textRow(Label).apply("after");
check("the editor hears before and after the write", $heard, "pre:Label:before post:Label:after");
check("the write", Label.text, "after");

$heard = "";
Label.note = "x";
Insp.inspect(Label);
nameToID("IE_GuiTextEditCtrl_" @ Label.getId() @ "_note_Rename").getParent().apply("y");
check("dynamic fields are written without the callbacks", Label.note SPC $heard, "y ");

new ScriptObject(Plain);
Insp.inspect(Plain);
nameToID("IE_GuiTextEditCtrl_" @ Plain.getId() @ "_internalName_Field").getParent().apply("inner");
check("an object that is no control raises nothing", Plain.getInternalName() SPC $heard, "inner ");

Screen.remove(Editor);
Insp.inspect(Label);
textRow(Label).apply("asleep");
check("an editor asleep hears nothing", Label.text SPC $heard, "asleep ");

finishChecks();
