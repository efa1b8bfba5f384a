// Two players over the network, played by a script: how two engines on one machine play a round with nobody at
// the keys (the two-engine test does this). Command line, after "-project games/demo":
//   -host            hosts at once (on the port of -port, else the preference's)
//   -join <address>  joins that address at once
//   -find            asks the local network for games and joins the first one found
//   -port <n>        the port to host on or to look for games on; 0 lets the host take any free port
//   -loopback        the port listens on 127.0.0.1 only, and a LAN query asks 127.0.0.1 instead of the whole
//                    network
//   -round <ticks>   a round lasts this many scene ticks instead of a minute
//   -moves <file>    plays this player's part from a file of lines "<tick> <what>", where <what> is "move <x> <y>"
//                    (the arrow keys held: x and y each -1, 0 or 1), "say <text>" (a chat line) or "leave" (the
//                    game is closed). The host starts the round once the guest is there; at its end both print the
//                    chat history, the guest writes its last frame to the file of -shot, and both quit.
//   -lobbyshot <file> the scripted guest shows the two-player window after its last frame and writes it there too
// The ticks are the host's round ticks. The guest sends a move early, named for its tick, so that the host applies
// it on exactly that tick: the same files always give the same round. With every state it answers, the guest also
// says up to which tick it has sent its moves, and a scripted host holds its garden before a tick it has not heard
// that far for: an engine stalled for a second on a loaded machine then delays the round instead of changing it.

$Demo::Net::scripted = false;
// How many ticks ahead of the host's the guest sends a scripted move.
$Demo::Net::scriptLead = 24;
// A scripted session never runs longer than this (ms) beyond its round.
$Demo::Net::scriptSpare = 30000;

function demoNetReadCommandLine()
{
   for (%i = 1; %i < $Game::argc; %i++)
   {
      %arg = $Game::argv[%i];
      %more = %i + 1 < $Game::argc;
      if (%arg $= "-host")
         $Demo::Net::startAs = "host";
      else if (%arg $= "-find")
         $Demo::Net::startAs = "find";
      else if (%arg $= "-loopback")
      {
         $Pref::Net::BindAddress = "127.0.0.1";
         $ServerQuery::LanTargetForTests = "127.0.0.1";
      }
      else if (%arg $= "-join" && %more)
      {
         $Demo::Net::startAs = "join";
         $Demo::Net::startAddress = $Game::argv[%i++];
      }
      else if (%arg $= "-port" && %more)
         $pref::Demo::Net::port = $Game::argv[%i++];
      else if (%arg $= "-round" && %more)
         $Demo::roundTicks = $Game::argv[%i++];
      else if (%arg $= "-lobbyshot" && %more)
         $Demo::Net::lobbyShot = $Game::argv[%i++];
      else if (%arg $= "-moves" && %more)
         demoNetReadMoves($Game::argv[%i++]);
   }
}

function demoNetReadMoves(%file)
{
   %in = new FileObject();
   if (!%in.openForRead(%file))
   {
      error("Demo: no moves file " @ %file);
      %in.delete();
      return;
   }
   $Demo::Net::scripted = true;
   $Demo::Net::scriptCount = 0;
   $Demo::Net::scriptNext = 0;
   while (!%in.isEOF())
   {
      %line = trim(%in.readLine());
      if (%line $= "" || getSubStr(%line, 0, 2) $= "//")
         continue;
      // Kept in tick order (lines of the same tick in file order).
      %tick = getWord(%line, 0);
      for (%i = $Demo::Net::scriptCount; %i > 0 && $Demo::Net::scriptTick[%i - 1] > %tick; %i--)
      {
         $Demo::Net::scriptTick[%i] = $Demo::Net::scriptTick[%i - 1];
         $Demo::Net::scriptWhat[%i] = $Demo::Net::scriptWhat[%i - 1];
      }
      $Demo::Net::scriptTick[%i] = %tick;
      $Demo::Net::scriptWhat[%i] = getWords(%line, 1);
      $Demo::Net::scriptCount++;
   }
   %in.close();
   %in.delete();
   echo("Demo: " @ $Demo::Net::scriptCount @ " scripted steps from " @ %file);
}

// After the game has started: the session the command line asks for.
function demoNetStartFromCommandLine()
{
   demoNetReadCommandLine();
   if ($Demo::Net::startAs $= "")
      return;
   if ($Demo::Net::scripted)
      schedule($Demo::roundTicks * 32 + $Demo::Net::scriptSpare, 0, demoNetScriptOutOfTime);
   demoShowLobby();
   switch$ ($Demo::Net::startAs)
   {
      case "host":
         demoLobbyHost();
      case "join":
         demoNetJoin($Demo::Net::startAddress);
      case "find":
         demoLobbyRefresh();
   }
}

function demoNetScriptOutOfTime()
{
   echo("Demo: the scripted session ran out of time");
   demoNetScriptQuit();
}

