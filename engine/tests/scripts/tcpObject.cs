// Script TCP objects over the loopback address: a listener takes over one accepted connection, text goes both
// ways line by line, a connection the script does not take over is closed, and a failed open reports at once.
exec("harness/check.cs");

$Pref::Net::BindAddress = "127.0.0.1";
$events = "";
$serverEvents = "";

// The two sides run in one process, so only the order of each side's own events is fixed.
function note(%what)
{
   $events = $events @ "[" @ %what @ "]";
}

function serverNote(%what)
{
   $serverEvents = $serverEvents @ "[" @ %what @ "]";
}

// -- the listener: a free port is looked for from a random start
function Listener::onConnectFailed(%this)
{
   $port++;
   if ($port - $firstPort < 50)
      %this.listen($port);
}

function Listener::onConnectRequest(%this, %address, %tag)
{
   serverNote("request " @ getSubStr(%address, 0, 12));
   $requests++;
   if ($requests == 1)
      new TCPObject(ServerSide, %tag);
   // the second connection is not taken over
}

function ServerSide::onLine(%this, %line)
{
   serverNote(%line);
   if (%line $= "bye")
   {
      %this.send("last words");
      %this.disconnect();
   }
   else
      %this.send("echo ", %line, "\r\n");
}

function Client::onConnected(%this)
{
   note("connected");
   %this.send("a", "b");
   %this.send("\n");
   %this.send("split", " over", "\n", "two\n");
}

function Client::onLine(%this, %line)
{
   note("client " @ %line);
   if (%line $= "echo two")
      %this.send("bye\n");
}

function Client::onDisconnect(%this)
{
   note("client closed");
   new TCPObject(Unwanted);
   Unwanted.connect("127.0.0.1:" @ $port);
}

function Unwanted::onDisconnect(%this)
{
   note("unwanted closed");
   finish();
}

function finish()
{
   cancel($timeout);
   check("the client's side", $events,
      "[connected][client echo ab][client echo split over][client echo two][client last words][client closed]" @
      "[unwanted closed]");
   check("the server's side", $serverEvents,
      "[request IP:127.0.0.1][ab][split over][two][bye][request IP:127.0.0.1]");
   finishChecks();
}

function timedOut()
{
   echo("timed out after: " @ $events @ " / " @ $serverEvents);
   check("finished in time", 0, 1);
   finishChecks();
}

// A failed open reports at once, without a socket.
function Failing::onConnectFailed(%this)
{
   $failedAtOnce = 1;
}
new TCPObject(Failing);
Failing.connect("ipx:1");
check("a connection that cannot be opened fails at once", $failedAtOnce, 1);

$firstPort = 30000 + getRandom(0, 20000);
$port = $firstPort;
new TCPObject(Listener);
Listener.listen($port);
check("a port was found", $port - $firstPort < 50, 1);
new TCPObject(Client);
Client.connect("127.0.0.1:" @ $port);
$timeout = schedule(20000, 0, timedOut);
