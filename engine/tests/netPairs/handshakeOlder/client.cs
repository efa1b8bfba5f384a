// The client of an older handshake (see server.cs). Two connections start together, the older first; the fault
// setting holds the older one's challenge response back until the newer one is through.
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
$server = "127.0.0.1:" @ $serverPort;

function newClient(%name)
{
   %client = new GameConnection();
   %client.setConnectArgs(%name);
   %client.connect($server);
   return %client;
}

function GameConnection::onConnectionAccepted(%this)
{
   $accepted = $accepted @ "[" @ (%this == $newer ? "newer" : "older") @ "]";
   if (%this == $newer)
      netFaultInjection(0);
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   $rejected = $rejected @ "[" @ %reason @ "]";
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   if (%this == $older)
   {
      $olderTimedOut = true;
      schedule(100, 0, leave);
   }
}

function leave()
{
   if ($left)
      return;
   $left = true;
   check("only the newer connection was accepted", $accepted, "[newer]");
   check("the older attempt timed out without an answer", $olderTimedOut, true);
   check("nothing was rejected", $rejected, "");
   check("the newer connection is up", isObject($newer) && $newer.getServerConnection() == $newer, true);
   if (isObject($newer))
      $newer.delete("bye");
   schedule(300, 0, finishChecks);
}

// Seed 9 holds the first challenge response 1731 ms and the second 113 ms.
netFaultInjection(9, 0, 0, 0, 2000);
$older = newClient("older");
$newer = newClient("newer");
schedule(60000, 0, leave);
