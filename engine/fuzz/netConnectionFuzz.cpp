// Datagrams from an untrusted peer: the first byte picks where the rest goes. Even: a handshake or query
// datagram handed to the network interface from a stranger's address (answers go to 127.0.0.1 port 9, where
// nothing listens). Odd: a connection packet handed to the server end of an established in-process connection,
// header, rate blocks and event section, with a message event class to create.
#include "fuzzSupport.h"

#include "core/bitStream.h"
#include "sim/netConnection.h"
#include "sim/netEvent.h"
#include "sim/netInterface.h"

#include <cstddef>
#include <cstdint>

namespace {

class FuzzConnection : public NetConnection
{
  typedef NetConnection Parent;

public:
  DECLARE_CONOBJECT(FuzzConnection);
  bool canRemoteCreate() override { return true; }
};
IMPLEMENT_CONOBJECT(FuzzConnection);

class FuzzMessage : public NetEvent
{
  typedef NetEvent Parent;

public:
  DECLARE_CONOBJECT(FuzzMessage);
  void pack(NetConnection*, BitStream* stream) override { stream->writeInt(S32(mValue), 16); }
  void unpack(NetConnection*, BitStream* stream) override { mValue = U32(stream->readInt(16)); }
  void process(NetConnection*) override {}
  U32 mValue = 0;
};
IMPLEMENT_CO_NETEVENT_V1(FuzzMessage);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1 || size > BitStream::PacketSize + 1)
    return 0;
  const U8* datagram = data + 1;
  const U32 length = U32(size - 1);
  if ((data[0] & 1) == 0) {
    NetAddress stranger;
    stranger.netNum[0] = 127;
    stranger.netNum[3] = 1;
    stranger.port = 9;
    NetInterface::get()->processDatagram(&stranger, datagram, length);
    // Whatever the handshake created goes again.
    while (NetConnection* connection = NetConnection::getConnectionList())
      connection->deleteObject();
    NetInterface::get()->resetForTests();
    return 0;
  }

  FuzzConnection* client = new FuzzConnection;
  if (!client->registerObject())
    return 0;
  if (client->connectLocal()[0] != 0)
    return 0;
  NetConnection* server = client->getRemoteConnection();
  client->setSendingEvents(true);
  server->setSendingEvents(true);
  U8 copy[BitStream::PacketSize];
  if (length)
    std::memcpy(copy, datagram, length);
  copy[0] |= 1;
  BitStream stream(copy, S32(length));
  server->processRawPacket(&stream);
  if (NetConnection* stillThere = client->getRemoteConnection())
    stillThere->deleteObject();
  client->deleteObject();
  return 0;
}
