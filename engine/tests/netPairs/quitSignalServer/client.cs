// The client of a server stopped with SIGTERM (server.cs): it waits a long time between passes too, and still
// hears the server's goodbye within a second of being let in.
exec("harness/check.cs");
exec("port.cs");
exec("quitSignalGoodbye.cs");

function GameConnection::onConnectionAccepted(%this)
{
   $Pref::timeManagerProcessInterval = 30000;
   $acceptedAt = getRealTime();
}

listenForGoodbye("it comes within a second of the stop", 1000, 30000);
// console: The client hears: dropped
