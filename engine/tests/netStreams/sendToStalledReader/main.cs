// A peer that stops reading: the engine keeps 16 MB for it, then refuses the send that would pass that, ends the
// connection with a console error naming the object, and raises onDisconnect. Every later send is refused too,
// and what the peer finally reads is a prefix of what was taken: never a stream with a hole in it.
exec("streamTest.cs");

// console-match: ^TCPObject StalledData \([0-9]+\): the peer reads too slowly: [0-9]+ bytes wait unsent and 65[0-9]+ more would pass the limit of 16777216; the connection is closed\.$
function StalledData::onConnected(%this)
{
   // At most 64 MB: the systems' buffers and the 16 MB the engine keeps are far less.
   for (%i = 0; %i < 1024; %i++)
      if (!%this.send("L" @ %i @ ":" @ $pad @ "\n"))
         break;
   $taken = %i;
   check("a send past 16 MB waiting is refused", %i >= 250 && %i < 1024, true);
   check("a later send is refused as well", %this.send("LATE\n"), 0);
   check("a later send of several texts is refused as well", %this.send("LA", "TE\n"), 0);
   check("the refused send ends the connection before onDisconnect is raised", $disconnects + 0, 0);
   $control = new TCPObject(StalledControl);
   $control.connect("127.0.0.1:" @ $peerPort);
}

function StalledData::onDisconnect(%this)
{
   $disconnects++;
}

function StalledControl::onConnected(%this)
{
   %this.send("TAKEN " @ $taken @ "\n");
}

function StalledControl::onLine(%this, %line)
{
   check("the peer read a prefix of the lines taken, then the end", getWord(%line, 0), "PREFIX");
   check("some lines arrived, and none refused", getWord(%line, 1) > 0 && getWord(%line, 1) <= $taken, true);
   check("onDisconnect was raised once", $disconnects, 1);
   check("the object has no socket any more", $data.send("x"), 0);
   %this.disconnect();
   finishChecks();
}

$data = new TCPObject(StalledData);
$data.connect("127.0.0.1:" @ $peerPort);
