// A server stopped the way a service manager stops it: once its client is in, it waits a long time between
// passes and is sent SIGTERM by a child process. It shuts down as quit() does: onExit runs, and the client is
// told at once (client.cs).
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
   $connects++;
   $Pref::timeManagerProcessInterval = 30000;
   check("the stop is sent", shellExecute("/bin/sh", "-c \"kill -TERM $PPID\""), true);
}

function onExecuteDone(%success)
{
}

function onExit()
{
   echo("The server runs onExit.");
   check("its one client was in", $connects, 1);
   finishChecks();
}

function giveUp()
{
   check("the client came and SIGTERM ended the server", false, true);
   quit();
}
schedule(60000, 0, giveUp);
// console: The server runs onExit.
// console: 2 passed, 0 failed
