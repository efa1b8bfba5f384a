// The socket layer on the loopback interface: address texts, stream connections and their records, host-name
// look-ups and their cancellation, datagrams, reads until the socket is empty, buffered sends and the journal.
#include "netTestSupport.h"

#include "console/console.h"
#include "console/consoleTestSupport.h"
#include "platform/tempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <string>
#include <vector>

using NetTest::Client;
using NetTest::pumpUntil;
using NetTest::SocketLog;

namespace {

std::string text(const NetAddress& address)
{
  char out[256];
  Net::addressToString(&address, out);
  return out;
}

// Runs the socket step, without dispatching, until it has posted something.
bool waitForPosted()
{
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < giveUp) {
    Net::processNotifications();
    if (gGame->getPendingEventCount() > 0)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Every test binds on the loopback address only.
class SocketTest : public NetTest::LoopbackTest
{
protected:
  // A listening engine socket and a connection to it, both reported.
  void connectPair(SocketLog& log, NetSocket& listener, NetSocket& client, NetSocket& server)
  {
    listener = Net::openListenPort(0);
    ASSERT_NE(listener, InvalidSocket);
    client = Net::openConnectTo(("127.0.0.1:" + std::to_string(NetTest::portOf(listener))).c_str());
    ASSERT_NE(client, InvalidSocket);
    ASSERT_TRUE(pumpUntil([&] {
      return log.find(SocketAcceptEventType, U32(listener)) &&
             log.find(SocketNotifyEventType, U32(client), Net::Connected);
    }));
    server = NetSocket(log.find(SocketAcceptEventType, U32(listener))->state);
  }

  // A listening engine socket, a plain client of the test's own connected to it, and the engine's side of that
  // connection once the engine has reported it.
  void acceptPeer(SocketLog& log, NetSocket& listener, std::optional<Client>& peer, NetSocket& server)
  {
    listener = Net::openListenPort(0);
    ASSERT_NE(listener, InvalidSocket);
    peer.emplace(NetTest::portOf(listener));
    ASSERT_TRUE(peer->connected());
    ASSERT_TRUE(pumpUntil([&] { return log.find(SocketAcceptEventType, U32(listener)) != nullptr; }));
    server = NetSocket(log.find(SocketAcceptEventType, U32(listener))->state);
  }
};

TEST_F(SocketTest, AddressTexts)
{
  struct Case
  {
    const char* in;
    const char* out; // null: the text does not parse
  };
  const Case cases[] = {
      {"ip:127.0.0.1", "IP:127.0.0.1:28000"},
      {"127.0.0.1:5", "IP:127.0.0.1:5"},
      {"IP:10.1.2.3:65535", "IP:10.1.2.3:65535"},
      {"broadcast:28001", "IP:Broadcast:28001"},
      {"ip:BROADCAST", "IP:Broadcast:28000"},
      {"255.255.255.255:9", "IP:Broadcast:9"},
      {"localhost:80", "IP:127.0.0.1:80"},
      {"ipx:broadcast", "IPX:FFFFFFFF:FFFFFFFFFFFF:28000"},
      {"IPX:broadcast:7", "IPX:FFFFFFFF:FFFFFFFFFFFF:7"},
      {"ipx:01020304:0a0b0c0d0e0f:99", "IPX:01020304:0A0B0C0D0E0F:99"},
      {"ipx:01020304:0a0b0c0d0e0f", "IPX:01020304:0A0B0C0D0E0F:28000"},
      {"ipx:zz", nullptr},
      {"ipx:01020304:0a0b0c0d0e0f:70000", nullptr},
      {"127.0.0.1:notaport", nullptr},
      {"127.0.0.1:70000", nullptr},
      {"127.0.0.1:", nullptr},
      {"", nullptr},
      {"nosuchhost.invalid", nullptr},
  };
  for (const Case& c : cases) {
    NetAddress address;
    const bool parsed = Net::stringToAddress(c.in, &address);
    EXPECT_EQ(parsed, c.out != nullptr) << c.in;
    if (parsed && c.out) {
      EXPECT_EQ(text(address), c.out) << c.in;
    }
  }

  // Too long for an address text.
  NetAddress address;
  EXPECT_FALSE(Net::stringToAddress(std::string(300, '1').c_str(), &address));

  NetAddress a, b;
  ASSERT_TRUE(Net::stringToAddress("127.0.0.1:5", &a));
  ASSERT_TRUE(Net::stringToAddress("ip:127.0.0.1:5", &b));
  EXPECT_TRUE(Net::compareAddresses(&a, &b));
  b.port = 6;
  EXPECT_FALSE(Net::compareAddresses(&a, &b));
  ASSERT_TRUE(Net::stringToAddress("ipx:01020304:0a0b0c0d0e0f:5", &a));
  ASSERT_TRUE(Net::stringToAddress("ipx:01020304:0a0b0c0d0e00:5", &b));
  EXPECT_FALSE(Net::compareAddresses(&a, &b)); // the node number counts for IPX
}

TEST_F(SocketTest, ConnectAcceptReceiveDisconnectInOrder)
{
  SocketLog log;
  NetSocket listener, client, server;
  connectPair(log, listener, client, server);
  ASSERT_NE(server, InvalidSocket);

  // A dotted quad is connected at once: no look-up states.
  EXPECT_EQ(log.find(SocketNotifyEventType, U32(client), Net::DNSResolved), nullptr);
  // The peer of the accepted connection is the client on the loopback address.
  const SocketLog::Entry* accept = log.find(SocketAcceptEventType, U32(listener));
  EXPECT_EQ(text(accept->address).rfind("IP:127.0.0.1:", 0), 0u) << text(accept->address);

  ASSERT_EQ(Net::sendtoSocket(client, reinterpret_cast<const U8*>("hello"), 5), Net::NoError);
  ASSERT_TRUE(pumpUntil([&] { return log.received(U32(server)) == "hello"; }));

  // The client closes: what it sent before arrives, then the disconnect, and nothing after it.
  ASSERT_EQ(Net::sendtoSocket(client, reinterpret_cast<const U8*>(" world"), 6), Net::NoError);
  Net::closeConnectTo(client);
  ASSERT_TRUE(pumpUntil([&] { return log.find(SocketNotifyEventType, U32(server), Net::Disconnected) != nullptr; }));
  std::vector<std::string> serverLines;
  for (const std::string& line : log.lines())
    if (line.find(" " + std::to_string(server)) != std::string::npos)
      serverLines.push_back(line);
  ASSERT_FALSE(serverLines.empty());
  EXPECT_EQ(serverLines.back(), "notify " + std::to_string(server) + " 4");
  EXPECT_EQ(log.received(U32(server)), "hello world");

  // Sending on a closed handle fails; the handle never comes back for a new socket.
  EXPECT_EQ(Net::send(client, reinterpret_cast<const U8*>("x"), 1), Net::NotASocket);
  EXPECT_EQ(Net::closeSocket(InvalidSocket), Net::NotASocket);
  const NetSocket next = Net::openSocket();
  EXPECT_NE(next, client);
  Net::closeSocket(next);
}

TEST_F(SocketTest, ConnectionToAClosedPortFails)
{
  SocketLog log;
  const U16 port = NetTest::freeLoopbackPort();
  const NetSocket socket = Net::openConnectTo(("ip:127.0.0.1:" + std::to_string(port)).c_str());
  ASSERT_NE(socket, InvalidSocket);
  ASSERT_TRUE(pumpUntil([&] { return log.find(SocketNotifyEventType, U32(socket)) != nullptr; }));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"notify " + std::to_string(socket) + " 3"});
  Net::closeConnectTo(socket);

