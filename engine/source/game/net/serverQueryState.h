// The state of a client's server query: the query number that every timed step and every answer carries (a new
// query makes the old one's steps and late answers no-ops), the packet key counter, the servers found so far,
// the ping and information request lists, the addresses done with, and the master list packets still awaited.
//
// Answers are matched by key, so the keys must not be guessable by a third party that wants to inject servers:
// the query number and the key counter start from random values (seed).
#pragma once

#include "game/net/serverQueryFilter.h"

#include <vector>

namespace ServerQuery {

/// One address waiting for a ping or an information answer.
struct RequestEntry
{
  NetAddress address;
  U16 queryNumber = 0;
  U32 key = 0;
  U32 lastSendTime = 0; ///< ms; 0 sends at the next step
  U32 triesLeft = 0;
  bool broadcast = false;
};

/// A master list packet not received yet.
struct PendingListPacket
{
  U8 index = 0;
  U32 key = 0;
  U32 sendTime = 0;
  U32 triesLeft = 0;
};

enum FilterType : U32
{
  MasterQuery = 0,
  BuddyQuery = 1,
  LanQuery = 2,
};

class QueryState
{
public:
  /// Random starting values of the query number and the key counter.
  void seed(U32 randomBits);
  /// A new query: the next query number, every list emptied, totals 0 (the servers found are forgotten).
  void beginQuery();
  /// The key of the next request of this query.
  U32 nextKey();
  U16 getQueryNumber() const { return mQueryNumber; }
  /// Whether an answer's key belongs to the current query.
  bool isCurrent(U32 key) const { return U16(key >> 16) == mQueryNumber; }

  ServerInfo* findServer(const NetAddress& address);
  ServerInfo& findOrCreateServer(const NetAddress& address);
  void removeServer(const NetAddress& address);
  const std::vector<ServerInfo>& getServers() const { return mServers; }

  static RequestEntry* find(std::vector<RequestEntry>& list, const NetAddress& address);
  static void remove(std::vector<RequestEntry>& list, const NetAddress& address);
  /// Adds an address to the ping list (unless it is there or finished); false when not added.
  bool addPing(const NetAddress& address, U32 tries, bool broadcast = false);
  bool isFinished(const NetAddress& address) const;
  void markFinished(const NetAddress& address);
  void unmarkFinished(const NetAddress& address);

  bool querying = false;
  bool gotFirstListPacket = false;
  U32 filterType = MasterQuery;
  Filter filter;
  std::vector<RequestEntry> pingList;
  std::vector<RequestEntry> queryList;
  std::vector<PendingListPacket> pendingListPackets;
  U32 pingTotal = 0;
  U32 queryTotal = 0;

private:
  U16 mQueryNumber = 0;
  U16 mPacketKey = 0;
  std::vector<ServerInfo> mServers;
  std::vector<NetAddress> mFinished;
};

/// Same IPv4 number and port.
bool sameAddress(const NetAddress& a, const NetAddress& b);

} // namespace ServerQuery
