// The server of a ghosting run: a ghost-always object made before the client comes, then a test object made,
// changed and deleted while the client watches; test messages go both ways.
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

$always = new SimpleNetObject();
$always.setMessage("Always here");

function onGhostAlwaysStarted(%count)
{
   // Only a client hears this.
   $wrongSide = true;
}

function GameConnection::onConnect(%client)
{
   %client.activateGhosting();
}

function GameConnection::onGhostAlwaysObjectsReceived(%client)
{
   $ready++;
   $obj = new SimpleNetObject();
   sendIndex(%client);
}

// The index is known once the client has confirmed the creation.
function sendIndex(%client)
{
   %index = %client.getGhostID($obj);
   if (%index < 0 && $indexTries++ < 100)
      schedule(50, 0, sendIndex, %client);
   else
      commandToClient(%client, 'GhostIndex', %index);
}

function serverCmdChangeMessage(%client)
{
   $obj.setMessage("Second message");
}

function serverCmdDeleteObject(%client)
{
   $obj.delete();
   msg(%client, "Deleted");
   msg("NoSuchConnection", "Lost");
}

function GameConnection::onDrop(%this, %reason)
{
   check("ghost-always objects confirmed once", $ready, 1);
   check("no client callback on the server", $wrongSide, "");
   finishChecks();
}

schedule(60000, 0, finishChecks);
// console-match: ^RMSG [0-9]+  Hello server$
