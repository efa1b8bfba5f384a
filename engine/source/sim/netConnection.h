// One end of a connection between two programs, or between a client and a server in one process.
//
// A NetConnection is a script object (a SimGroup) and a protocol endpoint (ConnectionProtocol). It decides when a
// packet may go (rate control), writes each packet body (rate blocks, then the class's writePacket: events, then
// ghosts), reads bodies in the same order, turns delivery reports into per-packet bookkeeping, keeps its peer
// alive with pings, and can simulate lag and loss. Established connections are kept in one list and, when they
// talk over datagrams, in an address table that NetInterface uses to route incoming packets.
#pragma once

#include "console/simBase.h"
#include "core/connectionProtocol.h"
#include "platform/platformNet.h"
#include "sim/netObject.h"

class ConnectionStringTable;
class Stream;
class NetEvent;
struct GhostInfo;
struct GhostRef;
struct NetEventNote;

/// The record of one data packet in flight.
struct PacketNotify
{
  bool rateChanged = false;
  bool maxRateChanged = false;
  U32 sendTime = 0;
  NetEventNote* eventList = nullptr;
  GhostRef* ghostList = nullptr;
  PacketNotify* nextPacket = nullptr;
};

class NetConnection : public SimGroup, public ConnectionProtocol
{
  typedef SimGroup Parent;

public:
  enum ConnectionTypeFlags : U32
  {
    ConnectionToServer = 1 << 0,
    LocalClientConnection = 1 << 2,
    NetworkConnection = 1 << 3,
  };
  enum HandshakeState : U32
  {
    NotConnecting = 0,
    AwaitingChallengeResponse = 1,
    AwaitingConnectResponse = 3,
  };
  enum : U32
  {
    DefaultPingRetryCount = 15,
    PingTimeout = 4500, ///< ms of silence before a keep-alive ping
    /// ms a server end waits for its client's first packet after the accept before it drops the connection. A
    /// client of this engine acknowledges the accept as soon as it reads it and goes on sending on its own, so
    /// only a program that finished the handshake to hold a place (or one whose network failed at that moment)
    /// stays silent this long; it would otherwise keep its place for the whole keep-alive time-out (72 s).
    FirstPacketTimeout = 5000,
    /// ms a network peer may go on sending while it acknowledges none of this side's packets in flight before the
    /// connection is dropped (a silent peer is left to the keep-alive time-out). An honest peer's every packet
    /// acknowledges what reached it, so only a link that carries nothing one way for this long, or a peer that
    /// withholds its acknowledgements, gets here; without the limit the second would make this side keep every
    /// guaranteed event it posts, for as long as it likes.
    AckStallTimeout = 20000,
    /// ms without a packet after which a peer counts as silent rather than talking. Two ends whose packet windows
    /// are both full hear from each other only through keep-alive pings, every 4.5 s or a little more: that is
    /// still talking.
    PeerSilenceTime = 10000,
    /// Bytes of packed events that may wait for one network peer (not yet sent, or sent and not yet known
    /// delivered). A post that would pass it is refused and the connection is dropped: this side posts more than
    /// the link carries, or the peer does not take it.
    MaxQueuedEventBytes = 256 * 1024,
    MaxSendDelayCredit = 1000,
    AddressTableSize = 127,
    RateBits = 10,
    /// Most ordered events beyond the last acknowledged one; sequences travel as 7 bits.
    OrderedEventWindow = 126,
    LastErrorSize = 256,
  };

  struct NetRate
  {
    U32 updateDelay = 102;
    U32 packetSize = 200;
    bool changed = false;
  };

  NetConnection();
  ~NetConnection() override;
  DECLARE_CONOBJECT(NetConnection);
  static void initPersistFields();
  static void consoleInit();

  bool onAdd() override;
  void onRemove() override;

  // ---- ConnectionProtocol ----
  void writeDemoStartBlock(Stream* stream) override;
  bool readDemoStartBlock(Stream* stream) override;
  void processRawPacket(BitStream* stream) override;
  Net::Error sendPacket(BitStream* stream) override;
  void keepAlive() override;
  void handleConnectionEstablished() override {}
  void handleNotify(bool delivered) override;
  void handlePacket(BitStream* stream) override;

