// The HTTP object's request text and its reading of responses: status line and headers dropped, chunked coding
// undone whatever the block boundaries (and wherever a pass's budget of lines cuts the response), the chunk size
// limit, and the escaping of the request address.
#include <gtest/gtest.h>

#include "console/simTestSupport.h"
#include "game/net/httpObject.h"
#include "platform/timeManager.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Feeds raw response bytes to an HTTPObject with no connection behind it and reads the outcome
// from script globals. The fixture's script class appends what it is told to $httpLines, so one
// string shows the lines, their order and the end of the connection; the last test counts in
// globals of its own instead. A response starts with beginResponse, takes its bytes through
// processReceive and ends with onDisconnect, and an object can be used again after another
// beginResponse. The request tests go the other way: setRequest stores the parts and buildRequest
// joins them, or returns false when the address is too long.
class HTTPObjectTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    // Brackets show where a line begins and ends, so a body of "first", "second" and "last" gives
    // [first][second][last]<end>, and an empty line would still show as [].
    Con::evaluate("$httpLines = \"\";"
                  "function HttpUnderTest::onLine(%this, %line) { $httpLines = $httpLines @ \"[\" @ %line @ \"]\"; }"
                  "function HttpUnderTest::onDisconnect(%this) { $httpLines = $httpLines @ \"<end>\"; }");
    object = static_cast<HTTPObject*>(Sim::findObject(Con::evaluate("return new HTTPObject(HttpUnderTest);")));
    ASSERT_NE(object, nullptr);
  }

  /// Feeds the response in blocks of the given size (0: all at once), then the end of the connection.
  std::string read(const std::string& response, size_t block)
  {
    Con::setVariable("$httpLines", "");
    object->beginResponse();
    // A block of 0 would keep the loop below from advancing, so it becomes the whole length; with
    // an empty response the loop does not run at all.
    if (!block)
      block = response.size();
    for (size_t at = 0; at < response.size(); at += block) {
      // substr stops at the end of the response, so the last block may be shorter than the others.
      const std::string part = response.substr(at, block);
      object->processReceive(reinterpret_cast<const U8*>(part.data()), U32(part.size()));
    }
    // The end of the connection also delivers a last line that had no newline, ahead of the <end>
    // mark.
    object->onDisconnect();
    return Con::getVariable("$httpLines");
  }

  // A plain pointer that does not notice when a script deletes the object; a test that lets this
  // happen has to clear it.
  HTTPObject* object = nullptr;
};

TEST_F(HTTPObjectTest, ResponsesGiveTheirBodyLinesAtEveryBlockSize)
{
  struct Case
  {
    const char* name;
    std::string response;
    // The whole of $httpLines expected after the response and the disconnect.
    const char* lines;
  };
  // Sizes are hexadecimal and count line breaks inside the data: 5 covers "ab\ncd", and the "cd"
  // left over joins "ef" from the next chunk. A is ten bytes. 100000000 has nine digits and is
  // 2^32, one more than 32 bits hold; there the unfinished "ok" is dropped, while a plain
  // disconnect after a chunk delivers its "cd".
  const Case cases[] = {
    {"plain body, last line without newline",
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nfirst\r\nsecond\nlast", "[first][second][last]<end>"},
    {"chunks join a line cut at their boundary",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab\ncd\r\n3\r\nef\n\r\n0\r\n\r\n", "[ab][cdef]<end>"},
    {"the header in capitals, no blank, and as the last of two codings",
     "HTTP/1.1 200 OK\r\nTRANSFER-ENCODING:gzip,  Chunked \r\n\r\n3\r\nxy\n\r\n0\r\n\r\n", "[xy]<end>"},
    {"a header that only starts like it is no chunked header",
     "HTTP/1.1 200 OK\r\nTransfer-Encoding-X: chunked\r\n\r\n3\r\nxy\n", "[3][xy]<end>"},
    {"chunk extensions and upper-case sizes",
     "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\nA;name=v\r\n0123456789\r\n0\r\n\r\n", "[0123456789]<end>"},
    {"a line left at the zero chunk is delivered", "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
     "[ok]<end>"},
    {"a chunk size of nine digits ends the body",
     "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n2\r\nok\r\n100000000\r\nmore\nlines\n", "<end>"},
    {"bytes after the zero chunk are dropped",
     "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n0\r\n\r\nHTTP/1.1 200 OK\r\n\r\nnext\n", "<end>"},
    {"the end of the connection inside a chunk", "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n9\r\nab\ncd", "[ab][cd]<end>"},
    {"the end of the connection at a chunk boundary", "HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n2\r\ncd",
     "[cd]<end>"},
    {"headers only", "HTTP/1.1 204 No Content\r\nServer: x\r\n\r\n", "<end>"},
  };
  // Blocks of one byte split every \r\n pair and every size line, so the reader has to keep its
  // state between calls; the expected text is the same for all sizes.
  for (const Case& c : cases)
    for (size_t block : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(7)}) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      EXPECT_EQ(read(c.response, block), c.lines);
    }
}

