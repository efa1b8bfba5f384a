/*
 * Pins down the byte layout and failure behaviour of streams. Most tests put a MemStream over a
 * local buffer, write or preset bytes, rewind with setPosition(0) and read back, checking the
 * return value, the status and the position, which successive calls on a stream share.
 * ResizeFilterStream is tested as a read-only window over another MemStream: it has to be attached
 * first and given an offset and size next, before it yields any bytes.
 */
#include "core/memStream.h"
#include "core/resizeStream.h"
#include "core/stringTable.h"
#include "math/mColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes the bytes up to the terminator and leaves the terminator out, so an empty text gives an
// empty vector.
std::vector<U8> bytesOf(const char* text)
{
  return std::vector<U8>(text, text + std::strlen(text));
}

} // namespace

TEST(Stream, TypedValuesAreLittleEndian)
{
  U8 buf[32] = {};
  MemStream s(sizeof(buf), buf);
  EXPECT_TRUE(s.write(U16(0x1234)));
  EXPECT_TRUE(s.write(S32(-2)));
  EXPECT_TRUE(s.write(F32(1.0f)));
  EXPECT_TRUE(s.write(true));
  EXPECT_TRUE(s.write(F64(-2.0)));
  // The values are packed without padding: 2 + 4 + 4 + 1 + 8 = 19 bytes. 1.0f is 0x3F800000 and
  // -2.0 is 0xC000000000000000, lowest byte first.
  const U8 expected[] = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0x01,
                         0, 0, 0, 0, 0, 0, 0x00, 0xC0};
  ASSERT_EQ(s.getPosition(), sizeof(expected));
  EXPECT_EQ(0, std::memcmp(buf, expected, sizeof(expected)));

  s.setPosition(0);
  U16 a = 0;
  S32 b = 0;
  F32 c = 0;
  bool d = false;
  F64 e = 0;
  // The reads must follow the order of the writes, as nothing in the bytes tells one type from
  // another.
  EXPECT_TRUE(s.read(a) && s.read(b) && s.read(c) && s.read(d) && s.read(e));
  EXPECT_EQ(a, 0x1234);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(c, 1.0f);
  EXPECT_TRUE(d);
  EXPECT_EQ(e, -2.0);

  // Any non-zero byte reads as true.
  U8 seven[1] = {7};
  MemStream t(1, seven);
  bool flag = false;
  EXPECT_TRUE(t.read(flag));
  EXPECT_TRUE(flag);
}

TEST(Stream, TypedReadAcrossTheEndFails)
{
  U8 buf[3] = {1, 2, 3};
  MemStream s(sizeof(buf), buf);
  U32 v = 0;
  // Needs 4 bytes where only 3 exist.
  EXPECT_FALSE(s.read(v));
  EXPECT_EQ(s.getStatus(), Stream::EOS);
}

TEST(Stream, ShortStrings)
{
  U8 buf[600] = {};
  MemStream s(sizeof(buf), buf);

  const std::string longText(300, 'x');
  s.writeString(longText.c_str());
  // The length is stored in one byte, so 300 characters are cut to 255; with the length byte that
  // makes 256 bytes.
  EXPECT_EQ(buf[0], 255);
  EXPECT_EQ(s.getPosition(), 256u);

  // A null pointer is written like an empty string: a single zero length byte.
  s.writeString(nullptr);
  EXPECT_EQ(s.getPosition(), 257u);
  EXPECT_EQ(buf[256], 0);

  // The second argument caps the length, so only "hel" is stored.
  s.writeString("hello", 3);
  s.setPosition(0);
  // Room for the longest short string, 255 characters, and its terminator.
  char out[256];
  s.readString(out);
  EXPECT_EQ(std::string(out), std::string(255, 'x'));
  s.readString(out);
  EXPECT_STREQ(out, "");
  s.readString(out);
  EXPECT_STREQ(out, "hel");
}

