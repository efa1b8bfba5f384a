// The connection protocol over a scripted pipe: two endpoints whose packets are queued, so each test decides what
// arrives, twice, late or never.
#include "core/bitStream.h"
#include "core/connectionProtocol.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

struct Packet
{
  std::vector<U8> bytes;
  U32 type;
};

class PipeEnd : public ConnectionProtocol
{
public:
  std::deque<Packet> outbox;
  std::vector<bool> notifies;
  std::vector<U32> bodies; ///< the body word of every packet handed up
  U32 keepAlives = 0;
  U32 establishedCalls = 0;

  Net::Error sendPacket(BitStream* stream) override
  {
    Packet packet;
    packet.bytes.assign(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
    // The type sits at bits 20-21 of the header.
    BitStream reader(packet.bytes.data(), S32(packet.bytes.size()));
    reader.setCurPos(20);
    packet.type = U32(reader.readInt(2));
    outbox.push_back(packet);
    return Net::NoError;
  }
  void keepAlive() override { keepAlives++; }
  void handleConnectionEstablished() override { establishedCalls++; }
  void handleNotify(bool delivered) override { notifies.push_back(delivered); }
  void handlePacket(BitStream* stream) override { bodies.push_back(U32(stream->readInt(16))); }

  /// A data packet with a 16-bit body.
  void sendData(U32 body)
  {
    U8 buffer[64];
    BitStream stream(buffer, sizeof(buffer));
    buildPacketHeader(&stream, DataPacket);
    stream.writeInt(S32(body), 16);
    sendPacket(&stream);
  }

  void receive(const Packet& packet)
  {
    std::vector<U8> copy = packet.bytes;
    BitStream stream(copy.data(), S32(copy.size()));
    processRawPacket(&stream);
  }

  /// The state a dropped packet must leave alone.
  std::vector<U32> snapshot() const
  {
    std::vector<U32> s(mLastSeqRecvdAtSend, mLastSeqRecvdAtSend + PacketRingSize);
    s.insert(s.end(), {mLastSeqRecvd, mHighestAckedSeq, mLastSendSeq, mAckMask, mConnectSequence,
                       mLastRecvAckAck, U32(mConnectionEstablished), U32(notifies.size()), U32(bodies.size())});
    return s;
  }
};

/// Moves every queued packet of from to to, in order.
void deliverAll(PipeEnd& from, PipeEnd& to)
{
  while (!from.outbox.empty()) {
    Packet packet = from.outbox.front();
    from.outbox.pop_front();
    to.receive(packet);
  }
}

/// A raw header with the given fields.
Packet rawHeader(U32 parity, U32 seq, U32 highestAck, U32 type, U32 ackBytes, U32 mask)
{
  Packet packet;
  packet.bytes.resize(16);
  BitStream stream(packet.bytes.data(), 16);
  stream.writeFlag(true);
  stream.writeInt(S32(parity), 1);
  stream.writeInt(S32(seq), 9);
  stream.writeInt(S32(highestAck), 9);
  stream.writeInt(S32(type), 2);
  stream.writeInt(S32(ackBytes), 3);
  if (ackBytes)
    stream.writeInt(S32(mask), S32(ackBytes * 8));
  packet.bytes.resize(stream.getPosition());
  packet.type = type;
  return packet;
}

} // namespace

TEST(ConnectionProtocol, HeaderLayoutMatchesTheWireTable)
{
  PipeEnd a;
  a.setConnectSequence(1);
  a.sendData(0xBEEF);
  ASSERT_EQ(a.outbox.size(), 1u);
  const std::vector<U8>& bytes = a.outbox[0].bytes;
  BitStream reader(const_cast<U8*>(bytes.data()), S32(bytes.size()));
  EXPECT_TRUE(reader.readFlag());      // connection packet
  EXPECT_EQ(reader.readInt(1), 1);     // parity of the connect sequence
  EXPECT_EQ(reader.readInt(9), 1);     // first data packet
  EXPECT_EQ(reader.readInt(9), 0);     // nothing received
  EXPECT_EQ(reader.readInt(2), 0);     // data
  EXPECT_EQ(reader.readInt(3), 0);     // no mask bytes needed
  EXPECT_EQ(reader.readInt(16), 0xBEEF);
  EXPECT_EQ(bytes[0] & 1, 1);
}

