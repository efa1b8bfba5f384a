// The player of the LAN discovery section of docs/network.md, whose code blocks stand here as the page writes
// them: it finds the server of server.cs with a LAN query that stays on this machine, reads what the server
// published, joins it and leaves. The checks are the "// console:" lines below (tools/run-net-pair-test.sh).
exec("harness/check.cs");
exec("port.cs");
// The page queries port 28102; the test queries the port the server took.
$hostPort = $serverPort;

// ---- Finding servers on the local network --------------------------------------------------------------------

function onServerQueryStatus(%status, %message, %progress)
{
   if (%status !$= "done")
      return;
   echo("Finder: " @ %message);
   for (%i = 0; %i < getServerCount(); %i++)
   {
      setServerInfo(%i);
      echo("Finder: " @ $ServerInfo::Name @ " (" @ $ServerInfo::GameType @ ", " @ $ServerInfo::MissionName @ "), "
         @ $ServerInfo::PlayerCount @ " of " @ $ServerInfo::MaxPlayers @ " players: " @ $ServerInfo::State);
   }
   if (getServerCount() > 0 && setServerInfo(0))
   {
      $server = new GameConnection();
      $server.connect($ServerInfo::Address);
   }
   else
      finishChecks();
}

function GameConnection::onConnectionAccepted(%this)
{
   echo("Finder: joined " @ $ServerInfo::Name);
   schedule(500, 0, leave);
}

function leave()
{
   $server.delete("Bye");
   finishChecks();
}

// Bound to 127.0.0.1, the query's broadcast goes out over the loopback address only: it finds the servers of this
// machine and sends nothing onto the network. Leave the bind address empty to search the local network.
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
queryLanServers($hostPort, 0, "", "", 0, 0, 0, 0, 0, 0, 0);

// console: Finder: One server found.
// console: Finder: Garden Party (Bumper Garden, garden), 0 of 2 players: Waiting for a second player
// console: Finder: joined Garden Party