TEST(Stream, ReadSTStringInterns)
{
  U8 buf[32] = {};
  MemStream s(sizeof(buf), buf);
  s.writeString("Alpha");
  s.writeString("ALPHA");
  s.setPosition(0);
  const char* first = s.readSTString();
  const char* second = s.readSTString();
  // Pointers are compared, not texts: the table ignores case here, so whichever spelling came
  // first serves all three.
  EXPECT_EQ(first, StringTable::insert("alpha"));
  EXPECT_EQ(first, second);
}

TEST(Stream, LongStrings)
{
  U8 buf[64] = {};
  MemStream s(sizeof(buf), buf);
  // Stores a 4-byte length and then only the first 4 characters.
  s.writeLongString(4, "abcdefgh");
  s.setPosition(0);
  U32 len = 0;
  s.read(len);
  EXPECT_EQ(len, 4u);
  s.setPosition(0);
  char out[5];
  s.readLongString(4, out);
  EXPECT_STREQ(out, "abcd");
  EXPECT_EQ(s.getStatus(), Stream::Ok);

  // A stored length above the reader's maximum is refused and nothing more is read.
  std::memset(buf, 0, sizeof(buf));
  s.setPosition(0);
  s.write(U32(1000));
  s.write(4, "wxyz");
  s.setPosition(0);
  // One byte more than the maximum of 8, for the terminator. The fill with 'q' makes the later
  // check for an empty string show that the terminator was really written.
  char small[9];
  std::memset(small, 'q', sizeof(small));
  s.readLongString(8, small);
  EXPECT_EQ(s.getStatus(), Stream::IOError);
  // Only the length was consumed; "wxyz" is still unread.
  EXPECT_EQ(s.getPosition(), 4u);
  EXPECT_STREQ(small, "");
}

TEST(Stream, ReadLine)
{
  struct Case
  {
    const char* bytes;
    // Counts the terminator, so a size of 3 holds two characters.
    U32 bufferSize;
    std::vector<std::string> lines;
  };
  // With "abcd\n" and size 3, the first call stores "ab" and loses 'c', and the next call starts
  // at 'd'. With "ab\nxy" the line feed is consumed along with the full line, so no empty line
  // appears between the two.
  const Case cases[] = {
    {"ab\r\ncd", 64, {"ab", "cd"}},
    {"ab\ncd\n", 64, {"ab", "cd", ""}},
    {"a\rb\r\n", 64, {"ab"}},      // carriage returns vanish wherever they are
    {"abcd\n", 3, {"ab", "d"}},    // the byte that does not fit is dropped
    {"ab\nxy", 3, {"ab", "xy"}},   // a line that exactly fits keeps its end
    {"", 64, {""}},
  };
  for (const Case& c : cases) {
    std::vector<U8> data = bytesOf(c.bytes);
    MemStream s(U32(data.size()), data.data(), true, false);
    for (const std::string& expected : c.lines) {
      U8 line[64];
      // Filled with a visible letter so that a missing terminator would show in the comparison.
      std::memset(line, 'z', sizeof(line));
      s.readLine(line, c.bufferSize);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(line)), expected) << "input: " << c.bytes;
    }
  }
}

TEST(Stream, WriteLineEndsWithCrLf)
{
  U8 buf[16] = {};
  MemStream s(sizeof(buf), buf);
  s.writeLine(reinterpret_cast<const U8*>("hi"));
  // Two characters plus CR and LF; no terminator is written.
  EXPECT_EQ(s.getPosition(), 4u);
  EXPECT_EQ(0, std::memcmp(buf, "hi\r\n", 4));
}

