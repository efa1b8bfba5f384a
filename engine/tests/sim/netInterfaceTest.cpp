// The network interface's digest and its dispatch of datagrams that need no peer.
#include "../console/simTestSupport.h"
#include "sim/netTestSupport.h"

#include <cstdio>
#include <string>

TEST(NetInterfaceDigest, TheCompressionOfThePaddedEmptyMessageIsTheMd5OfNothing)
{
  U32 block[16] = {0x80}; // the empty message: one 1 bit, then zeros, length 0
  U32 digest[4];
  NetInterface::md5Block(block, digest);
  std::string hex;
  for (U32 word : digest)
    for (U32 byte = 0; byte < 4; byte++) {
      char text[3];
      std::snprintf(text, sizeof(text), "%02x", (word >> (8 * byte)) & 0xFF);
      hex += text;
    }
  EXPECT_EQ(hex, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(NetInterfaceDigest, TheChallengeDigestDependsOnAddressPortAndSequence)
{
  NetInterface* net = NetInterface::get();
  NetAddress address;
  address.netNum[0] = 127;
  address.netNum[3] = 1;
  address.port = 28000;
  U32 base[4];
  net->computeChallengeDigest(&address, 5, base);
  U32 again[4];
  net->computeChallengeDigest(&address, 5, again);
  EXPECT_EQ(std::vector<U32>(base, base + 4), std::vector<U32>(again, again + 4));

  NetAddress otherPort = address;
  otherPort.port = 28001;
  NetAddress otherHost = address;
  otherHost.netNum[3] = 2;
  struct Case
  {
    const char* name;
    const NetAddress* address;
    U32 sequence;
  };
  const Case cases[] = {{"port", &otherPort, 5}, {"host", &otherHost, 5}, {"sequence", &address, 6}};
  for (const Case& c : cases) {
    U32 digest[4];
    net->computeChallengeDigest(c.address, c.sequence, digest);
    EXPECT_NE(std::vector<U32>(base, base + 4), std::vector<U32>(digest, digest + 4)) << c.name;
  }
}

namespace {

class InfoCounter : public NetInterface
{
public:
  void handleInfoPacket(const NetAddress*, U8 type, BitStream*) override { types.push_back(type); }
  std::vector<U32> types;
};

} // namespace

TEST(NetInterfaceDispatch, QueryTypesGoToTheInfoHandlerAndUnknownTypesNowhere)
{
  InfoCounter counter; // the process's interface while it lives
  NetAddress address;
  address.netNum[0] = 127;
  address.netNum[3] = 1;
  address.port = 9;
  for (U32 type = 0; type < 256; type += 1) {
    if (type & 1)
      continue; // connection packets
    if (type >= 26 && type <= 38 && type % 2 == 0 && type != 28)
      continue; // the handshake's own
    U8 datagram[8] = {U8(type)};
    counter.processDatagram(&address, datagram, sizeof(datagram));
  }
  std::vector<U32> want;
  for (U32 type = 0; type <= 22; type += 2)
    want.push_back(type);
  EXPECT_EQ(counter.types, want);
}
