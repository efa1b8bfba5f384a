// The client's side of server queries: the master list request with its retries and re-requested packets, the
// pinging and querying of the candidates, their answers and the progress reports to scripts.
#include "console/console.h"
#include "console/simBase.h"
#include "console/simEvents.h"
#include "core/bitStream.h"
#include "game/net/serverQuery.h"
#include "game/net/serverQueryHandlers.h"
#include "game/net/serverQueryTransport.h"
#include "platform/platformNet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ServerQuery {

namespace {

// Milliseconds of now(). A master is asked at 0, just after 2000 and just after 4000, and given up
// just after 6000, when no try is left.
constexpr U32 MasterRetryTime = 2000;
constexpr U32 MasterTries = 3;
// The master request already covers these packets, so a missing one is asked for again up to four
// times, about a second apart, and dropped after about five seconds.
constexpr U32 ListPacketRetryTime = 1000;
constexpr U32 ListPacketTries = 4;
constexpr U32 ListPacketCheckInterval = 30;
// Used for pings and information requests alike: four sends about 800 ms apart and a time-out
// after about 3200 ms. The LAN broadcast gets one try, so it stays live for about 800 ms.
constexpr U32 PingRetryTime = 800;
constexpr U32 PingTries = 4;
// Not a rate but a window: only the first entries of the list are served, and later ones move up
// as answers or time-outs remove those before them.
constexpr U32 PingsAtOnce = 10;
constexpr U32 QueriesAtOnce = 2;

QueryState gState;
// Put in the header of each request. A single-server refresh leaves it as the last query set it.
U8 gQueryFlags = 0;
std::vector<MasterServer> gQueryMasters;
// Index into gQueryMasters, negative when none is chosen. Erasing a master shifts the list, so a
// new pick must follow at once.
S32 gCurrentMaster = -1;
U32 gMasterTriesLeft = 0;
U32 gLastMasterRequest = 0;
// Needed beside gLastMasterRequest because 0 is also a possible clock value.
bool gMasterRequestSent = false;
// Key of the latest list request. Each retry replaces it, so an answer to an earlier try no longer
// matches.
U32 gListKey = 0;
NetAddress gAnsweringMaster;
U32 gPingChain = 0; ///< the ping step chain that is current; older chains stop at their next step

void status(const char* what, const char* message, const char* progress)
{
  Con::executef(4, "onServerQueryStatus", what, message, progress);
}

void progressStatus(const char* what, const char* message, F32 progress)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%g", double(progress));
  status(what, message, text);
}

bool waitingForMaster()
{
  // True while a master query has no list yet. A refresh of one server can run pings during that
  // time, and this keeps the query from ending before the master answers.
  return gState.filterType == MasterQuery && !gState.gotFirstListPacket;
}

void reportPingProgress()
{
  if (waitingForMaster())
    return;
  char message[128];
  const U32 left = U32(gState.pingList.size());
  if (left == 1 && gState.pingList[0].broadcast)
    std::snprintf(message, sizeof(message), "Waiting for lan servers...");
  else
    std::snprintf(message, sizeof(message), "Pinging servers: %u left...", left);
  progressStatus("ping", message, pingProgress(gState.pingTotal, left));
}

void reportQueryProgress()
{
  char message[128];
  const U32 left = U32(gState.queryList.size());
  std::snprintf(message, sizeof(message), "Querying servers: %u left...", left);
  progressStatus("query", message, queryProgress(gState.queryTotal, left));
}

void sendRequest(const NetAddress& address, U8 type, U32 key)
{
  Datagram datagram;
  writeHeader(*datagram.stream, Header{type, gQueryFlags, key});
  sendDatagram(address, datagram);
}

