// Address texts of the socket layer: parsing, printing and comparing NetAddress records.
#include "platform/platformNet.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

namespace {

// A port text: decimal digits giving 0..65535. Anything else is not a port.
bool parsePort(const char* text, U16* port)
{
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // No digits leaves end at text, so an empty port as in "host:" fails; a leftover character, as
  // in "80x", fails through *end.
  if (end == text || *end || value < 0 || value > 65535)
    return false;
  *port = U16(value);
  return true;
}

// Takes the text after "ipx:". Fields are filled before the text is checked, so the record counts
// only when this returns true.
bool parseIpx(const char* text, NetAddress* address)
{
  address->type = NetAddress::IPXAddress;
  // All bytes 0xFF form the broadcast address, so the "broadcast" branches below need to set at
  // most the port.
  std::memset(address->netNum, 0xFF, sizeof(address->netNum));
  std::memset(address->nodeNum, 0xFF, sizeof(address->nodeNum));
  address->port = Net::DefaultPort;

  if (!strcasecmp(text, "broadcast"))
    return true;
  if (!strncasecmp(text, "broadcast:", 10))
    return parsePort(text + 10, &address->port);

  unsigned int n[4], node[6];
  int port = 0;
  int consumed = 0;
  // Each %2x takes up to two hex digits, one byte per field. %n stores the characters read and is
  // not counted in the result: 10 means no port was read, 11 means one was.
  const int got = std::sscanf(text, "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x:%d%n", &n[0], &n[1], &n[2], &n[3], &node[0],
                              &node[1], &node[2], &node[3], &node[4], &node[5], &port, &consumed);
  if (got < 10)
    return false;
  if (got == 11)
  {
    if (port < 0 || port > 65535 || text[consumed])
      return false;
    address->port = U16(port);
  }
  for (int i = 0; i < 4; ++i)
    address->netNum[i] = U8(n[i]);
  for (int i = 0; i < 6; ++i)
    address->nodeNum[i] = U8(node[i]);
  return true;
}

} // namespace

namespace Net {

// Turns "ipx:..." or "[ip:]host[:port]" into a record, prefixes in any case. A missing port
// becomes DefaultPort. A host name may block the caller while it is looked up.
bool stringToAddress(const char* addressString, NetAddress* address)
{
  if (!addressString || !address)
    return false;
  if (!strncasecmp(addressString, "ipx:", 4))
    return parseIpx(addressString + 4, address);

  if (!strncasecmp(addressString, "ip:", 3))
    addressString += 3;
  const size_t length = std::strlen(addressString);
  // 255 characters plus the terminator exactly fill host.
  if (length > 255)
    return false;
  char host[256];
  std::memcpy(host, addressString, length + 1);

  // Built locally, so an IP text that fails leaves the caller's record untouched.
  NetAddress result;
  result.type = NetAddress::IPAddress;
  result.port = DefaultPort;
  if (char* colon = std::strchr(host, ':'))
  {
    *colon = 0;
    if (!parsePort(colon + 1, &result.port))
      return false;
  }

  if (!strcasecmp(host, "broadcast"))
    std::memset(result.netNum, 0xFF, 4);
  else
  {
    in_addr quad;
    // inet_pton writes network byte order, so netNum[0] is the first number of the dotted text.
    if (inet_pton(AF_INET, host, &quad) == 1)
      std::memcpy(result.netNum, &quad.s_addr, 4);
    else
    {
      if (!host[0])
        return false;
      // A host name, looked up now; the first IPv4 address counts.
      addrinfo hints;
      std::memset(&hints, 0, sizeof(hints));
      hints.ai_family = AF_INET;
      // Naming one socket type keeps getaddrinfo from listing the same address once per type.
      hints.ai_socktype = SOCK_DGRAM;
      addrinfo* found = nullptr;
      if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return false;
      bool ok = false;
      for (addrinfo* a = found; a && !ok; a = a->ai_next)
      {
        if (a->ai_family == AF_INET && a->ai_addr)
        {
          const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
          std::memcpy(result.netNum, &in->sin_addr.s_addr, 4);
          ok = true;
        }
      }
      // The address bytes are already copied, and freeing before the ok test covers both outcomes.
      freeaddrinfo(found);
      if (!ok)
        return false;
    }
  }
  *address = result;
  return true;
}

// The texts written here can be read back by stringToAddress, including "IP:Broadcast:port". A
// null address gives an empty string.
void addressToString(const NetAddress* address, char out[256])
{
  if (!address)
  {
    out[0] = 0;
    return;
  }
  const U8* n = address->netNum;
  if (address->type == NetAddress::IPXAddress)
  {
    const U8* node = address->nodeNum;
    std::snprintf(out, 256, "IPX:%.2X%.2X%.2X%.2X:%.2X%.2X%.2X%.2X%.2X%.2X:%d", n[0], n[1], n[2], n[3], node[0],
                  node[1], node[2], node[3], node[4], node[5], S32(address->port));
  }
  else if (n[0] == 255 && n[1] == 255 && n[2] == 255 && n[3] == 255)
    std::snprintf(out, 256, "IP:Broadcast:%d", S32(address->port));
  else
    std::snprintf(out, 256, "IP:%d.%d.%d.%d:%d", n[0], n[1], n[2], n[3], S32(address->port));
}

// Ports count too, so one host on two ports compares unequal; a null on either side is never
// equal.
bool compareAddresses(const NetAddress* a, const NetAddress* b)
{
  if (!a || !b)
    return false;
  if (a->type != b->type || std::memcmp(a->netNum, b->netNum, 4) != 0 || a->port != b->port)
    return false;
  // stringToAddress does not fill nodeNum for IP records, so it is compared for IPX only.
  if (a->type == NetAddress::IPXAddress && std::memcmp(a->nodeNum, b->nodeNum, 6) != 0)
    return false;
  return true;
}

} // namespace Net
