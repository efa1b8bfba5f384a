// Admission of game clients, checked through in-process connections (the same request and accept records the
// handshake carries), and the callbacks of a connection's end.
#include "../console/simTestSupport.h"
#include "game/gameConnection.h"
#include "sim/netTestSupport.h"

#include <string>
#include <vector>

/// A client whose request carries versions, a game string and arguments chosen by the test.
class TestGameConnection : public GameConnection
{
  typedef GameConnection Parent;

public:
  // The tests count on the server's end being of this class too: callbacks such as
  // TestGameConnection::onConnectRequest, defined in script below, run on that end.
  DECLARE_CONOBJECT(TestGameConnection);

  // AdmissionTable fills this by position, as in {GameString, 11, 11, "", {}}, so the order of the
  // fields matters: the two versions could be swapped without a compile error.
  struct Request
  {
    // The defaults describe a client that is admitted, so a test changes only the field it is
    // about.
    std::string game = GameConnection::GameString;
    U32 current = 12;
    U32 minimum = 12;
    std::string password;
    std::vector<std::string> args;
  };
  // One request is shared by every client of this class and is read when connectLocal asks for it,
  // so it must be set before the connection is made.
  static Request& request()
  {
    static Request r;
    return r;
  }

  void writeConnectRequest(BitStream* stream) override
  {
    // Calls NetConnection's writer and not Parent's, so that the game's fields come only from the
    // request below and are not written twice.
    NetConnection::writeConnectRequest(stream);
    const Request& r = request();
    stream->writeString(r.game.c_str());
    stream->write(r.current);
    stream->write(r.minimum);
    stream->writeString(r.password.c_str());
    // The count goes ahead of the strings, because the list has no end mark of its own.
    stream->write(U32(r.args.size()));
    for (const std::string& arg : r.args)
      stream->writeString(arg.c_str());
  }
};
IMPLEMENT_CONOBJECT(TestGameConnection);

namespace {

class GameConnectionTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    NetInterface::get()->resetForTests();
    // The request is a static that outlives a test, so arguments left by an earlier test would
    // otherwise be sent by the next one. The password variable is cleared for the same reason.
    TestGameConnection::request() = TestGameConnection::Request();
    Con::setVariable("Pref::Server::Password", "");
  }

  /// connectLocal's result for the current request.
  std::string admit()
  {
    // An empty result means the client was admitted; anything else is the reason for the refusal.
    // The client is not deleted here in either case.
    TestGameConnection* client = new TestGameConnection;
    EXPECT_TRUE(client->registerObject());
    return callMethod(client, "connectLocal");
  }
};

} // namespace

TEST_F(GameConnectionTest, AdmissionTable)
{
  struct Case
  {
    const char* name;
    const char* serverPassword;
    TestGameConnection::Request request;
    const char* want;
  };
  auto args = [](U32 n) { return std::vector<std::string>(n, "x"); };
  // The rows sit on both sides of each limit: versions 11, 12 and 13 give too old, accepted and
  // too new, and 16 arguments pass where 17 are refused.
  const Case cases[] = {
      {"12/12", "", {GameConnection::GameString, 12, 12, "", {}}, ""},
      {"current 11", "", {GameConnection::GameString, 11, 11, "", {}}, "CHR_PROTOCOL_LESS"},
      {"minimum 13", "", {GameConnection::GameString, 13, 13, "", {}}, "CHR_PROTOCOL_GREATER"},
      {"another game", "", {"Another Game", 12, 12, "", {}}, "CHR_GAME"},
      {"no server password takes any", "", {GameConnection::GameString, 12, 12, "whatever", {}}, ""},
      {"the right password", "Secret", {GameConnection::GameString, 12, 12, "Secret", {}}, ""},
      {"a password differing in case", "Secret", {GameConnection::GameString, 12, 12, "secret", {}}, "CHR_PASSWORD"},
      {"16 arguments", "", {GameConnection::GameString, 12, 12, "", args(16)}, ""},
      {"17 arguments", "", {GameConnection::GameString, 12, 12, "", args(17)}, "CR_INVALID_ARGS"},
  };
  for (const Case& c : cases) {
    // Set for every row, also when empty: otherwise "Secret" would still be in force for the
    // argument rows, whose requests carry no password.
    Con::setVariable("Pref::Server::Password", c.serverPassword);
    TestGameConnection::request() = c.request;
    EXPECT_EQ(admit(), c.want) << c.name;
  }
}

