#include "core/bitStream.h"
#include "core/huffman.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string codeString(const HuffmanStringCoder::Leaf& leaf)
{
  std::string bits;
  for (U32 i = 0; i < leaf.numBits; ++i)
    bits += ((leaf.code >> i) & 1) ? '1' : '0';
  return bits;
}

// Bits that writeString spends on text in a stream without a string buffer.
U32 costOf(const char* text, S32 maxLen = 255)
{
  U8 buf[512] = {};
  BitStream s(buf, sizeof(buf));
  s.writeString(text, maxLen);
  return s.getCurPos();
}

} // namespace

TEST(Huffman, TreeFromTheFrequencyTable)
{
  HuffmanStringCoder& coder = HuffmanStringCoder::get();
  EXPECT_EQ(coder.getNodeCount(), 256u);

  struct Code
  {
    char c;
    const char* bits;
  };
  const Code fourBitCodes[] = {{' ', "1110"}, {'a', "1001"}, {'e', "1111"}, {'i', "0011"},
                               {'n', "0010"}, {'o', "0101"}, {'r', "0110"}, {'t', "0000"}};
  for (const Code& c : fourBitCodes)
    EXPECT_EQ(codeString(coder.getLeaf(U8(c.c))), c.bits) << "character '" << c.c << "'";

  U32 minBits = 99, maxBits = 0, fourBit = 0;
  for (U32 c = 0; c < 256; ++c) {
    const HuffmanStringCoder::Leaf& leaf = coder.getLeaf(U8(c));
    EXPECT_EQ(leaf.symbol, c);
    minBits = std::min<U32>(minBits, leaf.numBits);
    maxBits = std::max<U32>(maxBits, leaf.numBits);
    fourBit += leaf.numBits == 4;
  }
  EXPECT_EQ(minBits, 4u);
  EXPECT_EQ(maxBits, 15u);
  EXPECT_EQ(fourBit, 8u);
  for (U32 c : {0u, 1u, 128u, 200u, 255u, 'Z' + 0u, '[' + 0u})
    EXPECT_EQ(coder.getLeaf(U8(c)).numBits, 15u) << "byte " << c; // never seen in the table

  // The code is a prefix code: no code begins another.
  for (U32 a = 0; a < 256; ++a)
    for (U32 b = 0; b < 256; ++b) {
      if (a == b)
        continue;
      const auto& la = coder.getLeaf(U8(a));
      const auto& lb = coder.getLeaf(U8(b));
      if (la.numBits <= lb.numBits) {
        const U32 mask = (1u << la.numBits) - 1;
        ASSERT_NE(la.code & mask, lb.code & mask) << a << " prefixes " << b;
      }
    }
}

TEST(Huffman, StringCosts)
{
  EXPECT_EQ(costOf("eat"), 1u + 8u + 12u);
  EXPECT_EQ(costOf("\x01\x02\x03"), 1u + 8u + 24u); // unseen characters go raw
  EXPECT_EQ(costOf(""), 9u);
  EXPECT_EQ(costOf(nullptr), 9u);
  EXPECT_EQ(costOf("abcdef", 3), costOf("abc"));
}

TEST(Huffman, RoundTrips)
{
  const std::string longText(300, 'q');
  const char* texts[] = {"", "a", "hello world", "Mixed CASE 123 !?", "\x01\x7f\x80\xff", "caf\xc3\xa9",
                         longText.c_str()};
  for (bool withBuffers : {false, true}) {
    U8 buf[2048] = {};
    char writerBuffer[256] = {};
    char readerBuffer[256] = {};
    BitStream w(buf, sizeof(buf));
    BitStream r(buf, sizeof(buf));
    if (withBuffers) {
      w.setStringBuffer(writerBuffer);
      r.setStringBuffer(readerBuffer);
    }
    for (const char* t : texts)
      w.writeString(t);
    for (const char* t : texts) {
      char out[256];
      r.readString(out);
      EXPECT_EQ(std::string(out), std::string(t).substr(0, 255)) << "buffers " << withBuffers;
    }
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.getCurPos(), w.getCurPos());
  }
}

TEST(Huffman, PrefixCompression)
{
  U8 buf[512] = {};
  char writerBuffer[256] = {};
  char readerBuffer[256] = {};
  BitStream w(buf, sizeof(buf));
  w.setStringBuffer(writerBuffer);

  w.writeString("abcdefghij-one");
  U32 before = w.getCurPos();
  w.writeString("abcdefghij-two");
  EXPECT_EQ(w.getCurPos() - before, 1u + 8u + costOf("two")); // 11 characters shared

  // Two shared characters are not worth a prefix: the flag says so and the whole string follows.
  w.writeString("ab");
  before = w.getCurPos();
  w.writeString("abz");
  EXPECT_EQ(w.getCurPos() - before, 1u + costOf("abz"));

  BitStream r(buf, sizeof(buf));
  r.setStringBuffer(readerBuffer);
  const char* expected[] = {"abcdefghij-one", "abcdefghij-two", "ab", "abz"};
  for (const char* e : expected) {
    char out[256];
    r.readString(out);
    EXPECT_STREQ(out, e);
  }
}

TEST(Huffman, MaliciousHeadersAreRefused)
{
  // A prefix offset plus a length that would run past the 256-byte string buffer.
  {
    U8 buf[512] = {};
    BitStream w(buf, sizeof(buf));
    w.writeFlag(true);   // prefix follows
    w.writeInt(200, 8);  // offset
    w.writeFlag(false);  // raw bytes
    w.writeInt(100, 8);  // length
    for (int i = 0; i < 100; ++i)
      w.writeInt('x', 8);

    char readerBuffer[256];
    std::memset(readerBuffer, 'p', sizeof(readerBuffer));
    readerBuffer[255] = 0;
    BitStream r(buf, sizeof(buf));
    r.setStringBuffer(readerBuffer);
    char out[256];
    r.readString(out);
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(r.isValid());
  }
  // A length the stream does not hold: the reader stops at the end and keeps nothing.
  {
    U8 buf[4] = {};
    BitStream w(buf, sizeof(buf));
    w.writeFlag(false);
    w.writeInt(255, 8);
    w.writeInt('y', 8);
    BitStream r(buf, sizeof(buf));
    char out[256];
    std::memset(out, 'k', sizeof(out));
    r.readString(out);
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(r.isValid());
  }
  // Huffman-coded characters past the end of the stream end the same way.
  {
    U8 buf[3] = {};
    BitStream w(buf, sizeof(buf));
    w.writeFlag(true);
    w.writeInt(200, 8);
    BitStream r(buf, sizeof(buf));
    char out[256];
    r.readString(out);
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(r.isValid());
  }
}
