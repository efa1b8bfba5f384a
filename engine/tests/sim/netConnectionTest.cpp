// Connections inside one process: rates, pacing, keep-alive bookkeeping, the event channel and the script
// methods, with packets passed between the two ends of an in-process connection.
#include "../console/simTestSupport.h"
#include "sim/netFaultInjector.h"
#include "sim/netTestSupport.h"

#include <algorithm>
#include <cstdio>

#include "math/mRandom.h"

namespace {

class NetConnectionTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    TestNetMessage::resetCounters();
    NetInterface::get()->resetForTests();
    NetFaultInjector::disable();
    Con::setIntVariable("pref::Net::PacketRateToServer", 32);
    Con::setIntVariable("pref::Net::PacketRateToClient", 10);
    Con::setIntVariable("pref::Net::PacketSize", 200);
  }
  void TearDown() override
  {
    NetFaultInjector::disable();
    SimTest::TearDown();
  }

  /// A client and its in-process server, established.
  TestNetConnection* connectPair(TestNetConnection** serverOut)
  {
    TestNetConnection* client = new TestNetConnection;
    EXPECT_TRUE(client->registerObject());
    EXPECT_EQ(callMethod(client, "connectLocal"), "");
    *serverOut = dynamic_cast<TestNetConnection*>(client->getRemoteConnection());
    EXPECT_NE(*serverOut, nullptr);
    client->setSendingEvents(true);
    (*serverOut)->setSendingEvents(true);
    return client;
  }
};

} // namespace

TEST_F(NetConnectionTest, RatePreferencesAreClampedAndWrittenBack)
{
  struct Case
  {
    const char* variable;
    S32 set;
    S32 want;
  };
  const Case cases[] = {
      {"pref::Net::PacketRateToClient", 0, 1},   {"pref::Net::PacketRateToClient", 100, 32},
      {"pref::Net::PacketRateToServer", 4, 8},   {"pref::Net::PacketRateToServer", 64, 32},
      {"pref::Net::PacketSize", 50, 100},        {"pref::Net::PacketSize", 1000, 450},
  };
  for (const Case& c : cases) {
    Con::setIntVariable(c.variable, c.set);
    TestNetConnection connection;
    EXPECT_EQ(Con::getIntVariable(c.variable), c.want) << c.variable << " " << c.set;
  }
  Con::setIntVariable("pref::Net::PacketRateToClient", 0);
  Con::setIntVariable("pref::Net::PacketRateToServer", 16);
  TestNetConnection connection;
  EXPECT_EQ(connection.maximumRate().updateDelay, 1024u);
  EXPECT_EQ(NetConnection::getServerPacketUpdateDelay(), 64u);
}

TEST_F(NetConnectionTest, AnOfferAboveThisSidesMaximumSettlesAtTheMaximumAndIsSentBackOnce)
{
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  // Whatever was announced at start-up has gone through.
  for (U32 i = 0; i < 20; i++)
    pumpNetwork(32);
  // The server currently sends with another rate; the client offers 50/400 while the server takes 102/200.
  server->currentRate() = {64, 300, false};
  server->maximumRate() = {102, 200, false};
  client->maximumRate() = {50, 400, true};
  const U32 blocksBefore = server->rateBlocks;
  for (U32 i = 0; i < 40; i++)
    pumpNetwork(32);
  const U32 sentBack = server->rateBlocks - blocksBefore;
  EXPECT_EQ(server->currentRate().updateDelay, 102u);
  EXPECT_EQ(server->currentRate().packetSize, 200u);
  EXPECT_EQ(client->currentRate().updateDelay, 102u);
  EXPECT_EQ(client->currentRate().packetSize, 200u);
  EXPECT_EQ(sentBack, 1u);
}

TEST_F(NetConnectionTest, AReceivedCurrentRateIsClampedToThisSidesMaximum)
{
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  // The server claims a zero delay and a huge size; the client keeps to its own maximum.
  server->currentRate() = {0, 1000, true};
  client->maximumRate() = {102, 200, false};
  server->lastUpdateTime() = Platform::getVirtualMilliseconds() - 2000;
  server->trySendPacket(true);
  EXPECT_EQ(client->currentRate().updateDelay, 102u);
  EXPECT_EQ(client->currentRate().packetSize, 200u);
}

