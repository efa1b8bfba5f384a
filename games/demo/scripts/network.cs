// Two players over the network: the session. One engine hosts (it opens a port and waits), the other joins it by
// address or from the list of games on the local network (scripts/lobby.cs). The host's engine plays the whole
// round (scripts/netround.cs); the guest's engine is a GameConnection to it. Everything the two say to each other
// after the handshake is a remote command: commandToServer from the guest runs serverCmd<name> on the host, and
// commandToClient from the host runs clientCmd<name> on the guest.
//
// A refusal, a lost connection or a time-out ends the session with a message on the start screen.

// The game's own version: a guest whose copy of the game differs is refused, since the two would not agree on the
// garden or the commands.
$Demo::Net::version = "1";

// The port a host opens and a typed address without a port goes to.
$pref::Demo::Net::port = 28000;
// The address typed last.
$pref::Demo::Net::address = "";

// The state of the round travels many times a second: the connections may send a full packet every tick.
$pref::Net::PacketRateToClient = 32;
$pref::Net::PacketRateToServer = 32;
$pref::Net::PacketSize = 450;

// "" (no session), "host", "joining" or "guest".
$Demo::Net::role = "";
// On the host: the guest's connection once one is there. On the guest: the connection to the host.
$Demo::Net::guest = 0;
$Demo::Net::server = 0;

// Names and chat lines come from the other engine: plain text of a bounded length, with no markup and no control
// bytes (which would colour the text or read as a tag's mark).
$Demo::Net::controlBytes = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f";
function demoNetCleanText(%text, %length)
{
   for (%i = 0; %i < strlen($Demo::Net::controlBytes); %i++)
      %text = strreplace(%text, getSubStr($Demo::Net::controlBytes, %i, 1), " ");
   %text = trim(stripMLControlChars(%text));
   if (strlen(%text) > %length)
      %text = getSubStr(%text, 0, %length);
   return %text;
}

// The port preference as a number the engine can open (a bad value falls back to the default). Port 0 lets a host
// take any free port (the log says which).
function demoNetPort()
{
   %port = $pref::Demo::Net::port;
   if (%port !$= mFloor(%port) || %port < 0 || %port > 65535)
   {
      echo("Demo: the port " @ %port @ " is no port; 28000 it is.");
      $pref::Demo::Net::port = 28000;
   }
   return $pref::Demo::Net::port;
}

// ---- hosting --------------------------------------------------------------------------------------------------

function demoNetHost(%port)
{
   demoNetClose("");
   if (!setNetPort(%port))
   {
      demoLobbyStatus("The port " @ %port @ " could not be opened: is another game using it?");
      return false;
   }
   allowConnections(true);
   // What a LAN query sees of this game.
   $Server::ServerType = "MultiPlayer";
   $Pref::Server::Name = $pref::Demo::playerName @ "'s garden";
   $Server::GameType = "Bumper Garden";
   $Server::MissionType = "Two players";
   $Server::MissionName = "garden";
   $Server::PlayerCount = 1;
   $Pref::Server::MaxPlayers = 2;
   $Demo::Net::role = "host";
   $Demo::Net::guest = 0;
   demoChatClear();
   demoLobbyUpdate();
   demoLobbyStatus("Hosting" @ (%port ? " on port " @ %port : "") @ ": waiting for a second player.");
   echo("Demo: hosting a two-player game");
   return true;
}

// A guest asks to come in with its player's name and its game version; a text refuses it with that reason.
function GameConnection::onConnectRequest(%this, %address, %name, %version)
{
   if ($Demo::Net::role !$= "host")
      return "This game is not hosting.";
   if (%version !$= $Demo::Net::version)
      return "The host plays version " @ $Demo::Net::version @ " of the game, the guest version " @
             demoNetCleanText(%version, 16) @ ".";
   if (isObject($Demo::Net::guest))
      return "The garden already has two players.";
   return "";
}

function GameConnection::onConnect(%this, %name, %version)
{
   %name = demoNetCleanText(%name, 24);
   if (%name $= "")
      %name = "Guest";
   %this.playerName = %name;
   $Demo::Net::guest = %this;
   $Server::PlayerCount = 2;
   commandToClient(%this, 'Welcome', $pref::Demo::playerName);
   demoChatSystem(%name @ " joined the garden.");
   demoLobbyUpdate();
   demoLobbyStatus(%name @ " is here: start the round when you are ready.");
   echo("Demo: " @ %name @ " joined");
   demoNetGuestArrived();
}