TEST(Stream, CopyFrom)
{
  std::vector<U8> source(3000);
  for (size_t i = 0; i < source.size(); ++i)
    source[i] = U8(i * 7);
  std::vector<U8> dest(3000, 0);
  MemStream from(U32(source.size()), source.data());
  MemStream to(U32(dest.size()), dest.data());
  // The copy starts at the source's current position, so 3000 - 100 = 2900 bytes are expected.
  from.setPosition(100);
  EXPECT_TRUE(to.copyFrom(&from));
  EXPECT_EQ(to.getPosition(), 2900u);
  EXPECT_EQ(0, std::memcmp(dest.data(), source.data() + 100, 2900));

  // A stream already at its end copies nothing.
  MemStream again(U32(dest.size()), dest.data());
  // The first copy left the source at its end. Having nothing to copy counts as success.
  EXPECT_TRUE(again.copyFrom(&from));
  EXPECT_EQ(again.getPosition(), 0u);

  // The target running out of room fails the copy.
  U8 tiny[10];
  MemStream small(sizeof(tiny), tiny);
  from.setPosition(0);
  EXPECT_FALSE(small.copyFrom(&from));
}

TEST(MemStream, Bounds)
{
  U8 buf[4] = {};
  MemStream s(sizeof(buf), buf);
  EXPECT_TRUE(s.hasCapability(Stream::StreamRead | Stream::StreamWrite));

  // Writing 6 bytes into 4 stores 4 and fails with EOS.
  EXPECT_FALSE(s.write(6, "abcdef"));
  EXPECT_EQ(s.getStatus(), Stream::EOS);
  EXPECT_EQ(0, std::memcmp(buf, "abcd", 4));

  // A read ending exactly at the end is Ok; a read past it is short and EOS.
  s.setPosition(0);
  char out[6] = {};
  EXPECT_TRUE(s.read(4, out));
  EXPECT_EQ(s.getStatus(), Stream::Ok);
  s.setPosition(2);
  EXPECT_FALSE(s.read(4, out));
  EXPECT_EQ(s.getStatus(), Stream::EOS);
  // Two of the four bytes asked for were there; the failed read still consumed them.
  EXPECT_EQ(s.getPosition(), 4u);

  // Positions past the end are refused; the end itself is EOS.
  EXPECT_FALSE(s.setPosition(5));
  EXPECT_EQ(s.getStatus(), Stream::UnknownError);
  // A refused position leaves the old one in place.
  EXPECT_EQ(s.getPosition(), 4u);
  EXPECT_TRUE(s.setPosition(4));
  EXPECT_EQ(s.getStatus(), Stream::EOS);
}

TEST(MemStream, CapabilitiesAreEnforced)
{
  U8 buf[4] = {1, 2, 3, 4};
  // The two flags allow reading and writing, in that order.
  MemStream readOnly(sizeof(buf), buf, true, false);
  EXPECT_FALSE(readOnly.hasCapability(Stream::StreamWrite));
  EXPECT_TRUE(readOnly.hasCapability(Stream::StreamPosition));
  EXPECT_FALSE(readOnly.write(U8(9)));
  EXPECT_EQ(readOnly.getStatus(), Stream::IllegalCall);
  // The refused write must not have touched the buffer.
  EXPECT_EQ(buf[0], 1);

  MemStream writeOnly(sizeof(buf), buf, false, true);
  U8 v = 0;
  EXPECT_FALSE(writeOnly.read(v));
  EXPECT_EQ(writeOnly.getStatus(), Stream::IllegalCall);
}

class ResizeFilterStreamTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (U32 i = 0; i < sizeof(data); ++i)
      data[i] = U8(i);
  }
  // Each byte equals its own offset, so a value read tells where it came from; 200 entries still
  // fit a U8 without wrapping.
  U8 data[200];
  // Declared after the array it is built over and before the window, so the window is destroyed
  // first. It is built before SetUp fills the array, and refers to that array rather than to a
  // copy.
  MemStream inner{sizeof(data), data, true, false};
  ResizeFilterStream window;
};

