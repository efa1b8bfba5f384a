// A client stopped with SIGTERM (Ctrl+C and a closed terminal do the same) once it is in:
// it shuts down as quit() does, so onExit runs and the server hears it leave at once (server.cs).
exec("harness/check.cs");
exec("port.cs");
exec("quitSignalStopped.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function GameConnection::onConnectionAccepted(%this)
{
   $Pref::timeManagerProcessInterval = 30000;
   stopOnArrival("the stop is sent", "kill -TERM $PPID");
}

function onExit()
{
   checkOnExit("client", "it was in");
}

$connection = new GameConnection();
$connection.setConnectArgs("player");
$connection.connect("127.0.0.1:" @ $serverPort);
failUnlessStoppedWithin(60000, "the server let the client in and SIGTERM ended it");
// console: The client runs onExit.
// console: 2 passed, 0 failed
