// The client of a ghosting run: the ghost-always object arrives before play, a new object is created with its
// message, a changed message follows, and the ghost goes with its object; resolveGhostID refuses indices
// outside 0-4095.
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function onGhostAlwaysStarted(%count)
{
   $alwaysCount = %count;
}

function onGhostAlwaysObjectReceived()
{
   $alwaysReceived++;
}

function clientCmdGhostIndex(%index)
{
   $index = %index;
   waitForGhosts(2, "created");
}

function waitForGhosts(%count, %step)
{
   if ($server.getGhostsActive() != %count)
   {
      if ($tries++ < 200)
         schedule(50, 0, waitForGhosts, %count, %step);
      else
      {
         check("ghosts active for " @ %step, $server.getGhostsActive(), %count);
         leave();
      }
      return;
   }
   $tries = 0;
   if (%step $= "created")
   {
      check("one ghost-always object announced", $alwaysCount, 1);
      check("one ghost-always object received", $alwaysReceived, 1);
      check("the always object holds the top index", $server.resolveGhostID(4095).getClassName(),
            "SimpleNetObject");
      %ghost = $server.resolveGhostID($index);
      check("the new ghost", %ghost.getClassName(), "SimpleNetObject");
      check("its index", %ghost.getGhostID(), $index);
      check("index 4096 resolves to nothing", $server.resolveGhostID(4096), 0);
      check("a negative index resolves to nothing", $server.resolveGhostID(-1), 0);
      commandToServer('ChangeMessage');
      schedule(1000, 0, deleteObject);
   }
   else
   {
      check("the ghost went with its object", $server.resolveGhostID($index), 0);
      msg($server, "Hello server");
      schedule(500, 0, leave);
   }
}

function deleteObject()
{
   commandToServer('DeleteObject');
   waitForGhosts(1, "deleted");
}

function leave()
{
   $server.delete();
   finishChecks();
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   check("admitted", %reason, "");
   finishChecks();
}

$server = new GameConnection();
$server.connect("127.0.0.1:" @ $serverPort);
schedule(60000, 0, finishChecks);
// console: Got message: Always here
// console: Got message: Hello World!
// console: Got message: Second message
// console-match: ^RMSG [0-9]+  Deleted$