TEST_F(NetConnectionTest, SendCreditIsCappedAndAClockStartedNearTheWrapKeepsSending)
{
  // The virtual clock stands just below 2^32 when the connection is made.
  Platform::advanceTime(0xFFFFF000u - Platform::getVirtualMilliseconds());
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  (void)client;
  pumpNetwork(32);
  EXPECT_EQ(server->getLastSendSequence(), 1u); // the first packet goes at once
  pumpNetwork(5000);
  EXPECT_EQ(server->getSendDelayCredit(), 1000u);

  const U32 before = server->getLastSendSequence();
  for (U32 i = 0; i < 400; i++)
    pumpNetwork(32);
  EXPECT_LT(Platform::getVirtualMilliseconds(), 0x10000u); // wrapped
  // One packet per 102 ms over 12.8 s, plus what the credit lets out at once.
  const U32 sent = server->getLastSendSequence() - before;
  EXPECT_GE(sent, 125u);
  EXPECT_LE(sent, 145u);
}

// A full window builds no packet and earns no credit: once an acknowledgement reopens it, packets go at the
// normal pace instead of in a burst whose first packet (the one that re-sends the oldest events) a reordering
// link lets the next ones overtake.
TEST_F(NetConnectionTest, AFullWindowStopsSendingAndTheReopenedWindowKeepsThePace)
{
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  // Cut the client off: nothing the server sends is acknowledged.
  client->cut = true;
  for (U32 i = 0; i < 40; i++)
    server->trySendPacket(true);
  EXPECT_EQ(server->getLastSendSequence(), 30u);
  EXPECT_TRUE(server->isWindowFull());
  for (U32 i = 0; i < 100; i++)
    pumpNetwork(30);
  EXPECT_EQ(server->getLastSendSequence(), 30u);
  EXPECT_EQ(server->getSendDelayCredit(), 0u);

  // The client's own window is full as well (nothing it sent arrived): an acknowledgement, as it answers a ping,
  // reports all 30.
  client->cut = false;
  client->sendAck();
  EXPECT_FALSE(server->isWindowFull());
  ASSERT_EQ(server->currentRate().updateDelay, 102u);
  std::vector<U32> sendTimes;
  U32 last = server->getLastSendSequence();
  for (U32 ms = 0; ms < 320; ms++) {
    pumpNetwork(1);
    if (server->getLastSendSequence() != last) {
      last = server->getLastSendSequence();
      sendTimes.push_back(ms);
    }
  }
  // The first packet goes at once, each next one a full update delay later.
  ASSERT_EQ(sendTimes.size(), 4u);
  EXPECT_LE(sendTimes[0], 1u);
  for (size_t i = 1; i < sendTimes.size(); i++)
    EXPECT_GE(sendTimes[i] - sendTimes[i - 1], 101u) << "packet " << i;
}

TEST_F(NetConnectionTest, RemovingAConnectionReportsEachPacketInFlightDroppedOnce)
{
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  client->cut = true; // the server hears nothing back
  for (U32 i = 0; i < 5; i++) {
    server->postNetEvent(new TestNetMessage(i, NetEvent::Unguaranteed));
    server->trySendPacket(true);
  }
  EXPECT_EQ(server->getNotifyQueueLength(), 5u);
  const U32 receivedBefore = server->received;
  server->deleteObject();
  // The server object is gone; its counters were checked through the events.
  EXPECT_EQ(TestNetMessage::lostCount(), 5u);
  EXPECT_EQ(TestNetMessage::deliveredCount(), 0u);
  EXPECT_EQ(TestNetMessage::destroyed(), 10u); // and the copies the client received
  (void)receivedBefore;
  client->deleteObject();
}

TEST_F(NetConnectionTest, ConnectLocalAndTheScriptMethods)
{
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  EXPECT_EQ(callMethod(client, "getAddress"), "local");
  EXPECT_EQ(callMethod(server, "getAddress"), "local");
  EXPECT_EQ(NetConnection::getLocalClientConnection(), server);
  EXPECT_EQ(Sim::findObject("LocalClientConnection"), server);
  EXPECT_EQ(callMethod(client, "getPing"), "0");

  callMethod(client, "setSimulatedNetParams", "0", "200");
  for (U32 i = 0; i < 100; i++)
    pumpNetwork(32);
  EXPECT_GT(std::stoi(callMethod(client, "getPing")), 150);
  EXPECT_EQ(callMethod(client, "getPacketLoss"), "0");

  // A plain NetConnection may not be created by its peer.
  NetConnection* plain = new NetConnection;
  ASSERT_TRUE(plain->registerObject());
  const SimObjectId plainId = plain->getId();
  EXPECT_EQ(callMethod(plain, "connectLocal"), "Unknown Error");
  EXPECT_EQ(Sim::findObjectById(plainId), nullptr);
}

