// The server of connections that finish the handshake and then say nothing. A real player ("early") comes through
// the test's peer, which loses 30% of its packets each way; the peer then makes 15 connections of its own with
// the player's request and sends nothing after their accepts, so the server holds 16 connections from 127.0.0.1,
// all its places for one address. Each silent one is dropped within 5-6.5 s of its accept as timed out; a second
// real player ("late"), whose first attempts find no place, gets in once they go; neither real player is
// dropped, though both say nothing at all in script.
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
allowConnections(true);

function GameConnection::onConnect(%this, %name)
{
   %this.joinedAt = getSimTime();
   if (%name $= "late")
      $lateJoinedAt = getSimTime();
   else if (!isObject($early))
      $early = %this;
   else
   {
      // The peer's copies carry the first player's name.
      %this.silent = true;
      $silentJoined++;
   }
   if (ClientGroup.getCount() > $most)
      $most = ClientGroup.getCount();
   if (ClientGroup.getCount() == 16 && !$toldFull)
   {
      $toldFull = true;
      commandToClient($early, 'Full');
   }
}

function GameConnection::onDrop(%this, %reason)
{
   if (%this.silent)
   {
      %held = getSimTime() - %this.joinedAt;
      if ($firstSilentDrop $= "")
         $firstSilentDrop = getSimTime();
      // 5-6.5 s on an idle machine; a busy one may hold up the pass that checks, but not by the 5 s that a wait
      // started again would add.
      if (%reason $= "TimedOut" && %held >= 5000 && %held < 10000)
         $silentDroppedInTime++;
      else
         echo("A silent connection left after " @ %held @ " ms with the reason \"" @ %reason @ "\"");
      return;
   }
   if (%this == $early)
      $earlyLeft = %reason;
   else
      $lateLeft = %reason;
   if ($earlyLeft !$= "" && $lateLeft !$= "")
      schedule(300, 0, finish);
}

function finish()
{
   if ($finished)
      return;
   $finished = true;
   check("the connections from one address reached their cap", $most, 16);
   check("the peer's connections came in", $silentJoined, 15);
   check("each was dropped within the first-packet time, as timed out", $silentDroppedInTime, 15);
   check("the late player got in once a silent one went", $lateJoinedAt !$= "" && $lateJoinedAt >= $firstSilentDrop, true);
   check("the lossy early player stayed until its goodbye", $earlyLeft, "Bye");
   check("the late player stayed until its goodbye", $lateLeft, "Bye");
   check("nobody is left", ClientGroup.getCount(), 0);
   finishChecks();
}

schedule(40000, 0, finish);
// console-match: ^Client [0-9]+ timed out: nothing came after its accept\.$
