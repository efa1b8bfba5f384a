// Vorant demo: "Bumper Garden", a small game in an 800 x 600 window. A green critter runs around a walled garden
// where orange balls bounce; every ball that bumps into the critter scores a point, and a ball that rolls into the
// golden ring scores three.
//
// How the scripts are laid out (a game of your own can start the same way):
//   main.cs               this file: reads the command line, then runs the others in order
//   defaults.cs           display preferences, read before the window opens
//   scripts/datablocks.cs shared settings: GUI profiles, sounds, the kinds of scene objects
//   scripts/screen.cs     the window: the scene window that shows the garden, the score and the help line
//   scripts/imagemaps.cs  image maps for the tiles, sprites and sparks, and the critter's animation, made once the
//                         window is open
//   scripts/trophy.cs     the 3D trophy that turns inside the goal ring and cheers for every goal
//   scripts/level.cs      builds the garden, saves it as a scene file and loads it back
//   scripts/play.cs       the rules: what a hit does (sound, sparks, score), saving and loading a game
//   scripts/controls.cs   keys and mouse: an action map and the scene window's mouse callback
//   scripts/scores.cs     the high scores: the best ten, kept in a file in the player's own folder
//   scripts/options.cs    the preferences and the options window (sound, window size, keys)
//   scripts/menu.cs       the start screen, and the windows for the high scores and a new best's name
//   scripts/console.cs    the console: the log and a line to type script into, opened and closed by the key left of 1
//   scripts/network.cs    two players: hosting, joining, refusals and lost connections
//   scripts/netround.cs   two players: the round, played by the host and shown by the guest
//   scripts/chat.cs       two players: the chat lines, sent as remote commands, and their history
//   scripts/lobby.cs      two players: the window to host, join, find games on the network and chat
//   scripts/netscript.cs  two players played by a script (command line options for tests)
//   scripts/run.cs        the repeatable run: journal recording and playback, a screenshot after a set number of
//                         scene ticks
// The pictures and the trophy's shape under art/ and the sounds under sounds/ are made by tools/make-media.py.
//
// Command line (after "-project games/demo"):
//   -record <file>   records every input and clock event into a journal
//   -play <file>     plays such a journal back: the same game again, step for step
//   -ticks <n>       ends the game after n scene ticks (of 32 ms)
//   -shot <file>     writes the last frame to that file before leaving
//   -host, -join, -find ...  start a two-player session at once (scripts/netscript.cs lists them)

echo("Vorant demo starting; version " @ getVersionString());

$Demo::record = "";
$Demo::play = "";
$Demo::ticks = 0;
$Demo::shot = "";
for (%i = 1; %i < $Game::argc; %i++)
{
   %arg = $Game::argv[%i];
   if (%i + 1 < $Game::argc)
   {
      if (%arg $= "-record")
         $Demo::record = $Game::argv[%i++];
      else if (%arg $= "-play")
         $Demo::play = $Game::argv[%i++];
      else if (%arg $= "-ticks")
         $Demo::ticks = $Game::argv[%i++];
      else if (%arg $= "-shot")
         $Demo::shot = $Game::argv[%i++];
   }
}

// The journal starts before anything else happens, so that a played-back game sees the very same events.
exec("scripts/run.cs");
demoStartJournal();

// Each pass of the engine's loop waits until 10 ms have gone by since the last: at 0, the default, the loop runs
// again at once and keeps a processor core busy even at the start screen. A journal played back brings its own
// clock steps, so it runs without waiting.
$Pref::timeManagerProcessInterval = $Demo::play $= "" ? 10 : 0;

// Files the game writes (preferences, high scores, saved games) go to the player's own folder for this game.
setCompanyAndProduct("Vorant", "Bumper Garden");
exec("defaults.cs");
exec("scripts/datablocks.cs");
exec("scripts/screen.cs");
exec("scripts/imagemaps.cs");
exec("scripts/trophy.cs");
exec("scripts/level.cs");
exec("scripts/play.cs");
exec("scripts/controls.cs");
exec("scripts/scores.cs");
exec("scripts/options.cs");
exec("scripts/menu.cs");
exec("scripts/console.cs");
exec("scripts/network.cs");
exec("scripts/netround.cs");
exec("scripts/chat.cs");
exec("scripts/lobby.cs");
exec("scripts/netscript.cs");

function onExit()
{
   // The other player hears that the game was closed.
   if ($Demo::Net::role !$= "")
      demoNetClose($Demo::Net::role $= "host" ? "The host closed the game." : "The guest left.");
   echo("Goodbye from the demo.");
}

demoLoadPrefs();
demoOpenScreen();
demoMakeImageMaps();
demoStartSound();
demoLoadLevel();
demoLoadScores();
demoStartPlay();
demoShowMenu();
demoNetStartFromCommandLine();
