/*
 * Checks the CRC, the lookup2 hash, the bin-size table and the stream CRC against known values and
 * against each other. Fixed vectors pin the exact results, while the other checks compare two
 * routes to one answer, such as split against whole input or stream against memory. The tests
 * share no state, so they can run in any order.
 */
#include "core/crc.h"
#include "core/hashFunction.h"
#include "core/memStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(Checksums, CRC32KnownVectors)
{
  // Without the final inversion the result is the complement of the usual CRC-32.
  struct Case
  {
    const char* text;
    U32 usualCRC;
  };
  const Case cases[] = {{"123456789", 0xCBF43926u},
                        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
                        {"a", 0xE8B7BE43u}};
  // For "123456789" the usual 0xCBF43926 is complemented, so 0x340BC6D9 is expected.
  for (const Case& c : cases)
    EXPECT_EQ(calculateCRC(c.text, U32(std::strlen(c.text))), ~c.usualCRC) << c.text;

  EXPECT_EQ(calculateCRC("", 0, 0x12345678u), 0x12345678u);
  // Continuing over two pieces equals one pass over the whole.
  const char* whole = "123456789";
  // Chaining works because the uninverted result is the running CRC state, which can be passed
  // straight back in as the initial value.
  EXPECT_EQ(calculateCRC(whole + 4, 5, calculateCRC(whole, 4)), calculateCRC(whole, 9));
  const U8 high[] = {0xFF, 0x80, 0x00};
  EXPECT_EQ(calculateCRC(high, 3, 0), calculateCRC(high + 1, 2, calculateCRC(high, 1, 0)));
}

TEST(Checksums, Lookup2KnownVectors)
{
  struct Case
  {
    const char* text;
    U32 initial;
    U32 expected;
  };
  // Values from an independent implementation of the published hash.
  const Case cases[] = {{"a", 0, 0x29eec818u},
                        {"abc", 0, 0x251e4793u},
                        {"hello world!", 0, 0x1eccb293u},
                        {"exactly12byt", 7, 0x9cefc404u},
                        {"Four score and seven years ago", 0, 0x50f2424bu},
                        {"Four score and seven years ago", 1, 0x89deae7eu},
                        {"0123456789abcdefghijklmnopqrstuvwxyz", 0x12345678u, 0x8f06d095u}};
  for (const Case& c : cases)
    EXPECT_EQ(hashLookup2(c.text, U32(std::strlen(c.text)), c.initial), c.expected) << c.text;
  // Every tail length reads only its own bytes.
  std::string text = "abcdefghijklmnopqrstuvw";
  // Lengths 0 to 23 cover each remainder of lookup2's 12-byte blocks twice. The copy differs from
  // the text right after len bytes, so reading further would change the hash.
  for (U32 len = 0; len < 24; len++) {
    std::string copy = text.substr(0, len) + "XYZ";
    EXPECT_EQ(hashLookup2(copy.data(), len, 5), hashLookup2(text.data(), len, 5)) << len;
  }
}

TEST(Checksums, BinSizes)
{
  struct Case
  {
    U32 n, expected;
  };
  // The result is strictly greater than n, so 52 gives 53 but 53 gives 97. From 4294967291 upwards
  // there is no larger bin and that last one is returned.
  const Case cases[] = {{0, 53},           {52, 53},          {53, 97},         {96, 97},
                        {1000, 1543},      {3221225472u, 3221225473u},    {3221225473u, 4294967291u},
                        {4294967291u, 4294967291u}, {0xFFFFFFFFu, 4294967291u}};
  for (const Case& c : cases)
    EXPECT_EQ(getNextBinSize(c.n), c.expected) << c.n;
}

TEST(Checksums, CRCOfAWholeStream)
{
  // Larger than one 4096-byte block, with a short last block; the position is 0 before and after.
  std::vector<U8> data(4096 * 2 + 100);
  for (std::size_t i = 0; i < data.size(); i++)
    data[i] = U8(i * 7 + 3);
  MemStream stream(U32(data.size()), data.data(), true, false);
  // Starting mid-stream shows that the function rewinds by itself; otherwise the first 1234 bytes
  // would be left out of the CRC.
  stream.setPosition(1234);
  EXPECT_EQ(calculateCRCStream(&stream), calculateCRC(data.data(), U32(data.size())));
  EXPECT_EQ(stream.getPosition(), 0u);
  EXPECT_EQ(calculateCRCStream(&stream, 0), calculateCRC(data.data(), U32(data.size()), 0));

  MemStream empty(0, data.data(), true, false);
  EXPECT_EQ(calculateCRCStream(&empty, 0x1234u), 0x1234u);
}