// A network connection keeps its goodbye for a forced end from the moment it is linked until it goes; in-process
// connections have no peer to tell.
TEST_F(NetConnectionTest, ALinkedNetworkConnectionKeepsAGoodbyeUntilItGoes)
{
  const U32 before = Net::getFarewellCount();
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  EXPECT_EQ(Net::getFarewellCount(), before);

  TestNetConnection* remote = new TestNetConnection;
  ASSERT_TRUE(remote->registerObject());
  NetAddress address;
  ASSERT_TRUE(Net::stringToAddress("127.0.0.1:9", &address));
  remote->setNetAddress(&address);
  remote->setTypeFlag(NetConnection::NetworkConnection);
  remote->setHandshakeSequence(0x12345678);
  EXPECT_EQ(Net::getFarewellCount(), before);
  remote->linkConnection();
  EXPECT_EQ(Net::getFarewellCount(), before + 1);
  remote->linkConnection(); // linked once
  EXPECT_EQ(Net::getFarewellCount(), before + 1);
  remote->deleteObject();
  EXPECT_EQ(Net::getFarewellCount(), before);
  client->deleteObject();
  EXPECT_EQ(Net::getFarewellCount(), before);
}

TEST_F(NetConnectionTest, ConnectWithABadAddressPrintsAnError)
{
  TestNetConnection* connection = make<TestNetConnection>();
  ConsoleCapture capture;
  callMethod(connection, "connect", "ip:not an address:x:y");
  EXPECT_TRUE(capture.contains("NetConnection::connect: invalid address - ip:not an address:x:y"));
  EXPECT_EQ(NetInterface::get()->getPendingConnectionCount(), 0u);
}

TEST_F(NetConnectionTest, PostingWithSendingOffOrAnOversizedEventIsRefused)
{
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  client->setSendingEvents(false);
  EXPECT_FALSE(client->postNetEvent(new TestNetMessage(1)));
  EXPECT_EQ(TestNetMessage::destroyed(), 1u);

  client->setSendingEvents(true);
  TestNetMessage* huge = new TestNetMessage(2);
  huge->mPadding = 1500;
  ConsoleCapture capture;
  EXPECT_FALSE(client->postNetEvent(huge));
  EXPECT_EQ(TestNetMessage::destroyed(), 2u);
  EXPECT_TRUE(capture.contains("larger than a packet"));
}

// ---- the event channel ----

TEST_F(NetConnectionTest, EventsOfEachKindArriveAsTheirGuaranteeSays)
{
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  for (U32 i = 0; i < 10; i++)
    client->postNetEvent(new TestNetMessage(i, S32(i % 3)));
  for (U32 i = 0; i < 20; i++)
    pumpNetwork(32);
  ASSERT_EQ(TestNetMessage::log().size(), 10u);
  std::vector<U32> ordered;
  for (const auto& entry : TestNetMessage::log())
    if (entry.guarantee == NetEvent::GuaranteedOrdered)
      ordered.push_back(entry.value);
  EXPECT_EQ(ordered, (std::vector<U32>{0, 3, 6, 9}));
  EXPECT_EQ(TestNetMessage::deliveredCount(), 10u);
  EXPECT_EQ(TestNetMessage::destroyed(), 20u); // the sent ones and the received copies
}

