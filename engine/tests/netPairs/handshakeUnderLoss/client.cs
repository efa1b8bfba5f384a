// The client of a handshake at 50% loss (see server.cs).
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
$server = "127.0.0.1:" @ $serverPort;
netFaultInjection(12998, 0.5);

function GameConnection::onConnectionAccepted(%this)
{
   $accepted = true;
   schedule(1000, 0, leave);
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   $timedOut = true;
   leave();
}

function leave()
{
   if ($left)
      return;
   $left = true;
   check("the handshake completed", $accepted, true);
   check("it did not time out", $timedOut, "");
   finishChecks();
}

$client = new GameConnection();
$client.setConnectArgs("lossy");
$client.connect($server);
schedule(60000, 0, leave);
// console: Sending Connect challenge Request
// console: Sending Connect challenge Request
// console: Got Connect challenge Response
// console: Sending Connect Request
// console-match: ^Connection established [0-9]+$
