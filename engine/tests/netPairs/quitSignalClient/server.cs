// The server of a client stopped with SIGTERM (client.cs): it waits a long time between passes and still hears
// the client's goodbye, with the reason quit() gives, within 20 s of letting it in (a second on an idle machine):
// long before the 72 s after which a client that left without a goodbye would be dropped as timed out.
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
allowConnections(true);

function GameConnection::onConnectRequest(%this, %address, %name)
{
   return "";
}

function GameConnection::onConnect(%this, %name)
{
   $Pref::timeManagerProcessInterval = 30000;
   $connectedAt = getRealTime();
}

function GameConnection::onDrop(%this, %reason)
{
   if ($dropped)
      return;
   $dropped = true;
   echo("The server hears the client leave: " @ %reason);
   echo("after " @ (getRealTime() - $connectedAt) @ " ms");
   check("the drop comes long before a time-out", $connectedAt !$= "" && getRealTime() - $connectedAt < 20000,
      true);
   finishChecks();
}

function giveUp()
{
   check("the client's goodbye came", false, true);
   finishChecks();
}
schedule(30000, 0, giveUp);
