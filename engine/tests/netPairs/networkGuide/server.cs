// The host of docs/network.md, whose code blocks stand here as the page writes them: it listens on 127.0.0.1,
// admits a named player, answers its command, shows it a ghosted sign and hears it leave. The checks are the
// "// console:" lines below (tools/run-net-pair-test.sh), in the order the host must print them.
exec("harness/check.cs");
// The page listens on port 28101; the test takes any free port, which the client is told.
$hostPort = 0;

// ---- Hosting ----------------------------------------------------------------------------------------------------

// A dedicated server opens no window: the engine runs headless. Each pass of its loop waits until 10 ms have
// gone by since the last, so an idle server sleeps instead of keeping a processor busy.
$Pref::timeManagerProcessInterval = 10;

// Only programs on this machine may connect; without this line every network the machine is on may.
$Pref::Net::BindAddress = "127.0.0.1";
if (!setNetPort($hostPort))
{
   error("The port " @ $hostPort @ " could not be opened: is another program using it?");
   quit();
}
allowConnections(true);

function GameConnection::onConnectRequest(%this, %address, %name)
{
   echo("Host: " @ %name @ " asks to join from " @ %address);
   if (%name $= "")
      return "Say who you are.";
   return "";
}

function GameConnection::onConnect(%this, %name)
{
   %this.playerName = %name;
   echo("Host: " @ %name @ " joined");
   commandToClient(%this, 'Welcome', "the host", 2);
   %this.activateGhosting();
}

function GameConnection::onDrop(%this, %reason)
{
   echo("Host: " @ %this.playerName @ " left: " @ %reason);
   finishChecks();
}

// ---- Remote commands --------------------------------------------------------------------------------------------

function serverCmdMove(%client, %x, %y)
{
   echo("Host: " @ %client.playerName @ " moves to " @ %x SPC %y);
   commandToClient(%client, 'Moved', %x, %y);
}

// ---- Ghosted objects --------------------------------------------------------------------------------------------

$sign = new SimpleNetObject();
$sign.setMessage("Welcome to the garden");

function serverCmdTurnSign(%client)
{
   $sign.setMessage("Closed for the night");
}

function onExit()
{
}

// A host nobody joins ends the test by itself.
schedule(60000, 0, finishChecks);

// console-match: ^Host: Robin asks to join from IP:127\.0\.0\.1:[0-9]+$
// console: Host: Robin joined
// console: Host: Robin moves to 3 4
// console: Host: Robin left: Bye