void sendListRequest(const NetAddress& address, U8 packetIndex, U32 key, bool withFilter)
{
  ListRequest request;
  request.packetIndex = packetIndex;
  if (withFilter) {
    const Filter& filter = gState.filter;
    request.gameType = filter.gameType;
    request.missionType = filter.missionType;
    request.minPlayers = filter.minPlayers;
    request.maxPlayers = filter.maxPlayers;
    request.regionMask = filter.regionMask;
    request.version = (filter.filterFlags & FilterCurrentVersion) ? VORANT_VERSION_NUMBER : 0;
    request.filterFlags = filter.filterFlags;
    request.maxBots = filter.maxBots;
    request.minCPU = filter.minCPU;
    request.buddies = filter.buddies;
  }
  Datagram datagram;
  writeHeader(*datagram.stream, Header{MasterListRequest, gQueryFlags, key});
  writeListRequest(*datagram.stream, request);
  sendDatagram(address, datagram);
}

// ---- timed steps -------------------------------------------------------------------------------------------------

enum class Step
{
  MasterRequest,
  ListPackets,
  PingsAndQueries,
};

void schedule(Step step, U32 delay);

/// Picks the master to ask; false when none is left.
bool pickCurrentMaster()
{
  std::vector<U32> regions;
  for (const MasterServer& master : gQueryMasters)
    regions.push_back(master.region);
  bool sameRegion = false;
  gCurrentMaster = pickMaster(regions, Sim::getCurrentTime(), U32(Con::getIntVariable("$pref::Net::RegionMask")),
                              sameRegion);
  if (gCurrentMaster < 0)
    return false;
  const char* text = gQueryMasters[gCurrentMaster].text.c_str();
  if (sameRegion)
    Con::printf("Found master server %s in same region.", text);
  else
    Con::printf("No master servers found in this region, trying %s.", text);
  return true;
}

/// Returns whether the step repeats.
bool masterRequestStep()
{
  if (!gState.querying || gState.gotFirstListPacket || gCurrentMaster < 0)
    return false;
  const U32 time = now();
  if (gMasterRequestSent && time - gLastMasterRequest <= MasterRetryTime)
    return true;
  if (gMasterTriesLeft == 0) {
    Con::printf("Server list request to %s timed out.", gQueryMasters[gCurrentMaster].text.c_str());
    gQueryMasters.erase(gQueryMasters.begin() + gCurrentMaster);
    if (!pickCurrentMaster()) {
      Con::errorf("There are no more master servers to try!");
      // Cleared before the script is told: if the script starts a new query from this call,
      // clearing it later would stop that query.
      gState.querying = false;
      status("done", "No master servers found.", "0");
      return false;
    }
    // No return here: the new master gets its first request in this same step.
    gMasterTriesLeft = MasterTries;
    status("update", "Switching master servers...", "0");
  }
  --gMasterTriesLeft;
  gListKey = gState.nextKey();
  const MasterServer& master = gQueryMasters[gCurrentMaster];
  sendListRequest(master.address, 255, gListKey, true);
  gMasterRequestSent = true;
  gLastMasterRequest = time;
  Con::printf("Requesting the server list from master server %s (%u tries left)...", master.text.c_str(),
              gMasterTriesLeft);
  // True from the second try on: the first leaves 2, the second 1, the third 0.
  if (gMasterTriesLeft < 2)
    status("update", "Retrying the master server...", "0");
  return true;
}

void startPinging()
{
  // The new number goes into the event posted below and retires any ping chain still running; two
  // chains at once would serve the lists twice as often.
  ++gPingChain;
  schedule(Step::PingsAndQueries, 0);
}

