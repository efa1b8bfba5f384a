// The client of a server stopped with SIGTERM (server.cs): it waits a long time between passes too, and still
// hears the server's goodbye within a second of being let in.
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function GameConnection::onConnectionAccepted(%this)
{
   $Pref::timeManagerProcessInterval = 30000;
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
   check("it comes within a second of the stop", $acceptedAt !$= "" && getRealTime() - $acceptedAt < 1000, true);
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
schedule(30000, 0, giveUp);
// console: The client hears: dropped
