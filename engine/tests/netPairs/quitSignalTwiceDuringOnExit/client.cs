// The client of a server ended by a second SIGTERM during its onExit (server.cs): it hears the server's goodbye
// within a second or so of being let in (the second signal comes 300 ms after the first), long before onExit would
// have ended, and long before its own time-out.
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function GameConnection::onConnectionAccepted(%this)
{
   $acceptedAt = getRealTime();
}

function heard(%what)
{
   if ($heard !$= "")
      return;
   $heard = %what;
   echo("The client hears: " @ %what);
   echo("after " @ (getRealTime() - $acceptedAt) @ " ms");
   check("the server's goodbye", %what, "dropped");
   check("it comes well before onExit would have ended", $acceptedAt !$= "" && getRealTime() - $acceptedAt < 2000,
         true);
   finishChecks();
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   heard("dropped");
}

function GameConnection::onConnectionTimedOut(%this)
{
   heard("timed out");
}

function GameConnection::onConnectionError(%this, %reason)
{
   heard("error " @ %reason);
}

function giveUp()
{
   heard("nothing");
}

$connection = new GameConnection();
$connection.setConnectArgs("player");
$connection.connect("127.0.0.1:" @ $serverPort);
schedule(6000, 0, giveUp);
// console: The client hears: dropped
