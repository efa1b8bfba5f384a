// A peer that reads late (a second of nothing, then everything) gets all of a 7.7 MB burst of lines in order and
// the line sent after it: the engine keeps what the peer cannot take yet, and every send reports it was taken.
// (Once about 1 MB waited unsent the sends were dropped without a word and the peer read a stream with a hole.)
exec("streamTest.cs");

function SlowReader::onConnected(%this)
{
   %taken = 0;
   for (%i = 0; %i < 120; %i++)
      %taken += %this.send("L" @ %i @ ":" @ $pad @ "\n");
   check("every send of the burst is taken", %taken, 120);
   schedule(1500, 0, sendTail);
}

function sendTail()
{
   check("the line after the burst is taken", $reader.send("TAIL\n"), 1);
}

function SlowReader::onLine(%this, %line)
{
   check("the peer read all 120 lines in order, then the last one", %line, "GOT 120 TAIL");
   $reader.disconnect();
   finishChecks();
}

function SlowReader::onConnectFailed(%this)
{
   check("connected to the peer", false, true);
   finishChecks();
}

function SlowReader::onDisconnect(%this)
{
   check("the connection stays open until the peer answers", false, true);
   finishChecks();
}

$reader = new TCPObject(SlowReader);
$reader.connect("127.0.0.1:" @ $peerPort);
