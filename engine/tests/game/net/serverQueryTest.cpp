// Server queries on a simulated network inside one process: the datagrams the query sends are caught, answered
// by hand as a master server would, or delivered to this same program's server side, with a clock the test
// moves. Covers the choice of a master by region, its retries and the switch to the next one, a lost list
// packet re-requested with empty filters, the ping and information steps through to the ServerInfo::
// variables, other versions timing out, GUIDs sent to masters only, and a flood answered only up to the budget.
#include <gtest/gtest.h>

#include "console/simTestSupport.h"
#include "core/bitStream.h"
#include "game/net/serverQuery.h"
#include "platform/platformNet.h"

#include <deque>
#include <string>
#include <vector>

using namespace ServerQuery;

namespace {

struct Sent
{
  NetAddress to;
  std::vector<U8> bytes;
  U8 type() const { return bytes.empty() ? 0 : bytes[0]; }
  U32 key() const { return U32(bytes[2]) | U32(bytes[3]) << 8 | U32(bytes[4]) << 16 | U32(bytes[5]) << 24; }
};

std::vector<Sent> gSent;
U32 gClock = 1000;

void catchDatagram(const NetAddress* address, const U8* data, U32 size)
{
  gSent.push_back({*address, std::vector<U8>(data, data + size)});
}

U32 testClock()
{
  return gClock;
}

NetAddress local(U16 port)
{
  NetAddress address;
  address.netNum[0] = 127;
  address.netNum[3] = 1;
  address.port = port;
  return address;
}

class ServerQueryTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    gSent.clear();
    gClock = 1000;
    setSendFunction(&catchDatagram);
    setClockFunction(&testClock);
    setAnswersAllowed(true);
    resetServerForTests();
    cancelQuery();
    Con::evaluate("$statuses = \"\";"
                  "function onServerQueryStatus(%s, %m, %p) { $statuses = $statuses @ \"[\" @ %s @ \":\" @ %m @ \"]\"; }");
    for (int i = 0; i < 10; ++i)
      Con::setVariable(("Pref::Master" + std::to_string(i)).c_str(), "");
  }
  void TearDown() override
  {
    Con::evaluate("deactivatePackage(ServerStatus);");
    cancelQuery();
    setSendFunction(nullptr);
    setClockFunction(nullptr);
    SimTest::TearDown();
  }

  /// Moves the clock and the simulation on by ms, one millisecond at a time.
  static void advance(U32 ms)
  {
    for (U32 i = 0; i < ms; ++i) {
      ++gClock;
      Sim::advanceTime(1);
    }
  }
  static void deliver(const NetAddress& from, std::vector<U8> bytes)
  {
    BitStream stream(bytes.data(), S32(bytes.size()));
    handleInfoPacket(&from, bytes.empty() ? 0 : bytes[0], &stream);
  }
  static std::vector<Sent> take()
  {
    std::vector<Sent> out;
    out.swap(gSent);
    return out;
  }
  /// A master's list packet answering the request key.
  static std::vector<U8> listPacket(U32 key, U8 index, U8 total, const std::vector<NetAddress>& servers)
  {
    std::vector<U8> buffer(1500);
    BitStream stream(buffer.data(), S32(buffer.size()));
    writeHeader(stream, Header{MasterListResponse, 0, key});
    ListResponse response;
    response.packetIndex = index;
    response.packetTotal = total;
    response.servers = servers;
    writeListResponse(stream, response);
    buffer.resize(stream.getPosition());
    return buffer;
  }
  /// What this program's server side answers to an information request.
  static InfoResponse askForInformation()
  {
    std::vector<U8> request(6, 0);
    request[0] = GameInfoRequest;
    deliver(local(5000), request);
    std::vector<Sent> sent = take();
    EXPECT_EQ(sent.size(), 1u);
    InfoResponse response;
    if (sent.size() != 1)
      return response;
    EXPECT_LE(sent[0].bytes.size(), 1500u);
    BitStream stream(sent[0].bytes.data(), S32(sent[0].bytes.size()));
    Header header;
    EXPECT_TRUE(readHeader(stream, header) && readInfoResponse(stream, response, false));
    return response;
  }
  /// Hands every caught datagram addressed to this program's server side to it, as if sent from `from`, and
  /// every answer back to the client side as if sent by the server at `server`.
  static void exchange(const NetAddress& server)
  {
    for (int round = 0; round < 4; ++round)
      for (const Sent& sent : take()) {
        const U8 type = sent.type();
        if (type == GamePingRequest || type == GameInfoRequest)
          deliver(local(5000), sent.bytes); // the client asks from port 5000
        else if (type == GamePingResponse || type == GameInfoResponse)
          deliver(server, sent.bytes);
      }
  }
};

