// A host stopped with SIGTERM once its guest is in (quitSignalStopped.cs). After onExit the engine deletes the
// script's own objects before the group of guest connections, so a host whose onDrop uses its objects lets its
// guests go in onExit: their onDrop then finds the list of players, and the guest hears the reason (client.cs).
exec("harness/check.cs");
exec("quitSignalStopped.cs");
serveEveryone();

new SimSet(Players);

function GameConnection::onConnect(%this, %name)
{
   %this.playerName = %name;
   Players.add(%this);
   stopOnArrival("the stop is sent", "kill -TERM $PPID");
}

function GameConnection::onDrop(%this, %reason)
{
   echo("Host: " @ %this.playerName @ " left (" @ %reason @ "), " @ Players.getCount() @ " in the list");
   check("onDrop finds the script's objects", isObject(Players), true);
   check("onDrop gets the reason onExit gave", %reason, "The host is shutting down");
}

function onExit()
{
   // Let the guests go while the script's objects are still there: each delete runs that guest's onDrop now, and
   // the guest hears the reason.
   while (ClientGroup.getCount() > 0)
      ClientGroup.getObject(0).delete("The host is shutting down");
   checkOnExit("server", "its one client was in");
}

failUnlessStoppedWithin(60000, "the client came and SIGTERM ended the server");
// console: Host: player left (The host is shutting down), 1 in the list
// console: The server runs onExit.
// console: 4 passed, 0 failed
