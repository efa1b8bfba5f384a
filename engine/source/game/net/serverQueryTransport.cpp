/*
 * Gives the query code its way to send, its clock and its master servers. Sending and time go
 * through two replaceable function pointers, which start as the platform's socket and virtual
 * clock. A caller fills a Datagram's stream and passes it to sendDatagram(), which sends just the
 * bytes written.
 */
#include "game/net/serverQueryTransport.h"

#include "console/console.h"
#include "core/bitStream.h"
#include "game/net/serverQuery.h"
#include "game/net/serverQueryFilter.h"
#include "platform/platformNet.h"
#include "platform/timeManager.h"

#include <cstdio>

namespace ServerQuery {

namespace {

void sendThroughSocket(const NetAddress* address, const U8* data, U32 size)
{
  Net::sendto(address, data, S32(size));
}

U32 virtualClock()
{
  return Platform::getVirtualMilliseconds();
}

SendFunction gSend = &sendThroughSocket;
ClockFunction gClock = &virtualClock;

} // namespace

void setSendFunction(SendFunction send)
{
  // Null restores the platform's function, so gSend can be called without a check.
  gSend = send ? send : &sendThroughSocket;
}

void setClockFunction(ClockFunction clock)
{
  gClock = clock ? clock : &virtualClock;
}

Datagram::Datagram() : stream(new BitStream(buffer, sizeof(buffer))) {}
Datagram::~Datagram()
{
  delete stream;
}

void sendDatagram(const NetAddress& address, Datagram& datagram)
{
  // A packet whose stream has become invalid is dropped whole, not sent cut short.
  if (!datagram.stream->isValid())
    return;
  gSend(&address, datagram.buffer, datagram.stream->getPosition());
}

U32 now()
{
  return gClock();
}

std::string addressText(const NetAddress& address)
{
  char text[256];
  Net::addressToString(&address, text);
  return text;
}

std::vector<MasterServer> readMasterList()
{
  std::vector<MasterServer> masters;
  for (U32 i = 0; i < 10; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "Pref::Master%u", i);
    const char* entry = Con::getVariable(name);
    if (!entry || !*entry)
      continue;
    MasterServer master;
    // The order matters: parsing fills in the text that the address look-up reads. A bad entry is
    // reported and skipped, and the later ones are still tried.
    if (!parseMasterEntry(entry, master.region, master.text) ||
        !Net::stringToAddress(master.text.c_str(), &master.address) ||
        master.address.type != NetAddress::IPAddress) {
      Con::printf("Bad master server address: %s", entry);
      continue;
    }
    masters.push_back(master);
  }
  if (masters.empty())
    Con::printf("No master servers found");
  return masters;
}

} // namespace ServerQuery
