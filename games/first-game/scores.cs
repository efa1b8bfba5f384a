// ---- 12. A high-score list --------------------------------------------------------------------------------------

// The five best scores, best first, as "score<TAB>name" lines in saves/highscores.txt in the player's folder.
$highScoreCount = 0;

function loadHighScores()
{
   $highScoreCount = 0;
   %f = new FileObject();
   if (%f.openForRead("saves/highscores.txt"))
   {
      while (!%f.isEOF() && $highScoreCount < 5)
      {
         %line = %f.readLine();
         if (getFieldCount(%line) == 2)
         {
            $highScore[$highScoreCount] = %line;
            $highScoreCount++;
         }
      }
      %f.close();
   }
   %f.delete();
}
loadHighScores();

function saveHighScores()
{
   %f = new FileObject();
   if (%f.openForWrite("saves/highscores.txt"))
   {
      for (%i = 0; %i < $highScoreCount; %i++)
         %f.writeLine($highScore[%i]);
      %f.close();
   }
   %f.delete();
}

// A score enters the list above the first smaller one; the sixth falls off.
function addHighScore(%score, %name)
{
   if (%score <= 0)
      return;
   %at = 0;
   while (%at < $highScoreCount && getField($highScore[%at], 0) >= %score)
      %at++;
   if (%at >= 5)
      return;
   for (%i = ($highScoreCount < 5 ? $highScoreCount : 4); %i > %at; %i--)
      $highScore[%i] = $highScore[%i - 1];
   $highScore[%at] = %score TAB %name;
   if ($highScoreCount < 5)
      $highScoreCount++;
   saveHighScores();
   echo("First game: " @ %score @ " for " @ %name @ " is high score " @ (%at + 1));
}

// A text list shows one row per score; columns = "0 60" starts the name 60 pixels in. It is as wide as its widest
// row: fitParentWidth, which is on unless switched off, is for a list inside a scroll control.
new GuiControl(ScoresDialog) {
   profile = DialogProfile; position = "0 0"; extent = "800 600";
   new GuiWindowCtrl() {
      profile = WindowProfile; position = "250 150"; extent = "300 280"; text = "High scores";
      canMinimize = false; canMaximize = false; resizeWidth = false; resizeHeight = false;
      closeCommand = "Canvas.popDialog(ScoresDialog);";
      new GuiTextListCtrl(ScoreList) {
         profile = ListProfile; position = "20 40"; extent = "260 150"; columns = "0 60";
         fitParentWidth = false;
      };
      new GuiButtonCtrl() {
         profile = ButtonProfile; position = "95 222"; extent = "110 36"; text = "Close";
         command = "Canvas.popDialog(ScoresDialog);";
      };
   };
};

function showScores()
{
   Canvas.pushDialog(ScoresDialog);
   ScoreList.clear();
   for (%i = 0; %i < $highScoreCount; %i++)
      ScoreList.addRow(%i, $highScore[%i]);
   if ($highScoreCount == 0)
      ScoreList.addRow(0, "" TAB "No scores yet");
   echo("First game: the high scores");
}
