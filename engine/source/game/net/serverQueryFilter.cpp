/*
 * Decides whether a server is kept and which master is asked, working only on its arguments,
 * without shared state or network access. The checks take an answer already decoded into
 * PingResponse or InfoResponse and return the text of the first test that fails, so an empty
 * string means success and later tests are not reached. The remaining functions turn preference
 * text and counters into values for a query.
 */
#include "game/net/serverQueryFilter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace ServerQuery {

namespace {

std::string format(const char* fmt, const char* a, const char* b = "", const char* c = "")
{
  // Longer lines are cut to 1023 characters, since snprintf stays within the buffer and ends it
  // with a zero.
  char line[1024];
  std::snprintf(line, sizeof(line), fmt, a, b, c);
  return line;
}

// Only the wanted side knows the wildcard: a server offering "any" matches just a filter of "any".
// Case is ignored.
bool typeMatches(const std::string& wanted, const std::string& offered)
{
  return !strcasecmp(wanted.c_str(), "any") || !strcasecmp(wanted.c_str(), offered.c_str());
}

} // namespace

std::string missionDisplayName(const std::string& missionName)
{
  const size_t n = missionName.size();
  // The length test keeps the pointer from starting before the text. "Desert.MIS" gives "Desert",
  // and ".mis" alone gives an empty name.
  if (n >= 4 && !strcasecmp(missionName.c_str() + n - 4, ".mis"))
    return missionName.substr(0, n - 4);
  return missionName;
}

std::string checkPingVersion(const PingResponse& response, const char* addressText)
{
  // Compared exactly, including case, unlike the type names of filterInfo.
  if (response.versionString != VersionString)
    return format("Server %s is a different version.", addressText);
  if (response.currentProtocol < MinimumProtocolVersion)
    return format("Protocol for server %s does not meet minimum protocol.", addressText);
  // The reverse of the test above: here the server sets the minimum and this program has to reach
  // it.
  if (response.minimumProtocol > CurrentProtocolVersion)
    return format("You do not meet the minimum protocol for server %s.", addressText);
  return "";
}

std::string filterPing(const Filter& filter, U32 ping, U32 serverVersion, U32 ourVersion, const char* addressText)
{
  // The limit itself passes: with maxPing 200, a ping of 200 stays and 201 is rejected.
  if (filter.maxPing && ping > filter.maxPing)
    return format("Server %s filtered out by maximum ping.", addressText);
  if ((filter.filterFlags & FilterCurrentVersion) && serverVersion != ourVersion)
    return format("Server %s filtered out by version number.", addressText);
  return "";
}

std::string filterInfo(const Filter& filter, const InfoResponse& response, const char* addressText)
{
  if (!typeMatches(filter.gameType, response.gameType))
    return format("Server %s filtered out by rules set. (%s:%s)", addressText, filter.gameType.c_str(),
                  response.gameType.c_str());
  if (!typeMatches(filter.missionType, response.missionType))
    return format("Server %s filtered out by mission type. (%s:%s)", addressText, filter.missionType.c_str(),
                  response.missionType.c_str());
  if ((filter.filterFlags & FilterDedicated) && !(response.status & StatusDedicated))
    return format("Server %s filtered out by dedicated flag.", addressText);
  if ((filter.filterFlags & FilterNotPassworded) && (response.status & StatusPassworded))
    return format("Server %s filtered out by no-password flag.", addressText);
  // Both bounds are inclusive, so minPlayers 2 and maxPlayers 8 keep servers with 2 to 8 players.
  if (response.playerCount < filter.minPlayers || response.playerCount > filter.maxPlayers)
    return format("Server %s filtered out by player count.", addressText);
  if (response.botCount > filter.maxBots)
    return format("Server %s filtered out by maximum bot count.", addressText);
  if (response.cpuSpeed < filter.minCPU)
    return format("Server %s filtered out by minimum CPU speed.", addressText);
  return "";
}

bool parseMasterEntry(const char* text, U32& region, std::string& address)
{
  region = 1;
  address.clear();
  if (!text)
    return false;
  const char* walk = text;
  // A leading digit commits the text to the region form: "2:host:28000" gives region 2 and address
  // "host:28000", while digits followed by anything but a colon are refused.
  if (*walk >= '0' && *walk <= '9') {
    U64 value = 0;
    while (*walk >= '0' && *walk <= '9') {
      value = value * 10 + U32(*walk - '0');
      // Tested after each digit, so the 64-bit value cannot overflow however long the number is.
      if (value > 0xFFFFFFFFull)
        return false;
      ++walk;
    }
    if (*walk != ':')
      return false;
    region = U32(value);
    ++walk;
  }
  address = walk;
  return region != 0 && !address.empty();
}

S32 pickMaster(const std::vector<U32>& regions, U32 start, U32 regionMask, bool& sameRegion)
{
  sameRegion = false;
  if (regions.empty())
    return -1;
  const U32 count = U32(regions.size());
  // Brings start into range, so a caller may pass a growing counter or a random number. With
  // regions {1, 2, 4}, start 5 becomes 2; a mask of 2 then visits indices 2, 0, 1 and returns 1.
  start %= count;
  for (U32 i = 0; i < count; ++i) {
    const U32 index = (start + i) % count;
    // Whole masks are compared, not single bits: a master of region 3 does not match a mask of 1.
    if (regions[index] == regionMask) {
      sameRegion = true;
      return S32(index);
    }
  }
  return S32(start);
}

F32 pingProgress(U32 total, U32 left)
{
  if (!total)
    return 0.0f;
  // Capping left at total keeps the unsigned subtraction from wrapping. With 4 of 10 left this
  // gives 6 / 20 = 0.3.
  return F32(total - std::min(left, total)) / F32(2 * total);
}

F32 queryProgress(U32 total, U32 left)
{
  // With nothing to query the bar stays where the ping phase ends.
  if (!total)
    return 0.5f;
  return F32(total - std::min(left, total)) / F32(2 * total) + 0.5f;
}

} // namespace ServerQuery