TEST_F(HTTPObjectTest, ALineCallbackThatDeletesTheObjectEndsTheBody)
{
  // The first body line deletes the object: the rest of the block is not read, whatever the body's coding.
  Con::evaluate("function HttpUnderTest::onLine(%this, %line) { $httpLines = $httpLines @ \"[\" @ %line @ \"]\"; "
                "%this.delete(); }");
  // Both bodies are the same 13 bytes, "first\nsecond\n": 6 + 7, written as d in the chunk size.
  const std::pair<const char*, std::string> cases[] = {
    {"plain", "HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\nfirst\nsecond\n"},
    {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nd\r\nfirst\nsecond\n\r\n0\r\n\r\n"},
  };
  for (const auto& [name, response] : cases) {
    SCOPED_TRACE(name);
    // The first round uses the fixture's object; the second needs a new one, because the callback
    // deleted the first.
    if (!object)
      object = static_cast<HTTPObject*>(Sim::findObject(Con::evaluate("return new HTTPObject(HttpUnderTest);")));
    ASSERT_NE(object, nullptr);
    // Taken beforehand, since the object can't be asked for its id once the callback has deleted
    // it.
    const SimObjectId id = object->getId();
    Con::setVariable("$httpLines", "");
    object->beginResponse();
    object->processReceive(reinterpret_cast<const U8*>(response.data()), U32(response.size()));
    // The object went away inside processReceive, so the pointer is cleared before anything can
    // use it; the check below goes by id.
    object = nullptr;
    EXPECT_EQ(Sim::findObjectById(id), nullptr);
    // Neither the second line nor an <end> follows the deletion.
    EXPECT_EQ(std::string(Con::getVariable("$httpLines")), "[first]");
  }
}

TEST_F(HTTPObjectTest, RequestText)
{
  struct Case
  {
    const char* name;
    const char* address;
    const char* path;
    const char* query;
    const char* body;
    const char* request;
  };
  // The host loses its port and an ip: prefix in either case of letters. In the query "=" stays
  // but "&" becomes %26, while a posted body goes out as given, its 7 bytes counted in
  // Content-Length.
  const Case cases[] = {
    {"a query's ampersand and a byte above 127 are escaped", "127.0.0.1:80", "/a b", "x=1&y=\xe9", nullptr,
     "GET /a%20b?x=1%26y=%E9 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
    {"the escaped punctuation", "host", "/\"#$%'+-_~/=?", nullptr, nullptr,
     "GET /%22%23%24%25%27%2B%2D%5F%7E/=? HTTP/1.1\r\nHost: host\r\nConnection: close\r\n\r\n"},
    {"an ip: address gives its host alone", "IP:10.1.2.3:8080", "/", nullptr, nullptr,
     "GET / HTTP/1.1\r\nHost: 10.1.2.3\r\nConnection: close\r\n\r\n"},
    {"post sends its body", "ip:localhost", "/form", nullptr, "a=1&b=2",
     "POST /form HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nContent-Type: "
     "application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\na=1&b=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One object serves all cases, so a null query or body must replace what the case before had
    // set.
    object->setRequest(c.address, c.path, c.query, c.body);
    std::string request;
    EXPECT_TRUE(object->buildRequest(request));
    EXPECT_EQ(request, c.request);
  }

  // Too long before escaping, and too long after it.
  ConsoleCapture capture;
  std::string request;
  object->setRequest("host", std::string(HTTPObject::MaxURLLength + 1, 'a').c_str(), nullptr, nullptr);
  EXPECT_FALSE(object->buildRequest(request));
  object->setRequest("host", std::string(HTTPObject::MaxEscapedURLLength, 'a').c_str(), nullptr, nullptr);
  EXPECT_TRUE(object->buildRequest(request));
  // The blank in the query becomes %20, so the length is MaxEscapedURLLength - 2 + 3, one over the
  // limit even before the question mark is counted.
  object->setRequest("host", std::string(HTTPObject::MaxEscapedURLLength - 2, 'a').c_str(), " ", nullptr);
  EXPECT_FALSE(object->buildRequest(request));
  EXPECT_TRUE(capture.contains("too long"));
}

// A chunked body of many short lines, read as the main loop reads it: the budget of lines cuts it anywhere,
// chunk size lines included, and every body line still arrives once and in order, a pass's worth at a time.
TEST_F(HTTPObjectTest, AChunkedBodyCutByThePassBudgetArrivesWhole)
{
  Platform::setMicrosecondClock([] { return U64(1000000); }); // only the count of lines bounds a pass
  TCPObject::processHeldReceives(); // as the main loop does before its passes
  Con::evaluate("$httpCount = 0; $httpBad = 0;"
                "function HttpBudget::onLine(%this, %line) { if (%line !$= (\"b\" @ $httpCount)) $httpBad++; $httpCount++; }"
                "function HttpBudget::onDisconnect(%this) { $httpEnd = $httpCount; }");
  // Must equal the number in the script text below; the events find their object by this tag.
  constexpr S32 Tag = 9002;
  HTTPObject* budgeted =
    static_cast<HTTPObject*>(Sim::findObject(Con::evaluate("return new HTTPObject(HttpBudget, 9002);")));
  ASSERT_NE(budgeted, nullptr);
  budgeted->beginResponse();

  // Three passes' worth of lines, so one pass can't deliver them all.
  const U32 lines = 3 * TCPObject::MaxLinesPerPass;
  std::string body;
  // Each line carries its own index, which onLine compares with its counter: a lost, repeated or
  // misplaced line raises $httpBad.
  for (U32 i = 0; i < lines; ++i)
    body += "b" + std::to_string(i) + "\n";
  std::string response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Cuts at 777 bytes pay no heed to line ends, so chunks break lines apart. The size goes out in
  // hexadecimal: 777 is written as 309.
  for (size_t at = 0; at < body.size(); at += 777) {
    const std::string chunk = body.substr(at, 777);
    char size[16];
    std::snprintf(size, sizeof(size), "%zx\r\n", chunk.size());
    response += size + chunk + "\r\n";
  }
  response += "0\r\n\r\n";
  for (size_t at = 0; at < response.size(); at += 1400)
    TCPObject::handleReceiveEvent(Tag, reinterpret_cast<const U8*>(response.data()) + at,
                                  U32(std::min<size_t>(1400, response.size() - at)));
  // The disconnect arrives while lines are still held back; $httpEnd keeps the count at the moment
  // of the callback and so shows that it waited for them.
  TCPObject::handleNotifyEvent(Tag, Net::Disconnected);
  // Starts at 1 because the events above already used the first pass; the limit of 100 only stops
  // a hang.
  U32 passes = 1;
  while (budgeted->isHoldingReceived() && passes < 100) {
    TCPObject::processHeldReceives();
    ++passes;
  }
  Platform::setMicrosecondClock(nullptr);
  EXPECT_GE(passes, 3u);
  EXPECT_EQ(Con::getIntVariable("$httpCount"), S32(lines));
  EXPECT_EQ(Con::getIntVariable("$httpBad"), 0);
  EXPECT_EQ(Con::getIntVariable("$httpEnd"), S32(lines));
}

} // namespace
