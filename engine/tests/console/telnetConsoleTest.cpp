// The remote console over a real connection on 127.0.0.1: the greeting, the close in the same pass, and the port
// settings.
#include "console/telnetConsole.h"

#include "console/simTestSupport.h"
#include "platform/netTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TelnetConsoleTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    Net::init();
    TelnetConsole::create();
  }
  void TearDown() override
  {
    TelnetConsole::destroy();
    Net::shutdown();
    SimTest::TearDown();
  }
};

TEST_F(TelnetConsoleTest, GreetsAndClosesInTheSamePass)
{
  const U16 port = NetTest::freeLoopbackPort();
  const std::string portText = std::to_string(port);
  {
    ConsoleCapture capture;
    call("telnetSetParameters", portText.c_str(), "console", "listen");
    EXPECT_TRUE(capture.contains("Telnet console listening on IP:127.0.0.1:" + portText));
  }
  ASSERT_NE(TelConsole->getListenSocket(), InvalidSocket);

  NetTest::Client client(port);
  ASSERT_TRUE(client.connected());
  ConsoleCapture capture;
  TelConsole->process();
  EXPECT_TRUE(capture.contains("Telnet connection from 127.0.0.1"));
  // The greeting with its terminating zero byte, then the end of the connection.
  const std::string greeting("Vorant Telnet Remote Console\r\n\r\nEnter Password:", 47);
  EXPECT_EQ(client.readToEnd(), greeting + std::string(1, '\0'));

  // A second client is treated the same; nothing it sends is taken as a command.
  NetTest::Client second(port);
  ASSERT_TRUE(second.send("console\r\necho(\"hi\");\r\n"));
  TelConsole->process();
  EXPECT_EQ(second.readToEnd().size(), greeting.size() + 1);
  EXPECT_FALSE(capture.contains("hi"));
}

TEST_F(TelnetConsoleTest, PortSettings)
{
  const U16 port = NetTest::freeLoopbackPort();
  TelConsole->setTelnetParameters(port, "one", "two", true);
  const NetSocket listening = TelConsole->getListenSocket();
  ASSERT_NE(listening, InvalidSocket);
  EXPECT_TRUE(TelConsole->getRemoteEcho());

  // The same port keeps its socket and echo flag but takes the new passwords; they are kept to 32 characters.
  const std::string longPassword(40, 'p');
  TelConsole->setTelnetParameters(port, "three", longPassword.c_str(), false);
  EXPECT_EQ(TelConsole->getListenSocket(), listening);
  EXPECT_TRUE(TelConsole->getRemoteEcho());
  EXPECT_STREQ(TelConsole->getConsolePassword(), "three");
  EXPECT_EQ(std::string(TelConsole->getListenPassword()), std::string(32, 'p'));

  // Port 0 closes the listening socket: nobody connects any more.
  call("telnetSetParameters", "0", "a", "b", "0");
  EXPECT_EQ(TelConsole->getListenSocket(), InvalidSocket);
  NetTest::Client refused(port);
  EXPECT_FALSE(refused.connected());

  // Wrong argument counts do nothing.
  ConsoleCapture capture;
  call("telnetSetParameters", "1");
  EXPECT_TRUE(capture.contains("wrong number of arguments"));
  EXPECT_EQ(TelConsole->getPort(), 0);
}

} // namespace