TEST_F(GameConnectionTest, TheScriptsVetoIsTheRejectReasonAndArgumentsReachOnConnect)
{
  // onConnectRequest gets the address ahead of the client's arguments, onConnect gets the
  // arguments alone. A non-empty return from onConnectRequest refuses the client with that text.
  Con::evaluate("function TestGameConnection::onConnectRequest(%this, %address, %a, %b)"
                "{ $requestAddress = %address; if (%a $= \"veto\") return \"No room for \" @ %b; return \"\"; }"
                "function TestGameConnection::onConnect(%this, %a, %b) { $connected = %a SPC %b; }"
                "function TestGameConnection::onConnectionAccepted(%this) { $accepted++; }");
  TestGameConnection::request().args = {"veto", "Bob"};
  EXPECT_EQ(admit(), "No room for Bob");
  EXPECT_EQ(std::string(Con::getVariable("requestAddress")), "local");
  // A variable that was never set reads as an empty string, so this shows that the refused
  // client's accept callback did not run.
  EXPECT_EQ(std::string(Con::getVariable("accepted")), "");

  TestGameConnection::request().args = {"hello", "Ann"};
  EXPECT_EQ(admit(), "");
  EXPECT_EQ(std::string(Con::getVariable("connected")), "hello Ann");
  EXPECT_EQ(std::string(Con::getVariable("accepted")), "1");
  // The server end joined the client group.
  EXPECT_EQ(Sim::getClientGroup()->size(), 1u);
}

TEST_F(GameConnectionTest, ServerConnectionReferenceAndDropReason)
{
  ConsoleCapture capture;
  GameConnection* client = new GameConnection;
  ASSERT_TRUE(client->registerObject());
  // With no connection made yet, the script function answers -1 and prints the message checked
  // next.
  EXPECT_EQ(callMethod(client, "getServerConnection"), "-1");
  EXPECT_TRUE(capture.contains("GameConnection::getServerConnection - no connection available."));
  EXPECT_EQ(callMethod(client, "connectLocal"), "");
  EXPECT_EQ(callMethod(client, "getServerConnection"), std::string(client->getIdString()));
  EXPECT_TRUE(capture.contains("Connection established " + std::string(client->getIdString())));

  Con::evaluate("function GameConnection::onDrop(%this, %reason) { $dropReason = %reason; }");
  GameConnection* server = dynamic_cast<GameConnection*>(client->getRemoteConnection());
  ASSERT_NE(server, nullptr);
  callMethod(server, "delete", "kicked");
  EXPECT_EQ(std::string(Con::getVariable("dropReason")), "kicked");
  // Deleting the server's end leaves the client object in place, and it stays the connection to
  // the server until it is deleted itself.
  EXPECT_EQ(GameConnection::getConnectionToServer(), client);
  client->deleteObject();
  EXPECT_EQ(GameConnection::getConnectionToServer(), nullptr);
}

TEST_F(GameConnectionTest, MessagesTravelBetweenTheEnds)
{
  ConsoleCapture capture;
  GameConnection* client = new GameConnection;
  ASSERT_TRUE(client->registerObject());
  ASSERT_EQ(callMethod(client, "connectLocal"), "");
  call("msg", client->getIdString(), "Hello there");
  // An unknown target must not produce a second RMSG line, which the count of 1 below confirms.
  call("msg", "NoSuchConnection", "lost");
  for (U32 i = 0; i < 10; i++)
    pumpNetwork(32);
  // The printed line carries the id of the end that received the message, here the server's, and
  // not the id that msg was called with.
  const std::string server = NetConnection::getLocalClientConnection()->getIdString();
  EXPECT_TRUE(capture.contains("RMSG " + server + "  Hello there"));
  EXPECT_EQ(capture.count("RMSG"), 1u);
}

