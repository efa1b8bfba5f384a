// A server that posts more than one connection may hold for its client (a burst of commands far past the 256 KB
// of events that may wait for a peer) drops the connection at its next time-out pass instead of keeping it all,
// and both sides hear why: the server's onDrop and the client's onConnectionDropped get "SendQueueFull".
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

$text = "The quick brown fox jumps over the lazy dog, 0123456789; ";
$text = getSubStr($text @ $text @ $text @ $text @ $text, 0, 250);

function GameConnection::onConnect(%this)
{
   for (%i = 0; %i < 4000; %i++)
      commandToClient(%this, 'Chat', %i, $text);
}

function GameConnection::onDrop(%this, %reason)
{
   check("the server's onDrop hears the reason", %reason, "SendQueueFull");
   finishChecks();
}

function tooLate()
{
   check("the connection was dropped within 90 s", "no", "yes");
   finishChecks();
}

schedule(90000, 0, tooLate);
// console-match: ^NetConnection::postNetEvent - connection [0-9]+: more than 256 KB of events wait for the peer; the connection is dropped\.$
// console-match: ^Client [0-9]+ dropped: more than 256 KB of events waited for the peer\.$
// console: Issuing Disconnect packet.
