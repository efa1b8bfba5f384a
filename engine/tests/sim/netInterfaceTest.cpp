// The network interface's digest and its dispatch of datagrams that need no peer.
#include "../console/simTestSupport.h"
#include "sim/netFaultInjector.h"
#include "sim/netTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

TEST(NetInterfaceDigest, TheCompressionOfThePaddedEmptyMessageIsTheMd5OfNothing)
{
  U32 block[16] = {0x80}; // the empty message: one 1 bit, then zeros, length 0
  U32 digest[4];
  NetInterface::md5Block(block, digest);
  std::string hex;
  for (U32 word : digest)
    for (U32 byte = 0; byte < 4; byte++) {
      char text[3];
      std::snprintf(text, sizeof(text), "%02x", (word >> (8 * byte)) & 0xFF);
      hex += text;
    }
  EXPECT_EQ(hex, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(NetInterfaceDigest, TheChallengeDigestDependsOnAddressPortAndSequence)
{
  NetInterface* net = NetInterface::get();
  NetAddress address;
  address.netNum[0] = 127;
  address.netNum[3] = 1;
  address.port = 28000;
  U32 base[4];
  net->computeChallengeDigest(&address, 5, base);
  U32 again[4];
  net->computeChallengeDigest(&address, 5, again);
  EXPECT_EQ(std::vector<U32>(base, base + 4), std::vector<U32>(again, again + 4));

  NetAddress otherPort = address;
  otherPort.port = 28001;
  NetAddress otherHost = address;
  otherHost.netNum[3] = 2;
  struct Case
  {
    const char* name;
    const NetAddress* address;
    U32 sequence;
  };
  const Case cases[] = {{"port", &otherPort, 5}, {"host", &otherHost, 5}, {"sequence", &address, 6}};
  for (const Case& c : cases) {
    U32 digest[4];
    net->computeChallengeDigest(c.address, c.sequence, digest);
    EXPECT_NE(std::vector<U32>(base, base + 4), std::vector<U32>(digest, digest + 4)) << c.name;
  }
}

namespace {

class InfoCounter : public NetInterface
{
public:
  void handleInfoPacket(const NetAddress*, U8 type, BitStream*) override { types.push_back(type); }
  std::vector<U32> types;
};

} // namespace

TEST(NetInterfaceDispatch, QueryTypesGoToTheInfoHandlerAndUnknownTypesNowhere)
{
  InfoCounter counter; // the process's interface while it lives
  NetAddress address;
  address.netNum[0] = 127;
  address.netNum[3] = 1;
  address.port = 9;
  for (U32 type = 0; type < 256; type += 1) {
    if (type & 1)
      continue; // connection packets
    if (type >= 26 && type <= 38 && type % 2 == 0 && type != 28)
      continue; // the handshake's own
    U8 datagram[8] = {U8(type)};
    counter.processDatagram(&address, datagram, sizeof(datagram));
  }
  std::vector<U32> want;
  for (U32 type = 0; type <= 22; type += 2)
    want.push_back(type);
  EXPECT_EQ(counter.types, want);
}

// Datagrams held for a delay go in the order their delays end, also when the program looks only after all of them
// have ended (a stalled program), and in the order they came when their delays end together.
TEST(NetInterfaceDispatch, HeldDatagramsDueInOnePassGoInTheOrderTheirDelaysEnd)
{
  struct Case
  {
    const char* name;
    U32 maxDelay;
    std::vector<U32> want;
  };
  // Seed 6450 holds the three datagrams 585, 19 and 284 ms.
  const Case cases[] = {{"delays of 585, 19 and 284 ms", 600, {4, 6, 2}}, {"no delay", 0, {2, 4, 6}}};
  for (const Case& c : cases) {
    InfoCounter counter;
    NetAddress address;
    address.netNum[0] = 127;
    address.netNum[3] = 1;
    address.port = 9;
    NetFaultInjector::Settings settings;
    settings.seed = 6450;
    settings.maxDelay = c.maxDelay;
    NetFaultInjector::enable(settings);
    for (U8 type : {U8(2), U8(4), U8(6)}) {
      U8 datagram[8] = {type};
      NetFaultInjector::holdDatagram(&address, datagram, sizeof(datagram), nullptr);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(c.maxDelay + 50));
    NetFaultInjector::releaseDue();
    EXPECT_EQ(counter.types, c.want) << c.name;
    EXPECT_EQ(NetFaultInjector::getHeldCount(), 0u) << c.name;
    NetFaultInjector::disable();
  }
}

namespace {

class NetHandshakeTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    NetInterface::get()->resetForTests();
  }
};

} // namespace

