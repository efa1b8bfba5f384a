/*
 * Checks the byte layout of event records and the size rules that isEventWellFormed applies to
 * them. Fresh records are built over garbage, so a byte the constructor leaves alone shows up. One
 * record is compared with a literal list of bytes, the variable-length ones are filled through
 * their setters, and a table of type and size pairs goes through the check. The tests share no
 * state, so their order does not matter.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// Builds a record in memory that held garbage before, as a stack or heap slot would.
template <class Record>
Record* buildOverGarbage(void* storage)
{
  std::memset(storage, 0xAB, sizeof(Record));
  return new (storage) Record();
}

template <class Record>
void expectOnlyHeaderAndZeros(U16 type, U16 size)
{
  alignas(Record) unsigned char storage[sizeof(Record)];
  Record* r = buildOverGarbage<Record>(storage);
  EXPECT_EQ(r->type, type);
  EXPECT_EQ(r->size, size);
  // Everything after the header, padding included, starts as zero, so equal runs give equal journal bytes.
  for (size_t i = EventHeaderSize; i < sizeof(Record); ++i)
    ASSERT_EQ(storage[i], 0) << "byte " << i << " of a record of type " << type;
}

} // namespace

TEST(EventRecords, FreshRecordsHaveTheirTypeSizeAndZeroedBytes)
{
  expectOnlyHeaderAndZeros<InputEvent>(InputEventType, 24);
  expectOnlyHeaderAndZeros<MouseMoveEvent>(MouseMoveEventType, 16);
  expectOnlyHeaderAndZeros<PacketReceiveEvent>(PacketReceiveEventType, 20);
  expectOnlyHeaderAndZeros<TimeEvent>(TimeEventType, 8);
  expectOnlyHeaderAndZeros<QuitEvent>(QuitEventType, 4);
  expectOnlyHeaderAndZeros<ConsoleEvent>(ConsoleEventType, 5);
  expectOnlyHeaderAndZeros<SocketReceiveEvent>(SocketReceiveEventType, 8);
  expectOnlyHeaderAndZeros<SocketAcceptEvent>(SocketAcceptEventType, 28);
  expectOnlyHeaderAndZeros<SocketNotifyEvent>(SocketNotifyEventType, 12);
}

TEST(EventRecords, InputEventBytesAreLittleEndianAtTheirOffsets)
{
  InputEvent e;
  e.deviceInst = 0x04030201;
  e.fValue = 1.0f;
  e.deviceType = 0x0605;
  e.objType = 0x0807;
  e.ascii = 'a';
  e.objInst = 0x0A09;
  e.action = 1;
  e.modifier = 0x20;
  // Type 0 and size 24 come first, two bytes each. Then deviceInst 0x04030201 lies as 1, 2, 3, 4,
  // and 1.0f, which is 0x3F800000, as 0, 0, 0x80, 0x3F. The last two bytes are set by no line
  // above and must still be zero.
  const U8 expected[24] = {0, 0, 24, 0, 1, 2, 3, 4, 0, 0, 0x80, 0x3F, 5, 6, 7, 8, 'a', 0, 9, 10, 1, 0x20, 0, 0};
  EXPECT_EQ(std::memcmp(&e, expected, sizeof(expected)), 0);
}

TEST(EventRecords, VariableRecordsSizeFromTheirPayload)
{
  ConsoleEvent c;
  c.setText("echo(1);");
  // Five is the empty record, a 4-byte header plus the closing zero; the 8 characters come on top.
  EXPECT_EQ(c.size, 5u + 8u);
  EXPECT_STREQ(c.data, "echo(1);");

  // A line longer than the record holds is cut and still ends with its zero inside the record.
  std::string longLine(5000, 'x');
  c.setText(longLine.c_str());
  EXPECT_EQ(c.size, MaxEventSize);
  EXPECT_EQ(c.data[ConsoleEvent::MaxTextLength], 0);
  EXPECT_TRUE(isEventWellFormed(&asEvent(c)));

  PacketReceiveEvent p;
  U8 bytes[1501] = {};
  EXPECT_TRUE(p.setData(bytes, 1500));
  EXPECT_EQ(p.size, 1520u);
  // One byte too many is refused outright, not cut as console text is, and the size of 20 + 1500
  // from the good call stays.
  EXPECT_FALSE(p.setData(bytes, 1501));
  EXPECT_EQ(p.size, 1520u);

  SocketReceiveEvent s;
  EXPECT_TRUE(s.setData("abc", 3));
  EXPECT_EQ(s.size, 11u);
  EXPECT_EQ(s.dataSize(), 3u);
}

TEST(EventRecords, WellFormedCheckRejectsSizesThatDoNotFitTheType)
{
  // The sizes sit on the limits: a packet passes at 20 and 1520 but not at 19 or 1521, and the
  // plain type numbers 9 and 200 pass at 4 and 3080 while 9 fails at 3 and 3081.
  struct Case
  {
    U16 type;
    U16 size;
    bool ok;
  } cases[] = {
    {InputEventType, 24, true},        {InputEventType, 4, false},          {InputEventType, 23, false},
    {MouseMoveEventType, 16, true},    {MouseMoveEventType, 12, false},     {TimeEventType, 8, true},
    {TimeEventType, 4, false},         {QuitEventType, 4, true},            {QuitEventType, 8, false},
    {PacketReceiveEventType, 20, true}, {PacketReceiveEventType, 1520, true}, {PacketReceiveEventType, 1521, false},
    {PacketReceiveEventType, 19, false}, {SocketReceiveEventType, 1508, true}, {SocketReceiveEventType, 1509, false},
    {SocketAcceptEventType, 28, true}, {SocketNotifyEventType, 12, true},   {SocketNotifyEventType, 8, false},
    {ConsoleEventType, 4, false},      {9, 4, true},                        {200, 3080, true},
    {9, 3, false},                     {9, 3081, false},
  };
  alignas(8) U8 buffer[4000] = {};
  for (const Case& c : cases)
  {
    Event* e = reinterpret_cast<Event*>(buffer);
    e->type = c.type;
    e->size = c.size;
    EXPECT_EQ(isEventWellFormed(e), c.ok) << "type " << c.type << " size " << c.size;
  }

  // A console line must end with its zero inside the record.
  Event* e = reinterpret_cast<Event*>(buffer);
  e->type = ConsoleEventType;
  // Size 8 covers the header and bytes 4 to 7, which hold abcd. The zero in byte 8 lies outside
  // the record and must not count; a zero in byte 7 does.
  e->size = 8;
  std::memcpy(buffer + 4, "abcd", 4);
  EXPECT_FALSE(isEventWellFormed(e));
  buffer[7] = 0;
  EXPECT_TRUE(isEventWellFormed(e));
}
