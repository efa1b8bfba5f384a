// The state of a client's server query: the query number that every timed step and every answer carries (a new
// query makes the old one's steps and late answers no-ops), the packet key counter, the servers found so far,
// the ping and information request lists, the addresses done with, and the master list packets still awaited.
//
// Answers are matched by key, so the keys must not be guessable by a third party that wants to inject servers:
// the query number and the key counter start from random values (seed).
//
// A master's list can hold 63,240 servers (255 packets of 248), and each listed address is checked against the
// ping list and the addresses done with before it is added: the lists keep an index by address, so that adding
// a list costs time in proportion to its length, not to its length squared.
#pragma once

#include "game/net/serverQueryFilter.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>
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

/// The address as one number (type, IPv4 number, port), the key of the indexes: two IP or IPX addresses have the
/// same key exactly when sameAddress holds.
U64 addressKey(const NetAddress& address);

/// Requests in the order they go out, with an index of their addresses. Only the first few entries are sent at a
/// time and removed as they are answered or time out, so the entries sit in a deque (cheap to remove near the
/// front); an address is in the list at most once.
class RequestList
{
public:
  typedef std::deque<RequestEntry>::iterator iterator;
  typedef std::deque<RequestEntry>::const_iterator const_iterator;

  bool empty() const { return mEntries.empty(); }
  size_t size() const { return mEntries.size(); }
  RequestEntry& operator[](size_t index) { return mEntries[index]; }
  const RequestEntry& operator[](size_t index) const { return mEntries[index]; }
  iterator begin() { return mEntries.begin(); }
  iterator end() { return mEntries.end(); }
  const_iterator begin() const { return mEntries.begin(); }
  const_iterator end() const { return mEntries.end(); }

  bool contains(const NetAddress& address) const { return mKeys.count(addressKey(address)) != 0; }
  /// The address's entry, or null; an address not in the list costs one look-up of the index.
  RequestEntry* find(const NetAddress& address);
  /// Appends an entry for an address that is not in the list (one that is keeps its entry, which is returned).
  RequestEntry& add(const NetAddress& address);
  void remove(const NetAddress& address);
  void eraseAt(size_t index);
  /// Removes every entry for which drop(entry) is true.
  template <class Drop> void removeIf(Drop drop)
  {
    // remove_if asks about each entry exactly once, so the index loses exactly the keys of the entries dropped.
    const auto gone = std::remove_if(mEntries.begin(), mEntries.end(), [&](const RequestEntry& entry) {
      if (!drop(entry))
        return false;
      mKeys.erase(addressKey(entry.address));
      return true;
    });
    mEntries.erase(gone, mEntries.end());
  }
  void clear();

private:
  std::deque<RequestEntry> mEntries;
  std::unordered_set<U64> mKeys;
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

  /// Adds an address to the ping list (unless it is there or finished); false when not added.
  bool addPing(const NetAddress& address, U32 tries, bool broadcast = false);
  bool isFinished(const NetAddress& address) const;
  void markFinished(const NetAddress& address);
  void unmarkFinished(const NetAddress& address);

  bool querying = false;
  bool gotFirstListPacket = false;
  U32 filterType = MasterQuery;
  Filter filter;
  RequestList pingList;
  RequestList queryList;
  std::vector<PendingListPacket> pendingListPackets;
  U32 pingTotal = 0;
  U32 queryTotal = 0;

private:
  U16 mQueryNumber = 0;
  U16 mPacketKey = 0;
  std::vector<ServerInfo> mServers; ///< in the order found: setServerInfo's indexes
  std::unordered_map<U64, size_t> mServerIndex; ///< address key -> position in mServers
  std::unordered_set<U64> mFinished;
};

/// Same IPv4 number and port.
bool sameAddress(const NetAddress& a, const NetAddress& b);

} // namespace ServerQuery
