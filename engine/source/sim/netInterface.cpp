/*
 * Sorts incoming datagrams and runs the handshake that opens and closes network connections, for
 * client and server. An attempt runs from challenge request and response to connect request and
 * accept or reject; the client keeps it in mPendingConnections meanwhile, and its sequence ties
 * the answers to it. The server builds a connection only once a request returns the digest, which
 * it recomputes instead of storing. The time step sends packets, while checkTimeouts repeats or
 * abandons attempts and drops connections that fail their checks. Answers are built in one shared
 * packet stream, and script callbacks may delete a connection, so SimObjectPtr guards it across
 * them.
 */
#include "sim/netInterface.h"
#include "sim/netObject.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformFiles.h"
#include "platform/platformWindow.h"
#include "platform/timeManager.h"
#include "sim/netConnection.h"
#include "sim/netFaultInjector.h"

#include <cstring>
#include <ctime>
#include <vector>

namespace {

// What get() returns: the instance constructed last, until it is destroyed.
NetInterface* gNetInterface = nullptr;

/// A handshake sequence: wall-clock milliseconds (the low 32 bits; sequences are compared as signed
/// differences), so a restarted client's attempt is newer than the attempts of its previous run, and every attempt
/// of this run newer than the one before, even within one millisecond. Journaled, so a played-back handshake
/// matches the recorded answers.
U32 newHandshakeSequence()
{
  static U32 last = 0;
  // Tells the first call apart, when last holds no sequence yet. Without it, a clock value with
  // its top bit set would compare as older than 0 and be replaced by 1.
  static bool any = false;
  U32 sequence = 0;
  if (gGame && gGame->isJournalReading()) {
    gGame->journalRead(&sequence);
  } else {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    sequence = U32(U64(now.tv_sec) * 1000u + U64(now.tv_nsec) / 1000000u);
    // With last at 5000 and the clock still at 5000, the result is 5001; a further call in that
    // millisecond gives 5002. Across the wrap, 3 after 0xFFFFFFFF is a difference of 4 and so
    // counts as newer.
    if (any && S32(sequence - last) <= 0)
      sequence = last + 1;
    if (gGame && gGame->isJournalWriting())
      gGame->journalWrite(sequence);
  }
  last = sequence;
  any = true;
  return sequence;
}

void writeU32(BitStream* stream, U32 value)
{
  stream->write(value);
}

// Success is not reported here: a handler has to ask the stream's isValid() whether the datagram
// was long enough.
U32 readU32(BitStream* stream)
{
  U32 value = 0;
  stream->read(value);
  return value;
}

// Leaves the port out, so all clients on one host share the limits counted per address. Matching a
// particular connection needs the port too and goes through other comparisons.
bool sameHost(const NetAddress* a, const NetAddress* b)
{
  return a->type == b->type && std::memcmp(a->netNum, b->netNum, sizeof(a->netNum)) == 0;
}

// ---- MD5 compression (RFC 1321) ----

constexpr U32 Md5Init[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
constexpr U32 Md5K[64] = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u, 0xfd469501u,
    0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u,
    0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du, 0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u,
    0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu, 0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au,
    0xfffa3942u, 0x8771f681u, 0x6d9d6122u, 0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u,
    0x289b7ec6u, 0xeaa127fau, 0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u,
    0xf4292244u, 0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu, 0xeb86d391u};
// Indexed by step number like Md5K; each row serves one round of sixteen steps.
constexpr U32 Md5Shift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22,
                              5,  9,  14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 5,  9,  14, 20,
                              4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                              6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

// The count must lie between 1 and 31, since a shift by 32 is undefined. The table above stays
// within 4 to 23.
U32 rotateLeft(U32 value, U32 count)
{
  return (value << count) | (value >> (32 - count));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

NetInterface::NetInterface()
{
  gNetInterface = this;
}

NetInterface::~NetInterface()
{
  // An older instance that is destroyed after a newer one registered must not clear the newer
  // one's entry.
  if (gNetInterface == this)
    gNetInterface = nullptr;
}

NetInterface* NetInterface::get()
{
  if (!gNetInterface) {
    static NetInterface fallback;
    // The first time, constructing the fallback has already registered it. If another instance
    // took its place and was destroyed since, the static is not constructed again and has to be
    // put back by hand.
    if (!gNetInterface)
      gNetInterface = &fallback;
  }
  return gNetInterface;
}

// Pending connections are only forgotten here, not deleted. The random words are drawn anew at the
// next digest, so a challenge answered before the reset is no longer accepted afterwards.
void NetInterface::resetForTests()
{
  mPendingConnections.clear();
  mLastTimeoutCheckTime = 0;
  mRandomDataInitialized = false;
  mAnswerCounts.clear();
  mAllowConnections = true;
}

// Runs the compression step once, from the fixed starting state, over exactly sixteen words. No
// padding or length is added, so the result differs from the MD5 of the same 64 bytes as a
// message; that does not matter here, as only this program's own digests are compared.
void NetInterface::md5Block(const U32 block[16], U32 digest[4])
{
  U32 a = Md5Init[0], b = Md5Init[1], c = Md5Init[2], d = Md5Init[3];
  for (U32 i = 0; i < 64; i++) {
    U32 f, g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Each round visits the sixteen words in its own order, and the mask keeps the index within
      // 0 to 15. This round starts at word 1 (5 * 16 + 1 = 81, 81 & 15 = 1), the third at word 5
      // and the fourth at word 0.
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    // The four state words move along by one place. The sum below still needs the old a, so a is
    // overwritten last, with the d saved here.
    const U32 next = d;
    d = c;
    c = b;
    b = b + rotateLeft(a + f + Md5K[i] + block[g], Md5Shift[i]);
    a = next;
  }
  digest[0] = a + Md5Init[0];
  digest[1] = b + Md5Init[1];
  digest[2] = c + Md5Init[2];
  digest[3] = d + Md5Init[3];
}

// Draws the words that make this run's digests unpredictable to clients. They are journaled
// because a played-back connect request carries a digest from the recorded run and matches only if
// the same words are used.
void NetInterface::initRandomData()
{
  mRandomDataInitialized = true;
  for (U32 i = 0; i < SecretWords; i++) {
    U32 word = 0;
    if (gGame && gGame->isJournalReading()) {
      gGame->journalRead(&word);
    } else {
      word = Platform::getSystemRandomU32();
      if (gGame && gGame->isJournalWriting())
        gGame->journalWrite(word);
    }
    mRandomHashData[i] = word;
  }
}

// The same address, port and sequence give the same digest for as long as the random words stay.
// The server can therefore check a returned digest without remembering whom it challenged, and a
// digest sent back from another port or with another sequence fails.
void NetInterface::computeChallengeDigest(const NetAddress* address, U32 sequence, U32 digest[4])
{
  if (!mRandomDataInitialized)
    initRandomData();
  U32 block[16];
  block[0] = address->type;
  // Packs the four address bytes with the first one highest: 1, 2, 3, 4 become 0x01020304.
  block[1] = (U32(address->netNum[0]) << 24) | (U32(address->netNum[1]) << 16) | (U32(address->netNum[2]) << 8) |
             U32(address->netNum[3]);
  block[2] = address->port;
  block[3] = sequence;
  // The first four words are taken, so SecretWords can be at most 12, and has to be exactly 12 for
  // the whole block to be set.
  for (U32 i = 0; i < SecretWords; i++)
    block[4 + i] = mRandomHashData[i];
  md5Block(block, digest);
}

// ---------------------------------------------------------------------------------------------------------------
// Dispatch

void NetInterface::processPacket(const PacketReceiveEvent* event)
{
  const U32 size = event->dataSize();
  // With fault injection on, the datagram is only stored here. The injector passes it to
  // processDatagram later, from releaseDue, possibly twice or not at all.
  if (NetFaultInjector::isEnabled())
    NetFaultInjector::holdDatagram(&event->sourceAddress, event->data, size, nullptr);
  else
    processDatagram(&event->sourceAddress, event->data, size);
}

// Hands a packet straight to the other end of an in-process connection, without a socket. The
// receiver reads from a copy, because the data may lie in the shared packet stream that its own
// answers overwrite. Its handlers run before this call returns, unless the injector holds the
// packet.
void NetInterface::deliverLocalPacket(NetConnection* remote, const U8* data, U32 size)
{
  if (NetFaultInjector::isEnabled()) {
    NetFaultInjector::holdDatagram(remote->getNetAddress(), data, size, remote);
    return;
  }
  U8 copy[BitStream::PacketSize];
  std::memcpy(copy, data, size);
  BitStream stream(copy, S32(size));
  remote->processRawPacket(&stream);
}

void NetInterface::processDatagram(const NetAddress* address, const U8* data, U32 size)
{
  // An empty datagram has no first byte to test below, and a larger one would not fit the copy.
  if (size == 0 || size > BitStream::PacketSize)
    return;
  // The stream reads a copy: handlers build their answers in the shared packet stream.
  U8 copy[BitStream::PacketSize];
  std::memcpy(copy, data, size);
  BitStream stream(copy, S32(size));

  // The lowest bit of the first byte marks a packet of an established connection. Handshake and
  // info types must therefore be even, as an odd one would never reach the switch. The byte is
  // only looked at, so the connection reads the packet from its first bit.
  if (copy[0] & 1) {
    if (NetConnection* connection = NetConnection::findConnection(address))
      connection->processRawPacket(&stream);
    // Connection packets from an address without a connection are dropped unanswered.
    return;
  }

  U8 packetType = 0;
  stream.read(packetType);
  switch (packetType) {
  case ConnectChallengeRequest: handleConnectChallengeRequest(address, &stream); break;
  case ConnectChallengeResponse: handleConnectChallengeResponse(address, &stream); break;
  case ConnectRequest: handleConnectRequest(address, &stream); break;
  case ConnectReject: handleConnectReject(address, &stream); break;
  case ConnectAccept: handleConnectAccept(address, &stream); break;
  case Disconnect: handleDisconnect(address, &stream); break;
  default:
    if (packetType <= LastInfoPacketType)
      handleInfoPacket(address, packetType, &stream);
    break;
  }
}

// Info packets are accepted as a type but get no answer here.
void NetInterface::handleInfoPacket(const NetAddress*, U8, BitStream*) {}

// ---------------------------------------------------------------------------------------------------------------
// Limits on what strangers may cost

bool NetInterface::allowAnswerTo(const NetAddress* address)
{
  // Counts by whole seconds, not over a sliding window: answers at 7999 ms and 8000 ms fall into
  // seconds 7 and 8, so the second one starts a new count. Entries of other seconds are removed
  // first, which keeps the table to the hosts of the current one.
  const U32 second = Platform::getRealMilliseconds() / 1000;
  for (U32 i = 0; i < mAnswerCounts.size();) {
    if (mAnswerCounts[i].second != second)
      mAnswerCounts.erase(i);
    else
      i++;
  }
  for (AnswerCount& entry : mAnswerCounts) {
    if (sameHost(&entry.address, address)) {
      // The first answer enters the table with a count of 1, so a host gets exactly
      // ChallengeAnswersPerSecond answers in a second. Challenge answers, repeated accepts and new
      // connect requests all draw on the same count.
      if (entry.count >= ChallengeAnswersPerSecond)
        return false;
      entry.count++;
      return true;
    }
  }
  // Caps the table as well: once it is full, further hosts have to wait for the next second.
  if (mAnswerCounts.size() >= MaxRemoteConnections)
    return false;
  mAnswerCounts.push_back({*address, second, 1});
  return true;
}

bool NetInterface::hasRoomForConnectionFrom(const NetAddress* address) const
{
  U32 total = 0;
  U32 fromHost = 0;
  for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext()) {
    // Only the server ends of network connections use up room; in-process connections and this
    // program's own connections to servers do not count.
    if (!walk->isNetworkConnection() || walk->isConnectionToServer())
      continue;
    total++;
    if (sameHost(walk->getNetAddress(), address))
      fromHost++;
  }
  // The connection asking for room is not built yet, so both totals must be below their limits,
  // not at them.
  return total < MaxRemoteConnections && fromHost < MaxConnectionsPerAddress;
}

// ---------------------------------------------------------------------------------------------------------------
// Client side

NetConnection* NetInterface::findPendingConnection(const NetAddress* address, U32 sequence)
{
  // Address and sequence must both match, so a late answer to an earlier attempt at the same
  // server finds nothing.
  for (NetConnection* connection : mPendingConnections)
    if (Net::compareAddresses(address, connection->getNetAddress()) &&
        connection->getHandshakeSequence() == sequence)
      return connection;
  return nullptr;
}

void NetInterface::removePendingConnection(NetConnection* connection)
{
  for (U32 i = 0; i < mPendingConnections.size(); i++) {
    if (mPendingConnections[i] == connection) {
      mPendingConnections.erase(i);
      return;
    }
  }
}

// Starts an attempt, or starts it over. Removing the connection first keeps it from standing in
// the list twice, and the new sequence makes answers to the previous attempt go unmatched.
void NetInterface::beginHandshake(NetConnection* connection)
{
  Con::printf("Adding a pending connection");
  removePendingConnection(connection);
  mPendingConnections.push_back(connection);
  connection->mHandshakeSendCount = 0;
  connection->setHandshakeSequence(newHandshakeSequence());
  connection->mHandshakeState = NetConnection::AwaitingChallengeResponse;
  connection->setTypeFlag(NetConnection::ConnectionToServer);
  sendConnectChallengeRequest(connection);
}

// Also used by checkTimeouts for repeats, which keep the sequence, so an answer to any of the
// copies fits. The count and time recorded here decide when the next repeat is due and when to
// give up.
void NetInterface::sendConnectChallengeRequest(NetConnection* connection)
{
  Con::printf("Sending Connect challenge Request");
  BitStream* out = BitStream::getPacketStream();
  out->write(U8(ConnectChallengeRequest));
  writeU32(out, connection->getHandshakeSequence());
  connection->mHandshakeSendCount++;
  connection->mLastHandshakeSendTime = Platform::getVirtualMilliseconds();
  Net::sendto(connection->getNetAddress(), out->getBuffer(), S32(out->getPosition()));
}

void NetInterface::handleConnectChallengeResponse(const NetAddress* address, BitStream* stream)
{
  Con::printf("Got Connect challenge Response");
  const U32 sequence = readU32(stream);
  NetConnection* connection = findPendingConnection(address, sequence);
  // A repeated request can bring a second response; by then the state has moved on and the
  // response is ignored.
  if (!connection || connection->mHandshakeState != NetConnection::AwaitingChallengeResponse)
    return;
  U32 digest[4];
  for (U32 i = 0; i < 4; i++)
    digest[i] = readU32(stream);
  // The digest reaches the connection only when all four words arrived, as repeats of the connect
  // request send it from there.
  if (!stream->isValid())
    return;
  for (U32 i = 0; i < 4; i++)
    connection->mConnectDigest[i] = digest[i];
  // The connect request gets a full set of repeats of its own, however many the challenge took.
  connection->mHandshakeSendCount = 0;
  connection->mHandshakeState = NetConnection::AwaitingConnectResponse;
  Con::printf("Sending Connect Request");
  sendConnectRequest(connection);
}

// Returns the server's digest unchanged, then names the connection class the server is to create.
// What writeConnectRequest adds comes last, since the server reads it only after it has created an
// object of that class.
void NetInterface::sendConnectRequest(NetConnection* connection)
{
  BitStream* out = BitStream::getPacketStream();
  out->write(U8(ConnectRequest));
  writeU32(out, connection->getHandshakeSequence());
  for (U32 i = 0; i < 4; i++)
    writeU32(out, connection->mConnectDigest[i]);
  out->writeString(connection->getClassName());
  connection->writeConnectRequest(out);
  connection->mHandshakeSendCount++;
  connection->mLastHandshakeSendTime = Platform::getVirtualMilliseconds();
  Net::sendto(connection->getNetAddress(), out->getBuffer(), S32(out->getPosition()));
}

void NetInterface::handleConnectAccept(const NetAddress* address, BitStream* stream)
{
  const U32 sequence = readU32(stream);
  NetConnection* connection = findPendingConnection(address, sequence);
  if (!connection || connection->mHandshakeState != NetConnection::AwaitingConnectResponse)
    return;
  const char* reason = nullptr;
  // The first check covers the sequence, the last one whatever readConnectAccept took from the
  // stream; a datagram cut short in either place ends the attempt as an error.
  if (!stream->isValid() || !connection->readConnectAccept(stream, &reason) || !stream->isValid()) {
    char copy[256];
    std::snprintf(copy, sizeof(copy), "%s", reason ? reason : "CHR_INVALID");
    // Taken off the list before the callback, so that checkTimeouts cannot come across a
    // connection that is about to be deleted.
    removePendingConnection(connection);
    connection->onStartupError(copy);
    connection->deleteObject();
    return;
  }
  removePendingConnection(connection);
  connection->setTypeFlag(NetConnection::NetworkConnection);
  connection->mHandshakeState = NetConnection::NotConnecting;
  // The server keeps a connection only a few seconds until it hears from it: an acknowledgement goes at once,
  // before the script's onConnectionAccepted, which may take its time (loading a level, say).
  connection->setConnectSequence(sequence);
  connection->sendAck();
  SimObjectPtr<NetConnection> alive(connection);
  connection->setEstablished();
  connection->onConnectionEstablished(true);
  if (alive.isNull())
    return; // the script's callback deleted it (and its removal told the server)
  connection->linkConnection();
}

void NetInterface::handleConnectReject(const NetAddress* address, BitStream* stream)
{
  const U32 sequence = readU32(stream);
  NetConnection* connection = findPendingConnection(address, sequence);
  // A server may refuse at either stage, so both waiting states accept a reject.
  if (!connection || (connection->mHandshakeState != NetConnection::AwaitingChallengeResponse &&
                      connection->mHandshakeState != NetConnection::AwaitingConnectResponse))
    return;
  removePendingConnection(connection);
  // The server holds nothing for a refused attempt: its deletion has no one to tell.
  connection->mHandshakeState = NetConnection::NotConnecting;
  char reason[256];
  stream->readString(reason);
  // An unreadable reason still counts as a refusal, only with an empty text.
  if (!stream->isValid())
    reason[0] = 0;
  SimObjectPtr<NetConnection> alive(connection);
  connection->onConnectionRejected(reason);
  if (!alive.isNull())
    connection->deleteObject();
}

// ---------------------------------------------------------------------------------------------------------------
// Server side

void NetInterface::handleConnectChallengeRequest(const NetAddress* address, BitStream* stream)
{
  char text[256];
  Net::addressToString(address, text);
  Con::printf("Got Connect challenge Request from %s", text);
  if (!mAllowConnections)
    return;
  // The address is charged for an answer only after the sequence has been read, so a datagram cut
  // short costs it nothing.
  const U32 sequence = readU32(stream);
  if (!stream->isValid() || !allowAnswerTo(address))
    return;
  // Apart from the answer count, nothing is stored about the client. It has to receive this answer
  // to learn the digest, which shows that it can be reached at the address it sends from.
  U32 digest[4];
  computeChallengeDigest(address, sequence, digest);
  BitStream* out = BitStream::getPacketStream();
  out->write(U8(ConnectChallengeResponse));
  writeU32(out, sequence);
  for (U32 i = 0; i < 4; i++)
    writeU32(out, digest[i]);
  Net::sendto(address, out->getBuffer(), S32(out->getPosition()));
}

void NetInterface::handleConnectRequest(const NetAddress* address, BitStream* stream)
{
  if (!mAllowConnections)
    return;
  Con::printf("Got Connect Request");
  const U32 sequence = readU32(stream);
  if (!stream->isValid())
    return;

  NetConnection* existing = NetConnection::findConnection(address);
  // The same sequence means a repeat of a request already granted. Without this case, the repeat
  // would go on to replace the working connection with a new one.
  if (existing && existing->getHandshakeSequence() == sequence) {
    // The client is there and has not had the accept: sent again, its first packet has another wait to come in.
    if (allowAnswerTo(address)) {
      existing->awaitFirstPacket(Platform::getVirtualMilliseconds());
      sendConnectAccept(existing);
    }
    return;
  }
  U32 digest[4];
  for (U32 i = 0; i < 4; i++)
    digest[i] = readU32(stream);
  if (!stream->isValid())
    return;
  // Nothing is deleted or created for this request until the digest matches, so a request with a
  // wrong one cannot disturb an existing connection.
  U32 expected[4];
  computeChallengeDigest(address, sequence, expected);
  for (U32 i = 0; i < 4; i++)
    if (digest[i] != expected[i])
      return;

  if (existing) {
    // Sequences are wall-clock stamps: compare them as a signed difference.
    if (S32(existing->getHandshakeSequence() - sequence) > 0)
      return;
    existing->deleteObject();
  }

  char className[256];
  stream->readString(className);
  // Comes after the older connection's deletion and before anything is created. The answer is
  // charged here once, whether an accept or a reject follows.
  if (!stream->isValid() || !allowAnswerTo(address) || !hasRoomForConnectionFrom(address))
    return;

  // The class record is checked before anything is built.
  AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
  if (!rep || !AbstractClassRep::isSubclassOf(rep, NetConnection::getStaticClassRep()))
    return;
  ConsoleObject* created = rep->create();
  NetConnection* connection = dynamic_cast<NetConnection*>(created);
  // Being a connection class is not enough: the class must also allow creation at a remote
  // client's request. An object not yet registered is freed with plain delete, a registered one
  // through deleteObject.
  if (!connection || !connection->canRemoteCreate()) {
    delete created;
    return;
  }
  if (!connection->registerObject()) {
    delete connection;
    return;
  }
  // Set before the request is read, because script may delete the connection during it, and
  // sendDisconnect takes the address and sequence from the connection.
  connection->setNetAddress(address);
  connection->setTypeFlag(NetConnection::NetworkConnection);
  connection->setHandshakeSequence(sequence);

  const char* reason = nullptr;
  SimObjectPtr<NetConnection> alive(connection);
  if (!connection->readConnectRequest(stream, &reason)) {
    // A connection its script deleted during the request (a ban check that deletes instead of returning a
    // reason) is refused too, even without a reason: the client would otherwise repeat its request until it
    // times out.
    if ((reason && reason[0]) || alive.isNull())
      sendConnectReject(address, sequence, reason ? reason : "");
    if (!alive.isNull())
      connection->deleteObject();
    return;
  }
  if (alive.isNull()) {
    sendConnectReject(address, sequence, "");
    return;
  }
  connection->setEstablished();
  connection->onConnectionEstablished(false);
  if (alive.isNull())
    return; // onConnect deleted it: its removal sent the client a reject with the reason
  // Linking comes only after the callbacks. Until then, sendDisconnect treats this end as still in
  // the handshake and answers the client with a reject.
  connection->linkConnection();
  connection->setConnectSequence(sequence);
  connection->awaitFirstPacket(Platform::getVirtualMilliseconds());
  sendConnectAccept(connection);
}

// Serves the first accept and its repeats alike. The client finds its pending attempt by the
// sequence.
void NetInterface::sendConnectAccept(NetConnection* connection)
{
  BitStream* out = BitStream::getPacketStream();
  out->write(U8(ConnectAccept));
  writeU32(out, connection->getHandshakeSequence());
  connection->writeConnectAccept(out);
  Net::sendto(connection->getNetAddress(), out->getBuffer(), S32(out->getPosition()));
}

// Takes the address and sequence instead of a connection, as the connection may already be deleted
// when the refusal goes out.
void NetInterface::sendConnectReject(const NetAddress* address, U32 sequence, const char* reason)
{
  BitStream* out = BitStream::getPacketStream();
  out->write(U8(ConnectReject));
  writeU32(out, sequence);
  out->writeString(reason);
  Net::sendto(address, out->getBuffer(), S32(out->getPosition()));
}

// ---------------------------------------------------------------------------------------------------------------
// Either side

void NetInterface::sendDisconnect(NetConnection* connection, const char* reason)
{
  if (!connection->isConnectionToServer() && !connection->isLinked()) {
    // A server end deleted before its accept went out (inside onConnect): its client still waits in the
    // handshake, where only a reject ends the attempt at once.
    sendConnectReject(connection->getNetAddress(), connection->getHandshakeSequence(), reason ? reason : "");
    return;
  }
  Con::printf("Issuing Disconnect packet.");
  BitStream* out = BitStream::getPacketStream();
  writeDisconnect(out, connection, reason);
  Net::sendto(connection->getNetAddress(), out->getBuffer(), S32(out->getPosition()));
}

// Fills in the packet without sending it. A null reason is written as an empty string, so the
// reader always finds one.
void NetInterface::writeDisconnect(BitStream* stream, NetConnection* connection, const char* reason)
{
  stream->write(U8(Disconnect));
  writeU32(stream, connection->getHandshakeSequence());
  stream->writeString(reason ? reason : "");
}

void NetInterface::handleDisconnect(const NetAddress* address, BitStream* stream)
{
  NetConnection* connection = NetConnection::findConnection(address);
  if (!connection)
    return;
  const U32 sequence = readU32(stream);
  char reason[256];
  stream->readString(reason);
  // The sequence must be that of the present connection; a late disconnect from an earlier one at
  // the same address would otherwise close it.
  if (!stream->isValid() || sequence != connection->getHandshakeSequence())
    return;
  SimObjectPtr<NetConnection> alive(connection);
  connection->onDisconnect(reason);
  if (!alive.isNull())
    connection->deleteObject();
}

// ---------------------------------------------------------------------------------------------------------------
// The time step

namespace {

// Sends for one side only: toServer picks this program's client ends, false the server ends. A
// connection deleted while the loop runs reads as null from its SimObjectPtr and is skipped.
void sendOnConnections(bool toServer)
{
  // Collected first: a packet sent in-process may run script that deletes connections.
  std::vector<SimObjectPtr<NetConnection>> connections;
  for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
    if (walk->isConnectionToServer() == toServer && (walk->isLocalConnection() || walk->isNetworkConnection()))
      connections.push_back(walk);
  for (size_t i = 0; i < connections.size(); i++)
    if (NetConnection* connection = connections[i])
      connection->trySendPacket(false);
}

} // namespace

// Held datagrams are delivered before sending, so packets of this step can already reflect what
// they brought. The server step keeps the same order.
void NetInterface::processClient()
{
  NetObject::flushDirtyList();
  NetFaultInjector::releaseDue();
  sendOnConnections(true);
}

void NetInterface::processServer()
{
  NetObject::flushDirtyList();
  NetFaultInjector::releaseDue();
  sendOnConnections(false);
}

// Does its work at most once per TimeoutCheckInterval. A last time of 0 stands for no check yet
// and lets the first call through at once.
void NetInterface::checkTimeouts()
{
  const U32 now = Platform::getVirtualMilliseconds();
  if (S32(now - mLastTimeoutCheckTime) < S32(TimeoutCheckInterval) && mLastTimeoutCheckTime != 0)
    return;

  for (U32 i = 0; i < mPendingConnections.size();) {
    NetConnection* connection = mPendingConnections[i];
    const U32 state = connection->mHandshakeState;
    const bool waiting = state == NetConnection::AwaitingChallengeResponse ||
                         state == NetConnection::AwaitingConnectResponse;
    // The unsigned difference stays right when the millisecond clock wraps between sending and
    // checking.
    if (waiting && now - connection->mLastHandshakeSendTime > ChallengeRetryTime) {
      // The first send already counts as 1, so ChallengeRetryCount repeats follow it. With a limit
      // of 4, the count reaches 5, and the attempt is given up one retry time after that last
      // send.
      if (connection->mHandshakeSendCount <= ChallengeRetryCount) {
        if (state == NetConnection::AwaitingChallengeResponse)
          sendConnectChallengeRequest(connection);
        else
          sendConnectRequest(connection);
      } else {
        // Removed before the callback runs script. The index stays put, as an entry not yet
        // visited now stands at this position.
        mPendingConnections.erase(i);
        SimObjectPtr<NetConnection> alive(connection);
        connection->onConnectTimedOut();
        if (!alive.isNull())
          connection->deleteObject();
        continue;
      }
    }
    i++;
  }
  mLastTimeoutCheckTime = now;

  // Copied first, because the callbacks below may delete any connection while the list is being
  // walked.
  std::vector<SimObjectPtr<NetConnection>> connections;
  for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
    connections.push_back(walk);
  for (size_t i = 0; i < connections.size(); i++) {
    NetConnection* connection = connections[i];
    if (connection && connection->checkKeepAlive(now)) {
      connection->onTimedOut();
      if (!connections[i].isNull())
        connection->deleteObject();
      continue;
    }
    const char* explanation = "";
    // A null reason means the bounds hold, and a connection already deleted is treated the same
    // way. Otherwise the connection is told the reason and explanation, then deleted unless its
    // callback did so.
    if (const char* reason = connection ? connection->checkSendBounds(now, &explanation) : nullptr) {
      connection->onSendBoundPassed(reason, explanation);
      if (!connections[i].isNull())
        connection->deleteObject();
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(NetInterface, "Global control functions for the netInterfaces.");

// Turning this off makes the server ignore challenge and connect requests without a reject, so
// clients repeat them until they time out. Connections already made stay, and this program can
// still connect to other servers.
ConsoleFunction(allowConnections, void, 2, 2,
                "( enable ) Use the allowConnections to enable (or disable) remote connections to the local game "
                "server.\n@param enable A boolean value enabling, or disabling connections to the local "
                "server.\n@return No return value")
{
  NetInterface::get()->setAllowsConnections(Con::parseBool(argv[1]));
}

ConsoleFunctionGroupEnd(NetInterface);
