// The start screen and the windows over it. The start screen is a screen of its own (the canvas shows one content
// control at a time); the options, the high scores and the name asked for after a new best are dialogs pushed over
// whatever shows. Every button answers the mouse, and the keyboard: Tab moves between the controls, Return or Space
// presses the focused button, and Escape closes a window or, on the start screen, leaves the game.

// ---- the start screen -----------------------------------------------------------------------------------------

new GuiControl(DemoMenu) {
   profile = DemoMenuProfile; position = "0 0"; extent = "800 600";
   new GuiControl() { profile = DemoBackdropProfile; position = "0 0"; extent = "800 600"; };
   new GuiTextCtrl() { profile = DemoTitleProfile; position = "0 70"; extent = "800 70"; text = "Bumper Garden"; };
   new GuiTextCtrl() { profile = DemoLabelProfile; position = "280 170"; extent = "240 24"; text = "Your name"; };
   new GuiTextEditCtrl(DemoNameField) {
      profile = DemoFieldProfile; position = "280 196"; extent = "240 30"; maxLength = 24;
      variable = "$pref::Demo::playerName";
   };
   new GuiButtonCtrl(DemoPlayButton) {
      profile = DemoButtonProfile; position = "300 250"; extent = "200 40"; text = "Play"; command = "demoPlay();";
   };
   new GuiButtonCtrl(DemoTwoPlayersButton) {
      profile = DemoButtonProfile; position = "300 300"; extent = "200 40"; text = "Two players";
      command = "demoTwoPlayers();";
   };
   new GuiButtonCtrl(DemoOptionsButton) {
      profile = DemoButtonProfile; position = "300 350"; extent = "200 40"; text = "Options";
      command = "demoShowOptions();";
   };
   new GuiButtonCtrl(DemoScoresButton) {
      profile = DemoButtonProfile; position = "300 400"; extent = "200 40"; text = "High scores";
      command = "demoShowScores();";
   };
   new GuiButtonCtrl(DemoQuitButton) {
      profile = DemoButtonProfile; position = "300 450"; extent = "200 40"; text = "Quit"; command = "quit();";
   };
   new GuiTextCtrl(DemoMenuNote) {
      profile = DemoLabelProfile; position = "0 530"; extent = "800 24"; text = "";
   };
};

// Keys of the start screen and its windows; pushed over the game's keys while they show.
function demoMenuEscape(%down)
{
   if (!%down)
      return;
   if (DemoOptionsDialog.isAwake())
      demoCloseOptions();
   else if (DemoScoresDialog.isAwake())
      demoCloseScores();
   else if (DemoNameDialog.isAwake())
      demoNameDone();
   else if (DemoLobbyDialog.isAwake())
      demoLobbyLeave();
   else
      quit();
}
new ActionMap(DemoMenuKeys);
DemoMenuKeys.bind(keyboard, "escape", demoMenuEscape);

function demoShowMenu()
{
   $Demo::playing = false;
   DemoScene.setScenePause(true);
   DemoKeys.pop();
   DemoMenuKeys.push();
   Canvas.setContent(DemoMenu);
   Canvas.setCursor(DemoCursor);
   DemoNameField.setText($pref::Demo::playerName);
   DemoPlayButton.makeFirstResponder(true);
   echo("Demo: the start screen");
}

function demoPlay()
{
   demoKeepName();
   DemoMenuKeys.pop();
   DemoKeys.push();
   Canvas.setContent(DemoScreen);
   // A second round starts from the garden as it was built.
   if ($Demo::rounds > 0)
      demoReloadLevel();
   $Demo::rounds++;
   demoStartPlay();
   $Demo::playing = true;
   DemoScene.setScenePause(false);
   echo("Demo: a round starts for " @ $pref::Demo::playerName);
}

// The two-player window (scripts/lobby.cs).
function demoTwoPlayers()
{
   demoKeepName();
   DemoMenuNote.setText("");
   demoShowLobby();
}

// The name field keeps what is typed in the preferences.
function demoKeepName()
{
   %name = trim(DemoNameField.getText());
   if (%name !$= "")
      $pref::Demo::playerName = %name;
   demoSavePrefs();
}

// ---- the end of a round ---------------------------------------------------------------------------------------

// A round lasts a minute of scene time. Its score enters the high scores; a new best asks for the name first.
function demoRoundOver()
{
   // A round of two ends in scripts/netround.cs and counts for no high score.
   if ($Demo::Net::inRound)
   {
      demoNetRoundOver();
      return;
   }
   $Demo::playing = false;
   DemoScene.setScenePause(true);
   echo("Demo: the round is over; score " @ $Demo::score);
   if ($Demo::score > 0 && demoScoreRank($Demo::score) == 0)
   {
      DemoNameEdit.setText($pref::Demo::playerName);
      Canvas.pushDialog(DemoNameDialog);
      DemoNameEdit.makeFirstResponder(true);
      return;
   }
   demoAddScore($Demo::score, $pref::Demo::playerName);
   demoShowMenu();
   demoShowScores();
}

new GuiControl(DemoNameDialog) {
   profile = DemoDialogProfile; position = "0 0"; extent = "800 600";
   new GuiControl() {
      profile = DemoPanelProfile; position = "250 210"; extent = "300 170";
      new GuiTextCtrl() { profile = DemoPanelTitleProfile; position = "0 6"; extent = "300 26"; text = "A new best score!"; };
      new GuiTextCtrl() { profile = DemoLabelProfile; position = "20 40"; extent = "260 24"; text = "Your name:"; };
      new GuiTextEditCtrl(DemoNameEdit) {
         profile = DemoFieldProfile; position = "20 68"; extent = "260 30"; maxLength = 24; command = "demoNameDone();";
      };
      new GuiButtonCtrl() {
         profile = DemoButtonProfile; position = "100 115"; extent = "100 36"; text = "OK"; command = "demoNameDone();";
      };
   };
};

function demoNameDone()
{
   %name = trim(DemoNameEdit.getText());
   if (%name !$= "")
      $pref::Demo::playerName = %name;
   demoSavePrefs();
   Canvas.popDialog(DemoNameDialog);
   demoAddScore($Demo::score, $pref::Demo::playerName);
   demoShowMenu();
   demoShowScores();
}

// ---- high scores ----------------------------------------------------------------------------------------------

new GuiControl(DemoScoresDialog) {
   profile = DemoDialogProfile; position = "0 0"; extent = "800 600";
   new GuiControl() {
      profile = DemoPanelProfile; position = "220 120"; extent = "360 380";
      new GuiTextCtrl() { profile = DemoPanelTitleProfile; position = "0 6"; extent = "360 26"; text = "High scores"; };
      new GuiScrollCtrl() {
         profile = DemoScrollProfile; position = "20 36"; extent = "320 280"; hScrollBar = "alwaysOff";
         vScrollBar = "dynamic";
         new GuiTextListCtrl(DemoScoreList) {
            profile = DemoListProfile; position = "0 0"; extent = "300 20"; columns = "8 50 250"; fitParentWidth = true;
         };
      };
      new GuiButtonCtrl(DemoScoresClose) {
         profile = DemoButtonProfile; position = "130 328"; extent = "100 36"; text = "Close";
         command = "demoCloseScores();";
      };
   };
};

function demoShowScores()
{
   demoFillScoreList(DemoScoreList);
   Canvas.pushDialog(DemoScoresDialog);
   DemoScoresClose.makeFirstResponder(true);
}

function demoCloseScores()
{
   Canvas.popDialog(DemoScoresDialog);
   DemoScoresButton.makeFirstResponder(true);
}
