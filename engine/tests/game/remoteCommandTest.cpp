// Remote commands over an in-process game connection: the name a tag, trailing empty arguments left off, tagged
// arguments expanded on arrival, the server's functions given the client's connection first, and malformed or
// unknown commands refused without calling anything or keeping the names they bring.
#include "../console/simTestSupport.h"
#include "core/stringTable.h"
#include "game/gameConnection.h"
#include "game/net/remoteCommandEvent.h"
#include "sim/connectionStringTable.h"
#include "sim/netTestSupport.h"

#include <string>
#include <vector>

namespace {

// One list shared by the recording callback and the tests. It outlives each test, so SetUp clears
// it and a test that sends in rounds must clear it again.
std::vector<std::vector<std::string>>& calls()
{
  static std::vector<std::vector<std::string>> list;
  return list;
}

// Registered under every command name, so the first element, the function's name, tells which
// command ran. The arguments are copied into strings, so the record does not depend on the
// caller's buffers.
const char* record(SimObject*, S32 argc, const char** argv)
{
  calls().emplace_back(argv, argv + argc);
  return "";
}

/// The text after an expanded tag's first blank.
std::string tagText(const std::string& expanded)
{
  // An expanded tag is the byte 1, the id, a blank and the text: byte 1 followed by "5 Hello Ann"
  // gives "Hello Ann". Only the first blank separates, so blanks within the text survive.
  const size_t blank = expanded.find(' ');
  return expanded[0] == '\x01' && blank != std::string::npos ? expanded.substr(blank + 1) : "(not a tag)";
}

class RemoteCommandTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    NetInterface::get()->resetForTests();
    calls().clear();
    for (const char* name : {"serverCmdAdd", "serverCmdGreet", "clientCmdShow"})
      Con::addCommand(nullptr, name, record, "", 1, 30);
    connect();
  }
  void TearDown() override
  {
    // A test may end with the connection already dropped, in which case there is nothing left to
    // delete.
    if (!client.isNull())
      client->deleteObject();
    SimTest::TearDown();
  }
  // Builds a fresh pair of ends, also for a test that lost its connection midway. The client must
  // be registered before its script method is called, and an empty result means it connected. A
  // failed ASSERT here returns from this helper only, not from its caller.
  void connect()
  {
    client = new GameConnection;
    EXPECT_TRUE(client->registerObject());
    EXPECT_EQ(callMethod(client, "connectLocal"), "");
    server = dynamic_cast<GameConnection*>(client->getRemoteConnection());
    ASSERT_FALSE(server.isNull());
  }
  static void pump()
  {
    // Commands are only queued by the sending call; twelve steps of 32 let them cross and run
    // before a test looks at the calls.
    for (U32 i = 0; i < 12; i++)
      pumpNetwork(32);
  }
  static std::string tag(const char* text) { return "\x01" + std::to_string(NetStringTable::addText(text)); }
  /// Calls a global function with texts.
  static void run(std::vector<std::string> args)
  {
    // Holds pointers into args, which is this function's own copy and so stays alive until the
    // call returns.
    std::vector<const char*> argv;
    for (const std::string& a : args)
      argv.push_back(a.c_str());
    Con::execute(S32(argv.size()), argv.data());
  }

  // These pointers become null when their object is deleted, which is what the isNull checks rely
  // on after a dropped connection.
  SimObjectPtr<GameConnection> client;
  SimObjectPtr<GameConnection> server;
};

} // namespace

TEST_F(RemoteCommandTest, AServerCommandGetsTheClientFirstAndNoTrailingEmpties)
{
  run({"commandToServer", tag("Add"), "2", "", ""});
  pump();
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0], (std::vector<std::string>{"serverCmdAdd", idText(server), "2"}));
}

TEST_F(RemoteCommandTest, ArgumentsArriveAsSentAndTagsExpandWithTheArgumentsAfterThem)
{
  const std::string hello = tag("Hello %1, %2");
  const std::string name = tag("Ann");
  run({"commandToServer", tag("Greet"), hello, name, "-5", "007", "", "2147483647", "a b"});
  pump();
  ASSERT_EQ(calls().size(), 1u);
  const std::vector<std::string>& got = calls()[0];
  // The function name, the connection and the seven arguments sent.
  ASSERT_EQ(got.size(), 9u);
  EXPECT_EQ(got[1], idText(server));
  // %1 and %2 count from the argument after the tag: %1 is the tagged name, put in as its text
  // "Ann", and %2 is "-5".
  EXPECT_EQ(tagText(got[2]), "Hello Ann, -5");
  EXPECT_EQ(got[2].substr(0, hello.size() + 1), hello + " ") << "the tag keeps the sender's id";
  EXPECT_EQ(tagText(got[3]), "Ann");
  // An empty argument is kept when another follows it, and numbers must come back with the same
  // spelling, so "007" keeps its zeros.
  EXPECT_EQ((std::vector<std::string>(got.begin() + 4, got.end())),
            (std::vector<std::string>{"-5", "007", "", "2147483647", "a b"}));
}

TEST_F(RemoteCommandTest, AClientCommandGoesToTheConnectionNamed)
{
  run({"commandToClient", idText(server), tag("Show"), "x", tag("y")});
  // A connection that cannot be found sends nothing, so only the first command is counted below.
  run({"commandToClient", "NoSuchConnection", tag("Show"), "lost"});
  pump();
  ASSERT_EQ(calls().size(), 1u);
  // Unlike a server command, a client command gets no connection in front: the name is followed
  // directly by the two arguments.
  ASSERT_EQ(calls()[0].size(), 3u);
  EXPECT_EQ(calls()[0][0], "clientCmdShow");
  EXPECT_EQ(calls()[0][1], "x");
  EXPECT_EQ(tagText(calls()[0][2]), "y");
}

