// The server's side of server queries: answers to pings and information requests, the description sent to
// master servers, and the heartbeat.
#include "console/console.h"
#include "console/simBase.h"
#include "console/simEvents.h"
#include "core/bitStream.h"
#include "game/net/serverQuery.h"
#include "game/net/serverQueryHandlers.h"
#include "game/net/serverQueryRateLimiter.h"
#include "game/net/serverQueryTransport.h"
#include "platform/platformCPU.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace ServerQuery {

namespace {

bool gAnswersAllowed = true;
RateLimiter gLimiter;
/// The console line about a master information request from a machine that is not a master: such a request gets
/// no answer, and anyone can send them as fast as datagrams go, so the line is kept to a trickle (a few a
/// second in all) instead of one per datagram.
RateLimiter gStrangerNotices(1, 2, 5, 10);
bool gToldStatusTextCut = false;
std::vector<MasterServer> gMasters; ///< as read by the last heartbeat
bool gMastersRead = false;
U32 gHeartbeatSequence = 0;

constexpr U32 HeartbeatInterval = 120000;

const std::vector<MasterServer>& masters()
{
  if (!gMastersRead) {
    gMasters = readMasterList();
    gMastersRead = true;
  }
  return gMasters;
}

std::string serverName()
{
  std::string name = Con::getVariable("Pref::Server::Name");
  if (name.size() > MaxServerNameLength)
    name.resize(MaxServerNameLength);
  return name;
}

U8 statusByte()
{
  U8 status = 0;
  if (Con::getBoolVariable("Server::Dedicated"))
    status |= StatusDedicated;
  const char* password = Con::getVariable("Pref::Server::Password");
  if (password && *password)
    status |= StatusPassworded;
  return status;
}

U8 clampU8(S32 value)
{
  return U8(value < 0 ? 0 : value > 255 ? 255 : value);
}

U32 cpuSpeed()
{
  return Processor::gInfo.mhz;
}

class HeartbeatEvent : public SimEvent
{
public:
  explicit HeartbeatEvent(U32 sequence) : mSequence(sequence) {}
  void process(SimObject*) override
  {
    if (mSequence != gHeartbeatSequence)
      return;
    gMastersRead = false; // the preferences may have changed: read and resolve them once per heartbeat
    for (const MasterServer& master : masters()) {
      Con::printf("Sending heartbeat to master server [%s]", master.text.c_str());
      Datagram datagram;
      writeHeader(*datagram.stream, Header{GameHeartbeat, 0, 0});
      sendDatagram(master.address, datagram);
    }
    if (SimGroup* root = Sim::getRootGroup())
      Sim::postEvent(root, new HeartbeatEvent(mSequence), Sim::getCurrentTime() + HeartbeatInterval);
  }

private:
  U32 mSequence;
};

} // namespace

void setAnswersAllowed(bool allowed)
{
  gAnswersAllowed = allowed;
}

void resetServerForTests()
{
  gLimiter.reset();
  gStrangerNotices.reset();
  gToldStatusTextCut = false;
  gMasters.clear();
  gMastersRead = false;
}

void handlePingRequest(const NetAddress& address, const Header& header)
{
  if (!gAnswersAllowed || (header.flags & OfflineQuery))
    return;
  if (!strcasecmp(Con::getVariable("Server::ServerType"), "SinglePlayer"))
    return;
  if (!gLimiter.allow(address, now()))
    return;
  PingResponse response;
  response.versionString = VersionString;
  response.currentProtocol = CurrentProtocolVersion;
  response.minimumProtocol = MinimumProtocolVersion;
  response.version = VORANT_VERSION_NUMBER;
  response.name = serverName();
  Datagram datagram;
  writeHeader(*datagram.stream, Header{GamePingResponse, header.flags, header.key});
  writePingResponse(*datagram.stream, response, (header.flags & NoStringCompression) != 0);
  sendDatagram(address, datagram);
}

