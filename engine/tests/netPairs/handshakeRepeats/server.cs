// The server of repeated and replacing handshakes. The client's first connect request is answered but the accept
// is lost, so the client sends the same request again: it gets the accept again and nothing new is made. The
// client's second connection, from the same port, then replaces the first. The goodbyes of the first connection
// cross: the server's to the client is held back until the second connection is up there, and the client's reaches
// the server's second connection; each carries the first connection's sequence and each side ignores it.
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function GameConnection::onConnectRequest(%this, %address, %name)
{
   $requests = $requests @ "[" @ %name @ "]";
   return "";
}

function GameConnection::onConnect(%this, %name)
{
   $connects = $connects @ "[" @ %name @ "]";
   $latest = %this;
   // The first connection's own packets never reach the client, so the client receives only handshake datagrams
   // and its seeded fault setting treats the same datagrams on every run.
   if (%name $= "first")
      %this.setSimulatedNetParams(1, 0);
}

function GameConnection::onDrop(%this, %reason)
{
   $drops = $drops @ "[" @ %reason @ "]";
   if (%reason $= "bye")
   {
      $byeFromLatest = %this == $latest;
      schedule(300, 0, finish);
   }
}

function finish()
{
   if ($finished)
      return;
   $finished = true;
   check("the class was asked once per connection", $requests, "[first][second]");
   check("the repeated request made nothing", $connects, "[first][second]");
   // The replaced connection leaves without a reason of its own; the stale goodbye ("old") is ignored.
   check("what the clients left with", $drops, "[][bye]");
   check("the second connection stayed until its own goodbye", $byeFromLatest, true);
   check("nobody is left", ClientGroup.getCount(), 0);
   finishChecks();
}

schedule(60000, 0, finish);
// console: Got Connect Request
// console: Got Connect Request
// console: Got Connect Request
// console: Issuing Disconnect packet.
// console-match: ^Client [0-9]+ disconnected\.$