TEST_F(RemoteCommandTest, AnUntaggedNameIsRefusedBeforeSending)
{
  ConsoleCapture capture;
  run({"commandToServer", "Add", "2"});
  pump();
  EXPECT_TRUE(capture.contains("Remote Command Error - command must be a tag."));
  EXPECT_TRUE(calls().empty());
}

TEST_F(RemoteCommandTest, UnknownAndOverlongNamesAreIgnoredAndNotKept)
{
  ConsoleCapture capture;
  // 300 characters is past the limit of 255 that the expected message names.
  const std::string longName(300, 'q');
  run({"commandToServer", tag("NoSuchCommandZq7"), "1"});
  run({"commandToServer", tag(longName.c_str())});
  run({"commandToServer", tag("Add"), "after"});
  pump();
  EXPECT_TRUE(capture.contains("serverCmdNoSuchCommandZq7: Unknown command."));
  // A name sent by the other end must not enter the string table merely by being looked up, or
  // unknown commands could make it grow. The check holds only while nothing else has added this
  // text.
  EXPECT_EQ(StringTable::lookup("serverCmdNoSuchCommandZq7"), nullptr);
  EXPECT_EQ(capture.count("longer than 255"), 1u);
  ASSERT_EQ(calls().size(), 1u) << "the connection carries on";
  EXPECT_EQ(calls()[0][2], "after");
}

TEST_F(RemoteCommandTest, CommandsKeepTheirTextsWhileSlotsAreReused)
{
  // Forty distinct tags in flight at once: slots are reused before the earlier commands arrive, and each command
  // still arrives with its own text, in order.
  for (U32 i = 0; i < 40; i++)
    run({"commandToServer", tag("Add"), tag(("text " + std::to_string(i)).c_str())});
  // Forty commands, each with its own new tag, get more steps than pump() gives.
  for (U32 i = 0; i < 30; i++)
    pumpNetwork(32);
  ASSERT_EQ(calls().size(), 40u);
  for (U32 i = 0; i < 40; i++)
    EXPECT_EQ(tagText(calls()[i][2]), "text " + std::to_string(i));
}

TEST_F(RemoteCommandTest, MalformedCommandsAreRefusedWhenRead)
{
  struct Case
  {
    const char* name;
    // Written to the stream in order. The first field is the argument count in 5 bits; each
    // argument then starts with a 2-bit kind, where the cases use 0 for text, 3 for a number and 2
    // for a tag.
    std::vector<std::pair<S32, S32>> fields; // value, bits
    bool valid;
  };
  const Case cases[] = {
      {"no arguments", {{0, 5}}, false},
      {"22 arguments", {{22, 5}}, false},
      {"31 arguments", {{31, 5}}, false},
      {"a name that is text", {{1, 5}, {0, 2}}, false},
      {"a name that is a number", {{1, 5}, {3, 2}, {0, 1}, {1, 1}, {7, 7}}, false},
      {"truncated", {{2, 5}, {2, 2}, {3, 5}, {1, 2}}, false},
      {"a tag", {{1, 5}, {2, 2}, {3, 5}}, true},
  };
  for (const Case& c : cases) {
    // Zeroed, so whatever is read past the written fields is zero bits and the outcome is the same
    // on each run.
    U8 data[64] = {};
    BitStream out(data, sizeof(data));
    for (const auto& [value, bits] : c.fields)
      out.writeInt(value, bits);
    // The truncated case writes 5 + 2 + 5 + 2 = 14 bits and the reader gets 2 bytes, so only 2
    // bits remain for the second argument's value. The other cases can read the whole buffer.
    BitStream in(data, c.name == std::string("truncated") ? 2 : S32(sizeof(data)));
    // The error text is shared by all connections; without clearing it, one refused case would
    // make the next look refused too.
    NetConnection::clearLastError();
    RemoteCommandEvent event;
    // Only reading is tested: the event is never processed, so the valid tag need not name a known
    // command.
    event.unpack(server, &in);
    EXPECT_EQ(NetConnection::getLastError()[0] == 0, c.valid) << c.name;
  }
  NetConnection::clearLastError();
}

TEST_F(RemoteCommandTest, ANameThatIsEmptyOrBlankIsRefusedAsMalformed)
{
  // Were they not refused, these would run the functions named by the bare prefixes.
  Con::addCommand(nullptr, "serverCmd", record, "", 1, 30);
  Con::addCommand(nullptr, "clientCmd", record, "", 1, 30);
  struct Case
  {
    const char* text;
    bool toServer;
  };
  const Case cases[] = {{"", true}, {" ", true}, {" \t ", true}, {"", false}, {"  ", false}};
  for (const Case& c : cases) {
    // Refusing a packet can cost either end its connection, so the pair is rebuilt before the next
    // case. A client left without its server is deleted first.
    if (client.isNull() || server.isNull()) {
      if (!client.isNull())
        client->deleteObject();
      connect();
    }
    calls().clear();
    ConsoleCapture capture;
    const std::string name = tag(c.text);
    if (c.toServer)
      run({"commandToServer", name, "1"});
    else
      run({"commandToClient", std::to_string(server->getId()), name, "1"});
    pump();
    EXPECT_TRUE(calls().empty()) << "[" << c.text << "] " << (c.toServer ? "to the server" : "to the client");
    EXPECT_TRUE(capture.contains("Invalid packet.")) << "[" << c.text << "]";
  }
}
