// The guest of docs/network.md, whose code blocks stand here as the page writes them: it joins the host on
// 127.0.0.1, hears its welcome, sends a command and gets the answer, sees the host's sign as a ghost and its change,
// and leaves. The checks are the "// console:" lines below (tools/run-net-pair-test.sh).
exec("harness/check.cs");
exec("port.cs");
// The page joins "127.0.0.1:28101"; the test joins the port the host took.
$address = "127.0.0.1:" @ $serverPort;

// ---- Joining ----------------------------------------------------------------------------------------------------

// A client opens a port of its own first (0: any free one), and takes no connections on it.
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
allowConnections(false);

$server = new GameConnection();
$server.setConnectArgs("Robin");
$server.connect($address);

function GameConnection::onConnectionAccepted(%this)
{
   echo("Guest: joined " @ $address);
   commandToServer('Move', 3, 4);
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   echo("Guest: the host said no: " @ %reason);
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   echo("Guest: nobody answered at " @ $address);
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   echo("Guest: the host left: " @ %reason);
}

// ---- Remote commands --------------------------------------------------------------------------------------------

function clientCmdWelcome(%hostName, %players)
{
   echo("Guest: welcome from " @ %hostName @ ", " @ %players @ " players");
}

function clientCmdMoved(%x, %y)
{
   echo("Guest: the host saw the move to " @ %x SPC %y);
   commandToServer('TurnSign');
   schedule(1000, 0, leave);
}

// ---- Ghosted objects --------------------------------------------------------------------------------------------

function onGhostAlwaysStarted(%count)
{
   echo("Guest: " @ %count @ " objects are on their way");
}

function onGhostAlwaysObjectReceived()
{
   echo("Guest: an object arrived");
}

// ---- Leaving ----------------------------------------------------------------------------------------------------

function leave()
{
   $server.delete("Bye");
   finishChecks();
}

function onExit()
{
}

// A guest that gets no answer ends the test by itself.
schedule(60000, 0, finishChecks);

// console-match: ^Guest: joined 127\.0\.0\.1:[0-9]+$
// console: Guest: welcome from the host, 2 players
// console: Guest: 1 objects are on their way
// console: Guest: an object arrived
// console: Guest: the host saw the move to 3 4
// console: Got message: Closed for the night
