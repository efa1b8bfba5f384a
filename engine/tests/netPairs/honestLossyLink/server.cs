// An honest client at the default rates over a lossy link (a fifth of the datagrams lost each way, some repeated,
// reordered and held back up to 150 ms) for longer than the acknowledgement stall time (20 s): the server posts
// about what the link carries, and neither bound on what waits for a peer drops the client. It leaves on its
// own, and every command arrived once and in order. Runs about 25 s.
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

$text = "The quick brown fox jumps over the lazy dog, 0123456789; the rest is padding to make a command of size.";

function GameConnection::onConnect(%this)
{
   $client = %this;
   // The link turns lossy once the client is in (the handshake under loss has a test of its own).
   netFaultInjection(17, 0.2, 0.05, 4, 150);
   sendNext();
}

function sendNext()
{
   if (!isObject($client))
      return;
   $sent++;
   commandToClient($client, 'Seq', $sent, $text);
   if ($sent < 240)
      schedule(100, 0, sendNext);
   else
   {
      commandToClient($client, 'Done', $sent);
      // The client's goodbye must not be lost on the way in: the test waits for it.
      netFaultInjection(0);
   }
}

function GameConnection::onDrop(%this, %reason)
{
   check("the client left on its own", %reason, "Done");
   check("every command was sent", $sent, 240);
   finishChecks();
}

function serverCmdTick(%client, %n)
{
   $ticks++;
}

function tooLate()
{
   check("the client left within 105 s", "no", "yes");
   finishChecks();
}

// Only a hang gets here: the run takes about 25 s, twice that on a busy machine under the sanitizers.
schedule(105000, 0, tooLate);