// Run by the timer and directly by handleListResponse after the first packet. The handler removes
// packets that arrive; this step asks again for the late ones, gives up those without tries and
// starts the pings once none is pending. A lost packet therefore delays the pings but cannot block
// them.
bool listPacketStep()
{
  if (!gState.querying)
    return false;
  const U32 time = now();
  auto& pending = gState.pendingListPackets;
  for (size_t i = 0; i < pending.size();) {
    PendingListPacket& packet = pending[i];
    if (time - packet.sendTime <= ListPacketRetryTime) {
      ++i;
      continue;
    }
    if (packet.triesLeft == 0) {
      Con::printf("Server list packet #%u timed out.", U32(packet.index) + 1);
      pending.erase(pending.begin() + i);
      continue;
    }
    --packet.triesLeft;
    packet.sendTime = time;
    // handleListResponse accepts this key as well as gListKey, so a late original still counts.
    packet.key = gState.nextKey();
    Con::printf("Rerequesting server list packet #%u...", U32(packet.index) + 1);
    // A re-request names the packet and leaves every filter field empty.
    sendListRequest(gAnsweringMaster, packet.index, packet.key, false);
    ++i;
  }
  if (pending.empty()) {
    startPinging();
    return false;
  }
  return true;
}

/// Sends or times out the first `count` entries of a list; returns how many timed out.
template <class OnTimeout>
void serviceList(RequestList& list, U32 count, U8 type, const char* sendFormat, OnTimeout onTimeout)
{
  // An entry in the window is either still waiting, out of tries or due to be sent. Only an entry
  // that stays moves i on, so one that moves up after a time-out is served in the same pass.
  const U32 time = now();
  for (U32 i = 0; i < list.size() && i < count;) {
    RequestEntry& entry = list[i];
    // A lastSendTime of 0 means never sent, so a new entry is due at once.
    if (entry.lastSendTime != 0 && time - entry.lastSendTime <= PingRetryTime) {
      ++i;
      continue;
    }
    if (entry.triesLeft == 0) {
      // Copied because erasing ends the reference and onTimeout still needs the address. onTimeout
      // also runs scripts that may change the list, so entry is not used after it and the size is
      // read again each round.
      const RequestEntry gone = entry;
      list.eraseAt(i);
      onTimeout(gone);
      continue;
    }
    entry.key = gState.nextKey();
    // A send at clock 0 is stored as 1, or the entry would look unsent.
    entry.lastSendTime = time ? time : 1;
    const std::string text = addressText(entry.address);
    if (entry.broadcast)
      Con::printf("LAN server ping: %s...", text.c_str());
    else
      Con::printf(sendFormat, text.c_str(), entry.triesLeft);
    --entry.triesLeft;
    sendRequest(entry.address, type, entry.key);
    ++i;
  }
}

bool pingStep()
{
  if (!gState.querying)
    return false;
  serviceList(gState.pingList, PingsAtOnce, GamePingRequest, "Pinging Server %s (%u)...",
              [](const RequestEntry& gone) {
                if (!gone.broadcast)
                  Con::printf("Ping to server %s timed out.", addressText(gone.address).c_str());
                if (ServerInfo* info = gState.findServer(gone.address))
                  info->status |= ServerInfo::TimedOut;
                gState.markFinished(gone.address);
                reportPingProgress();
              });
  // Information requests wait until the ping list is empty and, in a master query, until the
  // server list has come.
  if (gState.pingList.empty() && !waitingForMaster()) {
    // The bit is added, not assigned: Refreshing must survive until handleInfoResponse reads it.
    for (RequestEntry& entry : gState.queryList)
      if (ServerInfo* info = gState.findServer(entry.address))
        info->status |= ServerInfo::Querying;
    // An entry whose server record went away has nothing to ask for.
    gState.queryList.removeIf([](const RequestEntry& e) { return !gState.findServer(e.address); });
    serviceList(gState.queryList, QueriesAtOnce, GameInfoRequest, "Querying Server %s (%u)...",
                [](const RequestEntry& gone) {
                  Con::printf("Query to server %s timed out.", addressText(gone.address).c_str());
                  if (ServerInfo* info = gState.findServer(gone.address))
                    info->status |= ServerInfo::TimedOut;
                  reportQueryProgress();
                });
  }
  if (gState.pingList.empty() && gState.queryList.empty() && !waitingForMaster()) {
    const U32 count = U32(gState.getServers().size());
    char message[64];
    if (count == 0)
      std::snprintf(message, sizeof(message), "No servers found.");
    else if (count == 1)
      std::snprintf(message, sizeof(message), "One server found.");
    else
      std::snprintf(message, sizeof(message), "%u servers found.", count);
    gState.querying = false;
    status("done", message, "1");
    return false;
  }
  return true;
}

