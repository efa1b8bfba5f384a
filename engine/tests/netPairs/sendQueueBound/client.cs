// The client of the send-queue bound test (see server.cs): it hears the server's reason for the drop.
exec("harness/check.cs");
exec("port.cs");
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(0);

function clientCmdChat(%n, %text)
{
   $got++;
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   check("the client's onConnectionDropped hears the reason", %reason, "SendQueueFull");
   finishChecks();
}

$server = new GameConnection();
$server.connect("127.0.0.1:" @ $serverPort);
function tooLate()
{
   check("the connection was dropped within 90 s", "no", "yes");
   finishChecks();
}

schedule(90000, 0, tooLate);
// console: Connection with server lost.