// Either end of an in-process connection deleted by the script callback that runs while it is being made: the
// making stops there without touching the deleted end, and an end that was announced to its script reports its
// drop.
TEST_F(GameConnectionTest, AnEndDeletedInsideItsOwnCallbackWhileConnectingLocally)
{
  // $case picks the callback that deletes its own end. Each callback appends to $heard with SPC,
  // so the first entry follows an empty string and the expected texts begin with a space.
  Con::evaluate("function TestGameConnection::onConnectRequest(%this, %address)"
                "{ if ($case $= \"request\") %this.delete(\"banned\"); return \"\"; }"
                "function TestGameConnection::onConnectionAccepted(%this)"
                "{ $heard = $heard SPC \"accepted\"; if ($case $= \"accepted\") %this.delete(\"bye\"); }"
                "function TestGameConnection::onConnect(%this)"
                "{ $heard = $heard SPC \"connect\"; if ($case $= \"connect\") %this.delete(\"kicked\"); }"
                "function TestGameConnection::onDrop(%this, %reason) { $heard = $heard SPC \"drop:\" @ %reason; }");
  struct Case
  {
    const char* name;
    const char* result;
    const char* heard;
    bool clientLeft;
  };
  // In the "accepted" row the client deletes itself before onConnect could run, so neither
  // "connect" nor a drop is heard. In the "connect" row the server's end goes, so the client is
  // left.
  const Case cases[] = {
      {"request", "banned", "", false},
      {"accepted", "", " accepted", false},
      {"connect", "", " accepted connect drop:kicked", true},
  };
  for (const Case& c : cases) {
    Con::setVariable("case", c.name);
    Con::setVariable("heard", "");
    TestGameConnection* client = new TestGameConnection;
    ASSERT_TRUE(client->registerObject());
    // Becomes null when the object is deleted, so the raw pointer is used after connectLocal only
    // if this still holds it.
    SimObjectPtr<TestGameConnection> alive(client);
    EXPECT_EQ(callMethod(client, "connectLocal"), c.result) << c.name;
    EXPECT_EQ(std::string(Con::getVariable("heard")), c.heard) << c.name;
    EXPECT_EQ(!alive.isNull(), c.clientLeft) << c.name;
    EXPECT_EQ(Sim::getClientGroup()->size(), 0u) << c.name;
    EXPECT_EQ(NetConnection::getLocalClientConnection(), nullptr) << c.name;
    if (!alive.isNull())
      client->deleteObject();
  }
}

// A client deleted before the server's accept arrived tells the server only once the server holds its end (after
// the connect request went out), and not after the server refused it.
TEST_F(GameConnectionTest, AClientDeletedDuringItsHandshakeSaysGoodbyeOnlyWhereTheServerHoldsItsEnd)
{
  NetAddress server;
  server.netNum[0] = 127;
  server.netNum[3] = 1;
  server.port = 9; // nothing answers there: the test plays the server's datagrams
  // Hands the interface a datagram as if the server had sent it: type, sequence, then the reason
  // text, or four words of digest when reason is null.
  auto deliver = [&](U8 type, U32 sequence, const char* reason) {
    U8 bytes[64];
    BitStream out(bytes, sizeof(bytes));
    out.write(type);
    out.write(sequence);
    if (reason)
      out.writeString(reason);
    else
      for (U32 i = 0; i < 4; i++)
        out.write(U32(i)); // a challenge response's digest
    NetInterface::get()->processDatagram(&server, bytes, out.getPosition());
  };
  struct Case
  {
    const char* name;
    bool challengeAnswered;
    bool rejected;
    bool wantGoodbye;
  };
  const Case cases[] = {
      {"waiting for the challenge response", false, false, false},
      {"waiting for the accept", true, false, true},
      {"refused, deleted by its onConnectRequestRejected", true, true, false},
  };
  Con::evaluate("function GameConnection::onConnectRequestRejected(%this, %reason) { %this.delete(\"whatever\"); }");
  for (const Case& c : cases) {
    GameConnection* client = new GameConnection;
    ASSERT_TRUE(client->registerObject());
    SimObjectPtr<GameConnection> alive(client);
    callMethod(client, "connect", "127.0.0.1:9");
    // Read before any datagram is delivered, since the reject makes the client delete itself.
    const U32 sequence = client->getHandshakeSequence();
    // Starts after the connect call, so only output from the replies and the deletion is searched
    // for the goodbye.
    ConsoleCapture capture;
    if (c.challengeAnswered)
      deliver(NetInterface::ConnectChallengeResponse, sequence, nullptr);
    if (c.rejected)
      deliver(NetInterface::ConnectReject, sequence, "full");
    EXPECT_EQ(alive.isNull(), c.rejected) << c.name;
    if (!alive.isNull())
      callMethod(client, "delete", "cancel");
    EXPECT_EQ(capture.contains("Issuing Disconnect packet."), c.wantGoodbye) << c.name;
    // No row may leave a pending entry behind, whether the client was deleted here or in its
    // reject callback.
    EXPECT_EQ(NetInterface::get()->getPendingConnectionCount(), 0u) << c.name;
  }
}
