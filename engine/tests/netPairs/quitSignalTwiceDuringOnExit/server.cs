// A server whose onExit takes long (saving a game, say) is sent SIGTERM once its client is in, and SIGTERM again
// 300 ms later, as a service manager or an impatient user repeats it. The second signal ends the process at once,
// in the middle of onExit, with the status of a process that SIGTERM ends (server.status); before it does, it
// sends the goodbyes of the connections still open, so the client hears of the end at once (client.cs) instead of
// keeping the dead connection until it times out.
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
   check("the stops are sent", shellExecute("/bin/sh", "-c \"kill -TERM $PPID; sleep 0.3; kill -TERM $PPID\""), true);
}

function onExecuteDone(%success)
{
}

function onExit()
{
   echo("The server runs onExit.");
   check("its one client was in", $connects, 1);
   finishChecks();
   // Far longer than the second signal takes to come; a stuck onExit ends the same way.
   %start = getRealTime();
   while (getRealTime() - %start < 5000)
      %spins++;
   echo("The server's onExit ended.");
}

function giveUp()
{
   check("the client came and SIGTERM ended the server", false, true);
   quit();
}
schedule(60000, 0, giveUp);
// console: The server runs onExit.
// console: 2 passed, 0 failed