  // Addresses that never connect.
  for (const char* refused : {"ipx:broadcast", "broadcast:28000", "127.0.0.1:99999", "127.0.0.1:x"})
    EXPECT_EQ(Net::openConnectTo(refused), InvalidSocket) << refused;
}

TEST_F(SocketTest, HostNamesAreLookedUpThenConnected)
{
  SocketLog log;
  const NetSocket listener = Net::openListenPort(0);
  ASSERT_NE(listener, InvalidSocket);
  const std::string port = std::to_string(NetTest::portOf(listener));

  const NetSocket named = Net::openConnectTo(("localhost:" + port).c_str());
  ASSERT_NE(named, InvalidSocket);
  ASSERT_TRUE(pumpUntil([&] { return log.find(SocketNotifyEventType, U32(named), Net::Connected) != nullptr; }));
  std::vector<std::string> states;
  for (const SocketLog::Entry& e : log.entries)
    if (e.type == SocketNotifyEventType && e.tag == U32(named))
      states.push_back(std::to_string(e.state));
  EXPECT_EQ(states, (std::vector<std::string>{"0", "2"})); // resolved, then connected

  // An unknown name: the look-up fails and the socket is closed.
  const NetSocket unknown = Net::openConnectTo("nosuchhost.invalid:1");
  ASSERT_NE(unknown, InvalidSocket);
  ASSERT_TRUE(pumpUntil([&] { return log.find(SocketNotifyEventType, U32(unknown)) != nullptr; }));
  EXPECT_NE(log.find(SocketNotifyEventType, U32(unknown), Net::DNSFailed), nullptr);
  EXPECT_EQ(Net::send(unknown, reinterpret_cast<const U8*>("x"), 1), Net::NotASocket);
}

