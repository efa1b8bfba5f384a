#include "sim/netConnection.h"

#include "console/consoleTypes.h"
#include "console/simEvents.h"
#include "core/bitStream.h"
#include "platform/platformNet.h"
#include "platform/platformWindow.h"
#include "platform/timeManager.h"
#include "sim/netEvent.h"
#include "sim/netGhostInfo.h"
#include "sim/netInterface.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(NetConnection);

NetConnection* NetConnection::sConnectionList = nullptr;
NetConnection* NetConnection::sHashTable[NetConnection::AddressTableSize] = {};
NetConnection* NetConnection::sLocalClientConnection = nullptr;
U32 NetConnection::sServerPacketUpdateDelay = 32;
char NetConnection::sLastError[NetConnection::LastErrorSize] = {};
const char* const NetConnection::AckTimedOutReason = "AckTimedOut";
const char* const NetConnection::SendQueueFullReason = "SendQueueFull";

namespace {

S32 gPacketRateToServer = 32;
S32 gPacketRateToClient = 10;
S32 gPacketSize = 200;
S32 gNetBitsSent = 0;
S32 gNetBitsReceived = 0;

constexpr U32 MinPacketSize = 100;
constexpr U32 MaxPacketSizePref = 450;
constexpr U32 MaxUpdateDelay = 1024;

U32 addressBucket(const NetAddress* address)
{
  const U32 number = U32(address->netNum[0]) | (U32(address->netNum[1]) << 8) | (U32(address->netNum[2]) << 16) |
                     (U32(address->netNum[3]) << 24);
  return number % NetConnection::AddressTableSize;
}

S32 clampS32(S32 value, S32 low, S32 high)
{
  return value < low ? low : (value > high ? high : value);
}

/// A data packet held back by the simulated latency: its own copy of the bytes.
class DelayedSendEvent : public SimEvent
{
public:
  DelayedSendEvent(const U8* data, U32 size) : mSize(size) { std::memcpy(mData, data, size); }
  void process(SimObject* object) override
  {
    if (NetConnection* connection = dynamic_cast<NetConnection*>(object))
      connection->sendDelayedPacket(mData, mSize);
  }

private:
  U8 mData[BitStream::PacketSize];
  U32 mSize;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Life

NetConnection::NetConnection()
{
  mLastPingSendTime = Platform::getVirtualMilliseconds();
  // As if the last packet went out the longest delay ago: the first one may go at once, whatever the clock
  // reads (it may be about to wrap).
  mLastUpdateTime = mLastPingSendTime - MaxUpdateDelay;
  mAckProgressTime = mLastPingSendTime;
  checkMaxRate();
}

NetConnection::~NetConnection()
{
  removeFromAddressTable();
  unlinkConnection();
  // Normally emptied by onRemove; an object deleted without registration still owns its records.
  while (mNotifyQueueHead)
    NetConnection::handleNotify(false);
  setTranslatesStrings(false);
  endUpload();
  releaseEvents();
  clearGhostInfo();
  emptyGhostAlwaysQueue();
  clearMissingFiles();
  freeDownloadBuffer();
  delete[] mGhostArray;
  delete[] mGhostRefs;
  delete[] mGhostLookupTable;
  delete[] mLocalGhosts;
  if (NetInterface* net = NetInterface::get())
    net->removePendingConnection(this);
}

void NetConnection::initPersistFields()
{
  Parent::initPersistFields();
  consoleInit();
}

void NetConnection::consoleInit()
{
  Con::addVariable("pref::Net::PacketRateToServer", TypeS32, &gPacketRateToServer);
  Con::addVariable("pref::Net::PacketRateToClient", TypeS32, &gPacketRateToClient);
  Con::addVariable("pref::Net::PacketSize", TypeS32, &gPacketSize);
  Con::addVariable("Stats::netBitsSent", TypeS32, &gNetBitsSent);
  Con::addVariable("Stats::netBitsReceived", TypeS32, &gNetBitsReceived);
  Con::addVariable("Stats::netGhostUpdates", TypeS32, &sGhostUpdates);
}

bool NetConnection::onAdd()
{
  return Parent::onAdd();
}

void NetConnection::onRemove()
{
  unlinkConnection();
  // Every packet still in flight is reported lost exactly once, so its events and updates are accounted for.
  while (mNotifyQueueHead)
    handleNotify(false);
  // String mappings still in flight are not confirmed on a connection that is going.
  setTranslatesStrings(false);
  endUpload();
  releaseEvents();
  mGhosting = mScoping = false;
  clearGhostInfo();
  emptyGhostAlwaysQueue();
  clearMissingFiles();
  freeDownloadBuffer();
  if (NetInterface* net = NetInterface::get())
    net->removePendingConnection(this);
  if (sLocalClientConnection == this)
    sLocalClientConnection = nullptr;
  Parent::onRemove();
}

// ---------------------------------------------------------------------------------------------------------------
// Connection list and address table

void NetConnection::linkConnection()
{
  if (!mLinked) {
    mPrevConnection = nullptr;
    mNextConnection = sConnectionList;
    if (sConnectionList)
      sConnectionList->mPrevConnection = this;
    sConnectionList = this;
    mLinked = true;
  }
  if (isNetworkConnection() && !mInAddressTable) {
    NetConnection*& bucket = sHashTable[addressBucket(&mNetAddress)];
    mNextTableHash = bucket;
    bucket = this;
    mInAddressTable = true;
    // Its goodbye, as a quit's deletion sends it, ready for a forced end that deletes nothing.
    U8 buffer[Net::MaxFarewellSize];
    BitStream farewell(buffer, sizeof(buffer));
    NetInterface::writeDisconnect(&farewell, this, "");
    if (farewell.isValid())
      mFarewell = Net::addFarewell(&mNetAddress, buffer, farewell.getPosition());
  }
}

void NetConnection::unlinkConnection()
{
  if (!mLinked)
    return;
  if (mPrevConnection)
    mPrevConnection->mNextConnection = mNextConnection;
  else
    sConnectionList = mNextConnection;
  if (mNextConnection)
    mNextConnection->mPrevConnection = mPrevConnection;
  mNextConnection = mPrevConnection = nullptr;
  mLinked = false;
  // A connection that left the list no longer receives datagrams.
  removeFromAddressTable();
}

void NetConnection::removeFromAddressTable()
{
  if (!mInAddressTable)
    return;
  for (NetConnection** walk = &sHashTable[addressBucket(&mNetAddress)]; *walk; walk = &(*walk)->mNextTableHash) {
    if (*walk == this) {
      *walk = mNextTableHash;
      break;
    }
  }
  mNextTableHash = nullptr;
  mInAddressTable = false;
  Net::removeFarewell(mFarewell);
  mFarewell = 0;
}

NetConnection* NetConnection::findConnection(const NetAddress* address)
{
  for (NetConnection* walk = sHashTable[addressBucket(address)]; walk; walk = walk->mNextTableHash)
    if (Net::compareAddresses(address, &walk->mNetAddress))
      return walk;
  return nullptr;
}

U32 NetConnection::getClassChecksum(U32 group)
{
  return AbstractClassRep::getClassCRC(group);
}

// ---------------------------------------------------------------------------------------------------------------
// Rates

void NetConnection::checkMaxRate()
{
  gPacketRateToServer = clampS32(gPacketRateToServer, 8, 32);
  gPacketRateToClient = clampS32(gPacketRateToClient, 1, 32);
  gPacketSize = clampS32(gPacketSize, S32(MinPacketSize), S32(MaxPacketSizePref));

  sServerPacketUpdateDelay = 1024 / U32(gPacketRateToServer);
  const U32 delay = 1024 / U32(gPacketRateToClient);
  const U32 size = U32(gPacketSize);
  if (delay != mMaxRate.updateDelay || size != mMaxRate.packetSize) {
    mMaxRate.updateDelay = delay;
    mMaxRate.packetSize = size;
    mMaxRate.changed = true;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Sending

void NetConnection::trySendPacket(bool force)
{
  const U32 now = Platform::getVirtualMilliseconds();
  const U32 delay = isConnectionToServer() ? sServerPacketUpdateDelay : mCurRate.updateDelay;

  if (!force) {
    // Signed differences, so the 32-bit millisecond clock may wrap.
    const U32 due = mLastUpdateTime + delay - mSendDelayCredit;
    if (S32(now - due) < 0)
      return;
    const U32 late = now - due;
    mSendDelayCredit = late > MaxSendDelayCredit ? U32(MaxSendDelayCredit) : late;
  }

  if (isWindowFull()) {
    // Time spent waiting for the peer's acknowledgements is not the frame loop falling behind, and must earn no
    // credit: a burst of packets once the window reopens sends the oldest events again in its first packet, the
    // next packets overtake it on a reordering link, and the peer drops it as late, every time the window fills.
    // The next packet may still go as soon as the window opens; those after it keep the normal pace.
    if (!force) {
      mSendDelayCredit = 0;
      mLastUpdateTime = now - delay;
    }
    return;
  }

  BitStream* stream = BitStream::getPacketStream(mCurRate.packetSize);
  buildPacketHeader(stream, DataPacket);
  mLastUpdateTime = now;

  PacketNotify* notify = allocNotify();
  // The wait for acknowledgements starts with the first packet in flight.
  if (!mNotifyQueueHead)
    mAckProgressTime = now;
  if (mNotifyQueueTail)
    mNotifyQueueTail->nextPacket = notify;
  else
    mNotifyQueueHead = notify;
  mNotifyQueueTail = notify;
  notify->nextPacket = nullptr;
  notify->sendTime = now;
  notify->rateChanged = mCurRate.changed;
  notify->maxRateChanged = mMaxRate.changed;

  if (stream->writeFlag(mCurRate.changed)) {
    stream->writeInt(S32(mCurRate.updateDelay), RateBits);
    stream->writeInt(S32(mCurRate.packetSize), RateBits);
    mCurRate.changed = false;
  }
  if (stream->writeFlag(mMaxRate.changed)) {
    stream->writeInt(S32(mMaxRate.updateDelay), RateBits);
    stream->writeInt(S32(mMaxRate.packetSize), RateBits);
    mMaxRate.changed = false;
  }

  writePacket(stream, notify);

  if (mSimulatedPacketLoss > 0 && Platform::getRandom() < mSimulatedPacketLoss)
    return; // lost on purpose: the peer's acknowledgements will report it dropped

  if (mSimulatedLatency > 0) {
    Sim::postEvent(this, new DelayedSendEvent(stream->getBuffer(), stream->getPosition()),
                   Sim::getCurrentTime() + U32(mSimulatedLatency));
    return;
  }
  sendPacket(stream);
}

void NetConnection::sendDelayedPacket(const U8* data, U32 size)
{
  U8 copy[BitStream::PacketSize];
  std::memcpy(copy, data, size);
  BitStream stream(copy, S32(size));
  stream.setPosition(size);
  sendPacket(&stream);
}

Net::Error NetConnection::sendPacket(BitStream* stream)
{
  if (mPlaybackStream)
    return Net::NoError;
  gNetBitsSent = S32(stream->getStreamSize());

  const U32 size = stream->getPosition();
  if (isLocalConnection()) {
    // The peer reads a copy: its handlers may build packets of their own in the shared packet stream.
    U8 copy[BitStream::PacketSize];
    const U32 length = size < sizeof(copy) ? size : U32(sizeof(copy));
    std::memcpy(copy, stream->getBuffer(), length);
    if (NetConnection* remote = mRemoteConnection)
      NetInterface::get()->deliverLocalPacket(remote, copy, length);
    return Net::NoError;
  }
  return Net::sendto(&mNetAddress, stream->getBuffer(), S32(size));
}

// ---------------------------------------------------------------------------------------------------------------
// Receiving

void NetConnection::processRawPacket(BitStream* stream)
{
  ConnectionProtocol::processRawPacket(stream);
}

void NetConnection::keepAlive()
{
  const U32 now = Platform::getVirtualMilliseconds();
  // A peer heard again after a silence (its program paused, a link down both ways) gets the full AckStallTimeout
  // from now on to answer what it missed: until it pings or is pinged it may not know of this side's packets.
  if (!mHeardFromPeer || S32(now - mLastReceiveTime) >= S32(PeerSilenceTime))
    mTalkStartTime = now;
  mLastReceiveTime = now;
  mPingSendCount = 0;
  mLastPingSendTime = now;
  mHeardFromPeer = true;
  mAwaitingFirstPacket = false;
}

void NetConnection::awaitFirstPacket(U32 now)
{
  if (mHeardFromPeer)
    return; // a late copy of the connect request: the client has long been heard
  if (mAwaitingFirstPacket) {
    // A request that keeps coming is no lost accept but a peer holding its place: the wait ends as it would
    // after a real client's last retry.
    if (mAcceptRepeats >= NetInterface::ChallengeRetryCount)
      return;
    ++mAcceptRepeats;
  }
  mAwaitingFirstPacket = true;
  mAcceptSendTime = now;
}

void NetConnection::handlePacket(BitStream* stream)
{
  clearLastError();

  if (stream->readFlag()) {
    U32 delay = U32(stream->readInt(RateBits));
    U32 size = U32(stream->readInt(RateBits));
    // Never faster or larger than this side accepts, whatever the peer asks.
    if (delay < mMaxRate.updateDelay)
      delay = mMaxRate.updateDelay;
    if (size > mMaxRate.packetSize)
      size = mMaxRate.packetSize;
    if (size < MinPacketSize)
      size = MinPacketSize;
    mCurRate.updateDelay = delay;
    mCurRate.packetSize = size;
  }
  if (stream->readFlag()) {
    U32 delay = U32(stream->readInt(RateBits));
    U32 size = U32(stream->readInt(RateBits));
    if (delay < mMaxRate.updateDelay)
      delay = mMaxRate.updateDelay;
    if (size > mMaxRate.packetSize)
      size = mMaxRate.packetSize;
    if (size < MinPacketSize)
      size = MinPacketSize;
    if (delay > MaxUpdateDelay)
      delay = MaxUpdateDelay;
    if (delay != mCurRate.updateDelay || size != mCurRate.packetSize) {
      mCurRate.updateDelay = delay;
      mCurRate.packetSize = size;
      mCurRate.changed = true;
    }
  }
  if (!stream->isValid()) {
    setLastError("Invalid packet.");
  } else {
    SimObjectPtr<NetConnection> self(this);
    readPacket(stream);
    if (self.isNull())
      return; // an event's script deleted this connection
    if (!sLastError[0] && !stream->isValid())
      setLastError("Invalid packet.");
  }
  if (sLastError[0])
    onPacketError(sLastError);
}

void NetConnection::readPacket(BitStream* stream)
{
  SimObjectPtr<NetConnection> self(this);
  readEventStream(stream);
  if (self.isNull() || sLastError[0])
    return;
  if (mLocalGhosts)
    readGhostStream(stream);
}

void NetConnection::writePacket(BitStream* stream, PacketNotify* notify)
{
  writeEventStream(stream, notify);
  if (mGhostArray)
    writeGhostStream(stream, notify);
}

void NetConnection::packetReceived(PacketNotify* notify)
{
  eventsDelivered(notify);
  ghostsDelivered(notify);
}

void NetConnection::packetDropped(PacketNotify* notify)
{
  eventsDropped(notify);
  ghostsDropped(notify);
}

void NetConnection::handleNotify(bool delivered)
{
  PacketNotify* notify = mNotifyQueueHead;
  if (!notify)
    return;
  mAckProgressTime = Platform::getVirtualMilliseconds();
  mNotifyQueueHead = notify->nextPacket;
  if (!mNotifyQueueHead)
    mNotifyQueueTail = nullptr;

  if (!delivered) {
    if (notify->rateChanged)
      mCurRate.changed = true;
    if (notify->maxRateChanged)
      mMaxRate.changed = true;
    packetDropped(notify);
  } else {
    const U32 now = Platform::getVirtualMilliseconds();
    mRoundTripTime = (mRoundTripTime + F32(now - notify->sendTime)) * 0.5f;
    packetReceived(notify);
  }
  freeNotify(notify);
}

U32 NetConnection::getNotifyQueueLength() const
{
  U32 count = 0;
  for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
    count++;
  return count;
}

bool NetConnection::checkKeepAlive(U32 now)
{
  if (!isNetworkConnection())
    return false;
  if (mAwaitingFirstPacket && S32(now - mAcceptSendTime) >= S32(FirstPacketTimeout))
    return true;
  // A ping is due once 4.5 s have passed, at the pass that sees them. The passes come every 1.5 s, so a strict
  // "more than 4.5 s" would wait for the pass after whenever a pass falls exactly on the mark (as it does when the
  // main loop runs flat out, one millisecond at a time): pings 6 s apart, a silent peer dropped after 96 s
  // instead of 72 s.
  if (S32(now - (mLastPingSendTime + PingTimeout)) < 0)
    return false;
  if (mPingSendCount >= mPingRetryCount)
    return true;
  mLastPingSendTime = now;
  mPingSendCount++;
  sendPing();
  return false;
}

const char* NetConnection::checkSendBounds(U32 now, const char** explanation)
{
  static char text[160];
  if (!isNetworkConnection())
    return nullptr;
  if (mSendQueueFull) {
    std::snprintf(text, sizeof(text), "more than %u KB of events waited for the peer",
                  U32(MaxQueuedEventBytes) / 1024);
    *explanation = text;
    return SendQueueFullReason;
  }
  // Only a peer that is talking now: a silent one is the keep-alive's to time out.
  if (!mNotifyQueueHead || !mHeardFromPeer || S32(now - mLastReceiveTime) >= S32(PeerSilenceTime))
    return nullptr;
  const U32 since = S32(mTalkStartTime - mAckProgressTime) > 0 ? mTalkStartTime : mAckProgressTime;
  if (S32(now - since) < S32(AckStallTimeout))
    return nullptr;
  std::snprintf(text, sizeof(text), "the peer went on sending for %u s without acknowledging any packet",
                U32(AckStallTimeout) / 1000);
  *explanation = text;
  return AckTimedOutReason;
}

void NetConnection::setLastError(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  std::vsnprintf(sLastError, sizeof(sLastError), format, args);
  va_end(args);
}

// ---------------------------------------------------------------------------------------------------------------
// Connect requests

void NetConnection::writeConnectRequest(BitStream* stream)
{
  stream->write(mNetClassGroup);
  stream->write(getClassChecksum(mNetClassGroup));
}

bool NetConnection::readConnectRequest(BitStream* stream, const char** errorString)
{
  U32 classGroup = 0;
  U32 classCRC = 0;
  stream->read(classGroup);
  stream->read(classCRC);
  if (stream->isValid() && classGroup == mNetClassGroup && classCRC == getClassChecksum(classGroup))
    return true;
  *errorString = "CHR_INVALID";
  return false;
}

void NetConnection::connect(const NetAddress* address)
{
  mNetAddress = *address;
  // The handshake goes out through the datagram port: a client that never opened one (setNetPort) would send
  // nothing and wait for its time-out, so it gets one on a free port.
  if (!Net::isPortOpen())
  {
    Con::printf("NetConnection::connect - no datagram port is open (setNetPort was not called): opening one on a "
                "free port.");
    if (!Net::openPort(0))
    {
      char text[256];
      Net::addressToString(address, text);
      Con::errorf("NetConnection::connect - no datagram port could be opened: nothing can be sent to %s.", text);
    }
  }
  NetInterface::get()->beginHandshake(this);
}

void NetConnection::sendDisconnect(const char* reason)
{
  NetInterface::get()->sendDisconnect(this, reason);
}

const char* NetConnection::connectLocal()
{
  ConsoleObject* created = ConsoleObject::create(getClassName());
  NetConnection* server = dynamic_cast<NetConnection*>(created);
  const char* reason = nullptr;
  if (!server || !server->canRemoteCreate()) {
    delete created;
    deleteObject();
    return "Unknown Error";
  }
  if (!server->registerObject()) {
    delete server;
    deleteObject();
    return "Unknown Error";
  }
  server->setTypeFlag(LocalClientConnection);
  server->mHandshakeSequence = 0;
  mHandshakeSequence = 0;
  server->setRemoteConnection(this);
  setRemoteConnection(server);

  // Scripts run below (onConnectRequest, onConnectionAccepted, onConnect) and may delete either end.
  SimObjectPtr<NetConnection> self(this);
  SimObjectPtr<NetConnection> serverAlive(server);
  bool ok = true;
  BitStream* stream = BitStream::getPacketStream();
  writeConnectRequest(stream);
  stream->setPosition(0);
  if (!server->readConnectRequest(stream, &reason) || self.isNull() || serverAlive.isNull())
    ok = false;
  if (ok) {
    stream = BitStream::getPacketStream();
    server->writeConnectAccept(stream);
    stream->setPosition(0);
    if (!readConnectAccept(stream, &reason))
      ok = false;
  }
  if (!ok) {
    // The reason may live in either object; keep a copy past their deletion.
    static char reasonCopy[256];
    std::snprintf(reasonCopy, sizeof(reasonCopy), "%s", reason && reason[0] ? reason : "Unknown Error");
    if (!serverAlive.isNull())
      server->deleteObject();
    if (!self.isNull())
      deleteObject();
    return reasonCopy;
  }

  setEstablished();
  onConnectionEstablished(true);
  if (self.isNull()) {
    // onConnectionAccepted deleted the client end: the server end, not yet announced, goes with it.
    if (!serverAlive.isNull())
      server->deleteObject();
    return "";
  }
  server->setEstablished();
  server->onConnectionEstablished(false);
  // onConnect may have deleted either end; an end left alone stays as it would after a later delete.
  if (!self.isNull()) {
    linkConnection();
    setConnectSequence(0);
  }
  if (!serverAlive.isNull()) {
    server->linkConnection();
    server->setConnectSequence(0);
    sLocalClientConnection = server;
    server->assignName("LocalClientConnection");
  }
  return "";
}

// ---------------------------------------------------------------------------------------------------------------
// Recording hooks

void NetConnection::writeDemoStartBlock(Stream* stream)
{
  ConnectionProtocol::writeDemoStartBlock(stream);
  stream->write(mRoundTripTime);
  stream->write(mPacketLoss);
  writeStringStartBlock(stream);
  stream->write(getNotifyQueueLength());
  // Received events still waiting for their turn follow as a bit-stream block (recordings are bit streams).
  if (BitStream* bits = dynamic_cast<BitStream*>(stream))
    writeEventStartBlock(bits);
}

bool NetConnection::readDemoStartBlock(Stream* stream)
{
  ConnectionProtocol::readDemoStartBlock(stream);
  stream->read(mRoundTripTime);
  stream->read(mPacketLoss);
  readStringStartBlock(stream);
  U32 count = 0;
  stream->read(count);
  for (U32 i = 0; i < count && i < MaxPacketWindowSize; i++) {
    PacketNotify* notify = allocNotify();
    notify->nextPacket = nullptr;
    if (mNotifyQueueTail)
      mNotifyQueueTail->nextPacket = notify;
    else
      mNotifyQueueHead = notify;
    mNotifyQueueTail = notify;
  }
  if (BitStream* bits = dynamic_cast<BitStream*>(stream))
    return readEventStartBlock(bits);
  return true;
}

void NetConnection::handleDemoBlock(U32 type, U32 size, void* data)
{
  if (type == 0) {
    BitStream stream(data, S32(size));
    processRawPacket(&stream);
  } else if (type == 1) {
    trySendPacket(true);
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Script methods

ConsoleMethod(NetConnection, getAddress, const char*, 2, 2, "()")
{
  if (object->isLocalConnection())
    return "local";
  char* buffer = Con::getReturnBuffer(256);
  char text[256];
  Net::addressToString(object->getNetAddress(), text);
  std::snprintf(buffer, 256, "%s", text);
  return buffer;
}

ConsoleMethod(NetConnection, setSimulatedNetParams, void, 4, 4, "(float packetLoss, int delay)")
{
  object->setSimulatedNetParams(Con::parseFloat(argv[2]), Con::parseInt(argv[3]));
}

ConsoleMethod(NetConnection, getPing, S32, 2, 2, "()")
{
  return S32(object->getRoundTripTime());
}

ConsoleMethod(NetConnection, getPacketLoss, S32, 2, 2, "()")
{
  return S32(object->getPacketLoss() * 100.0f);
}

ConsoleMethod(NetConnection, checkMaxRate, void, 2, 2, "()")
{
  object->checkMaxRate();
}

ConsoleMethod(NetConnection, connect, void, 3, 3, "(string remoteAddress)")
{
  NetAddress address;
  if (!Net::stringToAddress(argv[2], &address)) {
    Con::errorf("NetConnection::connect: invalid address - %s", argv[2]);
    return;
  }
  object->connect(&address);
}

ConsoleMethod(NetConnection, connectLocal, const char*, 2, 2, "()")
{
  const char* result = object->connectLocal();
  char* buffer = Con::getReturnBuffer(256);
  std::snprintf(buffer, 256, "%s", result);
  return buffer;
}
