// A client that connects without calling setNetPort first: connecting opens a datagram port on a free port (and
// says so), so the handshake goes out at once instead of waiting for the time-out.
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";

function GameConnection::onConnectionAccepted(%this)
{
   $accepted = true;
   schedule(300, 0, leave);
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
   check("the connection was accepted", $accepted, true);
   check("it did not time out", $timedOut, "");
   if (isObject($client))
      $client.delete("bye");
   schedule(300, 0, finishChecks);
}

$client = new GameConnection();
$client.setConnectArgs("portless");
$client.connect("127.0.0.1:" @ $serverPort);
// console: NetConnection::connect - no datagram port is open (setNetPort was not called): opening one on a free port.
// console-match: ^UDP initialized on port [0-9]+$
schedule(12000, 0, leave);