TEST_F(NetConnectionTest, LostPacketsAreReSentFirstAndUnguaranteedLossIsReported)
{
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  // The first packet, carrying ordered 0, unordered 100 and unguaranteed 200, is lost.
  client->postNetEvent(new TestNetMessage(0, NetEvent::GuaranteedOrdered));
  client->postNetEvent(new TestNetMessage(100, NetEvent::Guaranteed));
  client->postNetEvent(new TestNetMessage(200, NetEvent::Unguaranteed));
  client->cut = true;
  client->trySendPacket(true);
  client->cut = false;
  // Newer events follow; the server's next packet tells the client the first one was lost.
  client->postNetEvent(new TestNetMessage(1, NetEvent::GuaranteedOrdered));
  client->postNetEvent(new TestNetMessage(101, NetEvent::Guaranteed));
  client->trySendPacket(true); // carries 101 and ordered 1: 1 waits for 0
  server->trySendPacket(true); // acknowledges: packet 1 lost, packet 2 arrived
  client->trySendPacket(true); // re-sends 100 and 0
  std::vector<U32> values;
  for (const auto& entry : TestNetMessage::log())
    values.push_back(entry.value);
  EXPECT_EQ(values, (std::vector<U32>{101, 100, 0, 1}));
  EXPECT_EQ(TestNetMessage::lostCount(), 1u);
}

