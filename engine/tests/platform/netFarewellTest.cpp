// The goodbyes a forced end sends: kept while their connections last, sent from the datagram port to each peer,
// and refused when they do not fit.
#include "netTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

class FarewellTest : public NetTest::LoopbackTest
{
protected:
  void SetUp() override
  {
    LoopbackTest::SetUp();
    ASSERT_EQ(Net::getFarewellCount(), 0u);
    U16 port = 0;
    mPeer = NetTest::boundLoopbackSocket(SOCK_DGRAM, port);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(Net::stringToAddress(("127.0.0.1:" + std::to_string(port)).c_str(), &mPeerAddress));
    timeval timeout{0, 200000};
    setsockopt(mPeer, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  }
  void TearDown() override
  {
    for (U32 handle : mHandles)
      Net::removeFarewell(handle);
    EXPECT_EQ(Net::getFarewellCount(), 0u);
    ::close(mPeer);
    Net::closePort();
    LoopbackTest::TearDown();
  }

  U32 add(const std::string& bytes, const NetAddress* to = nullptr)
  {
    const U32 handle = Net::addFarewell(to ? to : &mPeerAddress, reinterpret_cast<const U8*>(bytes.data()),
                                        U32(bytes.size()));
    if (handle)
      mHandles.push_back(handle);
    return handle;
  }
  void remove(U32 handle)
  {
    Net::removeFarewell(handle);
    mHandles.erase(std::remove(mHandles.begin(), mHandles.end(), handle), mHandles.end());
  }
  /// The datagrams that reach the peer until none comes for 200 ms, with the port each came from.
  std::multiset<std::string> received(std::set<U16>* ports = nullptr)
  {
    std::multiset<std::string> got;
    char buffer[2048];
    for (;;) {
      sockaddr_in from{};
      socklen_t length = sizeof(from);
      const ssize_t n = ::recvfrom(mPeer, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (n < 0)
        return got;
      got.insert(std::string(buffer, size_t(n)));
      if (ports)
        ports->insert(ntohs(from.sin_port));
    }
  }

  int mPeer = -1;
  NetAddress mPeerAddress;
  std::vector<U32> mHandles;
};

TEST_F(FarewellTest, KeptGoodbyesGoFromTheDatagramPortToTheirPeers)
{
  // Without an open port there is nothing to send from.
  ASSERT_NE(add("early"), 0u);
  Net::sendFarewells();
  EXPECT_TRUE(received().empty());

  ASSERT_TRUE(Net::openPort(0));
  const U32 second = add("second");
  ASSERT_NE(second, 0u);
  ASSERT_NE(add(std::string(Net::MaxFarewellSize, 'm')), 0u);
  remove(second);
  EXPECT_EQ(Net::getFarewellCount(), 2u);

  std::set<U16> ports;
  Net::sendFarewells();
  EXPECT_EQ(received(&ports), (std::multiset<std::string>{"early", std::string(Net::MaxFarewellSize, 'm')}));
  ASSERT_EQ(ports.size(), 1u);

  // The port they came from is the engine's: its own datagrams from there reach the peer the same way.
  ASSERT_EQ(Net::sendto(&mPeerAddress, reinterpret_cast<const U8*>("plain"), 5), Net::NoError);
  std::set<U16> plainPorts;
  EXPECT_EQ(received(&plainPorts), (std::multiset<std::string>{"plain"}));
  EXPECT_EQ(plainPorts, ports);

  // Sent again on a second forced end; none once the port is closed.
  Net::sendFarewells();
  EXPECT_EQ(received().size(), 2u);
  Net::closePort();
  Net::sendFarewells();
  EXPECT_TRUE(received().empty());
}

TEST_F(FarewellTest, GoodbyesThatDoNotFitAreRefused)
{
  NetAddress ipx;
  ASSERT_TRUE(Net::stringToAddress("ipx:broadcast", &ipx));
  struct Case
  {
    const char* name;
    std::string bytes;
    const NetAddress* to;
  };
  const Case cases[] = {
    {"longer than a goodbye", std::string(Net::MaxFarewellSize + 1, 'x'), nullptr},
    {"empty", "", nullptr},
    {"not an IP address", "bye", &ipx},
  };
  for (const Case& c : cases)
    EXPECT_EQ(add(c.bytes, c.to), 0u) << c.name;
  EXPECT_EQ(Net::addFarewell(nullptr, reinterpret_cast<const U8*>("bye"), 3), 0u);

  // Every place taken: one more is refused until one is let go, and the handles are all different.
  std::set<U32> handles;
  for (U32 i = 0; i < Net::MaxFarewells; ++i)
    handles.insert(add("bye" + std::to_string(i)));
  EXPECT_EQ(handles.size(), size_t(Net::MaxFarewells));
  EXPECT_EQ(handles.count(0u), 0u);
  EXPECT_EQ(add("one too many"), 0u);
  const U32 freed = *handles.rbegin();
  remove(freed);
  remove(freed); // a second removal changes nothing
  EXPECT_EQ(Net::getFarewellCount(), Net::MaxFarewells - 1);
  EXPECT_NE(add("room again"), 0u);
  Net::removeFarewell(0);
  Net::removeFarewell(Net::MaxFarewells + 1);
  EXPECT_EQ(Net::getFarewellCount(), Net::MaxFarewells);
}

} // namespace