// One tick of a step. It remembers the query and ping chain it was posted for, runs the step if
// they are still current and posts the next tick while the step returns true. Outdated ticks are
// not taken out of the queue; they do nothing and post no successor.
class QueryStepEvent : public SimEvent
{
public:
  QueryStepEvent(Step step, U16 queryNumber, U32 chain) : mStep(step), mQueryNumber(queryNumber), mChain(chain) {}
  void process(SimObject*) override
  {
    if (mQueryNumber != gState.getQueryNumber())
      return; // a step of an older query
    // The other steps ignore the chain: a refresh during a master query must not stop the request
    // for the list.
    if (mStep == Step::PingsAndQueries && mChain != gPingChain)
      return; // pinging was started again
    bool again = false;
    // Master and ping steps run every simulated millisecond; the retry times decide when something
    // is really sent.
    U32 delay = 1;
    switch (mStep) {
    case Step::MasterRequest: again = masterRequestStep(); break;
    case Step::ListPackets:
      again = listPacketStep();
      delay = ListPacketCheckInterval;
      break;
    case Step::PingsAndQueries: again = pingStep(); break;
    }
    if (again)
      schedule(mStep, delay);
  }

private:
  Step mStep;
  U16 mQueryNumber;
  U32 mChain;
};

void schedule(Step step, U32 delay)
{
  if (SimGroup* root = Sim::getRootGroup())
    Sim::postEvent(root, new QueryStepEvent(step, gState.getQueryNumber(), gPingChain), Sim::getCurrentTime() + delay);
}

void loadFavorites()
{
  S32 count = Con::getIntVariable("$pref::Client::ServerFavoriteCount");
  if (count < 0) {
    count = 0;
    Con::setIntVariable("$pref::Client::ServerFavoriteCount", 0);
  }
  for (S32 i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof(name), "Pref::Client::ServerFavorite%d", i);
    const std::string entry = Con::getVariable(name);
    // An entry is a name, a tab and an address; one without a tab or with an unusable address is
    // skipped.
    const size_t tab = entry.find('\t');
    if (tab == std::string::npos)
      continue;
    NetAddress address;
    if (!Net::stringToAddress(entry.c_str() + tab + 1, &address) || !isUsableServerAddress(address))
      continue;
    ServerInfo& info = gState.findOrCreateServer(address);
    info.name = entry.substr(0, std::min<size_t>(tab, MaxServerNameLength));
    info.favorite = true;
    gState.addPing(address, PingTries);
  }
}

/// The keys start from random values, taken once before the first query.
void ensureSeeded()
{
  // Later queries go on from the running keys; seeding again would read or write a second seed in
  // the journal.
  static bool seeded = false;
  if (!seeded) {
    seeded = true;
    seedKeys();
  }
}

bool fromQueryMaster(const NetAddress& address)
{
  return std::any_of(gQueryMasters.begin(), gQueryMasters.end(),
                     [&](const MasterServer& m) { return sameAddress(m.address, address); });
}

} // namespace

QueryState& getState()
{
  return gState;
}

// ---- starting and ending -----------------------------------------------------------------------------------------

