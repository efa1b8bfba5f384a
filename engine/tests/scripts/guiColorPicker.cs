// The colour picker as scripts see it: field defaults and display-mode names, the selector methods and their
// clamping, values of fewer than four numbers, a screen saved through the object writer and loaded back, and a
// picked colour read from the window's frame (SDL's offscreen driver in the test runs).
exec("harness/check.cs");

$pref::Video::allowOpenGL = true;
$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "480 360 32";
function resetCanvas() {}
new GuiControlProfile(GuiDefaultProfile) { modal = true; };

// ---- defaults and methods ---------------------------------------------------------------------------------------

%p = new GuiColorPickerCtrl(Picker);
check("defaults", %p.BaseColor @ "|" @ %p.PickColor @ "|" @ %p.SelectorGap SPC %p.DisplayMode SPC %p.ActionOnMove,
      "1 0 1 1|0 0 0 1|1 Pallet 0");
check("extent", %p.extent, "140 30");
check("Pallet reports the base colour", %p.getValue(), "1.000000 0.000000 1.000000 1.000000");
%modes = "Pallet HorizColor VertColor HorizBrightnessColor VertBrightnessColor BlendColor HorizAlpha VertAlpha Dropper";
for (%i = 0; %i < getWordCount(%modes); %i++)
{
   %p.DisplayMode = getWord(%modes, %i);
   check("mode " @ getWord(%modes, %i), %p.DisplayMode, getWord(%modes, %i));
}
%p.DisplayMode = "BlendColor";
check("selector at first", %p.getSelectorPos(), "0 0");
%p.setSelectorPos("50 10");
check("inside the area", %p.getSelectorPos(), "50 10");
%p.setSelectorPos("500 -7");
check("clamped: x to width - 3, y to 1", %p.getSelectorPos(), "137 1");
%p.setSelectorPos("0 99");
check("clamped: x to 1, y to height - 2", %p.getSelectorPos(), "1 28");
%p.DisplayMode = "Dropper";
%p.setSelectorPos("0 99");
check("the dropper's area is the whole control", %p.getSelectorPos(), "0 29");
%p.DisplayMode = "Pallet";
%p.setValue("0.25 0.5 0.75 0.5");
check("setValue sets the base colour", %p.BaseColor, "0.25 0.5 0.75 0.5");
%p.setValue("1 0");
check("fewer than four numbers keep the others", %p.BaseColor, "1 0 0.75 0.5");
%p.setValue("nothing");
check("no numbers keep them all", %p.BaseColor, "1 0 0.75 0.5");
%p.delete();

// ---- a screen saved and loaded back -----------------------------------------------------------------------------

new GuiControl(PickerScreen) {
   extent = "320 240";
   new GuiColorPickerCtrl(SavedPicker) {
      position = "10 10"; extent = "140 30"; DisplayMode = "BlendColor"; BaseColor = "1 0 0 1";
      SelectorGap = 3; ActionOnMove = true; command = "$picked = $ThisControl.getValue();";
   };
   new GuiColorPickerCtrl(SavedHue) { position = "10 50"; extent = "100 20"; DisplayMode = "HorizColor"; };
};
PickerScreen.save("saved/picker.gui");
PickerScreen.delete();
exec("saved/picker.gui");
check("loaded back", isObject(SavedPicker) && isObject(SavedHue), 1);
check("fields", SavedPicker.DisplayMode SPC SavedPicker.BaseColor SPC SavedPicker.SelectorGap SPC
      SavedPicker.ActionOnMove, "BlendColor 1 0 0 1 3 1");
check("command", SavedPicker.command, "$picked = $ThisControl.getValue();");
check("mode of the second", SavedHue.DisplayMode, "HorizColor");

// ---- a colour read from the frame -------------------------------------------------------------------------------

if (!createCanvas("Colour picker"))
{
   echo("no canvas: no GL display device");
   finishChecks();
}
Canvas.setContent(PickerScreen);
SavedPicker.setSelectorPos("137 1");
$picked = "";
Canvas.repaint();
checkNear("top right of a red blend square: about red", getWords(SavedPicker.getValue(), 0, 2), "1 0 0", 0.03);
check("with ActionOnMove the command runs when the colour is read", $picked, SavedPicker.getValue());
SavedPicker.setSelectorPos("70 28");
Canvas.repaint();
checkNear("the bottom row: about black", getWords(SavedPicker.getValue(), 0, 2), "0 0 0", 0.08);
SavedPicker.setValue("0 0 1 1");
SavedPicker.setSelectorPos("137 1");
Canvas.repaint();
checkNear("a new base colour", getWords(SavedPicker.getValue(), 0, 2), "0 0 1", 0.03);
check("the picked alpha is 1", getWord(SavedPicker.getValue(), 3), "1.000000");

finishChecks();