TEST_F(NetHandshakeTest, AnUnansweredClientSendsItsChallengeFiveTimesAbout2500msApartThenTimesOut)
{
  TestNetConnection* connection = make<TestNetConnection>();
  SimObjectPtr<TestNetConnection> alive(connection);
  ConsoleCapture capture;
  const U32 start = Platform::getVirtualMilliseconds();
  callMethod(connection, "connect", "127.0.0.1:1"); // nobody answers there
  std::vector<U32> sendTimes;
  U32 goneAt = 0;
  for (U32 elapsed = 0; elapsed <= 60000 && !goneAt; elapsed += 100) {
    const auto sends = std::count(capture.lines().begin(), capture.lines().end(),
                                  std::string("Sending Connect challenge Request"));
    while (sendTimes.size() < size_t(sends))
      sendTimes.push_back(Platform::getVirtualMilliseconds() - start);
    if (alive.isNull())
      goneAt = Platform::getVirtualMilliseconds() - start;
    else
      pumpNetwork(100);
  }
  ASSERT_EQ(sendTimes.size(), 5u);
  EXPECT_EQ(sendTimes[0], 0u);
  for (size_t i = 1; i < sendTimes.size(); i++) {
    // More than 2500 ms after the last send, seen by a pass that runs every 1500 ms.
    EXPECT_GT(sendTimes[i] - sendTimes[i - 1], 2500u) << i;
    EXPECT_LE(sendTimes[i] - sendTimes[i - 1], 4100u) << i;
  }
  ASSERT_NE(goneAt, 0u);
  EXPECT_GT(goneAt - sendTimes[4], 2500u);
  EXPECT_LE(goneAt - sendTimes[4], 4100u);
  EXPECT_EQ(NetInterface::get()->getPendingConnectionCount(), 0u);
}

TEST_F(NetHandshakeTest, EveryAttemptGetsANewerSequenceThanTheOneBefore)
{
  // Sequences are wall-clock milliseconds; attempts made within one millisecond still increase.
  std::vector<U32> sequences;
  for (U32 i = 0; i < 3; i++) {
    TestNetConnection* connection = make<TestNetConnection>();
    callMethod(connection, "connect", "127.0.0.1:1");
    sequences.push_back(connection->getHandshakeSequence());
  }
  EXPECT_GT(S32(sequences[1] - sequences[0]), 0);
  EXPECT_GT(S32(sequences[2] - sequences[1]), 0);
  const U64 nowMs = U64(std::time(nullptr)) * 1000u;
  EXPECT_LT(std::abs(S32(sequences[0] - U32(nowMs))), 5000); // the wall clock, not the time since start
}

TEST_F(NetHandshakeTest, WithConnectionsOffAChallengeIsLoggedAndAConnectRequestIsNot)
{
  NetInterface* net = NetInterface::get();
  net->setAllowsConnections(false);
  NetAddress stranger;
  stranger.netNum[0] = 127;
  stranger.netNum[3] = 1;
  stranger.port = 9;
  U32 digest[4];
  net->computeChallengeDigest(&stranger, 77, digest);
  U8 challenge[5] = {NetInterface::ConnectChallengeRequest, 77, 0, 0, 0};
  U8 request[64];
  BitStream out(request, sizeof(request));
  out.write(U8(NetInterface::ConnectRequest));
  out.write(U32(77));
  for (U32 word : digest)
    out.write(word);
  out.writeString("TestNetConnection");
  TestNetConnection().writeConnectRequest(&out);

  ConsoleCapture capture;
  net->processDatagram(&stranger, challenge, sizeof(challenge));
  net->processDatagram(&stranger, request, out.getPosition());
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Got Connect challenge Request from IP:127.0.0.1:9"}));
  EXPECT_EQ(NetConnection::findConnection(&stranger), nullptr);

  // The same request with connections on is logged and makes the connection.
  net->setAllowsConnections(true);
  net->processDatagram(&stranger, request, out.getPosition());
  EXPECT_TRUE(capture.contains("Got Connect Request"));
  NetConnection* made = NetConnection::findConnection(&stranger);
  ASSERT_NE(made, nullptr);
  made->deleteObject();
}

