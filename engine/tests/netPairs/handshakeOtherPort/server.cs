// The server of a handshake that changes port: the client's connect request carries the digest the server made
// for its old port, so it is ignored without an answer; a fresh attempt from the new port is admitted.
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
}

function GameConnection::onDrop(%this, %reason)
{
   $drops = $drops @ "[" @ %reason @ "]";
   if (%reason $= "bye")
      schedule(300, 0, finish);
}

function finish()
{
   if ($finished)
      return;
   $finished = true;
   check("only the fresh attempt reached the connection class", $requests, "[again]");
   check("only the fresh attempt was admitted", $connects, "[again]");
   check("it stayed until it left", $drops, "[bye]");
   check("nobody is left", ClientGroup.getCount(), 0);
   finishChecks();
}

schedule(60000, 0, finish);
// The moved attempt: one challenge, then five connect requests with the old port's digest.
// console-match: ^Got Connect challenge Request from IP:127\.0\.0\.1:[0-9]+$
// console: Got Connect Request
// console: Got Connect Request
// console: Got Connect Request
// console: Got Connect Request
// console: Got Connect Request
// console-match: ^Got Connect challenge Request from IP:127\.0\.0\.1:[0-9]+$
// console: Got Connect Request
// console-match: ^Client [0-9]+ disconnected\.$
