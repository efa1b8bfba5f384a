// The server of an older handshake: the client starts two connections from one port, and the older one's connect
// request comes after the newer one was admitted. It is ignored before anything is made, every time it is sent.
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
   check("only the newer request reached the connection class", $requests, "[newer]");
   check("only the newer connection was made", $connects, "[newer]");
   check("it stayed until it left", $drops, "[bye]");
   check("nobody is left", ClientGroup.getCount(), 0);
   finishChecks();
}

schedule(60000, 0, finish);
// The newer request, then the older one's five sends.
// console: Got Connect Request
// console: Got Connect Request
// console: Got Connect Request
// console: Got Connect Request
// console: Got Connect Request
// console: Got Connect Request
// console-match: ^Client [0-9]+ disconnected\.$