void handleInfoRequest(const NetAddress& address, const Header& header)
{
  if (!gAnswersAllowed || (header.flags & OfflineQuery))
    return;
  if (!gLimiter.allow(address, now()))
    return;
  InfoResponse response;
  response.gameType = Con::getVariable("Server::GameType");
  response.missionType = Con::getVariable("Server::MissionType");
  response.missionName = Con::getVariable("Server::MissionName");
  response.status = statusByte(); // the password itself is never sent
  response.playerCount = clampU8(Con::getIntVariable("Server::PlayerCount"));
  response.maxPlayers = clampU8(Con::getIntVariable("Pref::Server::MaxPlayers"));
  response.botCount = clampU8(Con::getIntVariable("Server::BotCount"));
  const U32 cpu = cpuSpeed();
  response.cpuSpeed = U16(cpu > 65535 ? 65535 : cpu);
  response.info = Con::getVariable("Pref::Server::Info");
  // The status text is the game's answer to "onServerInfoQuery();", a function the game may leave out: then the
  // text is empty, without the console error that calling a missing function prints.
  if (Con::isFunction("onServerInfoQuery"))
    response.statusText = Con::evaluate("onServerInfoQuery();");
  Datagram datagram;
  writeHeader(*datagram.stream, Header{GameInfoResponse, header.flags, header.key});
  const U32 cut = writeInfoResponse(*datagram.stream, response, (header.flags & NoStringCompression) != 0);
  if (cut && !gToldStatusTextCut) {
    gToldStatusTextCut = true;
    Con::warnf("Server query: the status text of onServerInfoQuery() is %u bytes; answers carry its first %u, "
               "all that fits in one datagram beside the other information.",
               U32(response.statusText.size()), U32(response.statusText.size()) - cut);
  }
  sendDatagram(address, datagram);
}

void handleMasterInfoRequest(const NetAddress& address, const Header& header)
{
  if (!gAnswersAllowed)
    return;
  bool fromMaster = false;
  for (const MasterServer& master : masters())
    if (!std::memcmp(master.address.netNum, address.netNum, 4))
      fromMaster = true;
  // About a kilobyte back for a few bytes in: only the listed masters get it, within the answer budget, and only
  // a request that is answered is told on the console. Anyone else gets no answer, and a line now and then.
  if (!fromMaster) {
    if (gStrangerNotices.allow(address, now()))
      Con::printf("Received info request from a machine [%s].", addressText(address).c_str());
    return;
  }
  if (!gLimiter.allow(address, now()))
    return;
  Con::printf("Received info request from a master server [%s].", addressText(address).c_str());

  MasterInfoResponse response;
  response.gameType = Con::getVariable("Server::GameType");
  response.missionType = Con::getVariable("Server::MissionType");
  response.maxPlayers = clampU8(Con::getIntVariable("Pref::Server::MaxPlayers"));
  response.regionMask = U32(Con::getIntVariable("Pref::Server::RegionMask"));
  response.version = VORANT_VERSION_NUMBER;
  response.status = statusByte();
  response.botCount = clampU8(Con::getIntVariable("Server::BotCount"));
  response.cpuSpeed = cpuSpeed();
  // One U32 per player, in order from the tab-separated GUID list, 0 for players beyond it.
  const U32 players = clampU8(Con::getIntVariable("Server::PlayerCount"));
  const std::string guids = Con::getVariable("Server::GuidList");
  size_t at = 0;
  for (U32 i = 0; i < players; ++i) {
    U32 guid = 0;
    if (at <= guids.size() && !guids.empty()) {
      const size_t end = guids.find('\t', at);
      const std::string field = guids.substr(at, end == std::string::npos ? std::string::npos : end - at);
      guid = U32(std::strtoul(field.c_str(), nullptr, 10));
      at = end == std::string::npos ? guids.size() + 1 : end + 1;
    }
    response.playerGuids.push_back(guid);
  }
  Datagram datagram;
  writeHeader(*datagram.stream, Header{GameMasterInfoResponse, header.flags, header.key});
  writeMasterInfoResponse(*datagram.stream, response);
  sendDatagram(address, datagram);
}

void startHeartbeat()
{
  ++gHeartbeatSequence;
  HeartbeatEvent(gHeartbeatSequence).process(nullptr);
}

void stopHeartbeat()
{
  ++gHeartbeatSequence;
}

} // namespace ServerQuery