TEST_F(ServerQueryTest, MasterByRegionRetriesThenTheNextMaster)
{
  Con::setVariable("Pref::Master0", "1:127.0.0.1:3001");
  Con::setVariable("Pref::Master1", "2:127.0.0.1:3002");
  Con::setVariable("Pref::Master2", "3:127.0.0.1:3003");
  Con::setVariable("$pref::Net::RegionMask", "2");
  Con::evaluate("queryMasterServer(0, \"any\", \"any\", 0, 255, 255, 2, 0, 0, 0);");

  // Three tries 2 s apart to the region-2 master, then another master.
  std::vector<U16> ports;
  std::vector<U32> times;
  for (U32 t = 0; t < 6500; t += 100) {
    for (const Sent& sent : take())
      if (sent.type() == MasterListRequest) {
        ports.push_back(sent.to.port);
        times.push_back(gClock);
      }
    advance(100);
  }
  ASSERT_GE(ports.size(), 4u);
  EXPECT_EQ(ports[0], 3002);
  EXPECT_EQ(ports[1], 3002);
  EXPECT_EQ(ports[2], 3002);
  EXPECT_NE(ports[3], 3002);
  EXPECT_NEAR(double(times[1] - times[0]), 2000.0, 110.0);
  EXPECT_NE(std::string(Con::getVariable("$statuses")).find("[update:Switching master servers...]"),
            std::string::npos);
}

TEST_F(ServerQueryTest, ALostListPacketIsRequestedAgainWithEmptyFilters)
{
  Con::setVariable("Pref::Master0", "1:127.0.0.1:3001");
  Con::evaluate("queryMasterServer(0, \"CTF\", \"DM\", 1, 16, 4, 1, 0, 0, 0);");
  std::vector<Sent> sent = take();
  ASSERT_EQ(sent.size(), 1u);
  const U32 key = sent[0].key();
  // Packets 1 and 3 of 3 arrive; 2 is lost.
  deliver(local(3001), listPacket(key, 0, 3, {local(4001)}));
  deliver(local(3001), listPacket(key, 2, 3, {local(4003)}));
  advance(900);
  for (const Sent& s : take())
    EXPECT_NE(s.type(), MasterListRequest) << "re-requested too early";
  advance(200);
  Sent rerequest;
  for (const Sent& s : take())
    if (s.type() == MasterListRequest)
      rerequest = s;
  ASSERT_FALSE(rerequest.bytes.empty());
  std::vector<U8> bytes = rerequest.bytes;
  BitStream stream(bytes.data(), S32(bytes.size()));
  Header header;
  ListRequest request;
  ASSERT_TRUE(readHeader(stream, header) && readListRequest(stream, request));
  EXPECT_EQ(request.packetIndex, 1);
  EXPECT_EQ(request.gameType, "");
  EXPECT_EQ(request.missionType, "");
  EXPECT_EQ(request.maxPlayers, 0);
  // The re-requested packet, under its own key, completes the list: its server is pinged too.
  deliver(local(3001), listPacket(rerequest.key(), 1, 3, {local(4002)}));
  advance(40);
  std::vector<U16> pinged;
  for (const Sent& s : take())
    if (s.type() == GamePingRequest)
      pinged.push_back(s.to.port);
  EXPECT_EQ(pinged.size(), 3u);
}

