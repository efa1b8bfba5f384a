// The server of a refused handshake: it admits one client and then stops taking connections, so the client's next
// attempt gets no challenge response; every challenge request is still logged. The first connection stays.
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function GameConnection::onConnect(%this, %name)
{
   $connects = $connects @ "[" @ %name @ "]";
   allowConnections(false);
}

function GameConnection::onDrop(%this, %reason)
{
   $drops = $drops @ "[" @ %reason @ "]";
   if (%reason $= "done")
      schedule(300, 0, finish);
}

function finish()
{
   if ($finished)
      return;
   $finished = true;
   check("one client was admitted", $connects, "[first]");
   check("the admitted client stayed until it left", $drops, "[done]");
   check("nobody is left", ClientGroup.getCount(), 0);
   finishChecks();
}

schedule(60000, 0, finish);
// console-match: ^Got Connect challenge Request from IP:127\.0\.0\.1:[0-9]+$
// console: Got Connect Request
// console-match: ^Got Connect challenge Request from IP:127\.0\.0\.1:[0-9]+$
// console-match: ^Got Connect challenge Request from IP:127\.0\.0\.1:[0-9]+$
// console-match: ^Got Connect challenge Request from IP:127\.0\.0\.1:[0-9]+$
// console-match: ^Got Connect challenge Request from IP:127\.0\.0\.1:[0-9]+$
// console-match: ^Got Connect challenge Request from IP:127\.0\.0\.1:[0-9]+$
// console-match: ^Client [0-9]+ disconnected\.$
