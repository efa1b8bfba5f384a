// Server query datagrams built byte by byte from their layout, read and written back byte-identical; broken
// datagrams (lengths and counts past the end) read as invalid; the filters, version checks, master list entries,
// the choice of a master by region, and the answer budget of a flooded server.
#include <gtest/gtest.h>

#include "core/bitStream.h"
#include "game/net/serverQueryFilter.h"
#include "game/net/serverQueryRateLimiter.h"

#include <functional>
#include <string>
#include <vector>

using namespace ServerQuery;

namespace {

/// Little-endian byte builder for hand-made datagrams.
struct Bytes
{
  // The chained calls return a reference to the builder, so reading data at the end of a chain
  // copies the bytes before the temporary builder is gone.
  std::vector<U8> data;
  // Keeps the low 8 bits of its argument, which lets the wider writers pass shifted values without
  // masking them.
  Bytes& u8(U32 v)
  {
    data.push_back(U8(v));
    return *this;
  }
  // Low byte first: 800 is 0x0320 and becomes 20 03.
  Bytes& u16(U32 v) { return u8(v).u8(v >> 8); }
  // Two halves, the low one first: 1430 is 0x0596 and becomes 96 05 00 00.
  Bytes& u32(U32 v) { return u16(v).u16(v >> 16); }
  // One length byte, then the characters with no terminator. The length keeps 8 bits, so a text
  // over 255 bytes would get a length that doesn't match it.
  Bytes& shortString(const std::string& s)
  {
    u8(U32(s.size()));
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  // Like shortString but with a two-byte length, the form the status text uses.
  Bytes& longString(const std::string& s)
  {
    u16(U32(s.size()));
    data.insert(data.end(), s.begin(), s.end());
    return *this;
  }
  // Six bytes in front of a body: type, flags and the 32-bit key.
  Bytes& header(U8 type, U8 flags, U32 key) { return u8(type).u8(flags).u32(key); }
};

/// Reads the header and body of a datagram, writes both again and returns the bytes written.
template <class Body>
std::vector<U8> rewrite(const std::vector<U8>& in, bool& valid, Body& body,
                        const std::function<bool(BitStream&, Body&)>& read,
                        const std::function<void(BitStream&, const Body&)>& write)
{
  // The stream takes a pointer it could write through, so it gets a copy and the caller's bytes
  // stay constant for the comparison.
  std::vector<U8> copy = in;
  BitStream reader(copy.data(), S32(copy.size()));
  Header header;
  // A header that fails to read leaves the body unread. The writing below happens either way, so
  // callers must check valid as well as the bytes.
  valid = readHeader(reader, header) && read(reader, body);
  std::vector<U8> out(1500);
  BitStream writer(out.data(), S32(out.size()));
  writeHeader(writer, header);
  write(writer, body);
  // The position is the count of bytes written; cutting the buffer to it makes the caller's
  // comparison cover the length too.
  out.resize(writer.getPosition());
  return out;
}

TEST(ServerQueryPackets, HandBuiltDatagramsReadAndWriteBackIdentical)
{
  {
    // Each list has its own count in front: 2 for the game types, then 1 for the mission types.
    const std::vector<U8> in =
      Bytes().header(GameTypesResponse, 0, 0x00010002).u8(2).shortString("CTF").shortString("DM").u8(1)
        .shortString("Race").data;
    GameTypesList body;
    bool valid = false;
    // The body type is named because it can't be deduced from a function passed where a
    // std::function is expected. valid and body are filled by this call, so they are checked in
    // later statements.
    EXPECT_EQ(rewrite<GameTypesList>(in, valid, body, readGameTypesList, writeGameTypesList), in);
    EXPECT_TRUE(valid);
    EXPECT_EQ(body.gameTypes, (std::vector<std::string>{"CTF", "DM"}));
    EXPECT_EQ(body.missionTypes, (std::vector<std::string>{"Race"}));
  }
  {
    // The version is the second of the two 32-bit numbers, the processor speed the 16-bit one, and
    // the last count, 2, announces the two buddies. Neighbouring fields hold different values, so
    // a swap would show in the checks.
    const std::vector<U8> in = Bytes()
                                 .header(MasterListRequest, 0, 0x00070009)
                                 .u8(255).shortString("any").shortString("DM").u8(2).u8(16).u32(6).u32(1430)
                                 .u8(0x83).u8(4).u16(800).u8(2).u32(11).u32(22)
                                 .data;
    ListRequest body;
    bool valid = false;
    EXPECT_EQ(rewrite<ListRequest>(in, valid, body, readListRequest, writeListRequest), in);
    EXPECT_TRUE(valid);
    EXPECT_EQ(body.version, 1430u);
    EXPECT_EQ(body.minCPU, 800);
    EXPECT_EQ(body.buddies, (std::vector<U32>{11, 22}));
  }
  {
    // After two single bytes comes a 16-bit count, then six bytes per server: four of address and
    // two of port, low byte first, so 28001 is 61 6D.
    const std::vector<U8> in = Bytes()
                                 .header(MasterListResponse, 0, 0x00070009)
                                 .u8(1).u8(3).u16(2).u8(127).u8(0).u8(0).u8(1).u16(28000)
                                 .u8(10).u8(1).u8(2).u8(3).u16(28001)
                                 .data;
    ListResponse body;
    bool valid = false;
    EXPECT_EQ(rewrite<ListResponse>(in, valid, body, readListResponse, writeListResponse), in);
    EXPECT_TRUE(valid);
    // Stops here on a wrong count, because the next lines index the second server.
    ASSERT_EQ(body.servers.size(), 2u);
    EXPECT_EQ(body.servers[1].netNum[3], 3);
    EXPECT_EQ(body.servers[1].port, 28001);
  }
  {
    // The byte before the three 32-bit numbers is their count, 3; a number of 0 among them is kept
    // like the others.
    const std::vector<U8> in = Bytes()
                                 .header(GameMasterInfoResponse, 0, 5)
                                 .shortString("CTF").shortString("DM").u8(16).u32(2).u32(1430).u8(3).u8(1)
                                 .u32(2000).u8(3).u32(101).u32(202).u32(0)
                                 .data;
    MasterInfoResponse body;
    bool valid = false;
    EXPECT_EQ(rewrite<MasterInfoResponse>(in, valid, body, readMasterInfoResponse, writeMasterInfoResponse), in);
    EXPECT_TRUE(valid);
    EXPECT_EQ(body.playerGuids, (std::vector<U32>{101, 202, 0}));
  }
  {
    // Uncompressed strings, as a request with the no-compression flag gets them.
    const std::vector<U8> in = Bytes()
                                 .header(GamePingResponse, NoStringCompression, 0x00030004)
                                 .shortString("VER1").u32(12).u32(12).u32(1430).shortString("My Server")
                                 .data;
    PingResponse body;
    bool valid = false;
    // rewrite passes a stream and a body only, so the third argument is fixed here. It has to
    // agree with the flag in the header, which rewrite reads but does not hand on.
    const auto read = [](BitStream& s, PingResponse& b) { return readPingResponse(s, b, true); };
    const auto write = [](BitStream& s, const PingResponse& b) { writePingResponse(s, b, true); };
    EXPECT_EQ(rewrite<PingResponse>(in, valid, body, read, write), in);
    EXPECT_TRUE(valid);
    EXPECT_EQ(body.name, "My Server");
  }
  {
    // The status text comes last and has a two-byte length; the other strings have one byte each.
    const std::vector<U8> in = Bytes()
                                 .header(GameInfoResponse, NoStringCompression, 0x00030005)
                                 .shortString("CTF").shortString("DM").shortString("arena.mis").u8(1).u8(3)
                                 .u8(16).u8(2).u16(2400).shortString("Welcome").longString("status\nline two")
                                 .data;
    InfoResponse body;
    bool valid = false;
    const auto read = [](BitStream& s, InfoResponse& b) { return readInfoResponse(s, b, true); };
    const auto write = [](BitStream& s, const InfoResponse& b) { writeInfoResponse(s, b, true); };
    EXPECT_EQ(rewrite<InfoResponse>(in, valid, body, read, write), in);
    EXPECT_TRUE(valid);
    EXPECT_EQ(body.statusText, "status\nline two");
    // The display name drops the .mis ending, while the body keeps the name as it was sent.
    EXPECT_EQ(missionDisplayName(body.missionName), "arena");
  }
}

TEST(ServerQueryPackets, CompressedStringsGoBothWays)
{
  PingResponse sent{"VER1", 12, 12, 1430, "A name much longer than twenty-four characters"};
  std::vector<U8> buffer(1500);
  BitStream writer(buffer.data(), S32(buffer.size()));
  writePingResponse(writer, sent, false);
  // The reader gets just the bytes written, not the whole buffer, so reading more than was sent
  // would go past its end.
  BitStream reader(buffer.data(), S32(writer.getPosition()));
  PingResponse got;
  ASSERT_TRUE(readPingResponse(reader, got, false));
  EXPECT_EQ(got.versionString, "VER1");
  // The name comes back cut to the limit, while the short version string is whole.
  EXPECT_EQ(got.name, sent.name.substr(0, MaxServerNameLength));
}

TEST(ServerQueryPackets, AnInformationAnswerIsCutToOneDatagram)
{
  // The status text goes last and is cut to what the 1500 bytes leave, never in the middle of a character; the
  // other strings are at most 255 bytes each, so the answer always fits.
  const std::string longInfo(300, 'i');
  const std::string accents = "\xc3\xa9"; // a two-byte character
  struct Case
  {
    const char* name;
    std::string status;
    bool noCompression;
  };
  // 1000 characters of two bytes make 2000 bytes, more than a datagram holds, so this text has to
  // be cut.
  std::string manyAccents;
  for (int i = 0; i < 1000; ++i)
    manyAccents += accents;
  // 70000 is also more than the 65535 a two-byte length can state, so that limit is tested along
  // with the datagram's.
  const Case cases[] = {
    {"a short status goes whole", "Playing", false},
    {"a long status, compressed strings", std::string(3000, 's'), false},
    {"a long status, plain strings", std::string(3000, 's'), true},
    {"two-byte characters", manyAccents, true},
    {"longer than a long string holds", std::string(70000, 'x'), false},
  };
  for (const Case& c : cases) {
    // The largest strings leave the least room. In plain form four of them take 4 * 256 bytes with
    // their lengths; the header, the fixed fields and the status length add 6 + 6 + 2. That makes
    // 1038 and leaves 462 of 1500 for the status.
    InfoResponse response;
    response.gameType = std::string(255, 'g');
    response.missionType = std::string(255, 'm');
    response.missionName = std::string(255, 'n');
    response.info = longInfo; // written cut to 255 by its string form
    response.statusText = c.status;
    std::vector<U8> buffer(BitStream::PacketSize);
    BitStream writer(buffer.data(), S32(buffer.size()));
    // The flag tells a receiver how the strings are written, so it follows the same setting as the
    // write and read calls.
    writeHeader(writer, Header{GameInfoResponse, U8(c.noCompression ? NoStringCompression : 0), 7});
    // Returns how many bytes of the status text were left out, 0 when it went whole.
    const U32 cut = writeInfoResponse(writer, response, c.noCompression);
    ASSERT_TRUE(writer.isValid()) << c.name;
    EXPECT_LE(writer.getPosition(), U32(BitStream::PacketSize)) << c.name;

    BitStream reader(buffer.data(), S32(writer.getPosition()));
    Header header;
    InfoResponse back;
    ASSERT_TRUE(readHeader(reader, header) && readInfoResponse(reader, back, c.noCompression)) << c.name;
    // Kept and cut bytes must add up to the original, and the next check makes sure the kept part
    // is its beginning.
    EXPECT_EQ(back.statusText.size() + cut, c.status.size()) << c.name;
    EXPECT_EQ(c.status.compare(0, back.statusText.size(), back.statusText), 0) << c.name;
    EXPECT_EQ(back.gameType, response.gameType) << c.name;
    if (c.status.size() < 100) {
      EXPECT_EQ(cut, 0u) << c.name;
    } else {
      EXPECT_GT(back.statusText.size(), 100u) << c.name << ": the room left is used";
      // At most one byte may stay free: a two-byte character that no longer fits can leave that
      // much.
      EXPECT_GT(writer.getPosition(), U32(BitStream::PacketSize) - 2) << c.name;
    }
    if (c.status == manyAccents) {
      // Every character here has two bytes, so an odd length would mean half a character.
      EXPECT_EQ(back.statusText.size() % 2, 0u) << "cut inside a character";
    }
  }
}

TEST(ServerQueryPackets, BrokenDatagramsReadAsInvalid)
{
  struct Case
  {
    const char* name;
    std::vector<U8> bytes;
    // Reads a body alone; the byte rows below have no header.
    std::function<bool(BitStream&)> read;
  };
  // These readers throw the parsed result away, since the cases ask only whether reading succeeds.
  const auto list = [](BitStream& s) {
    ListResponse r;
    return readListResponse(s, r);
  };
  const auto types = [](BitStream& s) {
    GameTypesList r;
    return readGameTypesList(s, r);
  };
  const auto info = [](BitStream& s) {
    InfoResponse r;
    return readInfoResponse(s, r, true);
  };
  const auto master = [](BitStream& s) {
    MasterInfoResponse r;
    return readMasterInfoResponse(s, r);
  };
  // Each row promises more than it holds: 60000 servers with one entry behind them, three address
  // bytes where an entry takes six, a 200-byte string with one letter, 255 strings with none, a
  // 65535-byte text with one letter, 255 players with a single number. The last row has no bytes,
  // so even the first field is missing.
  const Case cases[] = {
    {"a server count past the end", Bytes().u8(0).u8(1).u16(60000).u8(1).u8(2).u8(3).u8(4).u16(5).data, list},
    {"a server cut short", Bytes().u8(0).u8(1).u16(1).u8(1).u8(2).u8(3).data, list},
    {"a short string past the end", Bytes().u8(1).u8(200).u8('a').data, types},
    {"a string count past the end", Bytes().u8(255).data, types},
    {"a long string past the end",
     Bytes().shortString("a").shortString("b").shortString("c").u8(0).u8(0).u8(0).u8(0).u16(0).shortString("i")
       .u16(65535).u8('x').data,
     info},
    {"a player count past the end", Bytes().shortString("").shortString("").u8(0).u32(0).u32(0).u8(0).u8(0)
                                      .u32(0).u8(255).u32(1).data,
     master},
    {"nothing at all", {}, list},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<U8> copy = c.bytes;
    BitStream stream(copy.data(), S32(copy.size()));
    EXPECT_FALSE(c.read(stream));
  }
}

TEST(ServerQueryPackets, UsableServerAddresses)
{
  struct Case
  {
    U8 a, b, c, d;
    U16 port;
    bool usable;
  };
  // Loopback and private addresses pass, and so does port 1. All zeros, the broadcast address,
  // multicast (224 to 239 in the first byte) and port 0 are refused.
  const Case cases[] = {
    {127, 0, 0, 1, 28000, true},    {10, 1, 2, 3, 1, true},       {0, 0, 0, 0, 28000, false},
    {255, 255, 255, 255, 28000, false}, {224, 0, 0, 1, 28000, false}, {239, 255, 255, 250, 1900, false},
    {192, 168, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    NetAddress address;
    address.netNum[0] = c.a;
    address.netNum[1] = c.b;
    address.netNum[2] = c.c;
    address.netNum[3] = c.d;
    address.port = c.port;
    EXPECT_EQ(isUsableServerAddress(address), c.usable) << int(c.a) << "." << int(c.d) << ":" << c.port;
  }
}

TEST(ServerQueryFilters, PingVersionsAndFilters)
{
  struct VersionCase
  {
    const char* version;
    U32 current, minimum;
    const char* line;
  };
  // An empty line means the server is accepted. The good row has protocol 12; a server at 11 is
  // too old for this side, and one whose minimum is 13 asks for more than this side has.
  const VersionCase versions[] = {
    {"VER1", 12, 12, ""},
    {"VER2", 12, 12, "Server S is a different version."},
    {"VER1", 11, 11, "Protocol for server S does not meet minimum protocol."},
    {"VER1", 13, 13, "You do not meet the minimum protocol for server S."},
  };
  for (const VersionCase& c : versions)
    EXPECT_EQ(checkPingVersion(PingResponse{c.version, c.current, c.minimum, 1430, "n"}, "S"), c.line);

  Filter filter;
  filter.maxPing = 100;
  // The limit itself still passes and 101 doesn't. The version 1 against 1430 goes unnoticed here,
  // because its flag is not set yet.
  EXPECT_EQ(filterPing(filter, 100, 1, 1430, "S"), "");
  EXPECT_EQ(filterPing(filter, 101, 1, 1430, "S"), "Server S filtered out by maximum ping.");
  // The ping limit of 100 stays in force, so the calls below use a ping of 5 to leave the version
  // as the deciding check.
  filter.filterFlags = FilterCurrentVersion;
  EXPECT_EQ(filterPing(filter, 5, 1429, 1430, "S"), "Server S filtered out by version number.");
  EXPECT_EQ(filterPing(filter, 5, 1430, 1430, "S"), "");
}

TEST(ServerQueryFilters, InformationFilterTable)
{
  struct Case
  {
    const char* name;
    // Changes one field of a default filter, so the line returned can be put down to that field.
    std::function<void(Filter&)> setFilter;
    const char* line;
  };
  // The server: game type CTF, mission type DM, dedicated with a password, 3 players, 2 bots, 2000 MHz.
  InfoResponse server;
  server.gameType = "CTF";
  server.missionType = "DM";
  server.status = StatusDedicated | StatusPassworded;
  server.playerCount = 3;
  server.botCount = 2;
  server.cpuSpeed = 2000;
  // The numeric rows miss the server by one: 4 players wanted with 3 there, at most 2 with 3, at
  // most 1 bot with 2, 2001 MHz with 2000. The type messages name the filter's value first, then
  // the server's.
  const Case cases[] = {
    {"no filter", [](Filter&) {}, ""},
    {"game type in other letters", [](Filter& f) { f.gameType = "ctf"; }, ""},
    {"game type", [](Filter& f) { f.gameType = "Race"; }, "Server S filtered out by rules set. (Race:CTF)"},
    {"mission type", [](Filter& f) { f.missionType = "Race"; }, "Server S filtered out by mission type. (Race:DM)"},
    {"dedicated wanted", [](Filter& f) { f.filterFlags = FilterDedicated; }, ""},
    {"no password wanted", [](Filter& f) { f.filterFlags = FilterNotPassworded; },
     "Server S filtered out by no-password flag."},
    {"too few players", [](Filter& f) { f.minPlayers = 4; }, "Server S filtered out by player count."},
    {"too many players", [](Filter& f) { f.maxPlayers = 2; }, "Server S filtered out by player count."},
    {"too many bots", [](Filter& f) { f.maxBots = 1; }, "Server S filtered out by maximum bot count."},
    {"too slow", [](Filter& f) { f.minCPU = 2001; }, "Server S filtered out by minimum CPU speed."},
  };
  for (const Case& c : cases) {
    // A new filter for every row keeps one row's setting out of the next.
    Filter filter;
    c.setFilter(filter);
    EXPECT_EQ(filterInfo(filter, server, "S"), c.line) << c.name;
  }
  Filter dedicatedOnly;
  dedicatedOnly.filterFlags = FilterDedicated;
  // Clearing the status takes away both flags. This comes after the loop because the table's rows
  // rely on them.
  server.status = 0;
  EXPECT_EQ(filterInfo(dedicatedOnly, server, "S"), "Server S filtered out by dedicated flag.");
}

TEST(ServerQueryFilters, MasterEntriesAndTheChoiceByRegion)
{
  struct Case
  {
    const char* text;
    bool ok;
    U32 region;
    const char* address;
  };
  // A number before the first colon is the region and the rest is the address, port included. Text
  // such as IP: is no number, so the whole entry is the address and the region is 1. Region 0, an
  // empty address and a number beyond 32 bits are refused.
  const Case cases[] = {
    {"2:master.example:28002", true, 2, "master.example:28002"},
    {"IP:10.0.0.1:28002", true, 1, "IP:10.0.0.1:28002"},
    {"0:10.0.0.1:28002", false, 0, "10.0.0.1:28002"},
    {"3:", false, 3, ""},
    {"99999999999:x", false, 1, ""},
  };
  for (const Case& c : cases) {
    U32 region = 0;
    std::string address;
    EXPECT_EQ(parseMasterEntry(c.text, region, address), c.ok) << c.text;
    // The outputs are compared for accepted entries only; the region and address in the refused
    // rows are not checked.
    if (c.ok) {
      EXPECT_EQ(region, c.region) << c.text;
      EXPECT_EQ(address, c.address) << c.text;
    }
  }

  bool sameRegion = false;
  // Region 2 is at index 1 and is found from every starting point.
  for (U32 start = 0; start < 3; ++start) {
    EXPECT_EQ(pickMaster({1, 2, 3}, start, 2, sameRegion), 1);
    EXPECT_TRUE(sameRegion);
  }
  // No master has region 7, so the start decides, wrapped to the list: 5 modulo 3 is 2.
  EXPECT_EQ(pickMaster({1, 2, 3}, 5, 7, sameRegion), 2);
  EXPECT_FALSE(sameRegion);
  EXPECT_EQ(pickMaster({}, 0, 1, sameRegion), -1);

  // Pings fill the first half of the bar and queries the second. With 1 of 4 pings left, 3/4 of
  // 0.5 is 0.375. A total of 0 gives the start of its half and must not lead to a division by
  // zero.
  EXPECT_FLOAT_EQ(pingProgress(0, 0), 0.0f);
  EXPECT_FLOAT_EQ(pingProgress(4, 1), 0.375f);
  EXPECT_FLOAT_EQ(queryProgress(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(queryProgress(4, 0), 1.0f);
}

TEST(ServerQueryRateLimit, AFloodFromOneSourceGetsNoMoreThanTheRate)
{
  // Ten answers a second with a burst of 20 for one source, then 200 and 400 for all sources
  // together, wide enough not to interfere here.
  RateLimiter limiter(10, 20, 200, 400);
  NetAddress flooder;
  flooder.netNum[0] = 127;
  flooder.netNum[3] = 9;
  // Ten seconds of a request every millisecond, the port changing each time: the burst, then ten a second.
  U32 answered = 0;
  for (U32 ms = 0; ms < 10000; ++ms) {
    // If the port counted as part of the source, every request would come with a full burst of its
    // own.
    flooder.port = U16(1000 + ms);
    answered += limiter.allow(flooder, ms) ? 1 : 0;
  }
  // The last request is at 9999 ms, which earns 99.99 answers beyond the burst; the range allows
  // for rounding either way.
  EXPECT_GE(answered, 20u + 99u);
  EXPECT_LE(answered, 20u + 100u);

  // Another source still gets its answers, up to the global budget.
  NetAddress other = flooder;
  other.netNum[3] = 10;
  EXPECT_TRUE(limiter.allow(other, 10000));

  // Here the limit per source is wide and the global one is 5. All 50 requests come from different
  // addresses at time 0, so nothing is refilled and the burst of 5 is all that gets through.
  RateLimiter global(1000, 1000, 5, 5);
  U32 globalAnswers = 0;
  for (U32 i = 0; i < 50; ++i) {
    NetAddress source;
    source.netNum[0] = 10;
    source.netNum[3] = U8(i);
    globalAnswers += global.allow(source, 0) ? 1 : 0;
  }
  EXPECT_EQ(globalAnswers, 5u);
}

} // namespace

#include "game/net/serverQueryState.h"

namespace {

// Builds a loopback address that differs from others in its last byte and port.
NetAddress address(U8 last, U16 port)
{
  NetAddress a;
  a.netNum[0] = 127;
  a.netNum[3] = last;
  a.port = port;
  return a;
}

TEST(ServerQueryState, QueriesKeysAndLists)
{
  QueryState state;
  // The high half, 0x1234, is the query number, which beginQuery raises to 0x1235; the low half is
  // the key counter, put at its last value so that the next key wraps.
  state.seed(0x1234FFFF);
  state.beginQuery();
  EXPECT_EQ(state.getQueryNumber(), 0x1235);
  // The key counter wraps inside its 16 bits; the query number stays in the high half.
  EXPECT_EQ(state.nextKey(), 0x12350000u);
  EXPECT_EQ(state.nextKey(), 0x12350001u);
  // The high half alone decides: ABCD was not handed out as a key, yet it counts as current.
  EXPECT_TRUE(state.isCurrent(0x1235ABCD));
  EXPECT_FALSE(state.isCurrent(0x1234ABCD));

  EXPECT_TRUE(state.addPing(address(1, 28000), 4));
  EXPECT_FALSE(state.addPing(address(1, 28000), 4)); // already there
  EXPECT_TRUE(state.addPing(address(1, 28001), 4));  // another port is another server
  state.markFinished(address(2, 28000));
  EXPECT_FALSE(state.addPing(address(2, 28000), 4)); // done with this query
  // Two of the four attempts were accepted; the duplicate and the finished address don't count.
  EXPECT_EQ(state.pingTotal, 2u);

  // The call returns a reference into the state, so the name set here must be there when the same
  // address is asked for again, without a second record.
  state.findOrCreateServer(address(1, 28000)).name = "one";
  EXPECT_EQ(state.findOrCreateServer(address(1, 28000)).name, "one");
  EXPECT_EQ(state.getServers().size(), 1u);
  state.removeServer(address(1, 28000));
  EXPECT_EQ(state.findServer(address(1, 28000)), nullptr);

  // The lists' indexes follow every way an entry leaves: an address that left may come again.
  state.pingList.remove(address(1, 28000));
  EXPECT_FALSE(state.pingList.contains(address(1, 28000)));
  EXPECT_EQ(state.pingList.find(address(1, 28000)), nullptr);
  // Now the list holds 28001 and then 28000, which is why the erase at index 0 below takes 28001.
  EXPECT_TRUE(state.addPing(address(1, 28000), 4));
  state.pingList.eraseAt(0); // 28001, the oldest entry
  state.pingList.removeIf([](const RequestEntry& e) { return e.address.port == 28000; });
  EXPECT_TRUE(state.pingList.empty());
  // Both addresses left by different ways, erased by index and by condition, and each must be
  // accepted again.
  EXPECT_TRUE(state.addPing(address(1, 28001), 4));
  EXPECT_TRUE(state.addPing(address(1, 28000), 4));
  ASSERT_NE(state.pingList.find(address(1, 28000)), nullptr);
  EXPECT_EQ(state.pingList.find(address(1, 28000))->triesLeft, 4u);
  // Lifting the finished mark lets the address that was refused above be added in the same query.
  state.unmarkFinished(address(2, 28000));
  EXPECT_TRUE(state.addPing(address(2, 28000), 4));

  // Records keep their order (setServerInfo's indexes) and are found after one before them went.
  for (U16 port = 1; port <= 4; ++port)
    state.findOrCreateServer(address(3, port)).ping = port;
  state.removeServer(address(3, 2));
  ASSERT_EQ(state.getServers().size(), 3u);
  // Ports 1, 3 and 4 remain, so index 1 now holds port 3: later records move up and keep their
  // order.
  EXPECT_EQ(state.getServers()[1].ping, 3u);
  // Looking up each remaining address shows that the index was corrected for the records that
  // moved.
  for (U16 port : {1, 3, 4}) {
    ASSERT_NE(state.findServer(address(3, port)), nullptr);
    EXPECT_EQ(state.findServer(address(3, port))->ping, port);
  }
  EXPECT_EQ(state.findServer(address(3, 2)), nullptr);

  // A new query forgets everything and no longer accepts the old query's keys.
  const U32 oldKey = state.nextKey();
  // The query number goes up by one, so the old key's high half no longer matches.
  state.beginQuery();
  EXPECT_FALSE(state.isCurrent(oldKey));
  EXPECT_TRUE(state.pingList.empty());
  EXPECT_FALSE(state.isFinished(address(2, 28000)));
  EXPECT_EQ(state.findServer(address(3, 1)), nullptr);
  EXPECT_EQ(state.pingTotal, 0u);
}

} // namespace
