// A window preference smaller than the smallest window (320 x 320): the canvas opens at the nearest size the display
// device takes and says so, instead of reporting success for a window that never opened.
exec("harness/check.cs");

$pref::Video::allowOpenGL = true;
$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "400 200 32";
function resetCanvas() {}
new GuiControlProfile(GuiDefaultProfile) { opaque = true; fillColor = "200 40 40 255"; fontType = "Arial"; fontSize = 14; };

%opened = createCanvas("A small window");
// console: Video::initialMode - $pref::Video::windowedRes asks for 400x200, smaller than the smallest window (320x320): opening 400x320.
if (!%opened)
{
   // Without any GL there is nothing more to look at here; the window tests say so in their own way.
   echo("no canvas: no GL display device");
   finishChecks();
}
check("the canvas opens", %opened, 1);
new GuiControl(Content);
Canvas.setContent(Content);
Canvas.repaint();
check("the content fills the window it got", Content.getExtent(), "400 320");
check("the preference holds that size", getWords($pref::Video::windowedRes, 0, 1), "400 320");
finishChecks();
