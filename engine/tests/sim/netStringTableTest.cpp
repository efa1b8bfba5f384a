// Tagged strings: the process-wide table with its two reference counts, tag expansion, the packing of script
// arguments, and the 32 slots one connection keeps, filled and evicted over an in-process game connection.
#include "../console/simTestSupport.h"
#include "game/gameConnection.h"
#include "sim/connectionStringTable.h"
#include "sim/netTestSupport.h"

#include <string>
#include <vector>

namespace {

// Builds a tag as scripts see it: the byte 0x01 followed by the id in decimal, so id 12 gives
// "\x01" "12".
std::string tagOf(U32 id)
{
  return "\x01" + std::to_string(id);
}

class TaggedStringTest : public SimTest
{
protected:
  void SetUp() override
  {
    // The table is process-wide, so it is rebuilt for each test. Without that, ids and live counts
    // would depend on the tests that ran before.
    SimTest::SetUp();
    NetStringTable::destroy();
    NetStringTable::create();
  }
  void TearDown() override
  {
    // The base class tears down while the table still exists; the table goes last.
    SimTest::TearDown();
    NetStringTable::destroy();
  }
};

} // namespace

TEST_F(TaggedStringTest, TextsAreSharedByExactTextAndFreedWhenBothCountsReachZero)
{
  const U32 abc = NetStringTable::addText("abc");
  EXPECT_EQ(NetStringTable::addText("abc"), abc);
  const U32 upper = NetStringTable::addText("ABC"); // same bucket, other text
  EXPECT_NE(upper, abc);
  EXPECT_EQ(NetStringTable::getRefCount(abc), 2u);

  // Two adds of "abc" gave a count of 2, so the first drop leaves 1 and the second frees the
  // entry.
  NetStringTable::dropReference(abc);
  NetStringTable::dropReference(abc);
  EXPECT_EQ(NetStringTable::getText(abc), nullptr);
  EXPECT_STREQ(NetStringTable::getText(upper), "ABC");
  // No count goes below zero: further drops of a freed id change nothing.
  NetStringTable::dropReference(abc);
  // Passing true drops from the script count instead of the network's count.
  NetStringTable::dropReference(abc, true);
  EXPECT_EQ(NetStringTable::getLiveCount(), 1u);
  // The freed id is the next one handed out.
  EXPECT_EQ(NetStringTable::addText("new"), abc);
  EXPECT_STREQ(NetStringTable::getText(abc), "new");
}

TEST_F(TaggedStringTest, TheTableGrowsPastItsFirstSixteenEntries)
{
  std::vector<U32> ids;
  for (U32 i = 0; i < 100; i++)
    ids.push_back(NetStringTable::addText(("text " + std::to_string(i)).c_str()));
  for (U32 i = 0; i < 100; i++) {
    EXPECT_STREQ(NetStringTable::getText(ids[i]), ("text " + std::to_string(i)).c_str());
    // Adding a text again raises its count but makes no new entry, which is why the live count
    // below is still 100.
    EXPECT_EQ(NetStringTable::addText(("text " + std::to_string(i)).c_str()), ids[i]);
  }
  EXPECT_EQ(NetStringTable::getLiveCount(), 100u);
}

TEST_F(TaggedStringTest, ScriptReferencesAreCountedApart)
{
  ConsoleCapture capture;
  const U32 id = NetStringTable::addText("shared");
  NetStringTable::addScriptReference(id);
  // The first drop takes the script count from 1 to 0. The second finds 0 and logs the failure,
  // while the network's reference keeps the text alive.
  NetStringTable::dropReference(id, true);
  NetStringTable::dropReference(id, true); // only the network holds it now
  EXPECT_TRUE(capture.contains("removeTaggedString failed!  Ref count is already 0 for string: shared"));
  EXPECT_STREQ(NetStringTable::getText(id), "shared");
  EXPECT_EQ(NetStringTable::getRefCount(id), 1u);

  const std::string tag = SimTest::call("addTaggedString", "scripted");
  // Skips the 0x01 byte to get the numeric id.
  const U32 scripted = U32(std::stoul(tag.substr(1)));
  EXPECT_EQ(tag[0], '\x01');
  EXPECT_EQ(NetStringTable::getRefCount(scripted), 0u);
  EXPECT_EQ(NetStringTable::getScriptRefCount(scripted), 1u);
  EXPECT_EQ(SimTest::call("getTaggedString", tag.c_str()), "scripted");
  SimTest::call("removeTaggedString", tag.c_str());
  EXPECT_EQ(NetStringTable::getText(scripted), nullptr);
  EXPECT_EQ(SimTest::call("getTaggedString", tag.c_str()), "");
  // Still the one failure from the direct drops above: the script removal had a reference to give
  // back, so it logged nothing.
  EXPECT_EQ(capture.count("removeTaggedString failed!"), 1u);
}

