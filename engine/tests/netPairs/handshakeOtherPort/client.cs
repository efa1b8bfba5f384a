// The client of a handshake that changes port (see server.cs). The fault setting holds the challenge response
// back; meanwhile the client moves to another port, so its connect request goes out from there.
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
   $accepted = $accepted @ "[" @ (%this == $moved ? "moved" : "again") @ "]";
   if (%this == $again)
      schedule(500, 0, leave);
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   $rejected = $rejected @ "[" @ %reason @ "]";
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   if (%this == $moved)
   {
      $movedTimedOut = true;
      $again = newClient("again");
   }
}

function movePort()
{
   check("another port opens", setNetPort(0), true);
}

function leave()
{
   if ($left)
      return;
   $left = true;
   check("only the fresh attempt was accepted", $accepted, "[again]");
   check("the moved attempt timed out without an answer", $movedTimedOut, true);
   check("nothing was rejected", $rejected, "");
   if (isObject($again))
      $again.delete("bye");
   schedule(300, 0, finishChecks);
}

// Seed 56832 holds the challenge response 2337 ms: the client moves 1.5 s after sending its request, when the
// response is in hand, and the response comes out before the request is due to be sent again (after 2.5 s). If the
// request is sent again all the same, from the new port, its answer is held 2899 ms and comes too late.
netFaultInjection(56832, 0, 0, 0, 3000);
$moved = newClient("moved");
schedule(1500, 0, movePort);
schedule(6000, 0, netFaultInjection, 0);
schedule(60000, 0, leave);
// console: Sending Connect challenge Request
// console-match: ^UDP initialized on port [0-9]+$
// console: Got Connect challenge Response
// console: Sending Connect Request
// console: Sending Connect challenge Request
// console: Got Connect challenge Response
// console-match: ^Connection established [0-9]+$