namespace {

/// A program at 127.0.0.1:port that completes the handshake with the interface: its connect request (with the
/// digest its challenge would have given it) and the least connection packet it can send, an acknowledgement.
struct Stranger
{
  explicit Stranger(U16 port, U32 sequence = 78) : sequence(sequence)
  {
    address.netNum[0] = 127;
    address.netNum[3] = 1;
    address.port = port;
  }
  void requestConnection() const
  {
    NetInterface* net = NetInterface::get();
    U32 digest[4];
    net->computeChallengeDigest(&address, sequence, digest);
    U8 request[64];
    BitStream out(request, sizeof(request));
    out.write(U8(NetInterface::ConnectRequest));
    out.write(sequence);
    for (U32 word : digest)
      out.write(word);
    out.writeString("TestNetConnection");
    TestNetConnection().writeConnectRequest(&out);
    net->processDatagram(&address, request, out.getPosition());
  }
  /// An acknowledgement packet: of nothing, or of every data packet up to highest.
  void acknowledge(U32 highest = 0) const
  {
    U8 packet[8] = {};
    BitStream out(packet, sizeof(packet));
    out.writeFlag(true);
    out.writeInt(S32(sequence & 1), 1);
    out.writeInt(0, ConnectionProtocol::SequenceBits);
    out.writeInt(S32(highest & 511), ConnectionProtocol::SequenceBits);
    out.writeInt(ConnectionProtocol::AckPacket, 2);
    out.writeInt(highest ? 4 : 0, 3);
    if (highest)
      out.writeInt(-1, 32);
    NetInterface::get()->processDatagram(&address, packet, out.getPosition());
  }
  NetConnection* connection() const { return NetConnection::findConnection(&address); }

  NetAddress address = {};
  U32 sequence;
};

} // namespace

// A server end that hears nothing from its client after the accept goes within the first-packet time (checked
// every 1.5 s); the wait starts again with an accept sent again for a repeated request (the first was lost). Once
// anything came from the client, only the keep-alive time-out ends it, and a late copy of the request changes
// nothing. Times are ms after the first request; the keep-alive time-out is 72-73.5 s after the last packet.
TEST_F(NetHandshakeTest, AClientSilentAfterItsAcceptIsDroppedWithinTheFirstPacketTime)
{
  struct Case
  {
    const char* name;
    std::vector<U32> requestsAt;
    std::vector<U32> acknowledgementsAt;
    U32 goneFrom, goneBy;
  };
  constexpr U32 Wait = NetConnection::FirstPacketTimeout;
  const Case cases[] = {
      {"silent", {0}, {}, Wait, Wait + 1600},
      {"its accept lost, the request repeated", {0, 4000}, {}, 4000 + Wait, 4000 + Wait + 1600},
      // A client asks again at most four times: copies that keep coming do not hold the place to the keep-alive.
      {"the request repeated every 4 s", {0, 4000, 8000, 12000, 16000, 20000, 24000, 28000, 32000, 36000}, {},
       16000 + Wait, 16000 + Wait + 1600},
      {"one acknowledgement", {0}, {1000}, 1000 + 72000, 1000 + 73600},
      {"acknowledged, then a late copy of the request", {0, 2000}, {1000}, 1000 + 72000, 1000 + 73600},
  };
  U16 port = 9000;
  for (const Case& c : cases) {
    NetInterface::get()->resetForTests();
    const Stranger stranger(port++);
    const U32 start = Platform::getVirtualMilliseconds();
    U32 goneAt = 0;
    bool made = false;
    for (U32 elapsed = 0; elapsed <= 80000 && !goneAt; elapsed += 100) {
      for (U32 at : c.requestsAt)
        if (at == elapsed)
          stranger.requestConnection();
      for (U32 at : c.acknowledgementsAt)
        if (at == elapsed)
          stranger.acknowledge();
      made = made || stranger.connection();
      if (made && !stranger.connection())
        goneAt = elapsed;
      else
        pumpNetwork(100);
    }
    ASSERT_TRUE(made) << c.name;
    EXPECT_GE(goneAt, c.goneFrom) << c.name;
    EXPECT_LE(goneAt, c.goneBy) << c.name;
    EXPECT_LT(Platform::getVirtualMilliseconds() - start, 81000u) << c.name;
  }
}

