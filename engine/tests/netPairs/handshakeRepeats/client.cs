// The client of repeated and replacing handshakes (see server.cs).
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
   if (%this == $first)
   {
      netFaultInjection(0);
      $firstTook = getRealTime() - $firstStart;
      schedule(500, 0, replaceFirst);
   }
   else if (%this == $second)
   {
      $secondAccepted = true;
      schedule(100, 0, dropFirst);
      schedule(2500, 0, netFaultInjection, 0);
      schedule(3000, 0, leave);
   }
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   $dropped = $dropped @ "[" @ %reason @ "]";
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   $rejected = $rejected @ "[" @ %reason @ "]";
}

function replaceFirst()
{
   // Seed 5856 holds the datagrams of the second handshake 16 ms (challenge response), 1913 ms (the server's
   // goodbye of the first connection) and 958 ms (accept). A server slow to answer on a loaded machine answers the
   // challenge request sent again (2.5 s later) too; the goodbye and the accept are then held 958 and 28 ms: the
   // accept still comes first, with time for the first connection to go before the goodbye.
   netFaultInjection(5856, 0, 0, 0, 2000);
   $second = newClient("second");
}

function dropFirst()
{
   check("the first connection is still up when the second is accepted", isObject($first), true);
   if (isObject($first))
      $first.delete("old");
}

function leave()
{
   if ($left)
      return;
   $left = true;
   // The accept of the first request was lost: it came with the answer to the request sent again 2.5 s later.
   check("the first connection was accepted on its repeated request", $firstTook >= 2500, true);
   check("the second connection was accepted", $secondAccepted, true);
   check("the stale goodbye dropped nothing", $dropped, "");
   check("the second connection is up", isObject($second) && $second.getServerConnection() == $second, true);
   check("nothing was rejected", $rejected, "");
   if (isObject($second))
      $second.delete("bye");
   schedule(300, 0, finishChecks);
}

// Seed 64011 lets the first datagram through (the challenge response), loses the second (the accept) and lets the
// next ones through (the accept of the request sent again 2.5 s later); the setting is off once the first
// connection is accepted, however long the machine takes.
netFaultInjection(64011, 0.5);
$firstStart = getRealTime();
$first = newClient("first");
schedule(60000, 0, leave);
// console: Sending Connect challenge Request
// console: Got Connect challenge Response
// console: Sending Connect Request
// console-match: ^Connection established [0-9]+$
// console: Sending Connect challenge Request
// console: Got Connect challenge Response
// console: Sending Connect Request
// console-match: ^Connection established [0-9]+$
// console: Issuing Disconnect packet.
// console: Issuing Disconnect packet.
