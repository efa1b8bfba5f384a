// Query datagrams of every type from 0 to 22 handed to a client in the middle of a query and to a server. The
// first byte picks the scene: a client pinging one server, a client asking that server for its information,
// a client waiting for a master's list, or a server. For the client scenes the datagram's key is patched to the
// key of the client's last request, so the input gets past the key checks and into the readers and the
// query's bookkeeping. Datagrams the engine sends go nowhere; its clock is fixed.
#include "fuzzSupport.h"

#include "core/bitStream.h"
#include "game/net/serverQuery.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace ServerQuery;

namespace {

U32 gLastKey = 0;

void keepKey(const NetAddress*, const U8* data, U32 size)
{
  if (size >= 6)
    gLastKey = U32(data[2]) | U32(data[3]) << 8 | U32(data[4]) << 16 | U32(data[5]) << 24;
}

U32 fixedClock()
{
  return 100000;
}

NetAddress local(U16 port)
{
  NetAddress address;
  address.netNum[0] = 127;
  address.netNum[3] = 1;
  address.port = port;
  return address;
}

void deliver(const NetAddress& from, std::vector<U8> bytes)
{
  BitStream stream(bytes.data(), S32(bytes.size()));
  handleInfoPacket(&from, bytes.empty() ? 0 : bytes[0], &stream);
}

void patchKey(std::vector<U8>& bytes)
{
  if (bytes.size() >= 6)
    for (int i = 0; i < 4; ++i)
      bytes[2 + i] = U8(gLastKey >> (8 * i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static bool ready = false;
  if (!ready) {
    ready = true;
    setSendFunction(&keepKey);
    setClockFunction(&fixedClock);
    Con::setVariable("Pref::Master0", "1:127.0.0.1:3001");
    Con::setVariable("Server::PlayerCount", "3");
    Con::setVariable("Server::GuidList", "1\t2");
  }
  if (size < 2 || size > 1501)
    return 0;
  std::vector<U8> packet(data + 1, data + size);
  if (packet[0] > 22)
    return 0;
  cancelQuery();
  resetServerForTests();
  const NetAddress server = local(6000);

  switch (data[0] & 3) {
  case 0: // pinging one server
  case 1: // asking it for its information
    querySingleServer(server);
    Sim::advanceTime(1);
    if (data[0] & 1) {
      std::vector<U8> answer(1500);
      BitStream stream(answer.data(), S32(answer.size()));
      writeHeader(stream, Header{GamePingResponse, 0, gLastKey});
      writePingResponse(stream, PingResponse{"VER1", 12, 12, 1430, "fuzz"}, false);
      answer.resize(stream.getPosition());
      deliver(server, answer);
      Sim::advanceTime(1);
    }
    patchKey(packet);
    deliver(server, packet);
    break;
  case 2: // waiting for a master's list
    Con::evaluate("queryMasterServer(0, \"any\", \"any\", 0, 255, 255, 1, 0, 0, 0);");
    patchKey(packet);
    deliver(local(3001), packet);
    Sim::advanceTime(1);
    break;
  default: // a server answering anyone
    deliver(local(9000), packet);
    break;
  }
  cancelQuery();
  return 0;
}