TEST_F(ServerQueryTest, ASingleServerIsPingedQueriedAndPublished)
{
  Con::evaluate("$Pref::Server::Name = \"Test Server With A Very Long Name\";"
                "$Server::GameType = \"CTF\"; $Server::MissionType = \"DM\"; $Server::MissionName = \"arena.mis\";"
                "$Server::PlayerCount = 3; $Pref::Server::MaxPlayers = 16; $Server::BotCount = 1;"
                "$Pref::Server::Password = \"secret\"; $Pref::Server::Info = \"Welcome\";"
                "package ServerStatus { function onServerInfoQuery() { return \"Playing\"; } };"
                "activatePackage(ServerStatus);");
  Con::evaluate("querySingleServer(\"127.0.0.1:6000\", 0);");
  advance(2);
  exchange(local(6000));
  advance(2);
  exchange(local(6000));
  advance(2);
  EXPECT_EQ(std::string(Con::evaluate("return getServerCount();")), "1");
  EXPECT_EQ(std::string(Con::evaluate("return setServerInfo(0);")), "1");
  EXPECT_EQ(std::string(Con::getVariable("ServerInfo::Name")), "Test Server With A Very ");
  EXPECT_EQ(std::string(Con::getVariable("ServerInfo::MissionName")), "arena");
  EXPECT_EQ(std::string(Con::getVariable("ServerInfo::State")), "Playing");
  EXPECT_EQ(std::string(Con::getVariable("ServerInfo::PlayerCount")), "3");
  EXPECT_EQ(std::string(Con::getVariable("ServerInfo::Password")), "1");
  EXPECT_EQ(std::string(Con::getVariable("ServerInfo::Address")), "IP:127.0.0.1:6000");
  EXPECT_EQ(std::string(Con::evaluate("return setServerInfo(1);")), "0");
  EXPECT_EQ(std::string(Con::evaluate("return setServerInfo(-1);")), "0");
  EXPECT_NE(std::string(Con::getVariable("$statuses")).find("[done:One server found.]"), std::string::npos);
}

TEST_F(ServerQueryTest, AnotherVersionTimesOut)
{
  Con::evaluate("querySingleServer(\"127.0.0.1:6001\", 0);");
  advance(2);
  std::vector<Sent> sent = take();
  ASSERT_EQ(sent.size(), 1u);
  std::vector<U8> buffer(1500);
  BitStream stream(buffer.data(), S32(buffer.size()));
  writeHeader(stream, Header{GamePingResponse, 0, sent[0].key()});
  writePingResponse(stream, PingResponse{"VER2", 12, 12, 1430, "other"}, false);
  buffer.resize(stream.getPosition());
  ConsoleCapture capture;
  deliver(local(6001), buffer);
  EXPECT_TRUE(capture.contains("Server IP:127.0.0.1:6001 is a different version."));
  const ServerInfo* info = getState().findServer(local(6001));
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->status & ServerInfo::TimedOut);
}

TEST_F(ServerQueryTest, GuidsGoToMastersOnly)
{
  Con::setVariable("Pref::Master0", "1:127.0.0.1:3001");
  Con::evaluate("$Server::PlayerCount = 3; $Server::GuidList = \"71\" TAB \"93\";");
  std::vector<U8> request(6, 0);
  request[0] = GameMasterInfoRequest;
  NetAddress machine = local(3001);
  machine.netNum[3] = 2; // 127.0.0.2: not a master's address
  deliver(machine, request);
  EXPECT_TRUE(take().empty());
  deliver(local(3001), request);
  std::vector<Sent> sent = take();
  ASSERT_EQ(sent.size(), 1u);
  std::vector<U8> bytes = sent[0].bytes;
  BitStream stream(bytes.data(), S32(bytes.size()));
  Header header;
  MasterInfoResponse response;
  ASSERT_TRUE(readHeader(stream, header) && readMasterInfoResponse(stream, response));
  EXPECT_EQ(response.playerGuids, (std::vector<U32>{71, 93, 0}));
}

