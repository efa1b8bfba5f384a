// High scores: the best ten runs, each a score and the player's name, kept in "highscores.txt" in the player's own
// folder (files that scripts write always land there). One line a run: the score, a tab, the name. A file that
// does not read as such lines (edited by hand, cut short, from another game) is reported and started anew, so a
// bad file never stops the game.

$Demo::scoreFile = "highscores.txt";
$Demo::scoreCount = 0;

// Whether %text is a whole number from 0 to 999999, written plainly.
function demoIsScore(%text)
{
   return %text !$= "" && strlen(%text) <= 6 && %text $= mFloor(%text) && %text >= 0;
}

function demoLoadScores()
{
   $Demo::scoreCount = 0;
   if (!isFile($Demo::scoreFile))
      return;
   %file = new FileObject();
   %broken = !%file.openForRead($Demo::scoreFile);
   while (!%broken && !%file.isEOF())
   {
      %line = %file.readLine();
      if (%line $= "")
         continue;
      %score = getField(%line, 0);
      %name = getField(%line, 1);
      if (getFieldCount(%line) != 2 || !demoIsScore(%score) || %name $= "" || strlen(%name) > 24 ||
          $Demo::scoreCount >= 10)
         %broken = true;
      else
      {
         $Demo::scoreValue[$Demo::scoreCount] = %score;
         $Demo::scoreName[$Demo::scoreCount] = %name;
         $Demo::scoreCount++;
      }
   }
   %file.delete();
   if (%broken)
   {
      echo("Demo: the high-score file " @ $Demo::scoreFile @ " is broken; a new one replaces it.");
      $Demo::scoreCount = 0;
      demoSaveScores();
   }
}

function demoSaveScores()
{
   %file = new FileObject();
   if (%file.openForWrite($Demo::scoreFile))
   {
      for (%i = 0; %i < $Demo::scoreCount; %i++)
         %file.writeLine($Demo::scoreValue[%i] TAB $Demo::scoreName[%i]);
      %file.close();
   }
   else
      echo("Demo: the high scores could not be written.");
   %file.delete();
}

// The place (0 for the best) a score would take in the table, or -1 when it does not make the best ten. A score
// equal to one in the table comes after it.
function demoScoreRank(%score)
{
   if (%score <= 0)
      return -1;
   for (%i = 0; %i < $Demo::scoreCount; %i++)
      if (%score > $Demo::scoreValue[%i])
         return %i;
   return $Demo::scoreCount < 10 ? $Demo::scoreCount : -1;
}

// Enters a run into the table and saves it; returns its place, or -1.
function demoAddScore(%score, %name)
{
   %rank = demoScoreRank(%score);
   if (%rank < 0)
      return -1;
   %name = trim(%name);
   if (%name $= "")
      %name = "Player";
   // Tabs would split the line; very long names are cut.
   %name = getSubStr(strreplace(%name, "\t", " "), 0, 24);
   %last = $Demo::scoreCount < 10 ? $Demo::scoreCount : 9;
   for (%i = %last; %i > %rank; %i--)
   {
      $Demo::scoreValue[%i] = $Demo::scoreValue[%i - 1];
      $Demo::scoreName[%i] = $Demo::scoreName[%i - 1];
   }
   $Demo::scoreValue[%rank] = %score;
   $Demo::scoreName[%rank] = %name;
   if ($Demo::scoreCount < 10)
      $Demo::scoreCount++;
   demoSaveScores();
   echo("Demo: high score " @ %score @ " for " @ %name @ " at place " @ %rank + 1);
   return %rank;
}

// The table into a text list: place, name and score in three columns.
function demoFillScoreList(%list)
{
   %list.clear();
   for (%i = 0; %i < $Demo::scoreCount; %i++)
      %list.addRow(%i, (%i + 1) @ "." TAB $Demo::scoreName[%i] TAB $Demo::scoreValue[%i]);
   if ($Demo::scoreCount == 0)
      %list.addRow(0, "" TAB "No scores yet: play a round!" TAB "");
}
