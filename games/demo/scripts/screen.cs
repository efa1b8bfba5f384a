// The window: the scene window that shows the garden, and the score and help texts on top.
// The scene window's camera looks at 100 x 75 world units around (0, 0): 8 pixels a unit in the 800 x 600 window.

function demoOpenScreen()
{
   if (!createCanvas("Vorant demo: Bumper Garden"))
   {
      error("Demo: no window could be opened.");
      quit();
      return;
   }
   new GuiControl(DemoScreen) {
      profile = DemoViewProfile; position = "0 0"; extent = "800 600";
      new vsxSceneWindow(DemoView) { profile = DemoViewProfile; position = "0 0"; extent = "800 600"; };
      new GuiTextCtrl(DemoScoreText) { profile = DemoScoreProfile; position = "40 4"; extent = "300 28"; text = ""; };
      new GuiTextCtrl(DemoStatusText) { profile = DemoScoreProfile; position = "460 4"; extent = "300 28"; text = ""; };
      new GuiTextCtrl(DemoHelpText) {
         profile = DemoHelpProfile; position = "0 574"; extent = "800 22";
         text = "Arrows/WASD or a click move the critter - balls that bump it score 1, into the ring 3 - F5 saves, F9 loads";
      };
   };
   Canvas.setContent(DemoScreen);
   Canvas.setCursor(DemoCursor);
   DemoView.setCurrentCameraPosition(0, 0, 100, 75);
   DemoView.setUseWindowMouseEvents(true);
}

// The display code calls this after a display device (re)starts.
function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
}

function demoShowScore()
{
   DemoScoreText.setText("Score " @ $Demo::score @ "   Bumps " @ $Demo::bumps);
}

function demoShowStatus(%text)
{
   DemoStatusText.setText(%text);
   if (%text !$= "")
      echo("Demo: " @ %text);
}

// A picture that follows a scene object in the scene window. With %fit it is sized to the object's box (walls);
// otherwise it keeps the object's size at 8 pixels a unit and stays centred on it, also while the object spins.
function demoDress(%object, %bitmap, %fit)
{
   %size = %object.getSize();
   %extent = mFloor(getWord(%size, 0) * 8) SPC mFloor(getWord(%size, 1) * 8);
   %picture = new GuiBitmapCtrl() { profile = DemoPictureProfile; bitmap = %bitmap; wrap = %fit; extent = %extent; };
   %object.attachGui(%picture, DemoView, %fit);
   %object.picture = %picture;
}
