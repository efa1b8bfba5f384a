// The lowest layer of a network connection: a small header in front of every connection datagram, 9-bit packet
// sequence numbers, acknowledgement masks, a window of at most 30 unacknowledged data packets and ping answers.
//
// It reports each of its own data packets exactly once, in order, as delivered or dropped (handleNotify); it
// never re-sends anything itself. A connection datagram has the lowest bit of its first byte set, which tells it
// apart from handshake and query datagrams. The deriving class transmits packets and builds their bodies.
#pragma once

#include "platform/platformNet.h"
#include "platform/types.h"

class BitStream;
class Stream;

class ConnectionProtocol
{
public:
  enum PacketType : U32
  {
    DataPacket = 0,
    PingPacket = 1,
    AckPacket = 2,
    InvalidPacketType = 3,
  };
  enum : U32
  {
    MaxPacketWindowSize = 30, ///< data packets in flight before the window is full
    PacketRingSize = 32,
    SequenceBits = 9,
    MaxAckByteCount = 4,
    /// A ping or ack needs no more than this (26 header bits and a 4-byte mask).
    SmallPacketSize = 16,
  };

  ConnectionProtocol() = default;
  virtual ~ConnectionProtocol() = default;
  ConnectionProtocol(const ConnectionProtocol&) = delete;
  ConnectionProtocol& operator=(const ConnectionProtocol&) = delete;

  /// The protocol state for a recording: 32 ring words, six counters as U32, the established flag as a byte.
  virtual void writeDemoStartBlock(Stream* stream);
  virtual bool readDemoStartBlock(Stream* stream);
  /// Handles one received connection datagram (see the .cpp for the steps). Stale, malformed or out-of-window
  /// headers are dropped silently and leave the state as it was.
  virtual void processRawPacket(BitStream* stream);

  virtual Net::Error sendPacket(BitStream* stream) = 0;
  virtual void keepAlive() = 0;
  virtual void handleConnectionEstablished() = 0;
  virtual void handleNotify(bool delivered) = 0;
  virtual void handlePacket(BitStream* stream) = 0;

  /// Writes the header. A data packet takes the next send sequence and remembers, in the ring, how far the
  /// peer's packets were received when it left.
  void buildPacketHeader(BitStream* stream, U32 packetType = DataPacket);
  void sendPing();
  void sendAck();
  bool isWindowFull() const { return mLastSendSeq - mHighestAckedSeq >= MaxPacketWindowSize; }

  bool isEstablished() const { return mConnectionEstablished; }
  void setConnectSequence(U32 sequence) { mConnectSequence = sequence; }
  U32 getConnectSequence() const { return mConnectSequence; }
  U32 getLastSendSequence() const { return mLastSendSeq; }
  U32 getHighestAckedSequence() const { return mHighestAckedSeq; }
  U32 getLastSeqRecvd() const { return mLastSeqRecvd; }
  U32 getAckMask() const { return mAckMask; }

  /// The process-wide protocol log switch (script function DNetSetLogging).
  static void setLogging(bool enabled) { sLogging = enabled; }
  static bool isLogging() { return sLogging; }

protected:
  U32 mLastSeqRecvdAtSend[PacketRingSize] = {};
  U32 mLastSeqRecvd = 0;
  U32 mHighestAckedSeq = 0;
  U32 mLastSendSeq = 0;
  U32 mAckMask = 0;
  U32 mConnectSequence = 0;
  U32 mLastRecvAckAck = 0;
  bool mConnectionEstablished = false;

  static bool sLogging;
};