// The guest went: a round in play ends, and the host goes on waiting for another.
function GameConnection::onDrop(%this, %reason)
{
   if (%this != $Demo::Net::guest)
      return;
   %name = %this.playerName;
   $Demo::Net::guest = 0;
   $Server::PlayerCount = 1;
   %text = %name @ " left the game" @ (%reason $= "" ? "." : ": " @ %reason);
   echo("Demo: " @ %text);
   if ($Demo::Net::inRound)
   {
      demoNetEndRound();
      demoShowMenu();
      demoShowLobby();
   }
   demoChatSystem(%text);
   demoLobbyUpdate();
   demoLobbyStatus(%text @ " Waiting for a second player.");
   demoNetScriptGuestLeft();
}

// ---- joining --------------------------------------------------------------------------------------------------

// An address is "host" or "host:port"; without a port the preference's port is meant.
function demoNetJoin(%address)
{
   %address = trim(%address);
   if (%address $= "")
   {
      demoLobbyStatus("Type the host's address first.");
      return false;
   }
   demoNetClose("");
   $pref::Demo::Net::address = %address;
   demoSavePrefs();
   if (strpos(%address, ":") < 0)
      %address = %address @ ":" @ demoNetPort();
   // The guest's own port takes no connections and answers no queries.
   if (!setNetPort(0))
   {
      demoNetFail("No network port could be opened.");
      return false;
   }
   allowConnections(false);
   $Server::ServerType = "SinglePlayer";
   demoChatClear();
   %connection = new GameConnection();
   %connection.setConnectArgs($pref::Demo::playerName, $Demo::Net::version);
   $Demo::Net::server = %connection;
   $Demo::Net::role = "joining";
   $Demo::Net::joining = %address;
   %connection.connect(%address);
   demoLobbyUpdate();
   demoLobbyStatus("Joining " @ %address @ "...");
   echo("Demo: joining " @ %address);
   return true;
}

function GameConnection::onConnectionAccepted(%this)
{
   $Demo::Net::role = "guest";
   demoLobbyUpdate();
   demoLobbyStatus("Joined: the host starts the round.");
   echo("Demo: joined the game at " @ $Demo::Net::joining);
}

function clientCmdWelcome(%hostName)
{
   $Demo::Net::hostName = demoNetCleanText(%hostName, 24);
   demoLobbyStatus("Joined " @ $Demo::Net::hostName @ "'s garden: the host starts the round.");
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   demoNetLost(%this, "The host refused to let you in: " @ demoNetReason(%reason));
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   demoNetLost(%this, "Nobody answered at " @ $Demo::Net::joining @ ".");
}

function GameConnection::onConnectionTimedOut(%this)
{
   demoNetLost(%this, "The connection to the host timed out.");
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   demoNetLost(%this, "The host left the game" @ (%reason $= "" ? "." : ": " @ demoNetCleanText(%reason, 80)));
}

function GameConnection::onConnectionError(%this, %message)
{
   demoNetLost(%this, "The connection to the host broke: " @ demoNetCleanText(%message, 80));
}

// The engine's short refusal codes, in words.
function demoNetReason(%reason)
{
   switch$ (%reason)
   {
      case "CHR_GAME":
         return "it runs another game.";
      case "CHR_PROTOCOL_LESS" or "CHR_PROTOCOL_GREATER":
         return "its engine speaks another protocol version.";
      case "CHR_PASSWORD":
         return "it wants a password.";
      case "":
         return "no reason given.";
   }
   return demoNetCleanText(%reason, 120);
}

// The connection to the host is gone (the engine deletes it itself): back to the start screen with the reason.
function demoNetLost(%connection, %message)
{
   if (%connection == $Demo::Net::server)
      $Demo::Net::server = 0;
   demoNetFail(%message);
}

// ---- ending a session -----------------------------------------------------------------------------------------

// Ends the session on this side; the other side hears %reason.
function demoNetClose(%reason)
{
   if ($Demo::Net::inRound)
      demoNetEndRound();
   if (isObject($Demo::Net::guest))
      $Demo::Net::guest.delete(%reason);
   if (isObject($Demo::Net::server))
      $Demo::Net::server.delete(%reason);
   $Demo::Net::guest = 0;
   $Demo::Net::server = 0;
   if ($Demo::Net::role !$= "")
      echo("Demo: the two-player session ends");
   $Demo::Net::role = "";
   allowConnections(false);
   $Server::ServerType = "SinglePlayer";
   $Server::PlayerCount = 0;
}

// A session that went wrong: the start screen shows why.
function demoNetFail(%message)
{
   echo("Demo: " @ %message);
   demoNetClose("");
   demoCloseLobby();
   demoShowMenu();
   DemoMenuNote.setText(%message);
   demoNetScriptSessionEnded();
}

// The player leaves on purpose (the lobby's Leave button, Escape in a round).
function demoNetLeave()
{
   if ($Demo::Net::role $= "host")
      demoNetClose("The host closed the game.");
   else
      demoNetClose("The guest left.");
   demoCloseLobby();
   demoShowMenu();
}
