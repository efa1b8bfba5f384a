// The client of a server stopped with SIGTERM (server.cs): it waits a long time between passes too, and still
// hears the server's goodbye within 20 s of being let in (a second on an idle machine): long before the 72 s after
// which a server that left without a goodbye would be taken for timed out.
exec("harness/check.cs");
exec("port.cs");
exec("quitSignalGoodbye.cs");

function GameConnection::onConnectionAccepted(%this)
{
   $Pref::timeManagerProcessInterval = 30000;
   $acceptedAt = getRealTime();
}

listenForGoodbye("it comes long before a time-out", 20000, 60000);
// console: The client hears: dropped