void queryMasterServer(U8 flags, const Filter& filter)
{
  ensureSeeded();
  gState.beginQuery();
  gState.querying = true;
  status("start", "Querying master server", "0");
  gState.filter = filter;
  // Named buddies make it a buddy query, whose answers are not filtered and for which
  // waitingForMaster is false.
  gState.filterType = filter.buddies.empty() ? MasterQuery : BuddyQuery;
  gQueryFlags = flags;
  gQueryMasters = readMasterList(); // resolved once for the whole query
  gMasterTriesLeft = MasterTries;
  gMasterRequestSent = false;
  if (!pickCurrentMaster()) {
    Con::errorf("No master servers found!");
    gState.querying = false;
    status("done", "No master servers found.", "0");
    return;
  }
  // The first request goes out at once; the timer takes over the waiting and the retries.
  if (masterRequestStep())
    schedule(Step::MasterRequest, 1);
}

void queryLanServers(U16 port, const Filter& filter)
{
  ensureSeeded();
  gState.beginQuery();
  gState.querying = true;
  gQueryFlags = 0;
  loadFavorites();
  gState.filterType = LanQuery;
  gState.filter = filter;
  gState.filter.gameType = "any";
  gState.filter.missionType = "any";

  // The broadcast address of the port; tests aim it at the loopback address instead.
  char target[64];
  const char* override = Con::getVariable("$ServerQuery::LanTargetForTests");
  if (override && *override)
    std::snprintf(target, sizeof(target), "%s:%u", override, U32(port));
  else
    std::snprintf(target, sizeof(target), "IP:BROADCAST:%u", U32(port));
  NetAddress address;
  // One try, marked as a broadcast: handlePingResponse accepts unknown addresses while this entry
  // is in the list. If the target does not parse, only the favourites are pinged.
  if (Net::stringToAddress(target, &address))
    gState.addPing(address, 1, true);
  status("start", "Querying LAN servers", "0");
  startPinging();
}

void querySingleServer(const NetAddress& address)
{
  ensureSeeded();
  // With no query running there is no master list to wait for (a master query cancelled before its list came
  // would otherwise hold the refresh back for ever).
  if (!gState.querying)
    gState.gotFirstListPacket = true;
  gState.querying = true;
  ServerInfo& info = gState.findOrCreateServer(address);
  // Refreshing replaces the old bits. While it is set, answers bypass the filters and may
  // overwrite the stored texts.
  info.status = ServerInfo::Refreshing;
  gState.unmarkFinished(address);
  status("start", "Refreshing server...", "0");
  gState.pingTotal = 0;
  gState.queryTotal = 0;
  // An entry left from a running query goes first, so the refresh starts with one entry and all
  // its tries.
  gState.pingList.remove(address);
  gState.addPing(address, PingTries);
  startPinging();
}

void cancelQuery()
{
  if (!gState.querying)
    return;
  Con::printf("Server query canceled.");
  gState.pendingListPackets.clear();
  // Servers still in a list get no more requests, so they are shown as timed out. One whose
  // Responded bit is set stays as it is.
  for (RequestList* list : {&gState.pingList, &gState.queryList})
    for (const RequestEntry& entry : *list)
      if (ServerInfo* info = gState.findServer(entry.address))
        if (!(info->status & ServerInfo::Responded))
          info->status |= ServerInfo::TimedOut;
  gState.pingList.clear();
  gState.queryList.clear();
  // Ticks still in the queue see this and end; no "done" is reported to scripts.
  gState.querying = false;
}

void stopQuery()
{
  if (!gState.querying)
    return;
  gState.pendingListPackets.clear();
  // With no ping left this cancels the rest, information requests included. Otherwise the ping
  // list is emptied below and the servers already queued are still asked for their information.
  if (gState.pingList.empty()) {
    cancelQuery();
    return;
  }
  for (const RequestEntry& entry : gState.pingList)
    gState.markFinished(entry.address);
  gState.pingList.clear();
}

// ---- answers -----------------------------------------------------------------------------------------------------

