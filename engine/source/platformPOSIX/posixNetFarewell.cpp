// The goodbyes a forced end sends: a fixed table that the main thread fills and a signal handler, on whatever
// thread the signal lands, reads without a lock. Each place has a version that is odd while the main thread writes
// it; a reader copies a place and keeps the copy only if the version was even and unchanged around the copy.
#include "platform/platformNet.h"

#include "platform/gameInterface.h"
#include "platformPOSIX/posixNetFarewell.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

struct Farewell
{
  std::atomic<U32> version{0};
  bool used = false;
  sockaddr_in to = {};
  U32 size = 0;
  U8 data[Net::MaxFarewellSize] = {};
};

Farewell sFarewells[Net::MaxFarewells];
std::atomic<int> sFarewellFd{-1};
U32 sFarewellCount = 0; // main thread
U32 sSearchFrom = 0;    // main thread: where the next free place is looked for first

static_assert(std::atomic<U32>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "read by a signal handler");

// The main thread's write of one place (used or not), bracketed by the version.
void writePlace(Farewell& place, bool used, const sockaddr_in* to, const U8* data, U32 size)
{
  const U32 version = place.version.load(std::memory_order_relaxed);
  place.version.store(version + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  place.used = used;
  if (used) {
    place.to = *to;
    place.size = size;
    std::memcpy(place.data, data, size);
  }
  place.version.store(version + 2, std::memory_order_release);
}

} // namespace

namespace Net {

void setFarewellDescriptor(int fd)
{
  sFarewellFd.store(fd);
}

U32 addFarewell(const NetAddress* to, const U8* data, U32 size)
{
  if (!to || to->type != NetAddress::IPAddress || size == 0 || size > MaxFarewellSize || !data)
    return 0;
  if (gGame && gGame->isJournalReading())
    return 0;
  for (U32 n = 0; n < MaxFarewells; ++n) {
    const U32 index = (sSearchFrom + n) % MaxFarewells;
    Farewell& place = sFarewells[index];
    if (place.used)
      continue;
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(to->port);
    std::memcpy(&address.sin_addr.s_addr, to->netNum, 4);
    writePlace(place, true, &address, data, size);
    sSearchFrom = (index + 1) % MaxFarewells;
    ++sFarewellCount;
    return index + 1;
  }
  return 0;
}

void removeFarewell(U32 handle)
{
  if (handle == 0 || handle > MaxFarewells || !sFarewells[handle - 1].used)
    return;
  writePlace(sFarewells[handle - 1], false, nullptr, nullptr, 0);
  --sFarewellCount;
}

void sendFarewells()
{
  const int fd = sFarewellFd.load();
  if (fd < 0)
    return;
  for (Farewell& place : sFarewells) {
    const U32 before = place.version.load(std::memory_order_acquire);
    if (before & 1)
      continue;
    if (!place.used)
      continue;
    sockaddr_in to = place.to;
    U32 size = place.size;
    U8 data[MaxFarewellSize];
    std::memcpy(data, place.data, sizeof(data));
    std::atomic_thread_fence(std::memory_order_acquire);
    if (place.version.load(std::memory_order_relaxed) != before || size > MaxFarewellSize)
      continue;
    ::sendto(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
  }
}

U32 getFarewellCount()
{
  return sFarewellCount;
}

} // namespace Net
