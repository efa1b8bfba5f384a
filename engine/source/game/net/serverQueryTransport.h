// What the client and the server side of server queries share: sending one datagram, the clock, and the master
// servers of the preferences ("Pref::Master0" to "Pref::Master9", each "[region:]address"), resolved once when
// read (host names are looked up by a blocking call, so never once per datagram).
#pragma once

#include "game/net/serverQueryPackets.h"

#include <string>
#include <vector>

class BitStream;

namespace ServerQuery {

struct MasterServer
{
  NetAddress address;
  U32 region = 1;
  std::string text; ///< the address as written in the preference
};

/// A packet stream over a 1500-byte buffer of its own.
struct Datagram
{
  U8 buffer[1500] = {};
  BitStream* stream;
  Datagram();
  ~Datagram();
  Datagram(const Datagram&) = delete;
  Datagram& operator=(const Datagram&) = delete;
};

void sendDatagram(const NetAddress& address, Datagram& datagram);
U32 now();
/// Reads and resolves the master list; prints "Bad master server address: %s" for unusable entries and
/// "No master servers found" when none is left.
std::vector<MasterServer> readMasterList();
/// The address as "IP:a.b.c.d:port".
std::string addressText(const NetAddress& address);

} // namespace ServerQuery
