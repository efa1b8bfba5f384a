#include "core/connectionProtocol.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "core/stream.h"

bool ConnectionProtocol::sLogging = false;

namespace {

const char* packetTypeName(U32 type)
{
  switch (type) {
  case ConnectionProtocol::DataPacket: return "DataPacket";
  case ConnectionProtocol::PingPacket: return "PingPacket";
  case ConnectionProtocol::AckPacket: return "AckPacket";
  default: return "Unknown";
  }
}

/// A 9-bit sequence from the wire as the full counter nearest at or above the reference.
U32 rebuildSequence(U32 lowBits, U32 reference)
{
  U32 full = lowBits | (reference & ~U32((1u << ConnectionProtocol::SequenceBits) - 1));
  if (full < reference)
    full += 1u << ConnectionProtocol::SequenceBits;
  return full;
}

} // namespace

void ConnectionProtocol::buildPacketHeader(BitStream* stream, U32 packetType)
{
  if (packetType == DataPacket)
    mLastSendSeq++;

  stream->writeFlag(true);
  stream->writeInt(S32(mConnectSequence & 1), 1);
  stream->writeInt(S32(mLastSendSeq), SequenceBits);
  stream->writeInt(S32(mLastSeqRecvd), SequenceBits);
  stream->writeInt(S32(packetType), 2);

  // The receiver only needs the part of the mask it has not yet seen acknowledged; step 10 of processRawPacket
  // keeps that part within 32 bits.
  U32 ackByteCount = (mLastSeqRecvd - mLastRecvAckAck + 7) >> 3;
  if (ackByteCount > MaxAckByteCount)
    ackByteCount = MaxAckByteCount;
  stream->writeInt(S32(ackByteCount), 3);
  if (ackByteCount)
    stream->writeInt(S32(mAckMask), S32(ackByteCount * 8));

  if (packetType == DataPacket)
    mLastSeqRecvdAtSend[mLastSendSeq % PacketRingSize] = mLastSeqRecvd;

  if (sLogging)
    Con::printf("build hdr %d %d", S32(mLastSendSeq), S32(packetType));
}

void ConnectionProtocol::sendPing()
{
  U8 buffer[SmallPacketSize];
  BitStream stream(buffer, sizeof(buffer));
  buildPacketHeader(&stream, PingPacket);
  if (sLogging)
    Con::printf("send ping %d", S32(mLastSendSeq));
  sendPacket(&stream);
}

void ConnectionProtocol::sendAck()
{
  U8 buffer[SmallPacketSize];
  BitStream stream(buffer, sizeof(buffer));
  buildPacketHeader(&stream, AckPacket);
  if (sLogging)
    Con::printf("send ack %d", S32(mLastSendSeq));
  sendPacket(&stream);
}

void ConnectionProtocol::processRawPacket(BitStream* stream)
{
  Con::setIntVariable("Stats::netBitsReceived", S32(stream->getStreamSize()));

  stream->readFlag(); // the connection-packet bit
  const U32 parity = U32(stream->readInt(1));
  const U32 sequenceLow = U32(stream->readInt(SequenceBits));
  const U32 highestAckLow = U32(stream->readInt(SequenceBits));
  const U32 packetType = U32(stream->readInt(2));
  const U32 ackByteCount = U32(stream->readInt(3));

  if (parity != (mConnectSequence & 1) || ackByteCount > MaxAckByteCount || packetType == InvalidPacketType)
    return;

  const U32 ackMask = ackByteCount ? U32(stream->readInt(S32(ackByteCount * 8))) : 0;
  // A truncated header is dropped like any other malformed one, before any state changes.
  if (!stream->isValid())
    return;

  const U32 sequence = rebuildSequence(sequenceLow, mLastSeqRecvd);
  if (sequence > mLastSeqRecvd + 31)
    return;
  const U32 highestAck = rebuildSequence(highestAckLow, mHighestAckedSeq);
  if (highestAck > mLastSendSeq)
    return;

  if (sLogging) {
    for (U32 missed = mLastSeqRecvd + 1; missed < sequence; missed++)
      Con::printf("Not recv %d", S32(missed));
    Con::printf("Recv %d %s", S32(sequence), packetTypeName(packetType));
  }

  // The window test above keeps the shift below 32.
  const U32 shift = sequence - mLastSeqRecvd;
  mAckMask = shift < 32 ? mAckMask << shift : 0;
  // Only a data packet that is handed up below may be acknowledged. Pings and acks carry the sequence of their
  // sender's last data packet, so one can arrive before that data packet: the sequence is then already the highest
  // received, the late data packet is not handed up, and it must stay reported lost so that its sender sends its
  // contents again. A repeat of a data packet that was handed up keeps the bit it already has.
  if (packetType == DataPacket && shift != 0)
    mAckMask |= 1;

  for (U32 own = mHighestAckedSeq + 1; own <= highestAck; own++) {
    const U32 bit = highestAck - own;
    const bool delivered = bit < 32 && (ackMask & (1u << bit)) != 0;
    handleNotify(delivered);
    if (sLogging)
      Con::printf("Ack %d %d", S32(own), delivered ? 1 : 0);
    if (delivered) {
      mLastRecvAckAck = mLastSeqRecvdAtSend[own % PacketRingSize];
      if (!mConnectionEstablished) {
        mConnectionEstablished = true;
        handleConnectionEstablished();
      }
    }
  }

  if (sequence - mLastRecvAckAck > 32)
    mLastRecvAckAck = sequence - 32;

  mHighestAckedSeq = highestAck;

  // The highest received sequence moves on before the answer to a ping is built: the mask has already been
  // shifted to the new sequence, and an answer naming the old one would report every packet it covers one place
  // off (received ones as lost, and lost ones as received).
  const bool newSequence = mLastSeqRecvd != sequence;
  mLastSeqRecvd = sequence;

  if (packetType == PingPacket)
    sendAck();

  keepAlive();

  if (newSequence && packetType == DataPacket)
    handlePacket(stream);
}

void ConnectionProtocol::writeDemoStartBlock(Stream* stream)
{
  for (U32 i = 0; i < PacketRingSize; i++)
    stream->write(mLastSeqRecvdAtSend[i]);
  stream->write(mLastSeqRecvd);
  stream->write(mHighestAckedSeq);
  stream->write(mLastSendSeq);
  stream->write(mAckMask);
  stream->write(mConnectSequence);
  stream->write(mLastRecvAckAck);
  stream->write(U8(mConnectionEstablished ? 1 : 0));
}

bool ConnectionProtocol::readDemoStartBlock(Stream* stream)
{
  for (U32 i = 0; i < PacketRingSize; i++)
    stream->read(mLastSeqRecvdAtSend[i]);
  stream->read(mLastSeqRecvd);
  stream->read(mHighestAckedSeq);
  stream->read(mLastSendSeq);
  stream->read(mAckMask);
  stream->read(mConnectSequence);
  stream->read(mLastRecvAckAck);
  U8 established = 0;
  stream->read(established);
  mConnectionEstablished = established != 0;
  return true;
}

ConsoleFunction(DNetSetLogging, void, 2, 2, "(bool enabled)")
{
  ConnectionProtocol::setLogging(Con::parseBool(argv[1]));
}