TEST_F(SocketTest, ClosingDuringTheLookUpCancelsIt)
{
  SocketLog log;
  const NetSocket listener = Net::openListenPort(0);
  const NetSocket socket = Net::openConnectTo(("localhost:" + std::to_string(NetTest::portOf(listener))).c_str());
  ASSERT_NE(socket, InvalidSocket);
  EXPECT_EQ(Net::getPendingLookupCount(), 1u);
  Net::closeConnectTo(socket);
  // The worker finishes its look-up; its result is thrown away and nothing connects.
  ASSERT_TRUE(pumpUntil([] { return Net::getPendingLookupCount() == 0; }));
  for (int i = 0; i < 20; ++i) {
    Net::processNotifications();
    gGame->processEvents();
  }
  EXPECT_TRUE(log.entries.empty()) << log.lines().front();

  // Shutting down with a look-up running waits for it and reports nothing.
  Net::openConnectTo(("localhost:" + std::to_string(NetTest::portOf(listener))).c_str());
  Net::shutdown();
  EXPECT_EQ(Net::getPendingLookupCount(), 0u);
}

TEST_F(SocketTest, RecordsOfAClosedSocketAreDropped)
{
  SocketLog log;
  NetSocket listener, client, server;
  connectPair(log, listener, client, server);

  // Bytes for the client are posted, and the client closes before they are dispatched.
  ASSERT_EQ(Net::send(server, reinterpret_cast<const U8*>("late"), 4), Net::NoError);
  ASSERT_TRUE(waitForPosted());
  Net::closeConnectTo(client);
  EXPECT_EQ(gGame->getPendingEventCount(), 0u);
  gGame->processEvents();
  EXPECT_EQ(log.received(U32(client)), "");
  Net::closeSocket(server);

  // A listening socket closed with an accept waiting: the record goes and so does the orphaned connection.
  Client other(NetTest::portOf(listener));
  ASSERT_TRUE(other.connected());
  ASSERT_TRUE(waitForPosted());
  Net::closeSocket(listener);
  EXPECT_EQ(gGame->getPendingEventCount(), 0u);
  EXPECT_EQ(other.readToEnd(), ""); // closed by the engine
}