  // ---- what connection classes change ----
  virtual bool canRemoteCreate() { return false; }
  virtual void onTimedOut() {}
  virtual void onConnectTimedOut() {}
  virtual void onDisconnect(const char* /*reason*/) {}
  virtual void onConnectionRejected(const char* /*reason*/) {}
  virtual void onConnectionEstablished(bool /*isInitiator*/) {}
  virtual void onStartupError(const char* /*errorString*/) {}
  /// The net class group and its class checksum; the peer refuses any other with "CHR_INVALID".
  virtual void writeConnectRequest(BitStream* stream);
  virtual bool readConnectRequest(BitStream* stream, const char** errorString);
  virtual void writeConnectAccept(BitStream*) {}
  virtual bool readConnectAccept(BitStream*, const char**) { return true; }
  /// Enters the connection list, and the address table for a network connection.
  virtual void linkConnection();
  virtual PacketNotify* allocNotify() { return new PacketNotify; }
  virtual void freeNotify(PacketNotify* notify) { delete notify; }
  virtual void readPacket(BitStream* stream);
  virtual void writePacket(BitStream* stream, PacketNotify* notify);
  virtual void packetReceived(PacketNotify* notify);
  virtual void packetDropped(PacketNotify* notify);
  virtual void onPacketError(const char* /*error*/) {}
  /// A bound on what waits for the peer was passed (checkSendBounds): the caller deletes the connection after
  /// this. reason is the short text the peer hears, explanation a sentence for the console.
  virtual void onSendBoundPassed(const char* /*reason*/, const char* /*explanation*/) {}
  virtual void handleDemoBlock(U32 type, U32 size, void* data);

  // ---- sending ----
  /// Sends one data packet when the rate (or force) allows and the window is not full.
  void trySendPacket(bool force = false);
  /// Keep-alive and time-out test at virtual time now: true when the peer has gone silent for good, or when a
  /// server end has heard nothing from its client within FirstPacketTimeout of the accept.
  bool checkKeepAlive(U32 now);
  /// Server end: the accept went to the client at virtual time now (again, for a repeated request). Until the
  /// first packet from the client arrives, the connection lasts FirstPacketTimeout from the latest accept; a
  /// client repeats its request at most NetInterface::ChallengeRetryCount times, so later copies restart nothing.
  void awaitFirstPacket(U32 now);
  bool isAwaitingFirstPacket() const { return mAwaitingFirstPacket; }
  /// The reasons checkSendBounds gives.
  static const char* const AckTimedOutReason;
  static const char* const SendQueueFullReason;
  /// The bounds on what a network connection keeps for its peer, at virtual time now: null while they hold, else
  /// the reason (AckTimedOutReason when the peer has gone on sending for AckStallTimeout while acknowledging none
  /// of the packets in flight, SendQueueFullReason once a post would have passed MaxQueuedEventBytes) and, in
  /// explanation, a sentence for the console.
  const char* checkSendBounds(U32 now, const char** explanation);
  /// Bytes of packed events waiting for the peer (not yet sent, or sent and not yet known delivered).
  U32 getQueuedEventBytes() const { return mQueuedEventBytes; }
  /// Clamps the rate preferences (written back) and takes this side's maximum rate from them.
  void checkMaxRate();
  void setSimulatedNetParams(F32 packetLoss, S32 latency)
  {
    mSimulatedPacketLoss = packetLoss;
    mSimulatedLatency = latency;
  }
  /// Sends a prepared packet copy (a delayed send of the simulated latency).
  void sendDelayedPacket(const U8* data, U32 size);

  // ---- events ----
  void setSendingEvents(bool sending) { mSendingEvents = sending; }
  bool isSendingEvents() const { return mSendingEvents; }
  /// Queues an event. False, and the event destroyed when nothing else holds it, while sending is off or when
  /// the event could never fit in a packet.
  bool postNetEvent(NetEvent* event);
  void writeEventStream(BitStream* stream, PacketNotify* notify);
  void readEventStream(BitStream* stream);
  void eventsDelivered(PacketNotify* notify);
  void eventsDropped(PacketNotify* notify);
  void releaseEvents();
  void writeEventStartBlock(BitStream* stream);
  bool readEventStartBlock(BitStream* stream);

