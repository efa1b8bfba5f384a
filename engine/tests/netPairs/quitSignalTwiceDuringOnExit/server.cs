// A server whose onExit takes long (saving a game, say) is sent SIGTERM once its client is in, and SIGTERM again
// 300 ms later, as a service manager or an impatient user repeats it. The second signal ends the process at once,
// in the middle of onExit, with the status of a process that SIGTERM ends (server.status); before it does, it
// sends the goodbyes of the connections still open, so the client hears of the end at once (client.cs) instead of
// keeping the dead connection until it times out.
exec("harness/check.cs");
exec("quitSignalStopped.cs");
serveEveryone();

function GameConnection::onConnect(%this, %name)
{
   stopOnArrival("the stops are sent", "kill -TERM $PPID; sleep 0.3; kill -TERM $PPID");
}

function onExit()
{
   checkOnExit("server", "its one client was in");
   // Far longer than the second signal takes to come, on a busy machine too; a stuck onExit ends the same way.
   %start = getRealTime();
   while (getRealTime() - %start < 40000)
      %spins++;
   echo("The server's onExit ended.");
}

failUnlessStoppedWithin(60000, "the client came and SIGTERM ended the server");
// console: The server runs onExit.
// console: 2 passed, 0 failed