void handleGameTypesResponse(const NetAddress& address, const Header&, BitStream& stream)
{
  if (!fromQueryMaster(address))
    return;
  GameTypesList list;
  // The whole list is read before scripts are told to clear theirs, so a broken datagram leaves
  // the old types in place.
  if (!readGameTypesList(stream, list))
    return;
  Con::printf("Received game type list from the master server.");
  Con::executef(1, "onClearGameTypes");
  for (const std::string& name : list.gameTypes)
    Con::executef(2, "onAddGameType", name.c_str());
  Con::executef(1, "onClearMissionTypes");
  for (const std::string& name : list.missionTypes)
    Con::executef(2, "onAddMissionType", name.c_str());
}

// Takes the first packet only from the current master under the latest key, and later ones only
// from that same master while they are pending. Erasing the pending entry means a duplicate finds
// no match and is dropped.
void handleListResponse(const NetAddress& address, const Header& header, BitStream& stream)
{
  if (!gState.querying || !gState.isCurrent(header.key))
    return;
  ListResponse response;
  if (!readListResponse(stream, response) || response.packetTotal == 0 || response.packetIndex >= response.packetTotal)
    return;
  bool expected = false;
  if (!gState.gotFirstListPacket)
    expected = header.key == gListKey && gCurrentMaster >= 0 &&
               sameAddress(address, gQueryMasters[gCurrentMaster].address);
  else {
    if (!sameAddress(address, gAnsweringMaster))
      return;
    auto& pending = gState.pendingListPackets;
    for (size_t i = 0; i < pending.size(); ++i)
      if (pending[i].index == response.packetIndex && (header.key == gListKey || header.key == pending[i].key)) {
        pending.erase(pending.begin() + i);
        expected = true;
        break;
      }
  }
  if (!expected)
    return;

  U32 added = 0;
  for (const NetAddress& server : response.servers)
    if (isUsableServerAddress(server) && gState.addPing(server, PingTries))
      ++added;
  Con::printf("Received server list packet %u of %u from the master server (%u servers).",
              U32(response.packetIndex) + 1, U32(response.packetTotal), U32(response.servers.size()));
  if (!gState.gotFirstListPacket) {
    gState.gotFirstListPacket = true;
    gAnsweringMaster = address;
    // The other packets are expected under the same key, and their waiting time starts now. Index
    // 1 of a total of 3 puts packets 0 and 2 in the pending list.
    const U32 time = now();
    for (U32 i = 0; i < response.packetTotal; ++i)
      if (i != response.packetIndex)
        gState.pendingListPackets.push_back(PendingListPacket{U8(i), gListKey, time, ListPacketTries});
    // Called directly so that a list of one packet starts the pings without waiting for a tick.
    if (listPacketStep())
      schedule(Step::ListPackets, ListPacketCheckInterval);
  }
  (void)added;
}

