// The guest of a host stopped with SIGTERM (server.cs): it hears the goodbye with the reason the host's onExit
// gave.
exec("harness/check.cs");
exec("port.cs");
exec("quitSignalGoodbye.cs");

function GameConnection::onConnectionAccepted(%this)
{
   $acceptedAt = getRealTime();
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   check("the reason the host's onExit gave", %reason, "The host is shutting down");
   heard("dropped");
}

listenForGoodbye("it comes while the host shuts down", 30000, 60000);
// console: The client hears: dropped
// console: 3 passed, 0 failed
