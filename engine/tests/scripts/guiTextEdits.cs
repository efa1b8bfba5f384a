// Text edits and number spinners as scripts see them: field defaults, a screen saved through the object writer
// and loaded back, the text methods, and the spinner's clamping and formats.
exec("harness/check.cs");

new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; canKeyFocus = true; };
new GuiCanvas(Root);

// ---- defaults ---------------------------------------------------------------------------------------------------

%e = new GuiTextEditCtrl(Plain);
check("defaults", %e.historySize SPC %e.password SPC %e.tabComplete SPC %e.sinkAllKeyEvents SPC %e.maxLength,
      "0 0 0 0 1024");
check("mask default", %e.passwordMask, "*");
check("no denied sound without InputDeniedSound", %e.deniedSound, "");
%s = new GuiTextEditSliderCtrl(Spinner);
check("spinner defaults", %s.format SPC %s.range SPC %s.increment, "%3.2f 0.000 1.000 1");
Plain.delete();
Spinner.delete();

// ---- a screen saved and loaded back -----------------------------------------------------------------------------

new GuiControl(Screen) {
   extent = "300 200";
   new GuiTextEditCtrl(NameField) {
      position = "10 10"; extent = "150 20"; text = "Player"; maxLength = 16; historySize = 5;
      validate = "$validated = 1;"; escapeCommand = "$escaped = 1;"; password = true; passwordMask = "#";
      tabComplete = true; sinkAllKeyEvents = true; altCommand = "$alt = 1;";
   };
   new GuiTextEditSliderCtrl(Volume) {
      position = "10 40"; extent = "80 20"; range = "-5 5"; increment = 0.5; format = "%.1f"; text = "2";
   };
};
Screen.save("saved/screen.gui");
Screen.delete();
check("gone", isObject(NameField), 0);
exec("saved/screen.gui");
check("loaded back", isObject(NameField) && isObject(Volume), 1);
check("edit fields", NameField.maxLength SPC NameField.historySize SPC NameField.password SPC
      NameField.tabComplete SPC NameField.sinkAllKeyEvents, "16 5 1 1 1");
check("edit scripts", NameField.validate @ "|" @ NameField.escapeCommand @ "|" @ NameField.altCommand,
      "$validated = 1;|$escaped = 1;|$alt = 1;");
check("mask", NameField.passwordMask, "#");
check("the text comes back", NameField.getText(), "Player");
check("spinner fields", Volume.range SPC Volume.increment SPC Volume.format, "-5.000 5.000 0.5 %.1f");
check("spinner text, through its format", Volume.getText(), "2.0");

// ---- text methods -----------------------------------------------------------------------------------------------

Root.setContent(Screen);
NameField.setText("abcdef");
check("setText puts the cursor at the end", NameField.getCursorPos(), 6);
NameField.setCursorPos(-3);
check("setCursorPos below 0", NameField.getCursorPos(), 0);
NameField.setCursorPos(999);
check("setCursorPos past the end", NameField.getCursorPos(), 6);
NameField.setValue("xyz");
check("setValue sets the edit text", NameField.getText(), "xyz");
check("getValue gives it back", NameField.getValue(), "xyz");
NameField.setText("");
check("empty", NameField.getText(), "");
$validated = 0;
NameField.forceValidateText();
check("forceValidateText", $validated, 1);
check("wrong argument count is an error, not a crash", NameField.setCursorPos(), "");

// ---- the spinner ------------------------------------------------------------------------------------------------

Volume.setText("7");
check("clamped to the range", Volume.getText(), "5.0");
Volume.setText("-9");
check("clamped below", Volume.getText(), "-5.0");
Volume.setText("words");
check("no number is 0", Volume.getText(), "0.0");
Volume.format = "%s";
Volume.setText("1.25");
check("a format without one floating conversion falls back", Volume.getText(), "1.25");
Volume.format = "[%+.2e]";
Volume.setText("1.5");
check("a floating conversion with text around it", Volume.getText(), "[+1.50e+00]");

finishChecks();
