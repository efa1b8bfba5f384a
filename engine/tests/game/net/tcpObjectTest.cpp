// The script TCP object's line splitting over received blocks as the socket layer posts them, the partial line
// flushed at disconnect, the length limit of a line, objects deleted by their own callbacks, and the budget of
// lines and time that one connection's bytes get in a pass of the main loop.
#include <gtest/gtest.h>

#include "console/simTestSupport.h"
#include "game/net/tcpObject.h"
#include "platform/timeManager.h"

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
            std::string(" ") + std::to_string(limit) + " 20 " + std::to_string(limit) + " 0");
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

// The budget: a connection whose peer sends more lines than a pass hands on. Its object is driven as the main
// loop drives it: records as the socket layer posts them, then the step that starts each pass.
class TCPBudgetTest : public TCPObjectTest
{
protected:
  static constexpr S32 Tag = 9001;

  void SetUp() override
  {
    TCPObjectTest::SetUp();
    // A clock that stands still leaves the count of lines as the only bound, whatever the build's speed.
    Platform::setMicrosecondClock([] { return U64(1000000); });
    // The budgets apply once the main loop's step has run.
    TCPObject::processHeldReceives();
    Con::evaluate("$floodLines = 0; $floodBad = 0; $floodEvents = \"\";"
                  "function Flooded::onLine(%this, %line) {"
                  "  if (%line !$= (\"n\" @ $floodLines)) $floodBad++;"
                  "  $floodLines++;"
                  "  if ($floodLines == $floodStopAt) eval($floodAction);"
                  "}"
                  "function Flooded::onDisconnect(%this) { $floodEvents = $floodEvents @ \"<end at \" @ $floodLines @ \">\"; }");
    flooded = static_cast<TCPObject*>(
      Sim::findObject(Con::evaluate(("return new TCPObject(Flooded, " + std::to_string(Tag) + ");").c_str())));
    ASSERT_NE(flooded, nullptr);
  }
  void TearDown() override
  {
    Platform::setMicrosecondClock(nullptr);
    TCPObjectTest::TearDown();
  }

  /// Lines "n0\n" to "n<count - 1>\n".
  static std::string numberedLines(U32 count)
  {
    std::string bytes;
    for (U32 i = 0; i < count; ++i)
    {
      bytes += 'n';
      bytes += std::to_string(i);
      bytes += '\n';
    }
    return bytes;
  }
  /// The bytes as the socket layer posts them: records of at most a packet.
  static void post(const std::string& bytes, S32 tag = Tag)
  {
    for (size_t at = 0; at < bytes.size(); at += 1400)
      TCPObject::handleReceiveEvent(tag, reinterpret_cast<const U8*>(bytes.data()) + at,
                                    U32(std::min<size_t>(1400, bytes.size() - at)));
  }
  static U32 linesSoFar() { return U32(Con::getIntVariable("$floodLines")); }

  TCPObject* flooded = nullptr;
};

// Every line arrives, in order and each once, a pass's worth at a time; the close that came after them waits for
// them.
TEST_F(TCPBudgetTest, AFloodArrivesWholeAndInOrderAPassAtATime)
{
  const U32 total = 2 * TCPObject::MaxLinesPerPass + 700;
  post(numberedLines(total));
  TCPObject::handleNotifyEvent(Tag, Net::Disconnected);
  EXPECT_EQ(linesSoFar(), TCPObject::MaxLinesPerPass);
  EXPECT_TRUE(flooded->isHoldingReceived());
  EXPECT_EQ(std::string(Con::getVariable("$floodEvents")), "");

  U32 passes = 0;
  while (flooded->isHoldingReceived() && passes < 100) {
    const U32 before = linesSoFar();
    TCPObject::processHeldReceives();
    ++passes;
    EXPECT_LE(linesSoFar() - before, TCPObject::MaxLinesPerPass);
  }
  EXPECT_EQ(passes, 2u);
  EXPECT_EQ(linesSoFar(), total);
  EXPECT_EQ(Con::getIntVariable("$floodBad"), 0);
  EXPECT_EQ(std::string(Con::getVariable("$floodEvents")), "<end at " + std::to_string(total) + ">");
  EXPECT_EQ(TCPObject::find(Tag), nullptr); // the ended connection's socket is let go
}

// With a handler slower than the pass's time, a pass hands on fewer lines, still at least one, and the lines held
// come in order behind later records.
TEST_F(TCPBudgetTest, SlowLinesAreBoundByTime)
{
  // The clock moves 250 us each time it is read: a few reads a line.
  static U64 fakeNow;
  fakeNow = 0;
  Platform::setMicrosecondClock([] { return fakeNow += 250; });
  const U32 total = 300;
  const std::string bytes = numberedLines(total);
  const size_t half = bytes.size() / 2 + 1; // a line cut between two records of different passes
  post(bytes.substr(0, half));
  const U32 firstPass = linesSoFar();
  EXPECT_GE(firstPass, 1u);
  EXPECT_LE(firstPass, TCPObject::MaxReceiveMicrosecondsPerPass / 250);
  TCPObject::processHeldReceives();
  post(bytes.substr(half));
  U32 passes = 1;
  while (flooded->isHoldingReceived() && passes < 1000) {
    const U32 before = linesSoFar();
    TCPObject::processHeldReceives();
    ++passes;
    EXPECT_GE(linesSoFar() - before, 1u);
    EXPECT_LE(linesSoFar() - before, TCPObject::MaxReceiveMicrosecondsPerPass / 250);
  }
  EXPECT_EQ(linesSoFar(), total);
  EXPECT_EQ(Con::getIntVariable("$floodBad"), 0);
  EXPECT_GT(passes, total / (TCPObject::MaxReceiveMicrosecondsPerPass / 250));
}

