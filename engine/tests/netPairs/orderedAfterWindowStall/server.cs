// The server sends 100 guaranteed-ordered commands to a client whose own data packets are all lost (it drops
// them on purpose, its pings and acks still go) and whose incoming datagrams are held back 0-300 ms. The server
// learns what arrived only from ping answers, so its packet window fills between them. Once an answer reopened
// the window it used to send a burst, whose first packet (re-sending the oldest commands) the rest overtook, so
// the client dropped it as late, at every stall, and never ran anything after the first lost command.
// Runs about 10 s: the server hears from the client only every 4.5 s, when it pings.
exec("harness/check.cs");
$Pref::timeManagerProcessInterval = 1;
$Pref::Net::BindAddress = "127.0.0.1";
$pref::Net::PacketRateToClient = 5;
setNetPort(0);

function GameConnection::onConnect(%this)
{
   $client = %this;
   sendNext();
}

function sendNext()
{
   if (!isObject($client))
      return;
   $sent++;
   commandToClient($client, 'Seq', $sent);
   if ($sent < 100)
      schedule(20, 0, sendNext);
   else
      commandToClient($client, 'Done', $sent);
}

function GameConnection::onDrop(%this, %reason)
{
   finish();
}

function finish()
{
   if ($finished)
      return;
   $finished = true;
   check("every command was sent", $sent, 100);
   finishChecks();
}

schedule(45000, 0, finish);
