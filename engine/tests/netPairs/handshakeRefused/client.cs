// The client of a refused handshake: its first connection is admitted; its second, made after the server stopped
// taking connections, sends its challenge request five times about 2.5 s apart and then times out.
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
   $accepted = $accepted @ "[" @ (%this == $first ? "first" : "other") @ "]";
   if (%this == $first)
      schedule(500, 0, tryAgain);
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   $rejected = $rejected @ "[" @ %reason @ "]";
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   if (%this != $second)
      return;
   $elapsed = getRealTime() - $secondStart;
   echo("The refused attempt timed out.");
   schedule(100, 0, leave);
}

function tryAgain()
{
   $secondStart = getRealTime();
   $second = newClient("second");
}

function leave()
{
   if ($left)
      return;
   $left = true;
   check("only the first connection was accepted", $accepted, "[first]");
   check("nothing was rejected", $rejected, "");
   // Five sends, each more than 2.5 s after the one before, checked every 1.5 s.
   check("the attempt lasted five waits", $elapsed >= 12500 && $elapsed <= 30000, true);
   check("the first connection is still up", isObject($first) && $first.getServerConnection() == $first, true);
   $first.delete("done");
   finishChecks();
}

$first = newClient("first");
schedule(60000, 0, leave);
// console: Sending Connect challenge Request
// console: Got Connect challenge Response
// console: Sending Connect Request
// console-match: ^Connection established [0-9]+$
// console: Sending Connect challenge Request
// console: Sending Connect challenge Request
// console: Sending Connect challenge Request
// console: Sending Connect challenge Request
// console: Sending Connect challenge Request
// console: The refused attempt timed out.
