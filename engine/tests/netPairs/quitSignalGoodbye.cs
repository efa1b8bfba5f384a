// The client of a quit-signal pair whose server is stopped (the net pair runner puts this file beside each side's
// main.cs): it checks that the server's goodbye, not a time-out or an error, reaches it within a bound of being let
// in. The pair's client.cs sets $acceptedAt in its onConnectionAccepted.

// Opens the client's datagram port and connects to the pair's server. %what names the check of the bound,
// %withinMs the bound in ms from the accept; hearing nothing for %giveUpAfter ms fails the run.
function listenForGoodbye(%what, %withinMs, %giveUpAfter)
{
   $goodbye::what = %what;
   $goodbye::within = %withinMs;
   $Pref::Net::BindAddress = "127.0.0.1";
   setNetPort(0);
   $connection = new GameConnection();
   $connection.setConnectArgs("player");
   $connection.connect("127.0.0.1:" @ $serverPort);
   schedule(%giveUpAfter, 0, heard, "nothing");
}

function heard(%what)
{
   if ($heard !$= "")
      return;
   $heard = %what;
   echo("The client hears: " @ %what);
   echo("after " @ (getRealTime() - $acceptedAt) @ " ms");
   check("the server's goodbye", %what, "dropped");
   check($goodbye::what, $acceptedAt !$= "" && getRealTime() - $acceptedAt < $goodbye::within, true);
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
