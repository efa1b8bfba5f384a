// The client of a server ended by a second SIGTERM during its onExit (server.cs): it hears the server's goodbye
// within a second or so of being let in on an idle machine, within 20 s on a busy one (the second signal comes
// 300 ms after the first), long before onExit would have ended (40 s), and long before its own time-out (72 s).
exec("harness/check.cs");
exec("port.cs");
exec("quitSignalGoodbye.cs");

function GameConnection::onConnectionAccepted(%this)
{
   $acceptedAt = getRealTime();
}

listenForGoodbye("it comes well before onExit would have ended", 20000, 50000);
// console: The client hears: dropped
