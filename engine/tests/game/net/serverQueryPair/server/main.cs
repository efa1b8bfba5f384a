// The server of the query test: answers pings and information requests on a free port until the test stops it.
$Pref::Net::BindAddress = "127.0.0.1";
$Pref::Server::Name = "Pair Server";
$Server::GameType = "CTF";
$Server::MissionType = "DM";
$Server::MissionName = "arena.mis";
$Server::PlayerCount = 3;
$Pref::Server::MaxPlayers = 16;
$Server::BotCount = 1;
$Server::Dedicated = 1;
$Pref::Server::Info = "Welcome";

function onServerInfoQuery()
{
   return "Playing";
}

if (!setNetPort(0))
   echo("server: no port");
