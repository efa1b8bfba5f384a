// Markup text controls as scripts see them: text methods and their limits, the cursor, alpha, the height the
// layout gives and reports, errors for calls that cannot work, StripMLControlChars, and a screen with markup
// controls saved through the object writer and loaded back.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; canKeyFocus = true; };
new GuiCanvas(Root);

// ---- defaults and the text ----------------------------------------------------------------------------------------

%m = new GuiMLTextCtrl(Sleeping) { text = "start"; };
check("defaults", %m.lineSpacing SPC %m.allowColorChars SPC %m.maxChars, "2 0 -1");
check("the text field fills the control", %m.getText(), "start");
%m.setText("<color:ff0000>red");
check("getText keeps the tags", %m.getText(), "<color:ff0000>red");
%m.addText(" more", false);
check("addText appends", %m.getText(), "<color:ff0000>red more");
%m.setText("");
check("empty", %m.getText(), "");
%m.maxChars = 0;
%m.setText("abc");
%m.addText("def", true);
check("maxChars 0 keeps nothing", %m.getText(), "");
%m.maxChars = -1;
%m.setText("abcdef");
check("setCursorPosition below 0 clamps", %m.setCursorPosition(-2), 1);
check("setCursorPosition past the end clamps", %m.setCursorPosition(50), 1);
check("setCursorPosition inside", %m.setCursorPosition(3), 0);
Sleeping.setValue("v");
check("setValue and getValue are the text", Sleeping.getValue(), "v");

// forceReflow on a sleeping control is an error that changes nothing.
%m.forceReflow();
check("wrong argument counts are errors, not crashes", %m.setAlpha() @ %m.addText("x"), "");

// ---- layout and onResize ------------------------------------------------------------------------------------------

function Shown::onResize(%this, %width, %height) { $resized = %width SPC %height; }
new GuiControl(Screen) {
   extent = "400 300";
   new GuiMLTextCtrl(Shown) { position = "0 0"; extent = "300 10"; text = "one"; };
   new GuiMLTextEditCtrl(Editor) { position = "0 100"; extent = "300 10"; escapeCommand = "$escaped = 1;";
      maxChars = 50; allowColorChars = true; };
};
Root.addGuiControl(Screen);
check("awake", Shown.isAwake(), 1);
$resized = "";
Shown.forceReflow();
%line = getWord($resized, 1);
check("onResize tells the width", getWord($resized, 0), 300);
check("one line is as high as the font", %line > 0 && %line == getWord(Shown.extent, 1), 1);
Shown.setText("one\ntwo\nthree");
Shown.forceReflow();
check("three lines", getWord($resized, 1), 3 * %line);
check("the control follows", getWord(Shown.extent, 1), 3 * %line);
Shown.setAlpha(5);
Shown.setAlpha(-1);
Editor.forceReflow();
check("the edit is as tall as its parent", getWord(Editor.extent, 1), 300);

// ---- saved and loaded back ----------------------------------------------------------------------------------------

Screen.save("saved/markup.gui");
Screen.delete();
exec("saved/markup.gui");
check("loaded back", isObject(Shown) && isObject(Editor), 1);
check("fields", Editor.escapeCommand @ "|" @ Editor.maxChars @ "|" @ Editor.allowColorChars, "$escaped = 1;|50|1");
check("the text field", Shown.getText(), "one");

// ---- StripMLControlChars ------------------------------------------------------------------------------------------

check("strip", StripMLControlChars("<font:Arial:12>Hi<br>"), "Hi<br>");
check("strip keeps long text", strlen(StripMLControlChars(
   "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789")), 100);

finishChecks();
