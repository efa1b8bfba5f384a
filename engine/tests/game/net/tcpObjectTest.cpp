// The script TCP object's line splitting over received blocks as the socket layer posts them, the partial line
// flushed at disconnect, the length limit of a line, and objects deleted by their own callbacks.
#include <gtest/gtest.h>

#include "console/simTestSupport.h"
#include "game/net/tcpObject.h"

#include <string>
#include <vector>

namespace {

class TCPObjectTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    Con::evaluate("$tcpLines = \"\";"
                  "function TcpUnderTest::onLine(%this, %line) { $tcpLines = $tcpLines @ \"[\" @ %line @ \"]\"; }"
                  "function TcpUnderTest::onDisconnect(%this) { $tcpLines = $tcpLines @ \"<end>\"; }");
    object = static_cast<TCPObject*>(Sim::findObject(Con::evaluate("return new TCPObject(TcpUnderTest);")));
    ASSERT_NE(object, nullptr);
  }

  static std::string lines() { return Con::getVariable("$tcpLines"); }
  void receive(const std::string& bytes)
  {
    object->processReceive(reinterpret_cast<const U8*>(bytes.data()), U32(bytes.size()));
  }

  TCPObject* object = nullptr;
};

TEST_F(TCPObjectTest, ReceivedBlocksBecomeLines)
{
  struct Case
  {
    const char* name;
    std::vector<std::string> receives;
    bool disconnect;
    std::string lines;
  };
  const std::string longLine(300, 'l');
  const Case cases[] = {
    {"CR LF lines, the rest buffered", {"abc\r\ndef"}, false, "[abc]"},
    {"the buffered rest completed", {"abc\r\ndef", "\n"}, false, "[abc][def]"},
    {"a line over three receives", {"he", "ll", "o\n"}, false, "[hello]"},
    {"NUL ends a line", {std::string("one\0two\n", 8)}, false, "[one][two]"},
    {"CR LF alone is an empty line", {"\r\n"}, false, "[]"},
    {"only one CR is dropped", {"x\r\r\n"}, false, "[x\r]"},
    {"several lines in one block", {"a\nb\n\nc\n"}, false, "[a][b][][c]"},
    {"the partial line before onDisconnect", {"abc\ndef"}, true, "[abc][def]<end>"},
    {"nothing buffered, nothing flushed", {"abc\n"}, true, "[abc]<end>"},
    {"a short line after a long one, in one block and over two", {longLine + "\nab\n" + longLine, "\ncd\r\n"}, false,
     "[" + longLine + "][ab][" + longLine + "][cd]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Con::setVariable("$tcpLines", "");
    for (const std::string& bytes : c.receives)
      receive(bytes);
    if (c.disconnect)
      object->onDisconnect();
    EXPECT_EQ(lines(), c.lines);
    object->onDisconnect(); // clears what a case left buffered
  }
}

TEST_F(TCPObjectTest, AnOverlongLineArrivesInPiecesOfTheLimit)
{
  const U32 limit = TCPObject::MaxLineLength;
  Con::evaluate("$tcpLengths = \"\";"
                "function TcpUnderTest::onLine(%this, %line) { $tcpLengths = $tcpLengths SPC strlen(%line); }");
  receive(std::string(limit - 10, 'x'));
  receive(std::string(30, 'y') + "\n");
  receive(std::string(limit, 'z'));
  receive("\n");
  EXPECT_EQ(std::string(Con::getVariable("$tcpLengths")),
            " " + std::to_string(limit) + " 20 " + std::to_string(limit) + " 0");
}

TEST_F(TCPObjectTest, ACallbackThatDeletesTheObjectStopsTheReceiveLoop)
{
  Con::evaluate("function TcpUnderTest::onLine(%this, %line) { $tcpLines = $tcpLines @ %line; %this.delete(); }");
  const SimObjectId id = object->getId();
  receive("first\nsecond\nthird\n");
  EXPECT_EQ(lines(), "first");
  EXPECT_EQ(Sim::findObjectById(id), nullptr);
}

TEST_F(TCPObjectTest, TagsAreAdoptedOnceAndReceivesForUnknownTagsAreReported)
{
  // An accepted connection's tag is taken over by one object only.
  TCPObject* first = static_cast<TCPObject*>(Sim::findObject(Con::evaluate("return new TCPObject(A, 777);")));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getSocketTag(), 777);
  EXPECT_EQ(TCPObject::find(777), first);
  EXPECT_EQ(TCPObject::find(777 + 256), nullptr); // same bucket, other tag
  {
    ConsoleCapture capture;
    EXPECT_EQ(std::string(Con::evaluate("return new TCPObject(B, 777);")), "0");
    EXPECT_TRUE(capture.contains("already belongs"));
    EXPECT_EQ(std::string(Con::evaluate("return new TCPObject(C, 1, 2);")), "0");
    EXPECT_EQ(std::string(Con::evaluate("return new TCPObject(D, \"x\");")), "0");
  }
  first->deleteObject();
  EXPECT_EQ(TCPObject::find(777), nullptr);

  ConsoleCapture capture;
  const U8 bytes[] = {'h', 'i', '\n'};
  TCPObject::handleReceiveEvent(4242, bytes, sizeof(bytes));
  EXPECT_TRUE(capture.contains("Got bad connected receive event."));
}

TEST_F(TCPObjectTest, AFailedOpenReportsAndCallsOnConnectFailed)
{
  Con::evaluate("function TcpUnderTest::onConnectFailed(%this) { $tcpLines = $tcpLines @ \"<failed>\"; }");
  ConsoleCapture capture;
  Con::evaluate("TcpUnderTest.connect(\"ipx:1\");");
  EXPECT_EQ(lines(), "<failed>");
  EXPECT_EQ(object->getState(), U32(TCPObject::Disconnected));
  EXPECT_EQ(object->getSocketTag(), InvalidSocket);
  EXPECT_TRUE(capture.contains("TCPObject::connect"));
}

} // namespace
