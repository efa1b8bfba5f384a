// The heartbeat reaching a master server that the test runs on 127.0.0.1 (tools/run-master-test.sh starts it and
// writes port.cs). The master answers each heartbeat with an information request, as a real master does, and logs
// what the server sent back. A second heartbeat after stopHeartbeat and startHeartbeat carries the changed player
// list. An entry that is no address is skipped with a console line; the good master still gets its heartbeats.
exec("harness/check.cs");
exec("port.cs");

$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Master0 = "nonsense";
$Pref::Master1 = "2:127.0.0.1:" @ $MasterPort;
$Server::GameType = "CTF";
$Server::MissionType = "DM";
$Pref::Server::MaxPlayers = 16;
$Pref::Server::RegionMask = 2;
$Server::Dedicated = 1;
$Server::BotCount = 1;
$Server::PlayerCount = 2;
$Server::GuidList = "11\t22";

check("the server's port opens", setNetPort(0), 1);
startHeartbeat();
// console: Bad master server address: nonsense
schedule(1500, 0, secondHeartbeat);

function secondHeartbeat()
{
   stopHeartbeat();
   $Server::PlayerCount = 1;
   $Server::GuidList = "33";
   $Server::Dedicated = 0;
   startHeartbeat();
   schedule(1500, 0, finish);
}

function finish()
{
   stopHeartbeat();
   finishChecks();
}

// master-match: ^heartbeat flags=0 key=0 length=6$
// master-match: ^info response key=matches gameType=CTF missionType=DM maxPlayers=16 region=2 status=1 bots=1 guids=11,22 rest=0 version=set$
// master-match: ^heartbeat flags=0 key=0 length=6$
// master-match: ^info response key=matches gameType=CTF missionType=DM maxPlayers=16 region=2 status=0 bots=1 guids=33 rest=0 version=set$
