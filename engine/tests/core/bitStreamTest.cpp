#include "console/consoleObject.h"
#include "core/bitStream.h"
#include "math/mPoint.h"
#include "core/memStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

TEST(BitStream, GoldenBits)
{
  U8 buf[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  BitStream s(buf, sizeof(buf));
  s.writeFlag(true);
  s.writeInt(5, 3);
  EXPECT_EQ(buf[0] & 0x0F, 0x0B); // bit 0 = 1, bits 1-3 = 101 from the least significant end
  EXPECT_EQ(buf[0] & 0xF0, 0xF0); // bits not written are left alone

  // A value spanning bytes, least significant bit first.
  s.writeInt(0x1A5, 12);
  EXPECT_EQ(s.getCurPos(), 16u);
  EXPECT_EQ(buf[0], U8(0x0B | (0x5 << 4)));
  EXPECT_EQ(buf[1], 0x1A);

  s.setCurPos(0);
  EXPECT_TRUE(s.readFlag());
  EXPECT_EQ(s.readInt(3), 5);
  EXPECT_EQ(s.readInt(12), 0x1A5);
  EXPECT_TRUE(s.isValid());
}

TEST(BitStream, FlagLimit)
{
  U8 buf[4] = {};
  BitStream s(buf, sizeof(buf));
  for (int i = 0; i < 32; ++i)
    EXPECT_EQ(s.writeFlag(i % 3 == 0), i % 3 == 0);
  EXPECT_TRUE(s.isValid());
  EXPECT_FALSE(s.writeFlag(true));
  EXPECT_FALSE(s.isValid());

  BitStream r(buf, sizeof(buf));
  for (int i = 0; i < 32; ++i)
    EXPECT_EQ(r.readFlag(), i % 3 == 0);
  EXPECT_TRUE(r.isValid());
  EXPECT_FALSE(r.readFlag());
  EXPECT_FALSE(r.isValid());

  r.setBuffer(buf, sizeof(buf)); // only a new buffer clears the error
  EXPECT_TRUE(r.isValid());
}

TEST(BitStream, ReadsAndWritesPastTheLimitTransferNothing)
{
  U8 buf[2] = {0xAB, 0xCD};
  BitStream s(buf, sizeof(buf));
  s.setCurPos(4);
  EXPECT_EQ(s.readInt(13), 0); // one bit short
  EXPECT_FALSE(s.isValid());
  EXPECT_EQ(s.getCurPos(), 4u);

  BitStream w(buf, sizeof(buf));
  w.setCurPos(9);
  w.writeInt(0x7F, 8);
  EXPECT_FALSE(w.isValid());
  EXPECT_EQ(buf[1], 0xCD);

  // Byte-level transfers report the failure in their result as well as in the error flag.
  BitStream b(buf, sizeof(buf));
  U8 out[3] = {};
  EXPECT_FALSE(b.read(3, out));
  EXPECT_FALSE(b.isValid());
  BitStream c(buf, sizeof(buf));
  EXPECT_TRUE(c.write(2, "xy"));
  EXPECT_FALSE(c.write(1, "z"));
  EXPECT_FALSE(c.isValid());
  EXPECT_FALSE(c.write(U32(0x40000000), out)); // a byte count whose bit count does not fit 32 bits

  // Typed values go through the byte level.
  U8 one[1] = {};
  BitStream d(one, sizeof(one));
  U32 v = 0;
  EXPECT_FALSE(d.read(v));
}

TEST(BitStream, UnalignedBytesAndTheWriteLimit)
{
  U8 buf[8] = {};
  BitStream s(buf, sizeof(buf), 3);
  s.writeFlag(true);
  EXPECT_TRUE(s.write(U16(0xBEEF)));
  EXPECT_EQ(s.getPosition(), 3u); // bit 17 rounds up to byte 3
  EXPECT_FALSE(s.write(U8(1)));   // writing stops at 3 bytes, reading does not
  s.setCurPos(1);
  U16 v = 0;
  EXPECT_TRUE(s.read(v));
  EXPECT_EQ(v, 0xBEEF);
  EXPECT_EQ(s.getRemainingByteCount(), 8 - 3);

  U8 dump[8] = {};
  MemStream out(sizeof(dump), dump);
  EXPECT_TRUE(s.writeToStream(out));
  EXPECT_EQ(out.getPosition(), 3u);
  EXPECT_EQ(0, std::memcmp(dump, buf, 3));
}

TEST(BitStream, RangedIntegers)
{
  struct Case
  {
    U32 value, min, max;
    U32 bits;
  };
  const Case cases[] = {
    {7, 0, 7, 3},
    {8, 0, 8, 4},
    {5, 5, 5, 0},
    {15, 0, 15, 4},
    {255, 0, 255, 8},
    {65535, 0, 65535, 16},
    {16777215, 0, 16777215, 24},
    {0x7FFFFFFF, 0, 0xFFFFFFFF, 31}, // the full range wraps to 0 values and takes 31 bits
    {0x90000000, 0, 0x90000000, 32},
  };
  for (const Case& c : cases) {
    U8 buf[8] = {};
    BitStream s(buf, sizeof(buf));
    s.writeRangedU32(c.value, c.min, c.max);
    EXPECT_EQ(s.getCurPos(), c.bits) << c.value << " in " << c.min << ".." << c.max;
    s.setCurPos(0);
    EXPECT_EQ(s.readRangedU32(c.min, c.max), c.value);
    EXPECT_TRUE(s.isValid());
  }

  U8 buf[8] = {};
  BitStream s(buf, sizeof(buf));
  s.writeRangedS32(-3, -10, 10);
  EXPECT_EQ(s.getCurPos(), 5u);
  s.setCurPos(0);
  EXPECT_EQ(s.readRangedS32(-10, 10), -3);
}

TEST(BitStream, RangedReadsStayInTheirRange)
{
  // A peer sends 15 in the 4 bits of the range 0..8: the reader must not see more than 8.
  U8 buf[4] = {};
  BitStream w(buf, sizeof(buf));
  w.writeInt(15, 4);
  w.writeInt(31, 5);
  BitStream r(buf, sizeof(buf));
  EXPECT_EQ(r.readRangedU32(0, 8), 8u);
  EXPECT_EQ(r.readRangedS32(-10, 10), 10);
}

TEST(BitStream, QuantisedFloats)
{
  U8 buf[16] = {};
  BitStream s(buf, sizeof(buf));
  s.writeFloat(1.0f, 8);
  s.writeSignedFloat(-1.0f, 8);
  s.writeSignedFloat(1.0f, 8);
  s.writeRangedF32(50.0f, -2.0f, 2.0f, 8); // clamped to the maximum
  s.writeFloat(0.5f, 8);
  s.setCurPos(0);
  EXPECT_EQ(s.readInt(8), 255);
  EXPECT_EQ(s.readInt(8), 0);
  EXPECT_EQ(s.readInt(8), 255);
  EXPECT_EQ(s.readInt(8), 255);
  EXPECT_EQ(s.readInt(8), 127); // truncated

  // Out-of-range and undefined inputs quantise to the nearest end, never to garbage.
  std::memset(buf, 0, sizeof(buf));
  s.setBuffer(buf, sizeof(buf));
  s.writeFloat(7.0f, 4);
  s.writeFloat(-3.0f, 4);
  s.writeFloat(NAN, 4);
  s.writeRangedF32(NAN, 0.0f, 1.0f, 4);
  s.writeRangedF32(1.0f, 1.0f, 1.0f, 4);
  s.setCurPos(0);
  EXPECT_EQ(s.readInt(4), 15);
  EXPECT_EQ(s.readInt(4), 0);
  EXPECT_EQ(s.readInt(4), 0);
  EXPECT_EQ(s.readInt(4), 0);
  EXPECT_EQ(s.readInt(4), 0);

  s.setCurPos(0);
  EXPECT_FLOAT_EQ(s.readFloat(4), 1.0f);
  EXPECT_FLOAT_EQ(s.readSignedFloat(4), -1.0f);
  s.setCurPos(0);
  EXPECT_FLOAT_EQ(s.readRangedF32(-2.0f, 2.0f, 4), 2.0f);
}

TEST(BitStream, ThirtyTwoBitValues)
{
  U8 buf[8] = {};
  BitStream s(buf, sizeof(buf));
  s.writeInt(S32(0x80000001u), 32);
  s.writeFloat(1.0f, 32);
  s.setCurPos(0);
  EXPECT_EQ(U32(s.readInt(32)), 0x80000001u);
  EXPECT_FLOAT_EQ(s.readFloat(32), 1.0f);
}

TEST(BitStream, GrowingStreams)
{
  InfiniteBitStream s;
  std::vector<U8> block(10000);
  for (size_t i = 0; i < block.size(); ++i)
    block[i] = U8(i * 13);
  EXPECT_TRUE(s.write(U32(block.size()), block.data()));
  for (int i = 0; i < 5000; ++i)
    s.writeFlag(i & 1);
  EXPECT_TRUE(s.isValid());
  const U32 end = s.getCurPos();
  s.compact();
  EXPECT_EQ(s.getStreamSize(), s.getPosition() + 3000);

  s.setCurPos(0);
  std::vector<U8> back(block.size());
  EXPECT_TRUE(s.read(U32(back.size()), back.data()));
  EXPECT_EQ(back, block);
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(s.readFlag(), bool(i & 1));
  EXPECT_EQ(s.getCurPos(), end);

  ResizeBitStream r(16);
  EXPECT_EQ(r.getStreamSize(), 32u);
  for (int i = 0; i < 100; ++i) {
    r.validate();
    r.writeInt(i, 8);
  }
  EXPECT_TRUE(r.isValid());
  r.setCurPos(0);
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(r.readInt(8), i);
}

TEST(BitStream, PacketStream)
{
  BitStream* p = BitStream::getPacketStream();
  EXPECT_EQ(p->getStreamSize(), 1500u);
  p->writeInt(0x55, 8);
  EXPECT_EQ(p->getPosition(), 1u);

  // Reads are limited to the given size, writes to the whole packet.
  p = BitStream::getPacketStream(2);
  EXPECT_EQ(p->getCurPos(), 0u);
  EXPECT_EQ(p->readInt(8), 0x55);
  p->readInt(16);
  EXPECT_FALSE(p->isValid());
  p = BitStream::getPacketStream(2);
  for (int i = 0; i < 1500; ++i)
    p->writeInt(i, 8);
  EXPECT_TRUE(p->isValid());
  p->writeFlag(true);
  EXPECT_FALSE(p->isValid());
}

TEST(BitStream, NormalVectors)
{
  const Point3F normals[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0.6f, -0.8f, 0}, {0.48f, 0.6f, 0.64f}};
  for (const Point3F& n : normals) {
    U8 buf[8] = {};
    BitStream s(buf, sizeof(buf));
    s.writeNormalVector(n, 12);
    EXPECT_EQ(s.getCurPos(), 25u);
    s.setCurPos(0);
    Point3F back;
    s.readNormalVector(&back, 12);
    EXPECT_NEAR(back.x, n.x, 2e-3f);
    EXPECT_NEAR(back.y, n.y, 2e-3f);
    EXPECT_NEAR(back.z, n.z, 2e-3f);
  }
}

