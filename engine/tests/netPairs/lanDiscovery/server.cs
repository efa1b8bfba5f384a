// The server of the LAN discovery section of docs/network.md, whose code blocks stand here as the page writes
// them: it listens on every address, describes itself to queries and takes the player who found it. The checks are
// the "// console:" lines below (tools/run-net-pair-test.sh).
exec("harness/check.cs");
// The page listens on port 28102; the test takes any free port, which the client is told.
$hostPort = 0;

// ---- Finding servers on the local network --------------------------------------------------------------------

// What a query shows of this server.
$Pref::Server::Name = "Garden Party";
$Server::GameType = "Bumper Garden";
$Server::MissionType = "Two players";
$Server::MissionName = "garden.mis";
$Server::PlayerCount = 0;
$Pref::Server::MaxPlayers = 2;
$Server::BotCount = 0;
$Server::Dedicated = 1;
$Pref::Server::Info = "Bring your own bumper";

// A LAN query is a broadcast, and a port bound to one address (127.0.0.1 or a network card's) never hears one:
// a server that players on the local network should find listens on every address.
$Pref::timeManagerProcessInterval = 10;
$Pref::Net::BindAddress = "";
if (!setNetPort($hostPort))
   quit();
allowConnections(true);

// Optional: a line on the game in progress, asked for at every information request.
function onServerInfoQuery()
{
   return "Waiting for a second player";
}

function GameConnection::onConnect(%this)
{
   $Server::PlayerCount++;
   echo("Host: a player found the garden");
}

function GameConnection::onDrop(%this, %reason)
{
   $Server::PlayerCount--;
   echo("Host: the player left: " @ %reason);
   finishChecks();
}

// console: Host: a player found the garden
// console: Host: the player left: Bye
