// A server stopped the way a service manager stops it: once its client is in, it waits a long time between
// passes and is sent SIGTERM by a child process. It shuts down as quit() does: onExit runs, and the client is
// told at once (client.cs).
exec("harness/check.cs");
exec("quitSignalStopped.cs");
serveEveryone();

function GameConnection::onConnect(%this, %name)
{
   $Pref::timeManagerProcessInterval = 30000;
   stopOnArrival("the stop is sent", "kill -TERM $PPID");
}

function onExit()
{
   checkOnExit("server", "its one client was in");
}

failUnlessStoppedWithin(60000, "the client came and SIGTERM ended the server");
// console: The server runs onExit.
// console: 2 passed, 0 failed
