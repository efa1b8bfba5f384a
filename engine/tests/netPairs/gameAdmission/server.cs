// The server of a game-admission run: a password, a script veto, a kick and a client that says goodbye.
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Server::Password = "Secret";
setNetPort(0);

function GameConnection::onConnectRequest(%this, %address, %a, %b)
{
   if (%a $= "veto")
      return "Server full for " @ %b;
   return "";
}

function GameConnection::onConnect(%this, %a, %b)
{
   $connects = $connects SPC %a;
   if (%a $= "kick")
      schedule(300, 0, kick, %this);
   else
      msg(%this, "Welcome " @ %b);
}

function kick(%client)
{
   %client.delete("kicked");
}

function GameConnection::onDrop(%this, %reason)
{
   $drops = $drops SPC %reason;
   if (%reason $= "bye")
      schedule(300, 0, finish);
}

function finish()
{
   if ($finished)
      return;
   $finished = true;
   check("the admitted clients", $connects, " kick stay");
   check("why they left", $drops, " kicked bye");
   check("nobody is left", ClientGroup.getCount(), 0);
   finishChecks();
}

schedule(60000, 0, finish);
// console: Got Connect Request
// console: Issuing Disconnect packet.
