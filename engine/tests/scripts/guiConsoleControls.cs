// The console controls as scripts see them: field defaults, a watch line that evaluates its expression every
// frame, and a screen of all three saved through the object writer and loaded back. The canvas opens a window
// (SDL's offscreen driver in the test runs).
exec("harness/check.cs");

$pref::Video::allowOpenGL = true;
$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "480 360 32";
function resetCanvas() {}
new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = "Arial"; fontSize = 14; canKeyFocus = true; };

// ---- defaults ---------------------------------------------------------------------------------------------------

%view = new GuiConsole();
check("log view extent", %view.extent, "64 64");
%view.delete();
%line = new GuiConsoleEditCtrl();
check("input line keeps every key and looks for a scroll control", %line.sinkAllKeyEvents SPC %line.useSiblingScroller,
      "1 1");
%line.delete();
%watch = new GuiConsoleTextCtrl();
check("no expression", %watch.expression, "");
%watch.delete();

// ---- a screen saved and loaded back -----------------------------------------------------------------------------

new GuiControl(ConsoleScreen) {
   extent = "320 240";
   new GuiScrollCtrl(ConsoleScroll) {
      extent = "320 200"; hScrollBar = "alwaysOff"; vScrollBar = "alwaysOn";
      new GuiConsole(ConsoleView) { position = "1 1"; };
   };
   new GuiConsoleEditCtrl(ConsoleLine) {
      position = "0 200"; extent = "320 20"; useSiblingScroller = false; historySize = 10;
      command = "$entered = 1;";
   };
   new GuiConsoleTextCtrl(ConsoleWatch) { position = "0 220"; extent = "200 20"; expression = "$score * 2"; };
};
ConsoleScreen.save("saved/console.gui");
ConsoleScreen.delete();
check("gone", isObject(ConsoleView) || isObject(ConsoleLine) || isObject(ConsoleWatch), 0);
exec("saved/console.gui");
check("loaded back", isObject(ConsoleView) && isObject(ConsoleLine) && isObject(ConsoleWatch), 1);
check("log view class and parent", ConsoleView.getClassName() SPC ConsoleView.getGroup().getName(),
      "GuiConsole ConsoleScroll");
check("input line fields", ConsoleLine.useSiblingScroller SPC ConsoleLine.historySize SPC ConsoleLine.command,
      "0 10 $entered = 1;");
check("watch expression", ConsoleWatch.expression, "$score * 2");
check("getValue is the expression", ConsoleWatch.getValue(), "$score * 2");

// ---- the watch line evaluates every frame -----------------------------------------------------------------------

if (!createCanvas("Console controls"))
{
   echo("no canvas: no GL display device");
   finishChecks();
}
Canvas.setContent(ConsoleScreen);
for (%i = 1; %i <= 3; %i++)
{
   $score = %i * 10;
   $temp = "";
   Canvas.repaint();
   check("frame " @ %i @ " evaluates the expression", $temp, %i * 20);
}
ConsoleWatch.setValue("$score + 1");
check("setValue sets the expression", ConsoleWatch.expression, "$score + 1");
Canvas.repaint();
check("and the next frame shows it", $temp, 31);
ConsoleWatch.expression = "";
$temp = "untouched";
Canvas.repaint();
check("an empty expression is not evaluated", $temp, "untouched");

echo("a line for the log view");
Canvas.repaint();
check("the log view has a row per log line", getWord(ConsoleView.extent, 1) > 0, 1);

finishChecks();