// The scripted steps due at the host's tick %tick. The guest runs its steps ahead, by the lead, as its moves are
// named for their tick.
function demoNetScriptTick(%tick)
{
   if (!$Demo::Net::scripted)
      return;
   %lead = $Demo::Net::role $= "guest" ? $Demo::Net::scriptLead : 0;
   while ($Demo::Net::scriptNext < $Demo::Net::scriptCount &&
          $Demo::Net::scriptTick[$Demo::Net::scriptNext] <= %tick + %lead)
   {
      %due = $Demo::Net::scriptTick[$Demo::Net::scriptNext];
      %what = $Demo::Net::scriptWhat[$Demo::Net::scriptNext];
      $Demo::Net::scriptNext++;
      switch$ (getWord(%what, 0))
      {
         case "move":
            if ($Demo::Net::role $= "guest")
               demoNetSendMove(%due, getWords(%what, 1, 2));
            else
            {
               $Demo::keys["left"] = getWord(%what, 1) < 0;
               $Demo::keys["right"] = getWord(%what, 1) > 0;
               $Demo::keys["up"] = getWord(%what, 2) < 0;
               $Demo::keys["down"] = getWord(%what, 2) > 0;
            }
         case "say":
            demoChatSay(getWords(%what, 1));
         case "leave":
            echo("Demo: the scripted player closes the game");
            quit();
      }
   }
}

// On the guest, after the state of the host's tick %tick: every scripted move due up to the lead beyond it is sent.
function demoNetScriptSentUpTo(%tick)
{
   if ($Demo::Net::scripted && $Demo::Net::role $= "guest")
      commandToServer('ScriptSentUpTo', %tick + $Demo::Net::scriptLead);
}

// On the host: the guest has sent its scripted moves up to %tick (remote commands arrive in order, so they are all
// here). A garden held for them goes on.
function serverCmdScriptSentUpTo(%client, %tick)
{
   if (!$Demo::Net::scripted || %client != $Demo::Net::guest || %tick !$= mFloor(%tick))
      return;
   if (%tick > $Demo::Net::scriptGuestSent)
      $Demo::Net::scriptGuestSent = %tick;
   if ($Demo::Net::scriptHeld && $Demo::Net::scriptGuestSent >= $Demo::roundTick)
   {
      $Demo::Net::scriptHeld = false;
      if ($Demo::playing && $Demo::Net::inRound)
         DemoScene.setScenePause(false);
   }
}

// On the host at the start of a round: nothing is sent yet (the guest sends its moves once the states come).
function demoNetScriptRoundStarts()
{
   $Demo::Net::scriptGuestSent = 0;
   $Demo::Net::scriptHeld = false;
}

// On the host, at the end of its tick: the garden stands still before tick %next until the guest's moves for it are
// here.
function demoNetScriptHold(%next)
{
   if (!$Demo::Net::scripted || $Demo::Net::scriptGuestSent >= %next)
      return;
   $Demo::Net::scriptHeld = true;
   DemoScene.setScenePause(true);
}

// On the host: a scripted guest's move that came after its tick makes another round than the files say.
function demoNetScriptCheckLate(%due, %tick)
{
   if ($Demo::Net::scripted && %due < %tick)
      echo("Demo: the guest's move for tick " @ %due @ " came late, at tick " @ %tick);
}

// The host starts the round once the guest is there.
function demoNetGuestArrived()
{
   if ($Demo::Net::scripted)
      schedule(500, 0, demoNetStartRound);
}

// The end of a scripted round: true when the script takes over from here.
function demoNetScriptRoundOver()
{
   if (!$Demo::Net::scripted)
      return false;
   if ($Demo::Net::role $= "guest")
      schedule(500, 0, demoNetScriptGuestDone);
   else
      schedule(10000, 0, demoNetScriptQuit);
   return true;
}

// The guest keeps its last frame (and the two-player window's), says goodbye and quits.
function demoNetScriptGuestDone()
{
   demoNetScriptShot($Demo::shot, "the last frame");
   if ($Demo::Net::lobbyShot $= "")
   {
      demoNetScriptQuit();
      return;
   }
   demoShowMenu();
   demoShowLobby();
   schedule(500, 0, demoNetScriptLobbyDone);
}

function demoNetScriptLobbyDone()
{
   demoNetScriptShot($Demo::Net::lobbyShot, "the two-player window");
   demoNetScriptQuit();
}

function demoNetScriptShot(%file, %what)
{
   if (%file $= "")
      return;
   screenShot(%file, "PNG");
   echo(isFile(%file) ? "Demo: " @ %what @ " is in " @ %file : "Demo: " @ %what @ " could not be written to " @ %file);
}

function demoNetScriptGuestLeft()
{
   if ($Demo::Net::scripted)
      schedule(500, 0, demoNetScriptQuit);
}

function demoNetScriptSessionEnded()
{
   if ($Demo::Net::scripted)
      schedule(1000, 0, demoNetScriptQuit);
}

function demoNetScriptFound()
{
   if ($Demo::Net::scripted && $Demo::Net::startAs $= "find")
   {
      if (DemoLobbyServerList.rowCount() > 0)
         demoLobbyJoinChosen();
      else
         demoNetFail("No game was found on the local network.");
   }
}

function demoNetScriptQuit()
{
   if ($Demo::Net::quitting)
      return;
   $Demo::Net::quitting = true;
   %lines = DemoChatLog.getNumLines();
   for (%i = 0; %i < %lines; %i++)
      echo("Demo: chat history " @ %i @ ": " @ DemoChatLog.getLineText(%i));
   demoNetClose($Demo::Net::role $= "host" ? "The host closed the game." : "The guest left.");
   quit();
}