// The keep-alive pings go 4.5 s apart and the 16th silence ends the connection, 72-73.5 s after the last packet,
// whatever the length of a main-loop pass up to 0.5 s. A busy loop moves the clock a millisecond at a time, so its
// time-out passes fall exactly on the 4.5 s marks; the longest pass (1024 ms) sees them only every 2048 ms.
TEST_F(NetHandshakeTest, ASilentPeerIsDroppedAfterItsPingsGoUnanswered)
{
  struct Case
  {
    U32 pass;
    U32 goneFrom, goneBy;
  };
  const Case cases[] = {{1, 72000, 73500},    {10, 72000, 73550},  {32, 72000, 73600},
                        {100, 72000, 73600}, {500, 72000, 74000}, {1024, 96000, 100000}};
  U16 port = 9100;
  for (const Case& c : cases) {
    NetInterface::get()->resetForTests();
    const Stranger stranger(port++);
    stranger.requestConnection();
    stranger.acknowledge();
    ASSERT_NE(stranger.connection(), nullptr) << c.pass;
    const TestNetConnection* end = static_cast<TestNetConnection*>(stranger.connection());
    U32 elapsed = 0;
    U32 pings = 0;
    while (stranger.connection() && elapsed < 110000) {
      pumpNetwork(c.pass);
      elapsed += c.pass;
      if (stranger.connection())
        pings = end->getPingCount();
    }
    EXPECT_EQ(pings, U32(NetConnection::DefaultPingRetryCount)) << c.pass;
    EXPECT_GE(elapsed, c.goneFrom) << c.pass;
    EXPECT_LE(elapsed, c.goneBy) << c.pass;
  }
}

// A peer that goes on sending while it acknowledges none of the packets in flight is dropped AckStallTimeout after
// the wait began, with "AckTimedOut"; one that acknowledges stays. A peer heard again after a silence (a paused
// program) gets the whole time again from then on, to learn of what it missed. Times are ms after the request;
// the stranger sends an acknowledgement every 100 ms outside its silence: of everything the server sent until
// acknowledgeUntil, then of the same packets again and again.
TEST_F(NetHandshakeTest, APeerThatTalksWithoutAcknowledgingIsDroppedAfterTheStallTime)
{
  struct Case
  {
    const char* name;
    U32 acknowledgeUntil;
    U32 silentFrom, silentTo;
    U32 goneFrom, goneBy; ///< Never: still there after 80 s
  };
  constexpr U32 Stall = NetConnection::AckStallTimeout;
  constexpr U32 Never = ~0u;
  const Case cases[] = {
      {"acknowledges nothing", 0, Never, Never, Stall, Stall + 1700},
      {"acknowledges everything", Never, Never, Never, Never, Never},
      {"stops acknowledging at 10 s", 10000, Never, Never, 10000 + Stall, 10000 + Stall + 1700},
      {"acknowledges nothing, silent from 8 s to 28 s", 0, 8000, 28000, 28000 + Stall, 28000 + Stall + 1700},
  };
  U16 port = 9250;
  for (const Case& c : cases) {
    NetInterface::get()->resetForTests();
    TestNetConnection::boundReasons().clear();
    const Stranger stranger(port++);
    stranger.requestConnection();
    ASSERT_NE(stranger.connection(), nullptr) << c.name;
    const NetConnection* end = stranger.connection();
    U32 goneAt = Never;
    U32 acknowledged = 0;
    for (U32 elapsed = 0; elapsed <= 80000 && goneAt == Never; elapsed += 100) {
      if (!stranger.connection()) {
        goneAt = elapsed;
        break;
      }
      if (elapsed < c.acknowledgeUntil)
        acknowledged = end->getLastSendSequence();
      if (elapsed < c.silentFrom || elapsed >= c.silentTo)
        stranger.acknowledge(acknowledged);
      pumpNetwork(100);
    }
    if (c.goneFrom == Never) {
      EXPECT_EQ(goneAt, Never) << c.name;
      EXPECT_TRUE(TestNetConnection::boundReasons().empty()) << c.name;
      if (NetConnection* left = stranger.connection())
        left->deleteObject();
      continue;
    }
    EXPECT_GE(goneAt, c.goneFrom) << c.name;
    EXPECT_LE(goneAt, c.goneBy) << c.name;
    EXPECT_EQ(TestNetConnection::boundReasons(), std::vector<std::string>{"AckTimedOut"}) << c.name;
  }
}