TEST_F(ServerQueryTest, TheStatusTextIsOptionalAndCutToOneDatagram)
{
  Con::evaluate("$Server::GameType = \"CTF\"; $Pref::Server::Info = \"Welcome\";");
  {
    // A game without onServerInfoQuery answers with an empty status and no console error.
    ConsoleCapture capture;
    EXPECT_EQ(askForInformation().statusText, "");
    EXPECT_FALSE(capture.contains("onServerInfoQuery")) << "a missing optional callback is no error";
  }
  {
    // A status text longer than a datagram holds goes as its first part, and the console says so once.
    Con::evaluate("package ServerStatus { function onServerInfoQuery() {"
                  "  %s = \"\"; for (%i = 0; %i < 300; %i++) %s = %s @ \"0123456789\"; return %s; } };"
                  "activatePackage(ServerStatus);");
    ConsoleCapture capture;
    const InfoResponse first = askForInformation();
    EXPECT_GT(first.statusText.size(), 1000u);
    EXPECT_LT(first.statusText.size(), 1500u);
    EXPECT_EQ(first.statusText.substr(0, 20), "01234567890123456789");
    EXPECT_EQ(first.info, "Welcome");
    askForInformation();
    EXPECT_EQ(capture.count("the status text of onServerInfoQuery() is 3000 bytes"), 1u);
  }
}

TEST_F(ServerQueryTest, MasterInformationRequestsAreToldOnlyWithinLimits)
{
  Con::setVariable("Pref::Master0", "1:127.0.0.1:3001");
  std::vector<U8> request(6, 0);
  request[0] = GameMasterInfoRequest;
  ConsoleCapture capture;
  // 2,000 requests in 2 s from 20 machines that are not masters: no answer, and only a few lines.
  for (U32 i = 0; i < 2000; ++i) {
    NetAddress machine = local(U16(7000 + i));
    machine.netNum[2] = U8(1 + i % 20);
    deliver(machine, request);
    ++gClock;
  }
  EXPECT_TRUE(take().empty());
  const size_t told = capture.count("Received info request from a machine [IP:127.0.");
  EXPECT_GE(told, 1u);
  EXPECT_LE(told, 10u + 5u * 2u + 1u); // a burst of 10, then 5 a second
  // The master is answered within the answer budget, and each answer is told.
  for (U32 i = 0; i < 100; ++i)
    deliver(local(3001), request);
  const size_t answers = take().size();
  EXPECT_GT(answers, 0u);
  EXPECT_LT(answers, 100u);
  EXPECT_EQ(capture.count("Received info request from a master server [IP:127.0.0.1:3001]."), answers);
}

TEST_F(ServerQueryTest, AFloodGetsNoMoreAnswersThanTheBudget)
{
  std::vector<U8> ping(6, 0);
  ping[0] = GamePingRequest;
  U32 requests = 0;
  for (U32 ms = 0; ms < 2000; ms += 2, ++requests) {
    deliver(local(U16(9000 + ms)), ping); // one source, the port changing
    gClock += 2;
  }
  const size_t answers = take().size();
  EXPECT_GT(answers, 0u);
  EXPECT_LE(answers, 20u + 20u + 1u); // the burst, then ten a second
  EXPECT_EQ(requests, 1000u);

  // Offline queries and single-player servers get no answer.
  resetServerForTests();
  ping[1] = OfflineQuery;
  deliver(local(9999), ping);
  ping[1] = 0;
  Con::setVariable("Server::ServerType", "singleplayer");
  deliver(local(9999), ping);
  EXPECT_TRUE(take().empty());
  Con::setVariable("Server::ServerType", "");
}

} // namespace
