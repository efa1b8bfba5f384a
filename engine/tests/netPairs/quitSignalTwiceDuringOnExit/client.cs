// The client of a server ended by a second SIGTERM during its onExit (server.cs): it hears the server's goodbye
// within a second or so of being let in (the second signal comes 300 ms after the first), long before onExit would
// have ended, and long before its own time-out.
exec("harness/check.cs");
exec("port.cs");
exec("quitSignalGoodbye.cs");

function GameConnection::onConnectionAccepted(%this)
{
   $acceptedAt = getRealTime();
}

listenForGoodbye("it comes well before onExit would have ended", 2000, 6000);
// console: The client hears: dropped
