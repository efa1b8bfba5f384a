// The server of a handshake at 50% loss: both programs lose half the datagrams they receive. With these seeds the
// client's first challenge response and its first connect request are lost, and the re-sends get through.
exec("harness/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);
netFaultInjection(83435, 0.5);

function GameConnection::onConnect(%this, %name)
{
   $connects = $connects @ "[" @ %name @ "]";
   schedule(3000, 0, finish);
}

function finish()
{
   if ($finished)
      return;
   $finished = true;
   check("the client was admitted once", $connects, "[lossy]");
   finishChecks();
}

schedule(60000, 0, finish);
// console-match: ^Got Connect challenge Request from IP:127\.0\.0\.1:[0-9]+$
// console-match: ^Got Connect challenge Request from IP:127\.0\.0\.1:[0-9]+$
// console: Got Connect Request
