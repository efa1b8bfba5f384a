// The server for a client that never opens a datagram port of its own (see client.cs): it admits the client.
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function GameConnection::onConnectRequest(%this, %address, %name)
{
   return "";
}

function GameConnection::onConnect(%this, %name)
{
   $connects = $connects @ "[" @ %name @ "]";
}

function GameConnection::onDrop(%this, %reason)
{
   $drops = $drops @ "[" @ %reason @ "]";
   if (%reason $= "bye")
      schedule(300, 0, finish);
}

function finish()
{
   if ($finished)
      return;
   $finished = true;
   check("the client was admitted", $connects, "[portless]");
   check("it stayed until it left", $drops, "[bye]");
   finishChecks();
}

schedule(30000, 0, finish);