TEST_F(NetConnectionTest, OrderedEventsArrivingEarlyWaitForTheirPredecessor)
{
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  for (U32 i = 0; i < 4; i++)
    client->postNetEvent(new TestNetMessage(i));
  client->trySendPacket(true); // 0-3 arrive
  client->postNetEvent(new TestNetMessage(4));
  client->cut = true;
  client->trySendPacket(true); // 4 is lost
  client->cut = false;
  client->postNetEvent(new TestNetMessage(5));
  client->postNetEvent(new TestNetMessage(6));
  client->trySendPacket(true); // 5 and 6 arrive before 4
  EXPECT_EQ(TestNetMessage::log().size(), 4u);
  server->trySendPacket(true);
  client->trySendPacket(true); // 4 again
  std::vector<U32> values;
  for (const auto& entry : TestNetMessage::log())
    values.push_back(entry.value);
  EXPECT_EQ(values, (std::vector<U32>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(NetConnectionTest, EventsWaitingInARecordingStartBlockStillWaitForTheirPredecessor)
{
  // A server holding 5 and 6 while 4 is missing writes its start block.
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  for (U32 i = 0; i < 4; i++)
    client->postNetEvent(new TestNetMessage(i));
  client->trySendPacket(true);
  client->postNetEvent(new TestNetMessage(4));
  client->cut = true;
  client->trySendPacket(true);
  client->cut = false;
  client->postNetEvent(new TestNetMessage(5));
  client->postNetEvent(new TestNetMessage(6));
  client->trySendPacket(true);
  U8 buffer[1024];
  BitStream block(buffer, sizeof(buffer));
  server->writeEventStartBlock(&block);
  client->deleteObject();
  if (NetConnection* remaining = NetConnection::getLocalClientConnection())
    remaining->deleteObject();

  // Another connection that has run 0-3 reads it: 5 and 6 wait for its own 4.
  TestNetConnection* server2;
  TestNetConnection* client2 = connectPair(&server2);
  for (U32 i = 10; i < 14; i++)
    client2->postNetEvent(new TestNetMessage(i));
  client2->trySendPacket(true);
  BitStream in(buffer, S32(block.getPosition()));
  ASSERT_TRUE(server2->readEventStartBlock(&in));
  client2->trySendPacket(true); // nothing new
  client2->postNetEvent(new TestNetMessage(14));
  client2->trySendPacket(true);
  std::vector<U32> values;
  for (const auto& entry : TestNetMessage::log())
    values.push_back(entry.value);
  EXPECT_EQ(values, (std::vector<U32>{0, 1, 2, 3, 10, 11, 12, 13, 14, 5, 6}));
  client2->deleteObject();
}

TEST_F(NetConnectionTest, TheOrderedWindowHolds126WhileUnorderedEventsStillGo)
{
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  client->cut = true; // nothing is acknowledged
  for (U32 i = 0; i < 200; i++)
    client->postNetEvent(new TestNetMessage(i));
  for (U32 i = 0; i < 10; i++)
    client->trySendPacket(true);
  EXPECT_EQ(TestNetMessage::sentOrdered(), 126u);
  client->postNetEvent(new TestNetMessage(999, NetEvent::Guaranteed));
  client->trySendPacket(true);
  EXPECT_EQ(TestNetMessage::sentOther(), 1u);
  EXPECT_EQ(TestNetMessage::sentOrdered(), 126u);

  // Once packets flow again everything arrives once, the ordered ones in order.
  client->cut = false;
  for (U32 i = 0; i < 400; i++)
    pumpNetwork(32);
  std::vector<U32> values;
  for (const auto& entry : TestNetMessage::log())
    if (entry.guarantee == NetEvent::GuaranteedOrdered)
      values.push_back(entry.value);
  ASSERT_EQ(values.size(), 200u);
  for (U32 i = 0; i < 200; i++)
    EXPECT_EQ(values[i], i);
  EXPECT_EQ(TestNetMessage::log().size(), 201u);
}

TEST_F(NetConnectionTest, UnderInjectedFaultsEveryGuaranteedEventArrivesOnceAndInOrder)
{
  NetFaultInjector::Settings settings;
  settings.seed = 1234;
  settings.loss = 0.2f;
  settings.duplicate = 0.1f;
  settings.reorderWindow = 5;
  settings.maxDelay = 100;
  // Held datagrams wait on the real clock: it moves here with the pump's virtual time.
  static U64 clockMicroseconds;
  clockMicroseconds = Platform::getMicroseconds();
  Platform::setMicrosecondClock([]() -> U64 { return clockMicroseconds; });
  NetFaultInjector::enable(settings);
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  Con::setIntVariable("pref::Net::PacketRateToServer", 32);
  U32 posted = 0;
  for (U32 step = 0; step < 3000 && TestNetMessage::log().size() < 4000; step++) {
    for (U32 k = 0; k < 4 && posted < 4000; k++, posted++)
      client->postNetEvent(new TestNetMessage(posted % 2000, posted < 2000 ? NetEvent::GuaranteedOrdered
                                                                           : NetEvent::Guaranteed));
    clockMicroseconds += 32000;
    pumpNetwork(32);
    server->trySendPacket(true);
  }
  Platform::setMicrosecondClock(nullptr);
  std::vector<U32> ordered, unordered;
  for (const auto& entry : TestNetMessage::log())
    (entry.guarantee == NetEvent::GuaranteedOrdered ? ordered : unordered).push_back(entry.value);
  ASSERT_EQ(ordered.size(), 2000u);
  for (U32 i = 0; i < 2000; i++)
    ASSERT_EQ(ordered[i], i);
  ASSERT_EQ(unordered.size(), 2000u);
  std::sort(unordered.begin(), unordered.end());
  for (U32 i = 0; i < 2000; i++)
    ASSERT_EQ(unordered[i], i);
}

// Honest ends are never dropped by the bounds on what waits for a peer: ten minutes of a lossy, reordering, slow
// link at the default rates, the server posting about what the link carries (eight small guaranteed messages
// every 32 ms, 250 a second, and four times as many for a second each minute) and the client an ordered one
// every 32 ms. Both ends count as network connections, so the keep-alive and the bounds apply at every time-out
// pass.
TEST_F(NetConnectionTest, HonestEndsOnALossyLinkAtTheDefaultRatesAreNeverDroppedByTheBounds)
{
  NetFaultInjector::Settings settings;
  settings.seed = 4242;
  settings.loss = 0.2f;
  settings.duplicate = 0.05f;
  settings.reorderWindow = 4;
  settings.maxDelay = 150;
  static U64 clockMicroseconds;
  clockMicroseconds = Platform::getMicroseconds();
  Platform::setMicrosecondClock([]() -> U64 { return clockMicroseconds; });
  NetFaultInjector::enable(settings);
  TestNetConnection::boundReasons().clear();
  TestNetConnection* server;
  TestNetConnection* client = connectPair(&server);
  SimObjectPtr<TestNetConnection> clientEnd(client);
  SimObjectPtr<TestNetConnection> serverEnd(server);
  client->setTypeFlag(NetConnection::NetworkConnection);
  server->setTypeFlag(NetConnection::NetworkConnection);
  U32 posted[2] = {};
  U32 mostWaiting = 0;
  constexpr U32 Steps = 10 * 60 * 1000 / 32;
  for (U32 step = 0; step < Steps && !clientEnd.isNull() && !serverEnd.isNull(); step++) {
    const U32 count = step % 1875 < 31 ? 32 : 8;
    for (U32 i = 0; i < count; i++)
      server->postNetEvent(new TestNetMessage(posted[1]++ & 0x7FFF, NetEvent::Guaranteed));
    client->postNetEvent(new TestNetMessage(0x8000 | (posted[0]++ & 0x7FFF)));
    mostWaiting = std::max(mostWaiting, server->getQueuedEventBytes());
    clockMicroseconds += 32000;
    pumpNetwork(32);
  }
  NetFaultInjector::disable();
  ASSERT_FALSE(clientEnd.isNull());
  ASSERT_FALSE(serverEnd.isNull());
  for (U32 i = 0; i < 400 && (server->getQueuedEventBytes() || client->getQueuedEventBytes()); i++) {
    clockMicroseconds += 32000;
    pumpNetwork(32);
  }
  Platform::setMicrosecondClock(nullptr);
  EXPECT_TRUE(TestNetConnection::boundReasons().empty());
  EXPECT_EQ(server->getQueuedEventBytes(), 0u);
  EXPECT_EQ(client->getQueuedEventBytes(), 0u);
  // Everything arrived: the client's messages in order, the server's each once.
  U32 next = 0;
  std::vector<U32> times(0x8000, 0);
  for (const auto& entry : TestNetMessage::log()) {
    if (entry.value >> 15)
      ASSERT_EQ(entry.value & 0x7FFF, next++ & 0x7FFF);
    else
      times[entry.value]++;
  }
  EXPECT_EQ(next, posted[0]);
  for (U32 value = 0; value < 0x8000; value++)
    ASSERT_EQ(times[value], posted[1] / 0x8000 + (value < posted[1] % 0x8000 ? 1u : 0u)) << value;
  // The server posted up to what the link carries: its backlog came and went, far from the bound.
  EXPECT_GT(mostWaiting, 1000u);
  EXPECT_LT(mostWaiting, U32(NetConnection::MaxQueuedEventBytes) / 4);
}

// What the fuzz target does, over its seed corpus and seeded random variations of it: nothing may crash, and the
// endpoint keeps working afterwards.
TEST_F(NetConnectionTest, ArbitraryDatagramsNeitherCrashNorStopTheConnection)
{
  std::vector<std::vector<U8>> seeds;
  const std::string corpus = std::string(VORANT_TEST_DATA_DIR) + "/../../fuzz/corpus/netConnection";
  for (const char* name : {"ack-mask", "challenge-request", "connect-request", "data-empty", "data-events",
                           "disconnect", "info", "ping"}) {
    FILE* file = std::fopen((corpus + "/" + name).c_str(), "rb");
    ASSERT_NE(file, nullptr) << name;
    std::vector<U8> bytes(1600);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    seeds.push_back(bytes);
  }
  MRandomLCG random(99);
  NetAddress stranger;
  stranger.netNum[0] = 127;
  stranger.netNum[3] = 1;
  stranger.port = 9;
  for (U32 round = 0; round < 3000; round++) {
    std::vector<U8> input = seeds[round % seeds.size()];
    const U32 flips = U32(random.randRange(0, 6));
    for (U32 i = 0; i < flips && input.size() > 1; i++)
      input[size_t(random.randRange(1, S32(input.size()) - 1))] ^= U8(1u << random.randRange(0, 7));
    if (random.randRange(0, 3) == 0 && input.size() > 2)
      input.resize(size_t(random.randRange(1, S32(input.size()) - 1)));
    if (input.empty())
      continue;
    if ((input[0] & 1) == 0) {
      NetInterface::get()->processDatagram(&stranger, input.data() + 1, U32(input.size() - 1));
      continue;
    }
    TestNetConnection* server;
    TestNetConnection* client = connectPair(&server);
    std::vector<U8> packet(input.begin() + 1, input.end());
    if (packet.empty())
      packet.push_back(1);
    packet[0] |= 1;
    BitStream stream(packet.data(), S32(packet.size()));
    server->processRawPacket(&stream);
    // Still a working connection.
    server->postNetEvent(new TestNetMessage(7, NetEvent::Guaranteed));
    server->trySendPacket(true);
    client->deleteObject();
    if (NetConnection* remaining = NetConnection::getLocalClientConnection())
      remaining->deleteObject();
  }
  EXPECT_GT(TestNetMessage::log().size(), 0u);
}