// Many connections flooding at once share one budget per pass and take turns: a pass hands on no more lines than
// the budget of all connections, no connection waits more than a few passes for its turn, and every line of each
// arrives in order.
TEST_F(TCPBudgetTest, FloodingConnectionsShareAPassAndTakeTurns)
{
  constexpr U32 Count = 7;
  constexpr U32 PerConnection = 3 * TCPObject::MaxLinesPerPass + 300;
  std::vector<TCPObject*> objects;
  for (U32 i = 0; i < Count; ++i) {
    const std::string name = "Many" + std::to_string(i);
    Con::evaluate(("$" + name + "Lines = 0; $" + name + "Bad = 0;"
                   "function " + name + "::onLine(%this, %line) {"
                   "  if (%line !$= (\"n\" @ $" + name + "Lines)) $" + name + "Bad++;"
                   "  $" + name + "Lines++;"
                   "}").c_str());
    objects.push_back(static_cast<TCPObject*>(Sim::findObject(
      Con::evaluate(("return new TCPObject(" + name + ", " + std::to_string(Tag + 1 + i) + ");").c_str()))));
    ASSERT_NE(objects.back(), nullptr);
  }
  const auto linesOf = [](U32 i) { return U32(Con::getIntVariable(("$Many" + std::to_string(i) + "Lines").c_str())); };
  const auto total = [&] {
    U32 sum = 0;
    for (U32 i = 0; i < Count; ++i)
      sum += linesOf(i);
    return sum;
  };
  // Each peer's bytes come as records of one pass.
  for (U32 i = 0; i < Count; ++i)
    post(numberedLines(PerConnection), S32(Tag + 1 + i));
  EXPECT_LE(total(), TCPObject::MaxLinesPerPassAll);

  std::vector<U32> idlePasses(Count, 0), longestIdle(Count, 0);
  U32 passes = 0;
  const auto anyHolding = [&] {
    for (TCPObject* object : objects)
      if (object->isHoldingReceived())
        return true;
    return false;
  };
  while (anyHolding() && passes < 1000) {
    std::vector<U32> before(Count);
    for (U32 i = 0; i < Count; ++i)
      before[i] = linesOf(i);
    const U32 totalBefore = total();
    TCPObject::processHeldReceives();
    ++passes;
    EXPECT_LE(total() - totalBefore, TCPObject::MaxLinesPerPassAll);
    for (U32 i = 0; i < Count; ++i) {
      if (linesOf(i) > before[i] || !objects[i]->isHoldingReceived())
        idlePasses[i] = 0;
      else
        longestIdle[i] = std::max(longestIdle[i], ++idlePasses[i]);
    }
  }
  const U32 perPass = TCPObject::MaxLinesPerPassAll / TCPObject::MaxLinesPerPass;
  for (U32 i = 0; i < Count; ++i) {
    SCOPED_TRACE("connection " + std::to_string(i));
    EXPECT_EQ(linesOf(i), PerConnection);
    EXPECT_EQ(Con::getIntVariable(("$Many" + std::to_string(i) + "Bad").c_str()), 0);
    EXPECT_LE(longestIdle[i], (Count + perPass - 1) / perPass - 1); // waits for the others of one round
  }
  // The whole of it, at the pass-wide rate.
  EXPECT_LE(passes, (Count * PerConnection) / TCPObject::MaxLinesPerPassAll + Count);
  for (TCPObject* object : objects)
    object->deleteObject();
}

// A callback that lets the connection go while lines are held ends them: nothing more arrives, nothing is left
// held, and no close follows.
TEST_F(TCPBudgetTest, ACallbackThatLetsGoDropsWhatIsHeld)
{
  struct Case
  {
    const char* name;
    const char* action;
  };
  const Case cases[] = {
    {"disconnect", "Flooded.disconnect();"},
    {"delete", "Flooded.delete();"},
    {"connect elsewhere", "Flooded.connect(\"ipx:1\");"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!Sim::findObject("Flooded")) {
      flooded = static_cast<TCPObject*>(
        Sim::findObject(Con::evaluate(("return new TCPObject(Flooded, " + std::to_string(Tag) + ");").c_str())));
      ASSERT_NE(flooded, nullptr);
    }
    Con::evaluate("$floodLines = 0; $floodBad = 0; $floodEvents = \"\";");
    const U32 stopAt = TCPObject::MaxLinesPerPass + 10; // in the first pass of held lines
    Con::setIntVariable("$floodStopAt", S32(stopAt));
    Con::setVariable("$floodAction", c.action);
    post(numberedLines(3 * TCPObject::MaxLinesPerPass));
    TCPObject::handleNotifyEvent(Tag, Net::Disconnected);
    for (int pass = 0; pass < 5; ++pass)
      TCPObject::processHeldReceives();
    EXPECT_EQ(linesSoFar(), stopAt);
    EXPECT_EQ(std::string(Con::getVariable("$floodEvents")), "");
    EXPECT_EQ(TCPObject::find(Tag), nullptr);
    if (TCPObject* left = dynamic_cast<TCPObject*>(Sim::findObject("Flooded"))) {
      EXPECT_FALSE(left->isHoldingReceived());
      left->deleteObject();
    }
  }
  Con::setVariable("$floodStopAt", "");
}

} // namespace
