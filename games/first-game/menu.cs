// ---- 10. A start menu -------------------------------------------------------------------------------------------

// The canvas shows one screen at a time (setContent): the menu or the game. Each button runs its command when
// clicked, or when it has the keyboard (Tab moves between buttons) and Return or Space is pressed. horizSizing =
// "center" keeps a control in the middle when the window changes size.
new GuiControl(MenuScreen) {
   profile = MenuProfile; position = "0 0"; extent = "800 600";
   new GuiTextCtrl() {
      profile = TitleProfile; position = "0 90"; extent = "800 60"; horizSizing = "width"; text = "Critter Bump";
   };
   new GuiButtonCtrl(PlayButton) {
      profile = ButtonProfile; position = "300 220"; extent = "200 40"; horizSizing = "center";
      text = "Play"; command = "startGame();";
   };
   new GuiButtonCtrl(OptionsButton) {
      profile = ButtonProfile; position = "300 275"; extent = "200 40"; horizSizing = "center";
      text = "Options"; command = "showOptions();";
   };
   new GuiButtonCtrl(ScoresButton) {
      profile = ButtonProfile; position = "300 330"; extent = "200 40"; horizSizing = "center";
      text = "High scores"; command = "showScores();";
   };
   new GuiButtonCtrl(QuitButton) {
      profile = ButtonProfile; position = "300 385"; extent = "200 40"; horizSizing = "center";
      text = "Quit"; command = "quit();";
   };
};

// The menu pauses the scene and takes the game's keys away; Play gives them back.
function showStartMenu()
{
   GameScene.setScenePause(true);
   GameKeys.pop();
   Canvas.setContent(MenuScreen);
   Canvas.setCursor(ArrowCursor);
   PlayButton.makeFirstResponder(true);
   echo("First game: the start menu");
}

function startGame()
{
   $score = 0;
   ScoreText.setText("Score 0");
   Canvas.setContent(GameScreen);
   GameKeys.push();
   GameScene.setScenePause(false);
   echo("First game: play");
}

// Escape during play ends the round: its score joins the high scores (section 12) and the menu comes back.
function endRound(%val)
{
   if (!%val)
      return;
   addHighScore($score, $pref::FirstGame::name);
   showStartMenu();
}
GameKeys.bind(keyboard, "escape", endRound);
