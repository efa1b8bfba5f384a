/*
 * Converts the structures of server queries to and from the bytes of a BitStream. Fields have no
 * tags, so each reader has to take them in exactly the order and width its writer used; a change
 * to one needs the same change in the other. Writers cap lists and strings to what their count or
 * length field can hold. Readers lean on the stream's error flag: they read several fields without
 * testing each, then return isValid, and callers should use the output only when that is true.
 */
#include "game/net/serverQueryPackets.h"

#include "core/bitStream.h"

#include <algorithm>

namespace ServerQuery {

namespace {

/// Bytes left to read (0 once the stream has failed).
U32 bytesLeft(BitStream& stream)
{
  // Reporting 0 after a failure makes the later length and count checks refuse anything that is
  // not empty.
  if (!stream.isValid())
    return 0;
  const S32 left = stream.getRemainingByteCount();
  return left > 0 ? U32(left) : 0;
}

/// Marks the stream as failed: a read past its end transfers nothing and sets the error flag.
void fail(BitStream& stream)
{
  U8 nothing = 0;
  stream.read(0x10000000, &nothing);
}

// The length is compared with the bytes left before the string is resized, so a false length costs
// no large allocation.
bool readBytes(BitStream& stream, U32 count, std::string& text)
{
  text.clear();
  if (count > bytesLeft(stream)) {
    fail(stream);
    return false;
  }
  text.resize(count);
  // An empty string succeeds without touching the stream.
  return count == 0 || stream.read(count, text.data());
}

/// A count of records of recordSize bytes each, refused when the records cannot all be there.
bool countFits(BitStream& stream, U32 count, U32 recordSize)
{
  // Multiplied in 64 bits, because a product of two U32 values could wrap and pass the test.
  if (U64(count) * recordSize > bytesLeft(stream)) {
    fail(stream);
    return false;
  }
  return true;
}

void writeStringList(BitStream& stream, const std::vector<std::string>& list)
{
  // The count travels in one byte, so entries after the 255th are dropped.
  const U8 count = U8(std::min<size_t>(list.size(), 255));
  stream.write(count);
  for (U32 i = 0; i < count; ++i)
    writeShortString(stream, list[i]);
}

bool readStringList(BitStream& stream, std::vector<std::string>& list)
{
  U8 count = 0;
  // One byte is the least a string can take, its length alone. This bounds the resize below;
  // readShortString then checks the real lengths.
  if (!stream.read(count) || !countFits(stream, count, 1))
    return false;
  list.resize(count);
  for (std::string& text : list)
    if (!readShortString(stream, text))
      return false;
  return stream.isValid();
}

} // namespace

void writeHeader(BitStream& stream, const Header& header)
{
  stream.write(header.type);
  stream.write(header.flags);
  stream.write(header.key);
}

bool readHeader(BitStream& stream, Header& header)
{
  stream.read(header.type);
  stream.read(header.flags);
  stream.read(header.key);
  // One test covers the three reads above, as a failed read leaves the stream marked invalid.
  return stream.isValid();
}

// ---------------------------------------------------------------------------------------------------------------
// Strings

void writeShortString(BitStream& stream, const std::string& text)
{
  // Capped before the cast: a plain conversion of 256 to U8 would write length 0 and lose the
  // whole text.
  const U8 length = U8(std::min<size_t>(text.size(), 255));
  stream.write(length);
  if (length)
    stream.write(length, text.data());
}

bool readShortString(BitStream& stream, std::string& text)
{
  U8 length = 0;
  return stream.read(length) && readBytes(stream, length, text);
}

void writeLongString(BitStream& stream, const std::string& text)
{
  // Same cap as for short strings, at the limit of a U16.
  const U16 length = U16(std::min<size_t>(text.size(), 65535));
  stream.write(length);
  if (length)
    stream.write(length, text.data());
}

bool readLongString(BitStream& stream, std::string& text)
{
  U16 length = 0;
  return stream.read(length) && readBytes(stream, length, text);
}

// Nothing in the bytes tells which form was used, so writer and reader have to be given the same
// noCompression value. The compressed form also ends at the first zero byte of the text, while the
// short form carries such bytes along.
void writeText(BitStream& stream, const std::string& text, bool noCompression)
{
  if (noCompression)
    writeShortString(stream, text);
  else
    stream.writeString(text.c_str());
}

bool readText(BitStream& stream, std::string& text, bool noCompression)
{
  if (noCompression)
    return readShortString(stream, text);
  // Holds the 255 characters a compressed string can have plus the final zero. Clearing it first
  // leaves an empty text if nothing is read.
  char buffer[256] = {};
  stream.readString(buffer);
  // Guarantees an end for the assignment below, whatever was decoded.
  buffer[255] = 0;
  text = buffer;
  return stream.isValid();
}

// ---------------------------------------------------------------------------------------------------------------
// Bodies

void writeGameTypesList(BitStream& stream, const GameTypesList& list)
{
  writeStringList(stream, list.gameTypes);
  writeStringList(stream, list.missionTypes);
}

bool readGameTypesList(BitStream& stream, GameTypesList& list)
{
  return readStringList(stream, list.gameTypes) && readStringList(stream, list.missionTypes);
}

// The field order is the wire format and differs from the order in which the values are tested by
// filterInfo. The buddies go last because their number varies.
void writeListRequest(BitStream& stream, const ListRequest& request)
{
  stream.write(request.packetIndex);
  writeShortString(stream, request.gameType);
  writeShortString(stream, request.missionType);
  stream.write(request.minPlayers);
  stream.write(request.maxPlayers);
  stream.write(request.regionMask);
  stream.write(request.version);
  stream.write(request.filterFlags);
  stream.write(request.maxBots);
  stream.write(request.minCPU);
  const U8 count = U8(std::min<size_t>(request.buddies.size(), 255));
  stream.write(count);
  for (U32 i = 0; i < count; ++i)
    stream.write(request.buddies[i]);
}

bool readListRequest(BitStream& stream, ListRequest& request)
{
  stream.read(request.packetIndex);
  readShortString(stream, request.gameType);
  readShortString(stream, request.missionType);
  stream.read(request.minPlayers);
  stream.read(request.maxPlayers);
  stream.read(request.regionMask);
  stream.read(request.version);
  stream.read(request.filterFlags);
  stream.read(request.maxBots);
  stream.read(request.minCPU);
  U8 count = 0;
  // Four bytes for each U32 buddy. If an earlier read failed, a count above 0 is refused here and
  // a count of 0 ends at the isValid below.
  if (!stream.read(count) || !countFits(stream, count, 4))
    return false;
  request.buddies.resize(count);
  for (U32& buddy : request.buddies)
    stream.read(buddy);
  return stream.isValid();
}

void writeListResponse(BitStream& stream, const ListResponse& response)
{
  stream.write(response.packetIndex);
  stream.write(response.packetTotal);
  // Six bytes go out for each server, four of address and two of port; the address type is not
  // sent.
  const U16 count = U16(std::min<size_t>(response.servers.size(), 65535));
  stream.write(count);
  for (U32 i = 0; i < count; ++i) {
    stream.write(4, response.servers[i].netNum);
    stream.write(response.servers[i].port);
  }
}

bool readListResponse(BitStream& stream, ListResponse& response)
{
  stream.read(response.packetIndex);
  stream.read(response.packetTotal);
  U16 count = 0;
  // Six bytes a server: a count past the end of the datagram is a broken packet, not a reason to read on.
  if (!stream.read(count) || !countFits(stream, count, 6))
    return false;
  // Replaces whatever the caller's list held, so a reused response keeps no old servers.
  response.servers.assign(count, NetAddress());
  for (NetAddress& address : response.servers) {
    // Set by hand because the wire carries only IPv4 addresses without a type;
    // isUsableServerAddress rejects other types.
    address.type = NetAddress::IPAddress;
    stream.read(4, address.netNum);
    stream.read(address.port);
  }
  return stream.isValid();
}

void writeMasterInfoResponse(BitStream& stream, const MasterInfoResponse& response)
{
  writeShortString(stream, response.gameType);
  writeShortString(stream, response.missionType);
  stream.write(response.maxPlayers);
  stream.write(response.regionMask);
  stream.write(response.version);
  stream.write(response.status);
  stream.write(response.botCount);
  stream.write(response.cpuSpeed);
  // As with the other byte counts, GUIDs after the 255th are left out.
  const U8 count = U8(std::min<size_t>(response.playerGuids.size(), 255));
  stream.write(count);
  for (U32 i = 0; i < count; ++i)
    stream.write(response.playerGuids[i]);
}

bool readMasterInfoResponse(BitStream& stream, MasterInfoResponse& response)
{
  readShortString(stream, response.gameType);
  readShortString(stream, response.missionType);
  stream.read(response.maxPlayers);
  stream.read(response.regionMask);
  stream.read(response.version);
  stream.read(response.status);
  stream.read(response.botCount);
  stream.read(response.cpuSpeed);
  U8 count = 0;
  // The GUIDs are U32 values, so a count of 10 needs 40 bytes still in the stream.
  if (!stream.read(count) || !countFits(stream, count, 4))
    return false;
  response.playerGuids.resize(count);
  for (U32& guid : response.playerGuids)
    stream.read(guid);
  return stream.isValid();
}

void writePingResponse(BitStream& stream, const PingResponse& response, bool noCompression)
{
  writeText(stream, response.versionString, noCompression);
  stream.write(response.currentProtocol);
  stream.write(response.minimumProtocol);
  stream.write(response.version);
  // Cut by bytes, not characters; a shorter name goes out whole.
  writeText(stream, response.name.substr(0, MaxServerNameLength), noCompression);
}

// Only decodes: whether the version string and protocols fit this program is decided by
// checkPingVersion.
bool readPingResponse(BitStream& stream, PingResponse& response, bool noCompression)
{
  readText(stream, response.versionString, noCompression);
  stream.read(response.currentProtocol);
  stream.read(response.minimumProtocol);
  stream.read(response.version);
  readText(stream, response.name, noCompression);
  // The limit is applied again on arrival, since a sender can put up to 255 bytes into either
  // string form.
  if (response.name.size() > MaxServerNameLength)
    response.name.resize(MaxServerNameLength);
  return stream.isValid();
}

U32 writeInfoResponse(BitStream& stream, const InfoResponse& response, bool noCompression)
{
  writeText(stream, response.gameType, noCompression);
  writeText(stream, response.missionType, noCompression);
  writeText(stream, response.missionName, noCompression);
  stream.write(response.status);
  stream.write(response.playerCount);
  stream.write(response.maxPlayers);
  stream.write(response.botCount);
  stream.write(response.cpuSpeed);
  writeText(stream, response.info, noCompression);
  // Room for the status text: what the stream still takes after its U16 length.
  const S32 roomBits = stream.getWritableBitCount() - 16;
  size_t length = std::min<size_t>(response.statusText.size(), 65535);
  // Whole bytes only: 100 writable bits leave 84 after the length, which is room for 10 bytes of
  // text.
  if (roomBits >= 0 && length > size_t(roomBits / 8)) {
    length = size_t(roomBits / 8);
    // Not in the middle of a UTF-8 character: back up over its continuation bytes.
    while (length > 0 && (U8(response.statusText[length]) & 0xC0) == 0x80)
      --length;
  }
  writeLongString(stream, response.statusText.substr(0, length));
  // A 12-byte text cut to 9 returns 3, which lets the caller notice the cut.
  return U32(response.statusText.size() - length);
}

bool readInfoResponse(BitStream& stream, InfoResponse& response, bool noCompression)
{
  readText(stream, response.gameType, noCompression);
  readText(stream, response.missionType, noCompression);
  readText(stream, response.missionName, noCompression);
  stream.read(response.status);
  stream.read(response.playerCount);
  stream.read(response.maxPlayers);
  stream.read(response.botCount);
  stream.read(response.cpuSpeed);
  readText(stream, response.info, noCompression);
  // The status text is the one field read as a long string regardless of noCompression, matching
  // the writer.
  readLongString(stream, response.statusText);
  return stream.isValid();
}

// A separate test because readListResponse keeps the list as received; a caller applies this
// before contacting an entry.
bool isUsableServerAddress(const NetAddress& address)
{
  if (address.type != NetAddress::IPAddress || address.port == 0)
    return false;
  const U8* n = address.netNum;
  if (n[0] == 0 && n[1] == 0 && n[2] == 0 && n[3] == 0)
    return false;
  // Only the all-ones broadcast address is recognised; a subnet's own broadcast address cannot be
  // told without its mask.
  if (n[0] == 255 && n[1] == 255 && n[2] == 255 && n[3] == 255)
    return false;
  if (n[0] >= 224 && n[0] <= 239) // multicast
    return false;
  return true;
}

} // namespace ServerQuery