  // ---- ghosting (netConnectionGhosts.cpp) ----
  enum : U32
  {
    MaxGhostCount = 4096,
    GhostIdBitSize = 12,
    GhostLookupTableSize = 4096,
  };
  /// Connection messages (ConnectionMessageEvent kinds).
  enum ConnectionMessage : U32
  {
    SendGhostAlwaysDone = 0,
    ReadyForNormalGhosts = 1,
    EndGhosting = 2,
    GhostAlwaysStarting = 3,
    SendNextDownloadRequest = 4,
    FileDownloadSizeMessage = 5,
    NumConnectionMessages = 6,
  };
  /// Client side: the array of received ghosts (once).
  void enableGhostReceiving();
  /// Server side: the ghost records, their array and lookup table (once).
  void enableGhostSending();
  bool isGhostSending() const { return mGhostArray != nullptr; }
  bool isGhostReceiving() const { return mLocalGhosts != nullptr; }
  bool isGhosting() const { return mGhosting; }
  bool isScoping() const { return mScoping; }
  U32 getGhostingSequence() const { return mGhostingSequence; }
  void addToScope(NetObject* object);
  /// Puts a record with bits to send among those a packet visits.
  void moveToUpdateRange(GhostInfo* info);
  /// Starts the kill of a record's ghost and forgets its object.
  void detachObject(GhostInfo* info);
  void setScopeLocalAlways(NetObject* object);
  void clearScopeLocalAlways(NetObject* object);
  /// The object's ghost index here, -1 when it has no usable ghost.
  S32 getGhostIndex(NetObject* object);
  /// Client side: the received ghost at an index (null when none or out of range).
  NetObject* resolveGhost(S32 index) const;
  /// Server side: the object of the record at an index (null when none or out of range).
  NetObject* resolveObjectFromGhostIndex(S32 index) const;
  /// Received ghosts alive (client side).
  U32 getGhostsActive() const;
  /// Server side: records in use (tests).
  U32 getGhostRecordsInUse() const { return mGhostFreeIndex; }
  void setScopeObject(NetObject* object) { mScopeObject = object; }
  void activateGhosting();
  void resetGhosting();
  void postConnectionMessage(U32 message, U32 sequence, U32 count);
  void handleConnectionMessage(U32 message, U32 sequence, U32 count);
  void queueGhostAlwaysObject(NetObject* object, S32 index);
  void loadQueuedGhostAlwaysObjects(bool filesDownloaded);
  void onDownloadFinished();
  void writeGhostStream(BitStream* stream, PacketNotify* notify);
  void readGhostStream(BitStream* stream);
  void ghostsDelivered(PacketNotify* notify);
  void ghostsDropped(PacketNotify* notify);
  /// The id width of a ghost section whose largest index is largestIndex: its bit length, at least 3.
  static U32 ghostIdWidth(U32 largestIndex);
  /// Items read from ghost sections ("Stats::netGhostUpdates").
  static S32 sGhostUpdates;

  // ---- file download (netConnectionDownloads.cpp) ----
  enum : U32
  {
    FileChunkSize = 63,
    ChunksInFlight = 32,
    MaxRequestedFiles = 31,
    /// Largest file a client accepts, and what one connection may move in all.
    MaxDownloadFileSize = 16u << 20,
    MaxTransferBytesPerConnection = 64u << 20,
    MaxTransferFilesPerConnection = 512,
  };
  /// Whether a file may travel over a connection: a relative name of an asset file (pictures, sounds, shapes,
  /// fonts) whose real path lies in the game folder, never a script, compiled script or anything in the
  /// preferences folder.
  static bool isDownloadableFileName(const char* name);
  void addMissingFile(const char* name);
  U32 getMissingFileCount() const { return mMissingFileList.size(); }
  const char* getMissingFile(U32 index) const { return mMissingFileList[index]; }
  void requestNextMissingFile();
  /// Server side: a client asked for these files.
  void onFileRequest(U32 count, char names[][256]);
  bool beginUpload(const char* name);
  void sendNextChunk();
  void receiveFileChunk(const U8* data, U32 length);
  void beginFileDownload(U32 size);
  U32 getDownloadedFileCount() const { return mNumDownloadedFiles; }
  bool isUploading() const { return mCurrentUpload != nullptr; }