// Measures a server's ping, checks it and moves the server on to the query list. A refused version
// keeps a record marked as timed out, while a failed filter removes the record.
void handlePingResponse(const NetAddress& address, const Header& header, BitStream& stream)
{
  if (!gState.querying || !gState.isCurrent(header.key))
    return;
  RequestEntry* entry = gState.pingList.find(address);
  if (!entry) {
    // Answers to a LAN broadcast come from addresses nobody asked: taken only while the broadcast is live, and
    // then pinged like any other candidate, with a key of their own.
    // Only a LAN query has a broadcast entry: a master query's list, however long, is not walked for it.
    const bool liveBroadcast =
      gState.filterType == LanQuery &&
      std::any_of(gState.pingList.begin(), gState.pingList.end(),
                  [&](const RequestEntry& e) { return e.broadcast && e.key == header.key; });
    if (liveBroadcast && isUsableServerAddress(address))
      gState.addPing(address, PingTries);
    return;
  }
  // A resend changes the entry's key, so an answer to an earlier try is refused and the ping is
  // measured from the request that was answered.
  if (entry->key != header.key || entry->lastSendTime == 0)
    return;
  PingResponse response;
  if (!readPingResponse(stream, response, (header.flags & NoStringCompression) != 0))
    return;

  const std::string text = addressText(address);
  ServerInfo* info = gState.findServer(address);
  const bool refreshing = info && (info->status & ServerInfo::Refreshing);
  const bool applyFilters = gState.filterType == MasterQuery && !refreshing;
  const U32 sent = entry->lastSendTime;
  const U32 time = now();
  // serviceList stores a send at 0 as 1, so sent can be ahead of the clock; that gives 0 here
  // rather than a huge unsigned value.
  const U32 ping = time >= sent ? time - sent : 0;
  gState.pingList.remove(address);
  entry = nullptr;

  const std::string versionLine = checkPingVersion(response, text.c_str());
  if (!versionLine.empty()) {
    Con::printf("%s", versionLine.c_str());
    gState.findOrCreateServer(address).status |= ServerInfo::TimedOut;
    gState.markFinished(address);
    reportPingProgress();
    return;
  }
  if (applyFilters) {
    const std::string filterLine = filterPing(gState.filter, ping, response.version, VORANT_VERSION_NUMBER,
                                              text.c_str());
    if (!filterLine.empty()) {
      Con::printf("%s", filterLine.c_str());
      gState.removeServer(address);
      gState.markFinished(address);
      reportPingProgress();
      return;
    }
  }
  ServerInfo& record = gState.findOrCreateServer(address);
  record.ping = ping;
  record.version = response.version;
  // Favourites already have a name from the preferences, and it is kept.
  if (record.name.empty())
    record.name = response.name;
  // A server refreshed while already queued must not stand there twice; the new entry starts with
  // all its tries.
  gState.queryList.remove(address);
  RequestEntry& query = gState.queryList.add(address);
  query.queryNumber = gState.getQueryNumber();
  query.triesLeft = PingTries;
  ++gState.queryTotal;
  reportPingProgress();
}

void handleInfoResponse(const NetAddress& address, const Header& header, BitStream& stream)
{
  if (!gState.querying || !gState.isCurrent(header.key))
    return;
  RequestEntry* entry = gState.queryList.find(address);
  if (!entry || entry->key != header.key || entry->lastSendTime == 0)
    return;
  InfoResponse response;
  if (!readInfoResponse(stream, response, (header.flags & NoStringCompression) != 0))
    return;
  gState.queryList.remove(address);
  reportQueryProgress();
  // Looked up after the progress report, since the script called there may change the server list
  // and leave an earlier pointer dangling.
  ServerInfo* info = gState.findServer(address);
  if (!info)
    return;

  const std::string text = addressText(address);
  const bool refreshing = (info->status & ServerInfo::Refreshing) != 0;
  if (gState.filterType == MasterQuery && !refreshing) {
    const std::string line = filterInfo(gState.filter, response, text.c_str());
    if (!line.empty()) {
      Con::printf("%s", line.c_str());
      gState.removeServer(address);
      gState.markFinished(address);
      return;
    }
  }
  // Plain assignment drops the old Querying, Refreshing and TimedOut marks; what remains is what
  // the server sent, plus Responded.
  info->status = U32(response.status) | ServerInfo::Responded;
  info->gameType = response.gameType;
  info->missionType = response.missionType;
  info->missionName = missionDisplayName(response.missionName);
  info->playerCount = response.playerCount;
  info->maxPlayers = response.maxPlayers;
  info->botCount = response.botCount;
  info->cpuSpeed = response.cpuSpeed;
  // Outside a refresh a text already held is kept, while the numbers above are always taken from
  // the answer.
  if (info->infoText.empty() || (refreshing && info->infoText != response.info))
    info->infoText = response.info;
  if (info->statusText.empty() || (refreshing && info->statusText != response.statusText))
    info->statusText = response.statusText;
  gState.markFinished(address);
}

} // namespace ServerQuery
