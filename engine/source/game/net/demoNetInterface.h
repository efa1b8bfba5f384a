// The game's network interface: the process's NetInterface, with the query datagrams (types 0 to 22) going to
// the server query code.
#pragma once

#include "sim/netInterface.h"

class DemoNetInterface : public NetInterface
{
public:
  void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream) override;
};