TEST_F(SocketTest, OnePassReadsEverythingWaiting)
{
  SocketLog log;
  NetSocket listener = InvalidSocket, server = InvalidSocket;
  std::optional<Client> peer;
  ASSERT_NO_FATAL_FAILURE(acceptPeer(log, listener, peer, server));
  ASSERT_EQ(Net::setBufferSize(server, 2 << 20), Net::NoError);

  // Far more than one read takes: once the engine's side holds all of it, one pass posts all of it, in order,
  // in records of at most a packet.
  std::string bytes(300 * 1024, 0);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = char('a' + (i * 7 + i / 1000) % 26);
  peer->setSendBuffer(2 << 20);
  ASSERT_TRUE(peer->send(bytes));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (peer->unacknowledged() != 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(peer->unacknowledged(), 0);
  Net::processNotifications();
  gGame->processEvents();
  EXPECT_EQ(log.received(U32(server)), bytes);
  for (const SocketLog::Entry& e : log.entries)
    if (e.type == SocketReceiveEventType) {
      EXPECT_LE(e.data.size(), size_t(Net::MaxPacketSize));
    }
}

TEST_F(SocketTest, LargeSendsArriveWhole)
{
  SocketLog log;
  NetSocket listener, client, server;
  connectPair(log, listener, client, server);

  // More than the connection takes at once: the rest is kept and sent in later passes, in order.
  std::string big(600 * 1024, 0);
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = char('a' + (i * 7 + i / 1000) % 26);
  ASSERT_EQ(Net::sendtoSocket(client, reinterpret_cast<const U8*>(big.data()), S32(big.size())), Net::NoError);

  ASSERT_TRUE(pumpUntil([&] {
    Net::processNotifications();
    gGame->processEvents();
    return log.received(U32(server)).size() >= big.size();
  }));
  EXPECT_EQ(log.received(U32(server)), big);
  for (const SocketLog::Entry& e : log.entries)
    if (e.type == SocketReceiveEventType) {
      EXPECT_LE(e.data.size(), size_t(Net::MaxPacketSize));
    }
}

// A peer that stops reading: the connection keeps up to the bound for it, and the send that would pass it is
// refused and ends the stream. Nothing after that send goes out (every later send fails), the owner hears the
// close, and the peer reads a prefix of what was taken, then the end.
TEST_F(SocketTest, SendsPastTheUnsentBoundEndTheStreamWithoutAHole)
{
  SocketLog log;
  NetSocket listener = InvalidSocket, server = InvalidSocket;
  std::optional<Client> peer;
  ASSERT_NO_FATAL_FAILURE(acceptPeer(log, listener, peer, server));
  // the accepted connection is watched like one the owner takes over
  ASSERT_EQ(Net::send(server, reinterpret_cast<const U8*>("start\n"), 6), Net::NoError);

  std::string taken = "start\n";
  std::string block(64 * 1024, 0);
  Net::Error refused = Net::NoError;
  for (U32 i = 0; i < 1024 && refused == Net::NoError; ++i) {
    std::snprintf(&block[0], 16, "%08u", i);
    block[8] = ':';
    const U32 waiting = Net::getUnsentBytes(server);
    refused = Net::send(server, reinterpret_cast<const U8*>(block.data()), S32(block.size()));
    if (refused == Net::NoError) {
      taken += block;
      EXPECT_LE(Net::getUnsentBytes(server), Net::MaxUnsentBytes);
    } else
      EXPECT_GT(U64(waiting) + block.size(), U64(Net::MaxUnsentBytes));
  }
  ASSERT_EQ(refused, Net::UnknownError);
  EXPECT_GE(taken.size(), size_t(Net::MaxUnsentBytes));
  EXPECT_EQ(Net::getUnsentBytes(server), 0u); // nothing more is kept for a stream that ended
  EXPECT_EQ(Net::send(server, reinterpret_cast<const U8*>("late"), 4), Net::UnknownError);
  Net::flushPendingSends();

  // The owner hears the close once; the peer reads a prefix of what was taken (what the systems held), then the end.
  ASSERT_TRUE(pumpUntil([&] { return log.find(SocketNotifyEventType, U32(server), Net::Disconnected) != nullptr; }));
  const std::string read = peer->readToEnd();
  EXPECT_GT(read.size(), 6u);
  EXPECT_LT(read.size(), taken.size());
  EXPECT_TRUE(taken.compare(0, read.size(), read) == 0) << "the peer read " << read.size() << " bytes that are not a prefix";
  EXPECT_EQ(read.find("late"), std::string::npos);
  Net::closeSocket(server);
  Net::closeSocket(listener);
}

// Closing a connection while bytes still wait for a slow peer: the handle ends at once (no record of it follows),
// and the bytes still reach the peer, whole and in order, then the end of the stream.
TEST_F(SocketTest, BytesWaitingAtTheCloseStillReachThePeer)
{
  SocketLog log;
  NetSocket listener = InvalidSocket, server = InvalidSocket;
  std::optional<Client> peer;
  ASSERT_NO_FATAL_FAILURE(acceptPeer(log, listener, peer, server));

  std::string big(8u << 20, 0);
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = char('a' + (i * 7 + i / 4093) % 26);
  ASSERT_TRUE(peer->send("the peer talks too")); // unread bytes at the close must not reset the connection
  ASSERT_EQ(Net::send(server, reinterpret_cast<const U8*>(big.data()), S32(big.size())), Net::NoError);
  ASSERT_GT(Net::getUnsentBytes(server), 0u);
  const size_t recordsBefore = log.entries.size();
  EXPECT_EQ(Net::closeSocket(server), Net::NoError);
  EXPECT_EQ(Net::getUnsentBytes(server), 0u);
  EXPECT_EQ(Net::send(server, reinterpret_cast<const U8*>("x"), 1), Net::NotASocket);

  std::string read;
  std::thread reader([&] { read = peer->readToEnd(); });
  std::atomic<bool> done{false};
  std::thread watcher([&] { reader.join(); done = true; });
  EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
  watcher.join();
  EXPECT_EQ(read.size(), big.size());
  EXPECT_TRUE(read == big);
  for (size_t i = recordsBefore; i < log.entries.size(); ++i)
    EXPECT_NE(log.entries[i].tag, U32(server)) << "a record of the closed socket";
  Net::closeSocket(listener);
}

// A paused connection is not read: what its peer sends, and its close, wait in the system until it is resumed,
// then come in order. Its unsent bytes still go out meanwhile.
TEST_F(SocketTest, APausedConnectionIsReadOnlyOnceResumed)
{
  SocketLog log;
  NetSocket listener = InvalidSocket, server = InvalidSocket;
  std::optional<Client> peer;
  ASSERT_NO_FATAL_FAILURE(acceptPeer(log, listener, peer, server));

  Net::setReceivePaused(server, true);
  ASSERT_TRUE(peer->send("held back"));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (peer->unacknowledged() != 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(peer->unacknowledged(), 0);
  ASSERT_EQ(Net::send(server, reinterpret_cast<const U8*>("still sent\r\n"), 12), Net::NoError);
  EXPECT_EQ(peer->readLine(), "still sent");
  peer->close();
  for (int pass = 0; pass < 20; ++pass) {
    Net::processNotifications();
    gGame->processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(log.received(U32(server)), "");
  EXPECT_EQ(log.find(SocketNotifyEventType, U32(server)), nullptr);

  Net::setReceivePaused(server, false);
  ASSERT_TRUE(pumpUntil([&] { return log.find(SocketNotifyEventType, U32(server), Net::Disconnected) != nullptr; }));
  EXPECT_EQ(log.received(U32(server)), "held back");
  EXPECT_EQ(log.lines().back(), "notify " + std::to_string(server) + " " + std::to_string(U32(Net::Disconnected)));
  Net::closeSocket(server);
  Net::closeSocket(listener);
}

// Bytes sent while the connection is still being looked up or made wait for it, in order; before, a send during the
// look-up failed and the bytes after it reached the peer without it.
TEST_F(SocketTest, SendsBeforeTheConnectionIsMadeAreKept)
{
  SocketLog log;
  const NetSocket listener = Net::openListenPort(0);
  ASSERT_NE(listener, InvalidSocket);
  const std::string port = std::to_string(NetTest::portOf(listener));
  for (const std::string& address : {"localhost:" + port, "127.0.0.1:" + port}) {
    SCOPED_TRACE(address);
    log.entries.clear();
    const NetSocket client = Net::openConnectTo(address.c_str());
    ASSERT_NE(client, InvalidSocket);
    ASSERT_EQ(Net::sendtoSocket(client, reinterpret_cast<const U8*>("early "), 6), Net::NoError);
    ASSERT_EQ(Net::sendtoSocket(client, reinterpret_cast<const U8*>("bytes"), 5), Net::NoError);
    ASSERT_TRUE(pumpUntil([&] { return log.find(SocketAcceptEventType, U32(listener)) != nullptr; }));
    const NetSocket server = NetSocket(log.find(SocketAcceptEventType, U32(listener))->state);
    ASSERT_TRUE(pumpUntil([&] { return log.received(U32(server)).size() >= 11; }));
    EXPECT_EQ(log.received(U32(server)), "early bytes");
    EXPECT_EQ(log.find(SocketNotifyEventType, U32(client), Net::Disconnected), nullptr);
    Net::closeConnectTo(client);
    Net::closeSocket(server);
  }
  Net::closeSocket(listener);
}

TEST_F(SocketTest, Datagrams)
{
  SocketLog log;
  ASSERT_TRUE(Net::openPort(0));

  // The engine's port, found through a datagram sent to a socket of our own.
  const int peer = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in peerAddress{};
  peerAddress.sin_family = AF_INET;
  peerAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(peerAddress);
  ASSERT_EQ(::bind(peer, reinterpret_cast<sockaddr*>(&peerAddress), sizeof(peerAddress)), 0);
  ASSERT_EQ(getsockname(peer, reinterpret_cast<sockaddr*>(&peerAddress), &length), 0);
  NetAddress toPeer;
  ASSERT_TRUE(Net::stringToAddress(("127.0.0.1:" + std::to_string(ntohs(peerAddress.sin_port))).c_str(), &toPeer));
  ASSERT_EQ(Net::sendto(&toPeer, reinterpret_cast<const U8*>("ping"), 4), Net::NoError);
  sockaddr_in engine{};
  length = sizeof(engine);
  char buffer[2048];
  ASSERT_EQ(::recvfrom(peer, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&engine), &length), 4);
  const U16 enginePort = ntohs(engine.sin_port);

  // From the peer: posted with its address. Too large for a packet, or from the engine's own port: dropped.
  NetAddress self;
  ASSERT_TRUE(Net::stringToAddress(("127.0.0.1:" + std::to_string(enginePort)).c_str(), &self));
  ASSERT_EQ(Net::sendto(&self, reinterpret_cast<const U8*>("own"), 3), Net::NoError);
  const std::string big(Net::MaxPacketSize + 1, 'b');
  ::sendto(peer, big.data(), big.size(), 0, reinterpret_cast<sockaddr*>(&engine), sizeof(engine));
  ::sendto(peer, "pong", 4, 0, reinterpret_cast<sockaddr*>(&engine), sizeof(engine));
  ASSERT_TRUE(pumpUntil([&] { return !log.entries.empty(); }, true));
  for (int i = 0; i < 5; ++i) {
    Net::process();
    gGame->processEvents();
  }
  ASSERT_EQ(log.lines(), std::vector<std::string>{"packet pong"});
  EXPECT_EQ(text(log.entries[0].address), "IP:127.0.0.1:" + std::to_string(ntohs(peerAddress.sin_port)));

  // IPX has no socket here.
  NetAddress ipx;
  ASSERT_TRUE(Net::stringToAddress("ipx:broadcast", &ipx));
  EXPECT_EQ(Net::sendto(&ipx, reinterpret_cast<const U8*>("x"), 1), Net::NotASocket);
  ::close(peer);
  Net::closePort();
  EXPECT_EQ(Net::sendto(&toPeer, reinterpret_cast<const U8*>("x"), 1), Net::NotASocket);
}

// A session recorded into a journal and played back: the stream calls return what they returned, the records
// come back in order, and nothing touches the network.
TEST_F(SocketTest, JournalPlaybackOfSocketRecords)
{
  TempDir dir;
  const std::string journal = dir / "net.jrn";
  std::vector<std::string> recorded;
  NetSocket listener, client, server;
  Net::Error sendResult;
  {
    SocketLog log;
    log.saveJournal(journal.c_str());
    connectPair(log, listener, client, server);
    sendResult = Net::sendtoSocket(client, reinterpret_cast<const U8*>("ping"), 4);
    ASSERT_EQ(sendResult, Net::NoError);
    ASSERT_TRUE(pumpUntil([&] { return log.received(U32(server)) == "ping"; }));
    Net::closeConnectTo(client);
    ASSERT_TRUE(pumpUntil([&] { return log.find(SocketNotifyEventType, U32(server), Net::Disconnected) != nullptr; }));
    recorded = log.lines();
    Net::closeSocket(server);
    Net::closeSocket(listener);
  }
  Net::shutdown();

  SocketLog replay;
  replay.playJournal(journal.c_str());
  // The same calls, at the same places between the records, read the recorded results back.
  EXPECT_EQ(Net::openListenPort(0), listener);
  EXPECT_EQ(Net::openConnectTo("127.0.0.1:1"), client);
  NetAddress somewhere;
  ASSERT_TRUE(Net::stringToAddress("127.0.0.1:1", &somewhere));
  EXPECT_EQ(Net::sendto(&somewhere, reinterpret_cast<const U8*>("x"), 1), Net::NoError); // sends nothing
  while (replay.entries.size() < 2)
    replay.journalProcess();
  EXPECT_EQ(Net::sendtoSocket(client, reinterpret_cast<const U8*>("ping"), 4), sendResult);
  while (replay.getJournalMode() == GameInterface::JournalPlay) {
    replay.journalProcess();
    Net::processNotifications(); // no live socket reports anything
    replay.processEvents();
  }
  EXPECT_EQ(replay.lines(), recorded);
}

} // namespace
