// The engine's echo server of the network benchmark: every "Echo" remote command goes straight back to the
// client that sent it, with the same arguments. Quits when the client drops.
exec("bench.cs");
$Pref::timeManagerProcessInterval = 1;
$Pref::Net::BindAddress = "127.0.0.1";
$pref::Net::PacketRateToServer = 32;
$pref::Net::PacketRateToClient = 32;
$pref::Net::PacketSize = $benchPacketSize;
setNetPort($benchServerPort);

function serverCmdEcho(%client, %seq, %payload)
{
   commandToClient(%client, 'Echo', %seq, %payload);
}

function GameConnection::onDrop(%this, %reason)
{
   quit();
}

schedule(($benchSeconds + 30) * 1000, 0, quit);
