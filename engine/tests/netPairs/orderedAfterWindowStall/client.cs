// The client of the window-stall test (see server.cs): it must run all 100 commands, once each and in order.
exec("harness/check.cs");
exec("port.cs");
$Pref::timeManagerProcessInterval = 1;
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
netFaultInjection(99, 0, 0, 0, 300);

function GameConnection::onConnectionAccepted(%this)
{
   %this.setSimulatedNetParams(1.0, 0);
}

function clientCmdSeq(%n)
{
   if (%n != $last + 1)
      $outOfOrder++;
   $last = %n;
   $count++;
}

function clientCmdDone(%n)
{
   $done = %n;
   leave();
}

function leave()
{
   if ($left)
      return;
   $left = true;
   check("the last command arrived", $done, 100);
   check("every command ran", $count + 0, 100);
   check("none out of order or repeated", $outOfOrder + 0, 0);
   $server.delete();
   finishChecks();
}

$server = new GameConnection();
$server.connect("127.0.0.1:" @ $serverPort);
schedule(40000, 0, leave);