TEST_F(ResizeFilterStreamTest, ReadsOnlyInsideTheWindow)
{
  ASSERT_TRUE(window.attachStream(&inner));
  // A freshly attached window is empty until it is given a range.
  EXPECT_EQ(window.getStatus(), Stream::EOS);
  ASSERT_TRUE(window.setStreamOffset(100, 10));
  EXPECT_EQ(window.getStatus(), Stream::Ok);
  EXPECT_EQ(window.getStreamSize(), 10u);

  // An arbitrary position, unrelated to the window, to show below that a read puts it back.
  inner.setPosition(37);
  U8 out[16] = {};
  // Unlike MemStream, which fails a short read, the window reports success for 10 bytes out of 16;
  // only the next read, starting at its end, fails.
  EXPECT_TRUE(window.read(16, out)); // the part inside the window
  for (U32 i = 0; i < 10; ++i)
    EXPECT_EQ(out[i], 100 + i);
  EXPECT_EQ(out[10], 0);
  EXPECT_EQ(inner.getPosition(), 37u); // the inner stream is left where it was
  EXPECT_EQ(window.getPosition(), 10u);

  EXPECT_FALSE(window.read(1, out));
  EXPECT_EQ(window.getStatus(), Stream::EOS);
}

TEST_F(ResizeFilterStreamTest, PositionsAndWindows)
{
  EXPECT_FALSE(window.setStreamOffset(0, 1)); // nothing attached
  EXPECT_FALSE(window.setPosition(0));
  ASSERT_TRUE(window.attachStream(&inner));

  EXPECT_FALSE(window.setStreamOffset(200, 0)); // starts at the end
  EXPECT_FALSE(window.setStreamOffset(150, 51)); // reaches past the end
  EXPECT_TRUE(window.setStreamOffset(150, 50));

  EXPECT_TRUE(window.setPosition(49));
  U8 b = 0;
  EXPECT_TRUE(window.read(b));
  // Window position 49 is offset 150 + 49 = 199 of the inner stream, its last byte.
  EXPECT_EQ(b, 199);
  EXPECT_FALSE(window.setPosition(50)); // the window's end is refused
  // Reading the last byte moved the position to 50, and the refused call left it there: the end
  // can be reached by reading but not by seeking.
  EXPECT_EQ(window.getPosition(), 50u);

  // An empty window is accepted as long as it starts before the inner stream's end, unlike the one
  // at 200 above.
  EXPECT_TRUE(window.setStreamOffset(10, 0));
  EXPECT_EQ(window.getStatus(), Stream::EOS);

  EXPECT_FALSE(window.write(1, "x")); // filters are read-only

  window.detachStream();
  EXPECT_EQ(window.getStatus(), Stream::Closed);
  EXPECT_EQ(window.getStream(), nullptr);
  EXPECT_FALSE(window.read(1, &b));
}

TEST(Stream, Colors)
{
  U8 buf[12] = {};
  MemStream s(sizeof(buf), buf);
  EXPECT_TRUE(s.writeColorI(ColorI(1, 2, 3, 4)));
  // Components outside [0, 1] take the nearest end instead of wrapping around.
  EXPECT_TRUE(s.writeColorF(ColorF(0.5f, 1.5f, -0.25f, NAN)));
  EXPECT_TRUE(s.writeColorF(ColorF(0.0f, 1.0f, 0.2f, 0.999f)));
  // Components are scaled by 255 and rounded to nearest: 0.5 gives 127.5 and so 128, 0.2 gives 51,
  // and 0.999 gives 254.7 and so 255. NAN is stored as 0.
  const U8 expected[] = {1, 2, 3, 4, 128, 255, 0, 0, 0, 255, 51, 255};
  EXPECT_EQ(0, std::memcmp(buf, expected, sizeof(expected)));

  s.setPosition(0);
  ColorI ci;
  EXPECT_TRUE(s.readColorI(ci));
  EXPECT_TRUE(ci == ColorI(1, 2, 3, 4));
  ColorF cf;
  EXPECT_TRUE(s.readColorF(cf));
  // One byte per component loses precision: 0.5 comes back as about 0.502.
  EXPECT_FLOAT_EQ(cf.red, 128 / 255.0f);
  EXPECT_FLOAT_EQ(cf.green, 1.0f);
  EXPECT_FLOAT_EQ(cf.blue, 0.0f);
  // Two of the three 4-byte colours are already read, so the first call takes the last one.
  EXPECT_FALSE(s.readColorI(ci) && s.readColorI(ci)); // the second runs past the end
}
