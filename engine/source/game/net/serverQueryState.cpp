/*
 * Keeps the books of a client's query. An address enters through addPing(), waits in a request
 * list, and is barred from being pinged again while it is marked finished; server records live in
 * a vector with a map from address key to position. Each container and its index must change
 * together, so entries are added and removed through the methods here. beginQuery() moves to a new
 * query number, which makes earlier keys stale.
 */
#include "game/net/serverQueryState.h"

#include <algorithm>
#include <cstring>

namespace ServerQuery {

bool sameAddress(const NetAddress& a, const NetAddress& b)
{
  return a.type == b.type && !std::memcmp(a.netNum, b.netNum, 4) && a.port == b.port;
}

U64 addressKey(const NetAddress& address)
{
  const U32 number = U32(address.netNum[0]) << 24 | U32(address.netNum[1]) << 16 | U32(address.netNum[2]) << 8 |
                     U32(address.netNum[3]);
  return U64(address.type) << 48 | U64(number) << 16 | address.port;
}

// ---- RequestList -------------------------------------------------------------------------------------------------

RequestEntry* RequestList::find(const NetAddress& address)
{
  if (!contains(address))
    return nullptr;
  // Answers come for the entries at the front, which are the ones sent.
  for (RequestEntry& entry : mEntries)
    if (sameAddress(entry.address, address))
      return &entry;
  return nullptr;
}

RequestEntry& RequestList::add(const NetAddress& address)
{
  if (RequestEntry* entry = find(address))
    return *entry;
  mKeys.insert(addressKey(address));
  RequestEntry& entry = mEntries.emplace_back();
  entry.address = address;
  return entry;
}

void RequestList::remove(const NetAddress& address)
{
  // Erasing the key doubles as the membership test, so an absent address never costs a walk
  // through the deque.
  if (!mKeys.erase(addressKey(address)))
    return;
  for (size_t i = 0; i < mEntries.size(); ++i)
    if (sameAddress(mEntries[i].address, address)) {
      mEntries.erase(mEntries.begin() + std::ptrdiff_t(i));
      return;
    }
}

void RequestList::eraseAt(size_t index)
{
  // The key is computed from the entry, so it has to go before the entry does. The index must be
  // below size().
  mKeys.erase(addressKey(mEntries[index].address));
  mEntries.erase(mEntries.begin() + std::ptrdiff_t(index));
}

void RequestList::clear()
{
  mEntries.clear();
  mKeys.clear();
}

// ---- QueryState --------------------------------------------------------------------------------------------------

void QueryState::seed(U32 randomBits)
{
  // Bits 0x12345678 give query number 0x1234 and counter 0x5678; beginQuery() then moves to
  // 0x1235, and the first key uses counter 0x5679.
  mQueryNumber = U16(randomBits >> 16);
  mPacketKey = U16(randomBits);
}

void QueryState::beginQuery()
{
  ++mQueryNumber;
  mServers.clear();
  mServerIndex.clear();
  mFinished.clear();
  pingList.clear();
  queryList.clear();
  pendingListPackets.clear();
  pingTotal = 0;
  queryTotal = 0;
  gotFirstListPacket = false;
}

U32 QueryState::nextKey()
{
  return makeKey(mQueryNumber, ++mPacketKey);
}

ServerInfo* QueryState::findServer(const NetAddress& address)
{
  const auto found = mServerIndex.find(addressKey(address));
  return found == mServerIndex.end() ? nullptr : &mServers[found->second];
}

ServerInfo& QueryState::findOrCreateServer(const NetAddress& address)
{
  if (ServerInfo* info = findServer(address))
    return *info;
  // The size before the append is the position the new record will take. The append may move the
  // vector's storage, so pointers and references to records from earlier calls must not be kept
  // across it.
  mServerIndex.emplace(addressKey(address), mServers.size());
  ServerInfo& info = mServers.emplace_back();
  info.address = address;
  return info;
}

void QueryState::removeServer(const NetAddress& address)
{
  const auto found = mServerIndex.find(addressKey(address));
  if (found == mServerIndex.end())
    return;
  const size_t position = found->second;
  mServerIndex.erase(found);
  mServers.erase(mServers.begin() + std::ptrdiff_t(position));
  // The records after it moved up one place.
  for (size_t i = position; i < mServers.size(); ++i)
    mServerIndex[addressKey(mServers[i].address)] = i;
}

bool QueryState::addPing(const NetAddress& address, U32 tries, bool broadcast)
{
  // A repeated address is turned away before pingTotal grows, so it is not counted twice while it
  // waits or is finished.
  if (isFinished(address) || pingList.contains(address))
    return false;
  RequestEntry& entry = pingList.add(address);
  entry.queryNumber = mQueryNumber;
  entry.triesLeft = tries;
  entry.broadcast = broadcast;
  ++pingTotal;
  return true;
}

bool QueryState::isFinished(const NetAddress& address) const
{
  return mFinished.count(addressKey(address)) != 0;
}

void QueryState::markFinished(const NetAddress& address)
{
  mFinished.insert(addressKey(address));
}

void QueryState::unmarkFinished(const NetAddress& address)
{
  mFinished.erase(addressKey(address));
}

} // namespace ServerQuery
