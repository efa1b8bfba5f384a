// The client of the lossy-link test (see server.cs): every command once and in order, and no drop.
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function GameConnection::onConnectionAccepted(%this)
{
   netFaultInjection(23, 0.2, 0.05, 4, 150);
}

function clientCmdSeq(%n, %text)
{
   if (%n != $last + 1)
      $outOfOrder++;
   $last = %n;
   $count++;
   // A command now and then the other way too.
   if (%n % 10 == 0)
      commandToServer('Tick', %n);
}

function clientCmdDone(%n)
{
   check("every command ran", $count + 0, 240);
   check("none out of order or repeated", $outOfOrder + 0, 0);
   $server.delete("Done");
   finishChecks();
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   check("no drop on the way", "dropped: " @ %reason, "");
   finishChecks();
}

function GameConnection::onConnectionTimedOut(%this)
{
   check("no drop on the way", "timed out", "");
   finishChecks();
}

$server = new GameConnection();
$server.connect("127.0.0.1:" @ $serverPort);
function tooLate()
{
   check("the last command came within 100 s", "no", "yes");
   finishChecks();
}

schedule(100000, 0, tooLate);