// What waits for a network peer is bounded: the post that would pass MaxQueuedEventBytes is refused (with one
// error line), so is every later one, and the connection goes at the next time-out pass with "SendQueueFull".
// The two ends of an in-process connection have no such bound.
TEST_F(NetHandshakeTest, EventsWaitingForAPeerAreBoundedAndPassingTheBoundDropsTheConnection)
{
  constexpr U32 Padding = 1000;
  constexpr U32 EventBytes = (16 + 2 + 8 * Padding + 7) / 8; // what TestNetMessage packs
  constexpr U32 Posts = NetConnection::MaxQueuedEventBytes / EventBytes + 20;
  auto postAll = [](NetConnection* connection) {
    U32 accepted = 0;
    for (U32 i = 0; i < Posts; i++) {
      TestNetMessage* message = new TestNetMessage(i, i % 2 ? NetEvent::GuaranteedOrdered : NetEvent::Guaranteed);
      message->mPadding = Padding;
      accepted += connection->postNetEvent(message) ? 1 : 0;
    }
    return accepted;
  };
  TestNetMessage::resetCounters();
  TestNetConnection::boundReasons().clear();
  const Stranger stranger(9300);
  stranger.requestConnection();
  stranger.acknowledge();
  NetConnection* end = stranger.connection();
  ASSERT_NE(end, nullptr);
  end->setSendingEvents(true);
  {
    ConsoleCapture capture;
    EXPECT_EQ(postAll(end), NetConnection::MaxQueuedEventBytes / EventBytes);
    EXPECT_EQ(end->getQueuedEventBytes(), NetConnection::MaxQueuedEventBytes / EventBytes * EventBytes);
    EXPECT_EQ(TestNetMessage::destroyed(), Posts - NetConnection::MaxQueuedEventBytes / EventBytes);
    EXPECT_EQ(std::count_if(capture.lines().begin(), capture.lines().end(),
                            [](const std::string& line) { return line.find("more than 256 KB") != std::string::npos; }),
              1);
  }
  pumpNetwork(1600);
  EXPECT_EQ(stranger.connection(), nullptr);
  EXPECT_EQ(TestNetConnection::boundReasons(), std::vector<std::string>{"SendQueueFull"});

  TestNetConnection* client = make<TestNetConnection>();
  ASSERT_EQ(callMethod(client, "connectLocal"), "");
  NetConnection* server = client->getRemoteConnection();
  server->setSendingEvents(true);
  EXPECT_EQ(postAll(server), Posts);
  client->deleteObject();
  if (NetConnection* remaining = NetConnection::getLocalClientConnection())
    remaining->deleteObject();
}

// A client acknowledges the accept before its own onConnectionEstablished runs (a script's onConnectionAccepted
// that loads for a while must not keep the server waiting for a first packet).
TEST_F(NetHandshakeTest, AClientAcknowledgesTheAcceptBeforeItsScriptHearsOfIt)
{
  TestNetConnection* client = make<TestNetConnection>();
  callMethod(client, "connect", "127.0.0.1:9200");
  const U32 sequence = client->getHandshakeSequence();
  NetAddress server = {};
  ASSERT_TRUE(Net::stringToAddress("127.0.0.1:9200", &server));

  U8 response[32];
  BitStream challenge(response, sizeof(response));
  challenge.write(U8(NetInterface::ConnectChallengeResponse));
  challenge.write(sequence);
  for (U32 word = 0; word < 4; word++)
    challenge.write(U32(word));
  NetInterface::get()->processDatagram(&server, response, challenge.getPosition());

  U8 accept[8];
  BitStream out(accept, sizeof(accept));
  out.write(U8(NetInterface::ConnectAccept));
  out.write(sequence);
  const U32 sentBefore = client->sent;
  NetInterface::get()->processDatagram(&server, accept, out.getPosition());
  ASSERT_TRUE(client->isEstablished());
  EXPECT_EQ(client->sentWhenEstablished, sentBefore + 1);
  EXPECT_EQ(client->sent, sentBefore + 1); // the acknowledgement only: data packets go in the time step
  client->deleteObject();
}
