// What a client's server query keeps of each server and the tests a server's answers must pass: the version
// checks of a ping answer, the filter of a master query over ping and information answers, the master server
// list of the preferences and the choice of a master by region.
#pragma once

#include "game/net/serverQueryPackets.h"

#include <string>
#include <vector>

namespace ServerQuery {

/// One known server.
struct ServerInfo
{
  enum StatusBits : U32
  {
    Dedicated = 1u << 0,
    Passworded = 1u << 1,
    Querying = 1u << 28,
    Refreshing = 1u << 29,
    Responded = 1u << 30,
    TimedOut = 1u << 31,
  };

  U8 playerCount = 0;
  U8 maxPlayers = 0;
  U8 botCount = 0;
  std::string name;
  std::string gameType;
  std::string missionName;
  std::string missionType;
  std::string statusText;
  std::string infoText;
  NetAddress address;
  U32 version = 0;
  U32 ping = 0;
  U32 cpuSpeed = 0;
  bool favorite = false;
  U32 status = 0;
};

/// The filter of a query. "any" matches every game or mission type.
struct Filter
{
  std::string gameType = "any";
  std::string missionType = "any";
  U8 minPlayers = 0;
  U8 maxPlayers = 255;
  U8 maxBots = 255;
  U32 regionMask = 0xFFFFFFFF;
  U32 maxPing = 0; ///< 0: no limit
  U16 minCPU = 0;
  U8 filterFlags = 0;
  std::vector<U32> buddies;
};

/// The mission name as shown: a trailing ".mis" cut off.
std::string missionDisplayName(const std::string& missionName);

/// A ping answer's version strings and protocols: "" when they fit this program, else the console line that
/// rejects the server (its record then times out).
std::string checkPingVersion(const PingResponse& response, const char* addressText);
/// The filter over a ping answer (maximum ping, current version only): "" when it passes, else the console line
/// (the record is then removed).
std::string filterPing(const Filter& filter, U32 ping, U32 serverVersion, U32 ourVersion, const char* addressText);
/// The filter over an information answer, in the order the checks are made: "" when it passes, else the
/// console line (the record is then removed).
std::string filterInfo(const Filter& filter, const InfoResponse& response, const char* addressText);

/// One "Pref::Master%d" entry: "[region:]address". The region is the leading decimal number (1 when the text
/// does not start with one); false for region 0 or an empty address.
bool parseMasterEntry(const char* text, U32& region, std::string& address);
/// The master to ask first: from start (cyclically) the first whose region equals regionMask, else start.
/// sameRegion tells which. -1 for an empty list.
S32 pickMaster(const std::vector<U32>& regions, U32 start, U32 regionMask, bool& sameRegion);

/// Progress of the ping phase (0 to 0.5) and of the query phase (0.5 to 1) of a query.
F32 pingProgress(U32 total, U32 left);
F32 queryProgress(U32 total, U32 left);

} // namespace ServerQuery
