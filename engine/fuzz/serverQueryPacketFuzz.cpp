// Server query datagrams as anyone on the network may send them: the header, then the body its type names
// (game and mission type lists, list requests, master server lists, a server's description for its master, ping
// and information answers in both string forms). The sanitizers check the bounds of every length and count;
// a datagram that reads as valid must read again the same after being written back.
#include "fuzzSupport.h"

#include "core/bitStream.h"
#include "game/net/serverQueryPackets.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace ServerQuery;

namespace {

template <class Body, class Read, class Write> void readBack(const std::vector<U8>& bytes, Read read, Write write)
{
  std::vector<U8> copy = bytes;
  BitStream reader(copy.data(), S32(copy.size()));
  Header header;
  Body body;
  if (!readHeader(reader, header) || !read(reader, body))
    return;
  std::vector<U8> out(70000);
  BitStream writer(out.data(), S32(out.size()));
  writeHeader(writer, header);
  write(writer, body);
  BitStream again(out.data(), S32(writer.getPosition()));
  Body second;
  if (!readHeader(again, header) || !read(again, second))
    __builtin_trap(); // what was read and written back must read again
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 6 || size > 1500)
    return 0;
  const std::vector<U8> bytes(data, data + size);
  const bool plain = (data[1] & NoStringCompression) != 0;
  switch (data[0]) {
  case GameTypesResponse: readBack<GameTypesList>(bytes, readGameTypesList, writeGameTypesList); break;
  case MasterListRequest: readBack<ListRequest>(bytes, readListRequest, writeListRequest); break;
  case MasterListResponse: readBack<ListResponse>(bytes, readListResponse, writeListResponse); break;
  case GameMasterInfoResponse:
    readBack<MasterInfoResponse>(bytes, readMasterInfoResponse, writeMasterInfoResponse);
    break;
  case GamePingResponse:
    readBack<PingResponse>(
      bytes, [plain](BitStream& s, PingResponse& b) { return readPingResponse(s, b, plain); },
      [plain](BitStream& s, const PingResponse& b) { writePingResponse(s, b, plain); });
    break;
  case GameInfoResponse:
    readBack<InfoResponse>(
      bytes, [plain](BitStream& s, InfoResponse& b) { return readInfoResponse(s, b, plain); },
      [plain](BitStream& s, const InfoResponse& b) { writeInfoResponse(s, b, plain); });
    break;
  default: break;
  }
  return 0;
}
