#include "game/net/demoNetInterface.h"

#include "core/bitStream.h"
#include "game/net/serverQuery.h"

/// Constructed at static initialisation: its constructor makes it the process's interface.
DemoNetInterface gDemoNetInterface;

void DemoNetInterface::handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream)
{
  // The query code reads the whole header, type byte included.
  stream->setPosition(0);
  ServerQuery::setAnswersAllowed(doesAllowConnections());
  ServerQuery::handleInfoPacket(address, packetType, stream);
}
