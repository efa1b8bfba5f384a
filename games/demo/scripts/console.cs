// The console: the engine's log and a line to type script into, over whatever shows. The key left of 1 ("tilde")
// opens and closes it from anywhere, through the global action map, which is asked before the pushed maps of the
// start screen and the round. Return runs the typed line as script; what it prints shows in the log above.

new GuiControl(DemoConsoleDialog) {
   profile = DemoDialogProfile; position = "0 0"; extent = "800 600";
   new GuiControl() {
      profile = DemoConsolePanelProfile; position = "0 0"; extent = "800 280";
      new GuiScrollCtrl() {
         profile = DemoScrollProfile; position = "4 4"; extent = "792 240"; hScrollBar = "dynamic";
         vScrollBar = "alwaysOn";
         new GuiConsole(DemoConsoleLog) { profile = DemoConsoleProfile; position = "0 0"; };
      };
      new GuiConsoleEditCtrl(DemoConsoleLine) {
         profile = DemoConsoleLineProfile; position = "4 248"; extent = "792 26"; historySize = 40;
         altCommand = "demoConsoleRun();";
      };
   };
};

// Above the start screen's windows: the console keeps its own layer.
$Demo::consoleLayer = 99;

function demoToggleConsole(%down)
{
   if (!%down)
      return;
   if (DemoConsoleDialog.isAwake())
   {
      Canvas.popDialog(DemoConsoleDialog);
      echo("Demo: the console closes");
      return;
   }
   Canvas.pushDialog(DemoConsoleDialog, $Demo::consoleLayer);
   DemoConsoleLine.makeFirstResponder(true);
   echo("Demo: the console opens");
}
GlobalActionMap.bind(keyboard, "tilde", demoToggleConsole);

// The typed line runs as script; a line with a fault is reported in the log and the game goes on.
function demoConsoleRun()
{
   %line = DemoConsoleLine.getText();
   DemoConsoleLine.setText("");
   if (trim(%line) $= "")
      return;
   echo("==> " @ %line);
   eval(%line);
}
