// A connection closed right after a burst its peer has not read yet: disconnect() returns at once and raises no
// callback, and the peer still reads the whole burst, then the end. (The close used to drop what waited unsent,
// and the peer read a cut stream that ended as if it were whole.)
exec("streamTest.cs");

function BurstData::onConnected(%this)
{
   %taken = 0;
   for (%i = 0; %i < 120; %i++)
      %taken += %this.send("L" @ %i @ ":" @ $pad @ "\n");
   %taken += %this.send("END\n");
   check("every send of the burst is taken", %taken, 121);
   %this.disconnect();
   check("the object has no socket after disconnect", %this.send("x"), 0);
   $control = new TCPObject(BurstControl);
   $control.connect("127.0.0.1:" @ $peerPort);
}

function BurstData::onDisconnect(%this)
{
   $dataDisconnects++;
}

function BurstControl::onLine(%this, %line)
{
   check("the peer read the whole burst, then the end", %line, "GOT ALL");
   check("disconnect() raised no onDisconnect", $dataDisconnects + 0, 0);
   %this.disconnect();
   finishChecks();
}

$data = new TCPObject(BurstData);
$data.connect("127.0.0.1:" @ $peerPort);
