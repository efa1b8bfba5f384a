// A client stopped with SIGTERM (Ctrl+C and a closed terminal do the same) once it is in:
// it shuts down as quit() does, so onExit runs and the server hears it leave at once (server.cs).
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function GameConnection::onConnectionAccepted(%this)
{
   $accepted++;
   $Pref::timeManagerProcessInterval = 30000;
   check("the stop is sent", shellExecute("/bin/sh", "-c \"kill -TERM $PPID\""), true);
}

function onExecuteDone(%success)
{
}

function onExit()
{
   echo("The client runs onExit.");
   check("it was in", $accepted, 1);
   finishChecks();
}

function giveUp()
{
   check("the server let the client in and SIGTERM ended it", false, true);
   quit();
}

$connection = new GameConnection();
$connection.setConnectArgs("player");
$connection.connect("127.0.0.1:" @ $serverPort);
schedule(30000, 0, giveUp);
// console: The client runs onExit.
// console: 2 passed, 0 failed