  // ---- tagged strings and script arguments ----
  enum ArgumentKind : U32
  {
    ArgEmpty = 0,
    ArgText = 1,
    ArgTag = 2,
    ArgNumber = 3,
    ArgumentBufferSize = 1024,
  };
  /// Switches the per-connection string table on (created empty) or off (dropped).
  void setTranslatesStrings(bool translate);
  bool translatesStrings() const { return mStringTable != nullptr; }
  ConnectionStringTable* getStringTable() const { return mStringTable; }
  /// For a tag (byte 1 and an id) on a translating connection: makes sure the peer learns its slot before the tag
  /// is used.
  void prepareTagForSend(const char* text);
  /// A script argument in 2 bits of kind and its data: empty, text, a tag's slot, or a number.
  static void writeArgument(BitStream* stream, const char* text);
  /// Reads one argument into buffer (ArgumentBufferSize bytes) and returns its kind; a tag reads as byte 1 and the
  /// slot number.
  static U32 readArgument(BitStream* stream, char* buffer);
  /// The peer's string slots in a recording's start block (32 texts, empty for none); reading switches string
  /// translation on.
  void writeStringStartBlock(Stream* stream);
  void readStringStartBlock(Stream* stream);

  // ---- errors ----
  /// Formats into the shared last-error text (256 bytes); readers call it on a malformed packet.
  static void setLastError(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static const char* getLastError() { return sLastError; }
  static void clearLastError() { sLastError[0] = 0; }

  // ---- handshake state (NetInterface) ----
  void connect(const NetAddress* address);
  void sendDisconnect(const char* reason);
  U32 getHandshakeSequence() const { return mHandshakeSequence; }
  void setHandshakeSequence(U32 sequence) { mHandshakeSequence = sequence; }
  U32 mHandshakeSendCount = 0;
  U32 mLastHandshakeSendTime = 0;
  U32 mHandshakeState = NotConnecting;
  U32 mConnectDigest[4] = {};

  // ---- identity ----
  void setNetAddress(const NetAddress* address) { mNetAddress = *address; }
  const NetAddress* getNetAddress() const { return &mNetAddress; }
  void setTypeFlag(U32 flag) { mTypeFlags |= flag; }
  bool isConnectionToServer() const { return (mTypeFlags & ConnectionToServer) != 0; }
  bool isLocalConnection() const { return !mRemoteConnection.isNull(); }
  bool isNetworkConnection() const { return (mTypeFlags & NetworkConnection) != 0; }
  bool isLinked() const { return mLinked; }
  /// Whether onConnectionEstablished ran (or is running): from then on the scripts know of the connection, and its
  /// end goes to them and to the peer, also when that very callback deletes it before the handshake links it.
  bool isEstablished() const { return mEstablished; }
  void setEstablished() { mEstablished = true; }
  U32 getNetClassGroup() const { return mNetClassGroup; }
  NetConnection* getRemoteConnection() const { return mRemoteConnection; }
  void setRemoteConnection(NetConnection* remote) { mRemoteConnection = remote; }
  F32 getRoundTripTime() const { return mRoundTripTime; }
  F32 getPacketLoss() const { return mPacketLoss; }
  const NetRate& getCurrentRate() const { return mCurRate; }
  const NetRate& getMaxRate() const { return mMaxRate; }
  U32 getSendDelayCredit() const { return mSendDelayCredit; }
  U32 getNotifyQueueLength() const;
  U32 getPingCount() const { return mPingSendCount; }

  /// In-process connection from this (client) object: "" on success, else the reason.
  const char* connectLocal();

  // ---- process-wide ----
  static NetConnection* getConnectionList() { return sConnectionList; }
  NetConnection* getNext() const { return mNextConnection; }
  static NetConnection* findConnection(const NetAddress* address);
  static NetConnection* getLocalClientConnection() { return sLocalClientConnection; }
  static U32 getServerPacketUpdateDelay() { return sServerPacketUpdateDelay; }
  /// The class checksum of a net class group (a constant of the build: both ends must agree).
  static U32 getClassChecksum(U32 group);

protected:
  void unlinkConnection();
  void removeFromAddressTable();

  NetConnection* mNextConnection = nullptr;
  NetConnection* mPrevConnection = nullptr;
  NetConnection* mNextTableHash = nullptr;
  bool mLinked = false;
  bool mInAddressTable = false;
  U32 mFarewell = 0; ///< its goodbye kept for a forced end while it is in the address table (Net::addFarewell)
  bool mEstablished = false;

  U32 mTypeFlags = 0;
  U32 mNetClassGroup = 0;
  U32 mLastUpdateTime = 0;
  F32 mRoundTripTime = 0;
  F32 mPacketLoss = 0;
  S32 mSimulatedLatency = 0;
  F32 mSimulatedPacketLoss = 0;
  U32 mSendDelayCredit = 0;
  U32 mHandshakeSequence = 0;
  NetRate mCurRate;
  NetRate mMaxRate;
  SimObjectPtr<NetConnection> mRemoteConnection;
  NetAddress mNetAddress = {};

  U32 mPingSendCount = 0;
  U32 mPingRetryCount = DefaultPingRetryCount;
  U32 mLastPingSendTime = 0;
  bool mHeardFromPeer = false;
  bool mAwaitingFirstPacket = false;
  U32 mAcceptSendTime = 0;
  U32 mAcceptRepeats = 0; ///< accepts sent again for repeated requests, while awaiting the first packet
  U32 mLastReceiveTime = 0;  ///< when the peer's last packet was accepted
  U32 mTalkStartTime = 0;    ///< when the peer began sending again after a silence of PeerSilenceTime or more
  U32 mAckProgressTime = 0;  ///< when an acknowledgement last moved, or a packet went out with none in flight
  U32 mQueuedEventBytes = 0; ///< packed bytes of the events in the send queues and packets in flight
  bool mSendQueueFull = false; ///< a post was refused for passing MaxQueuedEventBytes

  PacketNotify* mNotifyQueueHead = nullptr;
  PacketNotify* mNotifyQueueTail = nullptr;

  // Recording hooks: nothing in the engine attaches a stream, so both stay null.
  Stream* mRecordingStream = nullptr;
  Stream* mPlaybackStream = nullptr;

  // Events.
  NetEventNote* mSendEventQueueHead = nullptr;
  NetEventNote* mSendEventQueueTail = nullptr;
  NetEventNote* mUnorderedSendEventQueueHead = nullptr;
  NetEventNote* mUnorderedSendEventQueueTail = nullptr;
  NetEventNote* mWaitSeqEvents = nullptr;
  NetEventNote* mNotifyEventList = nullptr;
  bool mSendingEvents = false;
  S32 mNextSendEventSeq = 0;
  S32 mNextRecvEventSeq = 0;
  S32 mLastAckedEventSeq = -1;

  ConnectionStringTable* mStringTable = nullptr;

  // Ghosting.
  void clearGhostInfo();
  void freeGhostInfo(GhostInfo* info);
  void moveToZeroUpdateRange(GhostInfo* info);
  void swapGhosts(U32 a, U32 b);
  void deleteLocalGhosts();
  void emptyGhostAlwaysQueue();
  GhostInfo** mGhostArray = nullptr;
  U32 mGhostZeroUpdateIndex = 0;
  U32 mGhostFreeIndex = 0;
  GhostInfo* mGhostRefs = nullptr;
  GhostInfo** mGhostLookupTable = nullptr;
  SimObjectPtr<NetObject>* mLocalGhosts = nullptr;
  bool mGhosting = false;
  bool mScoping = false;
  U32 mGhostingSequence = 0;
  SimObjectPtr<NetObject> mScopeObject;
  struct GhostSave
  {
    NetObject* ghost; ///< null for the end entry
    S32 index;
  };
  Vector<GhostSave> mGhostAlwaysSaveList;

  // File download.
  void clearMissingFiles();
  void freeDownloadBuffer();
  void endUpload();
  Vector<char*> mMissingFileList;
  Stream* mCurrentUpload = nullptr;
  U8* mCurrentFileBuffer = nullptr;
  bool mHasFileBuffer = false;
  U32 mCurrentFileBufferSize = 0;
  U32 mCurrentFileBufferOffset = 0;
  U32 mNumDownloadedFiles = 0;
  U32 mTransferredFiles = 0;
  U64 mTransferredBytes = 0;
  char mLastFileErrorBuffer[LastErrorSize] = {};

  static NetConnection* sConnectionList;
  static NetConnection* sHashTable[AddressTableSize];
  static NetConnection* sLocalClientConnection;
  static U32 sServerPacketUpdateDelay;
  static char sLastError[LastErrorSize];
};
