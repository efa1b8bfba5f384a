// The datagrams of server queries: the client's requests to master servers and game servers, their answers, and
// a server's answers to its masters. Every datagram starts with U8 type, U8 flags and a U32 key (little-endian);
// a client's key holds the query number in its high 16 bits and the request's packet key in the low 16.
//
// Strings come in three forms: compressed (the bit stream's string coding, at most 255 characters), short (U8
// length, then the bytes) and long (U16 length, then the bytes). Every reader takes its input as untrusted:
// lengths and counts are bounded by the bytes that are left, and a datagram that ends early or carries a length
// past its end reads as invalid (false), never as a partial record.
#pragma once

#include "platform/event.h"
#include "platform/types.h"

#include <string>
#include <vector>

class BitStream;

namespace ServerQuery {

enum PacketType : U8
{
  GameTypesResponse = 4,
  MasterListRequest = 6,
  MasterListResponse = 8,
  GameMasterInfoRequest = 10,
  GameMasterInfoResponse = 12,
  GamePingRequest = 14,
  GamePingResponse = 16,
  GameInfoRequest = 18,
  GameInfoResponse = 20,
  GameHeartbeat = 22,
};

/// Bits of a request's flags byte.
enum QueryFlags : U8
{
  OfflineQuery = 1 << 0,      ///< servers answer no ping or information request carrying it
  NoStringCompression = 1 << 1, ///< the strings of types 16 and 20 come as short strings
};

/// Bits of the filter flags of a list request.
enum FilterFlags : U8
{
  FilterDedicated = 1 << 0,
  FilterNotPassworded = 1 << 1,
  FilterCurrentVersion = 1 << 7,
};

/// Bits of a server's status byte.
enum ServerStatusBits : U8
{
  StatusDedicated = 1 << 0,
  StatusPassworded = 1 << 1,
};

constexpr char VersionString[] = "VER1";
constexpr U32 CurrentProtocolVersion = 12;
constexpr U32 MinimumProtocolVersion = 12;
/// Longest server name sent or kept.
constexpr U32 MaxServerNameLength = 24;

struct Header
{
  U8 type = 0;
  U8 flags = 0;
  U32 key = 0;
};

/// Type 4: the game and mission types a master knows.
struct GameTypesList
{
  std::vector<std::string> gameTypes;
  std::vector<std::string> missionTypes;
};

/// Type 6: a client asks a master for its server list (one packet of it, or all with index 255).
struct ListRequest
{
  U8 packetIndex = 255;
  std::string gameType;
  std::string missionType;
  U8 minPlayers = 0;
  U8 maxPlayers = 0;
  U32 regionMask = 0;
  U32 version = 0;
  U8 filterFlags = 0;
  U8 maxBots = 0;
  U16 minCPU = 0;
  std::vector<U32> buddies;
};

/// Type 8: one packet of a master's server list.
struct ListResponse
{
  U8 packetIndex = 0;
  U8 packetTotal = 0;
  std::vector<NetAddress> servers; ///< as listed, unusable addresses included (see isUsableServerAddress)
};

/// Type 12: a server describes itself to a master.
struct MasterInfoResponse
{
  std::string gameType;
  std::string missionType;
  U8 maxPlayers = 0;
  U32 regionMask = 0;
  U32 version = 0;
  U8 status = 0;
  U8 botCount = 0;
  U32 cpuSpeed = 0;
  std::vector<U32> playerGuids; ///< one per player, 0 for players without one
};

/// Type 16: a server answers a ping.
struct PingResponse
{
  std::string versionString;
  U32 currentProtocol = 0;
  U32 minimumProtocol = 0;
  U32 version = 0;
  std::string name;
};

/// Type 20: a server answers an information request.
struct InfoResponse
{
  std::string gameType;
  std::string missionType;
  std::string missionName;
  U8 status = 0;
  U8 playerCount = 0;
  U8 maxPlayers = 0;
  U8 botCount = 0;
  U16 cpuSpeed = 0;
  std::string info;
  std::string statusText; ///< a long string
};

// ---- headers
void writeHeader(BitStream& stream, const Header& header);
bool readHeader(BitStream& stream, Header& header);
/// The key of a client request: the query number above, the packet key below.
inline U32 makeKey(U16 queryNumber, U16 packetKey)
{
  return (U32(queryNumber) << 16) | packetKey;
}

// ---- strings
void writeShortString(BitStream& stream, const std::string& text);
bool readShortString(BitStream& stream, std::string& text);
void writeLongString(BitStream& stream, const std::string& text);
bool readLongString(BitStream& stream, std::string& text);
/// Compressed, or short when noCompression.
void writeText(BitStream& stream, const std::string& text, bool noCompression);
bool readText(BitStream& stream, std::string& text, bool noCompression);

// ---- bodies (after the header)
void writeGameTypesList(BitStream& stream, const GameTypesList& list);
bool readGameTypesList(BitStream& stream, GameTypesList& list);
void writeListRequest(BitStream& stream, const ListRequest& request);
bool readListRequest(BitStream& stream, ListRequest& request);
void writeListResponse(BitStream& stream, const ListResponse& response);
bool readListResponse(BitStream& stream, ListResponse& response);
void writeMasterInfoResponse(BitStream& stream, const MasterInfoResponse& response);
bool readMasterInfoResponse(BitStream& stream, MasterInfoResponse& response);
/// The strings of types 16 and 20 follow the request's NoStringCompression flag.
void writePingResponse(BitStream& stream, const PingResponse& response, bool noCompression);
bool readPingResponse(BitStream& stream, PingResponse& response, bool noCompression);
/// The status text, which goes last, is cut (at a character's start) to the room left in the stream: an answer
/// must fit one datagram. Returns how many of its bytes were left out (0 when all went).
U32 writeInfoResponse(BitStream& stream, const InfoResponse& response, bool noCompression);
bool readInfoResponse(BitStream& stream, InfoResponse& response, bool noCompression);

/// Whether a listed server address may be pinged: IPv4, a port, and not 0.0.0.0, a broadcast or a multicast
/// address.
bool isUsableServerAddress(const NetAddress& address);

} // namespace ServerQuery