TEST_F(TaggedStringTest, HandlesHoldOneReferenceEach)
{
  {
    // Construction, copy and assignment each add a reference, hence 3. The inner scope ends before
    // the live count is checked, so all three have been released by then.
    NetStringHandle a("held");
    NetStringHandle b = a;
    NetStringHandle c;
    c = b;
    EXPECT_EQ(NetStringTable::getRefCount(a.getIndex()), 3u);
    EXPECT_TRUE(NetStringHandle::fromId(9999).isNull());
  }
  EXPECT_EQ(NetStringTable::getLiveCount(), 0u);
}

TEST_F(TaggedStringTest, ExpandTag)
{
  const U32 inner = NetStringTable::addText("Ann");
  // Holds an expanded tag, "\x01" plus id, a space and "Ann". It is passed as an argument below,
  // where just the "Ann" part may appear in the result.
  char innerExpanded[64];
  NetStringTable::expandTag(inner, innerExpanded, sizeof(innerExpanded), 0, nullptr);
  EXPECT_EQ(std::string(innerExpanded), tagOf(inner) + " Ann");

  struct Case
  {
    const char* text;
    std::vector<const char*> args; // after the tag itself
    const char* want;              // after the tag's "\x01id "
    U32 size;
  };
  // A bare tag used as an argument adds nothing, and neither does a number without an argument, so
  // "%9%1" with "x" gives "x". "%%" gives one percent sign; a percent sign before any other
  // character, or at the end, is dropped.
  const Case cases[] = {
      {"%1 and %2", {"tea"}, "tea and ", 256},
      {"%2 then %1", {"a", "b"}, "b then a", 256},
      {"hello %1", {innerExpanded}, "hello Ann", 256},
      {"bare %1", {"\x01" "12"}, "bare ", 256},
      {"100%", {}, "100", 256},
      {"50%% off %x", {}, "50% off x", 256},
      {"%9%1", {"x"}, "x", 256},
      {"long text", {}, "lon", 0},
  };
  for (const Case& c : cases) {
    const U32 id = NetStringTable::addText(c.text);
    const std::string prefix = tagOf(id) + " ";
    // Element 0 stands for the tag itself, so %1 reads argv[1].
    std::vector<const char*> argv{"tag"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    char buffer[256];
    // A non-zero fill means the terminator has to come from expandTag, not from a buffer that was
    // already zero.
    std::memset(buffer, 'z', sizeof(buffer));
    // Size 0 marks the truncation case: room for the prefix, three characters and the terminator,
    // so "long text" is cut to "lon".
    const U32 size = c.size ? c.size : U32(prefix.size() + 4);
    NetStringTable::expandTag(id, buffer, size, U32(argv.size()), argv.data());
    EXPECT_EQ(std::string(buffer), prefix + c.want) << c.text;
  }
  char buffer[32];
  NetStringTable::expandTag(777, buffer, sizeof(buffer), 0, nullptr);
  EXPECT_EQ(std::string(buffer), tagOf(777) + " <NULL>");
}

TEST_F(TaggedStringTest, BuildTaggedString)
{
  struct Case
  {
    const char* format;
    std::vector<const char*> args;
    const char* want;
  };
  // The rules differ from expandTag: a missing argument ends the result, so "%1 %2 %3 end" with
  // two arguments stops at "a b ", and a percent sign without a number stays in the text.
  const Case cases[] = {
      {"%1 scored %2", {"Ann", "3"}, "Ann scored 3"},
      {"%1 %2 %3 end", {"a", "b"}, "a b "},
      {"100% sure", {}, "100% sure"},
  };
  for (const Case& c : cases) {
    const std::string tag = SimTest::call("addTaggedString", c.format);
    // The function name and the tag come first, so %1 is argv[2] here.
    std::vector<const char*> argv{"buildTaggedString", tag.c_str()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(std::string(Con::execute(S32(argv.size()), argv.data())), c.want) << c.format;
  }
  const std::string longText(600, 'x');
  const std::string tag = SimTest::call("addTaggedString", "%1%1");
  // Two copies of 600 characters would need 1200; the result is cut to 511.
  EXPECT_EQ(SimTest::call("buildTaggedString", tag.c_str(), longText.c_str()).size(), 511u);
}

TEST(NetArgumentTest, KindsAndRoundTrips)
{
  struct Case
  {
    const char* text;
    U32 kind;
    const char* readBack;
  };
  // A text is sent as a number only if the same text comes back. "007", "+5" and "-0" would return
  // as 7, 5 and 0, so they stay text, as do 2147483648 and -2147483648, whose magnitude is above
  // 2147483647. 127 is the largest magnitude that fits the 7-bit form, and 128 the first that does
  // not.
  const Case cases[] = {
      {"", NetConnection::ArgEmpty, ""},
      {"hello there", NetConnection::ArgText, "hello there"},
      {"007", NetConnection::ArgText, "007"},
      {"+5", NetConnection::ArgText, "+5"},
      {"-0", NetConnection::ArgText, "-0"},
      {"1.5", NetConnection::ArgText, "1.5"},
      {"2147483648", NetConnection::ArgText, "2147483648"},
      {"-2147483648", NetConnection::ArgText, "-2147483648"},
      {"-5", NetConnection::ArgNumber, "-5"},
      {"0", NetConnection::ArgNumber, "0"},
      {"127", NetConnection::ArgNumber, "127"},
      {"128", NetConnection::ArgNumber, "128"},
      {"32767", NetConnection::ArgNumber, "32767"},
      {"-32768", NetConnection::ArgNumber, "-32768"},
      {"2147483647", NetConnection::ArgNumber, "2147483647"},
      {"\x01" "7", NetConnection::ArgTag, "\x01" "7"},
      {"\x01" "31", NetConnection::ArgTag, "\x01" "31"},
  };
  for (const Case& c : cases) {
    U8 data[512] = {};
    BitStream out(data, sizeof(data));
    NetConnection::writeArgument(&out, c.text);
    out.writeInt(0x5A, 8); // what follows is read back in place
    BitStream in(data, sizeof(data));
    char buffer[NetConnection::ArgumentBufferSize];
    EXPECT_EQ(NetConnection::readArgument(&in, buffer), c.kind) << c.text;
    EXPECT_STREQ(buffer, c.readBack);
    EXPECT_EQ(in.readInt(8), 0x5A) << c.text;
  }
  // "-5": kind 3, the sign flag, the small flag and 7 bits of magnitude.
  U8 data[8] = {};
  BitStream out(data, sizeof(data));
  NetConnection::writeArgument(&out, "-5");
  BitStream in(data, sizeof(data));
  EXPECT_EQ(in.readInt(2), 3);
  EXPECT_TRUE(in.readFlag());
  EXPECT_TRUE(in.readFlag());
  EXPECT_EQ(in.readInt(7), 5);
}

TEST(NetArgumentTest, ATruncatedArgumentReadsEmptyAndMarksTheStream)
{
  U8 data[1] = {0x01}; // kind 1, then a text that is not there
  BitStream in(data, sizeof(data));
  char buffer[NetConnection::ArgumentBufferSize];
  // The buffer is not initialised here, so the empty string checked below must be written by
  // readArgument even when the stream runs out.
  NetConnection::readArgument(&in, buffer);
  EXPECT_FALSE(in.isValid());
  EXPECT_STREQ(buffer, "");
}

namespace {

class ConnectionStringTableTest : public TaggedStringTest
{
protected:
  void SetUp() override
  {
    TaggedStringTest::SetUp();
    NetInterface::get()->resetForTests();
  }

  // Returns the client end and hands out the server end through serverOut. The function returns a
  // value, so it cannot use ASSERT macros: after a failed check the test carries on, possibly with
  // a null server. Callers delete the client end.
  GameConnection* connectPair(GameConnection** serverOut)
  {
    GameConnection* client = new GameConnection;
    EXPECT_TRUE(client->registerObject());
    EXPECT_EQ(callMethod(client, "connectLocal"), "");
    *serverOut = dynamic_cast<GameConnection*>(client->getRemoteConnection());
    EXPECT_NE(*serverOut, nullptr);
    return client;
  }
};

} // namespace

TEST_F(ConnectionStringTableTest, The33rdStringEvictsTheLeastRecentlyUsedSlot)
{
  ConsoleCapture capture;
  GameConnection* server;
  GameConnection* client = connectPair(&server);
  ASSERT_TRUE(client->translatesStrings());
  ASSERT_TRUE(server->translatesStrings());
  ConnectionStringTable* table = client->getStringTable();

  // These handles keep every string referenced for the whole test, so an evicted string keeps its
  // id and can still be looked up.
  std::vector<NetStringHandle> strings;
  for (U32 i = 0; i < 33; i++)
    strings.emplace_back(("string " + std::to_string(i)).c_str());
  // Starts as true so that the first check proves acquireSlot writes it.
  bool confirmed = true;
  for (U32 i = 0; i < 32; i++) {
    EXPECT_EQ(table->acquireSlot(strings[i], confirmed), i);
    EXPECT_FALSE(confirmed);
  }
  // Using string 0 again makes string 1 the least recently used.
  EXPECT_EQ(table->acquireSlot(strings[0], confirmed), 0u);
  // Ten steps of 32 ms give the mappings time to arrive and the acknowledgements time to come
  // back.
  for (U32 i = 0; i < 10; i++)
    pumpNetwork(32);
  for (U32 i = 0; i < 32; i++) {
    EXPECT_EQ(server->getStringTable()->getRemoteString(i), strings[i]) << i;
    EXPECT_TRUE(capture.contains("Mapping string: string " + std::to_string(i) + " to index: " +
                                 std::to_string(i)));
  }
  EXPECT_EQ(table->acquireSlot(strings[0], confirmed), 0u);
  EXPECT_TRUE(confirmed) << "the peer acknowledged the mapping";

  // String 0 was used again after the slots were filled, so slot 1 is the oldest. Its new mapping
  // starts unconfirmed, although the old one had been acknowledged.
  EXPECT_EQ(table->acquireSlot(strings[32], confirmed), 1u);
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(table->findSlot(strings[32]), 1u);
  // A miss returns 0, which is also a real slot number, here that of string 0. The result alone
  // does not tell the two apart.
  EXPECT_EQ(table->findSlot(strings[1]), 0u) << "evicted";
  for (U32 i = 0; i < 10; i++)
    pumpNetwork(32);
  EXPECT_EQ(server->getStringTable()->getRemoteString(1), strings[32]);
  // 32 first mappings plus the one that replaced slot 1; using string 0 again sent no new mapping.
  EXPECT_EQ(capture.count("Mapping string:"), 33u);
  // Slots run from 0 to 31, so index 32 is out of range and gives a null handle.
  EXPECT_TRUE(server->getStringTable()->getRemoteString(32).isNull());

  // prepareTagForSend maps tags only: plain texts and unknown ids post nothing.
  const NetStringHandle fresh("fresh");
  client->prepareTagForSend(tagOf(fresh.getIndex()).c_str());
  client->prepareTagForSend("plain");
  client->prepareTagForSend("\x01" "99999");
  // Slot 2 is the oldest now that slots 0 and 1 have been used again.
  EXPECT_EQ(table->findSlot(fresh), 2u);
  for (U32 i = 0; i < 10; i++)
    pumpNetwork(32);
  EXPECT_EQ(capture.count("Mapping string:"), 34u);
  client->deleteObject();
}

TEST_F(ConnectionStringTableTest, ARecordingStartBlockCarriesThePeersSlots)
{
  GameConnection* server;
  GameConnection* client = connectPair(&server);
  const NetStringHandle first("first"), second("second");
  bool confirmed;
  client->getStringTable()->acquireSlot(first, confirmed);
  client->getStringTable()->acquireSlot(second, confirmed);
  for (U32 i = 0; i < 10; i++)
    pumpNetwork(32);

  U8 data[4096] = {};
  BitStream out(data, sizeof(data));
  // The server end writes the block, since it holds the strings the client mapped. The copy has no
  // peer and can learn them from the block alone.
  server->writeDemoStartBlock(&out);
  GameConnection copy;
  BitStream in(data, sizeof(data));
  EXPECT_TRUE(copy.readDemoStartBlock(&in));
  EXPECT_TRUE(in.isValid());
  // Equal positions show that the reader consumed exactly the bits written, so data following the
  // block would still line up.
  EXPECT_EQ(in.getPosition(), out.getPosition());
  ASSERT_TRUE(copy.translatesStrings());
  EXPECT_EQ(copy.getStringTable()->getRemoteString(0), first);
  EXPECT_EQ(copy.getStringTable()->getRemoteString(1), second);
  EXPECT_TRUE(copy.getStringTable()->getRemoteString(2).isNull());
  client->deleteObject();
}