// Each case drives a fresh pair through a short script and checks what the receiver handed up.
TEST(ConnectionProtocol, ReceiverHandsUpEachDataPacketOnce)
{
  struct Case
  {
    const char* name;
    std::vector<int> order; ///< indices of a's packets as b receives them (repeats allowed)
    std::vector<U32> wantBodies;
  };
  const Case cases[] = {
      {"in order", {0, 1, 2}, {100, 101, 102}},
      {"duplicate", {0, 0, 1}, {100, 101}},
      {"late packet after a newer one is not handed up", {1, 0, 2}, {101, 102}},
      {"gap", {0, 2}, {100, 102}},
  };
  for (const Case& c : cases) {
    PipeEnd a, b;
    std::vector<Packet> sent;
    for (U32 i = 0; i < 3; i++) {
      a.sendData(100 + i);
      sent.push_back(a.outbox.back());
    }
    for (int index : c.order)
      b.receive(sent[size_t(index)]);
    EXPECT_EQ(b.bodies, c.wantBodies) << c.name;
  }
}

// Pings and acks carry their sender's last data sequence, so one can overtake that data packet. The late data
// packet is then not handed up, and its sender must hear it was lost: a packet reported delivered but never
// handed up loses its events for good, and one handed up but reported lost has them run twice. The answer to an
// overtaking ping must report the same.
TEST(ConnectionProtocol, APacketReportedDeliveredWasAlwaysHandedUp)
{
  struct Case
  {
    const char* name;
    U32 control;            ///< PingPacket or AckPacket sent by a after its data packets
    std::vector<int> order; ///< indices into a's packets (data 0..2, then the control packet) as b receives them
    std::vector<U32> wantBodies;
  };
  const Case cases[] = {
      {"ping after its data packet", ConnectionProtocol::PingPacket, {0, 1, 2, 3}, {100, 101, 102}},
      {"ping overtakes the last data packet", ConnectionProtocol::PingPacket, {0, 1, 3, 2}, {100, 101}},
      {"ack overtakes the last data packet", ConnectionProtocol::AckPacket, {0, 1, 3, 2}, {100, 101}},
      {"ping overtakes two data packets", ConnectionProtocol::PingPacket, {0, 3, 1, 2}, {100}},
      {"overtaken data packet arrives twice", ConnectionProtocol::AckPacket, {0, 1, 3, 2, 2}, {100, 101}},
  };
  for (const Case& c : cases) {
    PipeEnd a, b;
    std::vector<Packet> sent;
    for (U32 i = 0; i < 3; i++) {
      a.sendData(100 + i);
      sent.push_back(a.outbox.back());
    }
    if (c.control == ConnectionProtocol::PingPacket)
      a.sendPing();
    else
      a.sendAck();
    sent.push_back(a.outbox.back());
    a.outbox.clear();
    for (int index : c.order)
      b.receive(sent[size_t(index)]);
    EXPECT_EQ(b.bodies, c.wantBodies) << c.name;
    // b reports what it received in the answer to the ping (if any) and in its next packet; a learns the fate of
    // each of its data packets.
    b.sendData(0);
    deliverAll(b, a);
    ASSERT_EQ(a.notifies.size(), 3u) << c.name;
    std::vector<U32> delivered;
    for (U32 i = 0; i < 3; i++)
      if (a.notifies[i])
        delivered.push_back(100 + i);
    EXPECT_EQ(delivered, c.wantBodies) << c.name;
  }
}

TEST(ConnectionProtocol, MalformedOrStaleHeadersLeaveTheStateUnchanged)
{
  PipeEnd a, b;
  for (U32 i = 0; i < 3; i++)
    a.sendData(i);
  deliverAll(a, b);
  b.sendData(7); // b has sent 1 packet
  const std::vector<U32> before = b.snapshot();

  struct Case
  {
    const char* name;
    Packet packet;
  };
  const Case cases[] = {
      {"32 ahead of the highest received", rawHeader(0, 3 + 32, 0, 0, 0, 0)},
      {"acknowledges above the last send", rawHeader(0, 4, 2, 0, 0, 0)},
      {"wrong parity", rawHeader(1, 4, 0, 0, 0, 0)},
      {"packet type 3", rawHeader(0, 4, 0, 3, 0, 0)},
      {"ack byte count 5", rawHeader(0, 4, 0, 0, 5, 0)},
  };
  for (const Case& c : cases) {
    b.receive(c.packet);
    EXPECT_EQ(b.snapshot(), before) << c.name;
  }
  // A truncated header (mask bytes missing) is dropped as well.
  Packet truncated = rawHeader(0, 4, 1, 0, 4, 0xFFFFFFFF);
  truncated.bytes.resize(3);
  b.receive(truncated);
  EXPECT_EQ(b.snapshot(), before);
  // 31 ahead is still inside the window.
  b.receive(rawHeader(0, 3 + 31, 0, 0, 0, 0));
  EXPECT_EQ(b.getLastSeqRecvd(), 34u);
}

