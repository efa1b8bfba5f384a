// The process-wide datagram dispatcher and owner of the connection handshake.
//
// Every received datagram goes through processPacket: connection packets (lowest bit of the first byte set) to
// their established connection, handshake datagrams (types 26 to 38) to the handshake, and the other types up to
// 22 to handleInfoPacket, which a game's subclass implements (server queries). The handshake is a challenge
// exchange: the server answers a challenge request with a digest of the client's address and sequence under a
// secret of its own, and creates nothing until a connect request echoes that digest.
//
// One interface exists per process. A subclass constructed at static initialisation becomes it by its
// constructor; without one, NetInterface::get() makes a plain NetInterface on first use.
#pragma once

#include "core/tVector.h"
#include "platform/platformNet.h"
#include "platform/types.h"

class BitStream;
class NetConnection;
struct PacketReceiveEvent;

class NetInterface
{
public:
  enum PacketTypes : U8
  {
    MasterServerGameTypesRequest = 2,
    FirstInfoPacketType = 0,
    LastInfoPacketType = 22,
    ConnectChallengeRequest = 26,
    ConnectChallengeResponse = 30,
    ConnectRequest = 32,
    ConnectReject = 34,
    ConnectAccept = 36,
    Disconnect = 38,
  };
  enum : U32
  {
    ChallengeRetryTime = 2500,   ///< ms between handshake re-sends
    ChallengeRetryCount = 4,     ///< re-sends after the first before a time-out
    TimeoutCheckInterval = 1500, ///< ms between time-out passes
    SecretWords = 12,
    /// Handshake answers a source may get per second, and connection objects the handshake may hold per
    /// address and in all (refusals beyond these are silent).
    ChallengeAnswersPerSecond = 16,
    MaxConnectionsPerAddress = 16,
    MaxRemoteConnections = 256,
  };

  NetInterface();
  virtual ~NetInterface();
  NetInterface(const NetInterface&) = delete;
  NetInterface& operator=(const NetInterface&) = delete;

  /// The process's interface.
  static NetInterface* get();

  /// One received datagram (the record of the platform layer).
  virtual void processPacket(const PacketReceiveEvent* event);
  /// Query datagrams (types 0 to 22); nothing here.
  virtual void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream);

  /// Hands a packet of an in-process connection to its other end (through the fault injector when it is on).
  void deliverLocalPacket(NetConnection* remote, const U8* data, U32 size);
  /// The same dispatch over raw bytes (processPacket's work; tests and the fault injector use it).
  void processDatagram(const NetAddress* address, const U8* data, U32 size);

  // ---- client side ----
  void beginHandshake(NetConnection* connection);
  /// The goodbye of a connection that ends: a disconnect, or a reject for a server end whose accept has not gone
  /// out yet.
  void sendDisconnect(NetConnection* connection, const char* reason);
  /// The disconnect datagram of an established connection, written into the stream.
  static void writeDisconnect(BitStream* stream, NetConnection* connection, const char* reason);
  /// Drops a connection from the pending list (its deletion calls this).
  void removePendingConnection(NetConnection* connection);
  U32 getPendingConnectionCount() const { return mPendingConnections.size(); }

  // ---- the time step ----
  void processClient();
  void processServer();
  void checkTimeouts();

  bool doesAllowConnections() const { return mAllowConnections; }
  void setAllowsConnections(bool allow) { mAllowConnections = allow; }

  /// The challenge digest: the MD5 compression of one block holding the address, the sequence and the secret.
  void computeChallengeDigest(const NetAddress* address, U32 sequence, U32 digest[4]);
  /// The MD5 compression function applied once to sixteen words from the standard initial state (no padding,
  /// no length), as the four state words after the final addition.
  static void md5Block(const U32 block[16], U32 digest[4]);

  /// Forgets the secret, the pending list, the rate limits and the clock of the time-out pass (tests).
  void resetForTests();

protected:
  void handleConnectChallengeRequest(const NetAddress* address, BitStream* stream);
  void handleConnectChallengeResponse(const NetAddress* address, BitStream* stream);
  void handleConnectRequest(const NetAddress* address, BitStream* stream);
  void handleConnectAccept(const NetAddress* address, BitStream* stream);
  void handleConnectReject(const NetAddress* address, BitStream* stream);
  void handleDisconnect(const NetAddress* address, BitStream* stream);

  void sendConnectChallengeRequest(NetConnection* connection);
  void sendConnectRequest(NetConnection* connection);
  void sendConnectAccept(NetConnection* connection);
  void sendConnectReject(const NetAddress* address, U32 sequence, const char* reason);

  NetConnection* findPendingConnection(const NetAddress* address, U32 sequence);
  void initRandomData();
  /// Counts one handshake answer to the address; false when it had its share this second.
  bool allowAnswerTo(const NetAddress* address);
  /// Whether the handshake may create one more connection for the address.
  bool hasRoomForConnectionFrom(const NetAddress* address) const;

  Vector<NetConnection*> mPendingConnections;
  U32 mLastTimeoutCheckTime = 0;
  U32 mRandomHashData[SecretWords] = {};
  bool mRandomDataInitialized = false;
  bool mAllowConnections = true;

  struct AnswerCount
  {
    NetAddress address;
    U32 second;
    U32 count;
  };
  Vector<AnswerCount> mAnswerCounts;
};
