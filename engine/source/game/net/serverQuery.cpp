// Server queries: the dispatch of query datagrams and the script functions.
#include "game/net/serverQuery.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "game/net/serverQueryHandlers.h"
#include "game/net/serverQueryTransport.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace ServerQuery {

void init()
{
  if (!*Con::getVariable("MasterServerAddress"))
    Con::setVariable("MasterServerAddress", "");
  // The keys are seeded by the first query, once a journal being recorded or played has started.
}

void seedKeys()
{
  // Keys that a third party cannot guess: answers are matched by them. A played journal gets the recorded seed,
  // so the run repeats.
  U32 seed = 0;
  // Reading and writing must stay paired: a recording stores one seed here, and playing it reads
  // one back at the same point. No random number is drawn while a journal is played.
  if (gGame && gGame->isJournalReading())
    gGame->journalRead(&seed);
  else {
    std::random_device random;
    seed = U32(random());
    if (gGame && gGame->isJournalWriting())
      gGame->journalWrite(seed);
  }
  getState().seed(seed);
}

void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream)
{
  if (!address || !stream)
    return;
  Header header;
  // The header is read first for every type, so the handlers get a stream placed after it. A
  // datagram without a readable header is dropped.
  if (!readHeader(*stream, header))
    return;
  // The three request types pass no stream: the header is all their handlers get. Types not listed
  // are ignored.
  switch (packetType) {
  case GameTypesResponse: handleGameTypesResponse(*address, header, *stream); break;
  case MasterListResponse: handleListResponse(*address, header, *stream); break;
  case GameMasterInfoRequest: handleMasterInfoRequest(*address, header); break;
  case GamePingRequest: handlePingRequest(*address, header); break;
  case GamePingResponse: handlePingResponse(*address, header, *stream); break;
  case GameInfoRequest: handleInfoRequest(*address, header); break;
  case GameInfoResponse: handleInfoResponse(*address, header, *stream); break;
  default: break;
  }
}

} // namespace ServerQuery

// ---------------------------------------------------------------------------------------------------------------
// Script functions

using namespace ServerQuery;

namespace {

U8 u8Arg(const char* text)
{
  // Clamps instead of wrapping: "300" gives 255 where a plain cast would give 44, "-5" gives 0,
  // and text that is no number gives 0.
  const long value = std::strtol(text, nullptr, 10);
  return U8(value < 0 ? 0 : value > 255 ? 255 : value);
}

U32 u32Arg(const char* text)
{
  // No clamping here: "-1" wraps to 4294967295, which as a region mask has all bits set.
  return U32(std::strtoul(text, nullptr, 10));
}

/// The filter arguments from gametype on: gametype, missiontype, minplayers, maxplayers, maxbots, regionmask,
/// maxping, mincpu, filterflags.
Filter filterFromArgs(const char** argv)
{
  // Reads argv[0] to argv[8] without a count, so callers must pass at least nine entries. The
  // buddies of the filter are not set from scripts.
  Filter filter;
  filter.gameType = argv[0];
  filter.missionType = argv[1];
  filter.minPlayers = u8Arg(argv[2]);
  filter.maxPlayers = u8Arg(argv[3]);
  filter.maxBots = u8Arg(argv[4]);
  filter.regionMask = u32Arg(argv[5]);
  filter.maxPing = u32Arg(argv[6]);
  // Parsed at full width first, so 70000 becomes 65535 and not 4464.
  const U32 cpu = u32Arg(argv[7]);
  filter.minCPU = U16(cpu > 65535 ? 65535 : cpu);
  filter.filterFlags = u8Arg(argv[8]);
  return filter;
}

} // namespace

ConsoleFunctionGroupBegin(ServerQuery,
                          "Functions which allow you to query the LAN or a master server for online games.");

ConsoleFunction(queryMasterServer, void, 11, 11,
                "(flags, gametype, missiontype, minplayers, maxplayers, maxbots, regionmask, maxping, mincpu, "
                "filterflags)Query the master server for a list of servers.")
{
  // argv[0] is the function name and argv[1] the flags, so the filter starts at argv[2]; the fixed
  // count of 11 guarantees nine entries from there.
  queryMasterServer(u8Arg(argv[1]), filterFromArgs(argv + 2));
}