TEST(ConnectionProtocol, SequencesWrapAfter511AndEveryPacketIsReportedOnceInOrder)
{
  PipeEnd a, b;
  // a sends 1200 packets; b answers each; every 7th of a's packets is lost.
  U32 lost = 0;
  for (U32 i = 0; i < 1200; i++) {
    a.sendData(i & 0xFFFF);
    Packet packet = a.outbox.back();
    a.outbox.clear();
    if (i % 7 == 3)
      lost++;
    else
      b.receive(packet);
    b.sendData(0);
    deliverAll(b, a);
    ASSERT_FALSE(a.isWindowFull());
  }
  ASSERT_EQ(a.notifies.size(), 1200u);
  for (U32 i = 0; i < 1200; i++)
    EXPECT_EQ(a.notifies[i], i % 7 != 3) << "packet " << i;
  EXPECT_EQ(b.bodies.size(), 1200u - lost);
  EXPECT_EQ(b.bodies.back(), 1199u);
  EXPECT_EQ(a.establishedCalls, 1u);
  EXPECT_EQ(b.getLastSeqRecvd(), 1200u);
}

TEST(ConnectionProtocol, AFullWindowIsFreedByOneAcknowledgement)
{
  PipeEnd a, b;
  for (U32 i = 0; i < ConnectionProtocol::MaxPacketWindowSize; i++) {
    EXPECT_FALSE(a.isWindowFull());
    a.sendData(i);
  }
  EXPECT_TRUE(a.isWindowFull());
  deliverAll(a, b);
  EXPECT_EQ(b.bodies.size(), 30u);
  b.sendAck();
  deliverAll(b, a);
  EXPECT_FALSE(a.isWindowFull());
  EXPECT_EQ(a.notifies, std::vector<bool>(30, true));
  EXPECT_EQ(a.establishedCalls, 1u);
}

TEST(ConnectionProtocol, APingGetsExactlyOneAckAndTheAckNone)
{
  PipeEnd a, b;
  a.sendPing();
  ASSERT_EQ(a.outbox.size(), 1u);
  EXPECT_EQ(a.outbox[0].type, U32(ConnectionProtocol::PingPacket));
  EXPECT_LE(a.outbox[0].bytes.size(), size_t(ConnectionProtocol::SmallPacketSize));
  deliverAll(a, b);
  ASSERT_EQ(b.outbox.size(), 1u);
  EXPECT_EQ(b.outbox[0].type, U32(ConnectionProtocol::AckPacket));
  deliverAll(b, a);
  EXPECT_TRUE(a.outbox.empty());
  EXPECT_TRUE(b.bodies.empty());
  EXPECT_TRUE(a.bodies.empty());
  // Both saw a live peer.
  EXPECT_EQ(a.keepAlives, 1u);
  EXPECT_EQ(b.keepAlives, 1u);
  // Pings and acks take no sequence number of their own.
  EXPECT_EQ(a.getLastSendSequence(), 0u);
  EXPECT_TRUE(a.notifies.empty());
}

TEST(ConnectionProtocol, TheMaskNeverExceedsFourBytesAndOldReceiptsFallOff)
{
  PipeEnd a, b;
  // b receives 40 packets from a but a never hears from b in between.
  for (U32 i = 0; i < 40; i++) {
    a.sendData(i);
    deliverAll(a, b);
    // a keeps its window open by acknowledging nothing; drop what a learns.
    if (a.isWindowFull()) {
      b.sendAck();
      deliverAll(b, a);
    }
  }
  b.outbox.clear();
  b.sendAck();
  const Packet& ack = b.outbox.back();
  BitStream reader(const_cast<U8*>(ack.bytes.data()), S32(ack.bytes.size()));
  reader.setCurPos(22);
  EXPECT_LE(reader.readInt(3), 4);
}

TEST(ConnectionProtocol, DemoStartBlockRoundTrips)
{
  PipeEnd a, b;
  for (U32 i = 0; i < 5; i++)
    a.sendData(i);
  deliverAll(a, b);
  b.sendData(1);
  deliverAll(b, a);
  U8 buffer[256];
  BitStream out(buffer, sizeof(buffer));
  a.writeDemoStartBlock(&out);
  EXPECT_EQ(out.getPosition(), 32u * 4 + 6 * 4 + 1);
  PipeEnd copy;
  BitStream in(buffer, sizeof(buffer));
  EXPECT_TRUE(copy.readDemoStartBlock(&in));
  std::vector<U32> want = a.snapshot();
  std::vector<U32> got = copy.snapshot();
  want.resize(want.size() - 2); // the test's own counters are not part of the block
  got.resize(got.size() - 2);
  EXPECT_EQ(got, want);
}