namespace {

// Sets the class registry's id tables directly, as its start-up would for a set of registered classes.
struct ClassIdTables : AbstractClassRep
{
  static void set(U32 group, U32 type, U32 count, U32 bits)
  {
    NetClassCount[group][type] = count;
    NetClassBitSize[group][type] = bits;
  }
};

} // namespace

TEST(BitStream, ClassIds)
{
  const U32 savedCount = AbstractClassRep::getNetClassCount(NetClassGroupGame, NetClassTypeDataBlock);
  const U32 savedBits = AbstractClassRep::getNetClassBitSize(NetClassGroupGame, NetClassTypeDataBlock);
  ClassIdTables::set(NetClassGroupGame, NetClassTypeDataBlock, 15, 4);

  U8 buf[1] = {};
  BitStream s(buf, sizeof(buf));
  s.writeClassId(14, NetClassTypeDataBlock, NetClassGroupGame);
  s.writeClassId(15, NetClassTypeDataBlock, NetClassGroupGame); // one past the registered classes
  EXPECT_EQ(s.getCurPos(), 8u);
  s.setCurPos(0);
  EXPECT_EQ(s.readClassId(NetClassTypeDataBlock, NetClassGroupGame), 14);
  EXPECT_EQ(s.readClassId(NetClassTypeDataBlock, NetClassGroupGame), -1);
  EXPECT_EQ(s.readClassId(NetClassTypeDataBlock, 7), -1); // no such group
  EXPECT_EQ(s.readClassId(NetClassTypeDataBlock, NetClassGroupGame), -1); // past the end of the data
  EXPECT_FALSE(s.isValid());

  ClassIdTables::set(NetClassGroupGame, NetClassTypeDataBlock, savedCount, savedBits);
}
