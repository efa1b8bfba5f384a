#include "game/net/serverQueryState.h"

#include <algorithm>
#include <cstring>

namespace ServerQuery {

bool sameAddress(const NetAddress& a, const NetAddress& b)
{
  return a.type == b.type && !std::memcmp(a.netNum, b.netNum, 4) && a.port == b.port;
}

void QueryState::seed(U32 randomBits)
{
  mQueryNumber = U16(randomBits >> 16);
  mPacketKey = U16(randomBits);
}

void QueryState::beginQuery()
{
  ++mQueryNumber;
  mServers.clear();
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
  for (ServerInfo& info : mServers)
    if (sameAddress(info.address, address))
      return &info;
  return nullptr;
}

ServerInfo& QueryState::findOrCreateServer(const NetAddress& address)
{
  if (ServerInfo* info = findServer(address))
    return *info;
  ServerInfo& info = mServers.emplace_back();
  info.address = address;
  return info;
}

void QueryState::removeServer(const NetAddress& address)
{
  mServers.erase(std::remove_if(mServers.begin(), mServers.end(),
                                [&](const ServerInfo& info) { return sameAddress(info.address, address); }),
                 mServers.end());
}

RequestEntry* QueryState::find(std::vector<RequestEntry>& list, const NetAddress& address)
{
  for (RequestEntry& entry : list)
    if (sameAddress(entry.address, address))
      return &entry;
  return nullptr;
}

void QueryState::remove(std::vector<RequestEntry>& list, const NetAddress& address)
{
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const RequestEntry& entry) { return sameAddress(entry.address, address); }),
             list.end());
}

bool QueryState::addPing(const NetAddress& address, U32 tries, bool broadcast)
{
  if (isFinished(address) || find(pingList, address))
    return false;
  RequestEntry& entry = pingList.emplace_back();
  entry.address = address;
  entry.queryNumber = mQueryNumber;
  entry.triesLeft = tries;
  entry.broadcast = broadcast;
  ++pingTotal;
  return true;
}

bool QueryState::isFinished(const NetAddress& address) const
{
  return std::any_of(mFinished.begin(), mFinished.end(),
                     [&](const NetAddress& done) { return sameAddress(done, address); });
}

void QueryState::markFinished(const NetAddress& address)
{
  if (!isFinished(address))
    mFinished.push_back(address);
}

void QueryState::unmarkFinished(const NetAddress& address)
{
  mFinished.erase(std::remove_if(mFinished.begin(), mFinished.end(),
                                 [&](const NetAddress& done) { return sameAddress(done, address); }),
                  mFinished.end());
}

} // namespace ServerQuery