ConsoleFunction(queryLanServers, void, 12, 12,
                "(port, flags, gametype, missiontype, minplayers, maxplayers, maxbots, regionmask, maxping, mincpu, "
                "filterflags)Query the local network for servers on the port.")
{
  const long port = std::strtol(argv[1], nullptr, 10);
  // Text that is no number parses as 0 and is refused here too. Testing the long before the cast
  // keeps 65537 from turning into port 1.
  if (port <= 0 || port > 65535) {
    Con::errorf("queryLanServers: %s is no port number.", argv[1]);
    return;
  }
  queryLanServers(U16(port), filterFromArgs(argv + 3));
}

ConsoleFunction(querySingleServer, void, 3, 3, "(address, flags)Refresh one server.")
{
  NetAddress address;
  // The address must parse before any query state is touched, so a bad one leaves a running query
  // as it was.
  if (!Net::stringToAddress(argv[1], &address)) {
    Con::errorf("querySingleServer: \"%s\" is no address.", argv[1]);
    return;
  }
  querySingleServer(address);
}

ConsoleFunction(cancelServerQuery, void, 1, 1, "()Cancel the current query.")
{
  cancelQuery();
}

ConsoleFunction(stopServerQuery, void, 1, 1, "()Stop pinging servers; queries already due continue.")
{
  stopQuery();
}

ConsoleFunction(startHeartbeat, void, 1, 1, "()Start sending heartbeats to the master servers.")
{
  startHeartbeat();
}

ConsoleFunction(stopHeartbeat, void, 1, 1, "()Stop sending heartbeats.")
{
  stopHeartbeat();
}

ConsoleFunction(getServerCount, S32, 1, 1, "()The number of servers known.")
{
  // Counts records, not answers: servers marked as timed out or still being asked are included.
  return S32(getState().getServers().size());
}

ConsoleFunction(setServerInfo, bool, 2, 2, "(index)Set the ServerInfo:: variables from a server.")
{
  const long index = std::strtol(argv[1], nullptr, 10);
  const std::vector<ServerInfo>& servers = getState().getServers();
  // The sign is tested before the cast, since -1 as size_t would be a huge index. On failure the
  // variables keep the values of the last successful call.
  if (index < 0 || size_t(index) >= servers.size())
    return false;
  const ServerInfo& info = servers[size_t(index)];
  Con::setIntVariable("ServerInfo::Status", S32(info.status));
  Con::setVariable("ServerInfo::Address", addressText(info.address).c_str());
  Con::setVariable("ServerInfo::Name", info.name.c_str());
  Con::setVariable("ServerInfo::GameType", info.gameType.c_str());
  Con::setVariable("ServerInfo::MissionName", info.missionName.c_str());
  Con::setVariable("ServerInfo::MissionType", info.missionType.c_str());
  Con::setVariable("ServerInfo::State", info.statusText.c_str());
  Con::setVariable("ServerInfo::Info", info.infoText.c_str());
  Con::setIntVariable("ServerInfo::PlayerCount", info.playerCount);
  Con::setIntVariable("ServerInfo::MaxPlayers", info.maxPlayers);
  Con::setIntVariable("ServerInfo::BotCount", info.botCount);
  Con::setIntVariable("ServerInfo::Version", S32(info.version));
  Con::setIntVariable("ServerInfo::Ping", S32(info.ping));
  Con::setIntVariable("ServerInfo::CPUSpeed", S32(info.cpuSpeed));
  Con::setBoolVariable("ServerInfo::Favorite", info.favorite);
  // Status above carries the whole bit set; these two spell out single bits of it for scripts.
  Con::setBoolVariable("ServerInfo::Dedicated", (info.status & ServerInfo::Dedicated) != 0);
  Con::setBoolVariable("ServerInfo::Password", (info.status & ServerInfo::Passworded) != 0);
  return true;
}

ConsoleFunctionGroupEnd(ServerQuery);
