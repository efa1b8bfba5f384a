// The two real players of the silent-connections test, from one program (see server.cs): "early" through the
// test's peer, and "late", straight to the server once the server says its places are full.
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
allowConnections(false);

function GameConnection::onConnectionAccepted(%this)
{
   if (%this == $late)
   {
      $lateAccepted = true;
      schedule(1000, 0, leave);
   }
}

function GameConnection::onConnectRequestTimedOut(%this)
{
   $timedOut = $timedOut @ "[" @ (%this == $late ? "late" : "early") @ "]";
   leave();
}

function GameConnection::onConnectionTimedOut(%this)
{
   $lost = $lost @ "[" @ (%this == $late ? "late" : "early") @ " timed out]";
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   $lost = $lost @ "[" @ (%this == $late ? "late" : "early") @ " dropped: " @ %reason @ "]";
}

function clientCmdFull()
{
   $late = new GameConnection();
   $late.setConnectArgs("late");
   $late.connect("127.0.0.1:" @ $serverPort);
}

function leave()
{
   if ($left)
      return;
   $left = true;
   check("the late player got in", $lateAccepted, true);
   check("no attempt timed out", $timedOut, "");
   check("no connection was lost", $lost, "");
   if (isObject($late))
      $late.delete("Bye");
   if (isObject($early))
      $early.delete("Bye");
   finishChecks();
}

$early = new GameConnection();
$early.setConnectArgs("early");
$early.connect("127.0.0.1:" @ $peerPort);
schedule(40000, 0, leave);
