// A test setting that makes received datagrams unreliable: seeded loss, duplication, reordering and delay of
// every datagram the network interface receives, and of every packet between the two ends of an in-process
// connection. Off unless a test turns it on (script function netFaultInjection).
#pragma once

#include "platform/event.h"
#include "platform/types.h"

class NetConnection;

namespace NetFaultInjector {

struct Settings
{
  U32 seed = 1;
  F32 loss = 0;           ///< probability that a datagram is dropped
  F32 duplicate = 0;      ///< probability that it arrives twice
  U32 reorderWindow = 0;  ///< a datagram may be overtaken by up to this many later ones
  U32 maxDelay = 0;       ///< ms; each copy is held a uniform 0..maxDelay
};

void enable(const Settings& settings);
/// Turns it off and drops whatever is held.
void disable();
bool isEnabled();
/// Takes a datagram: drops, duplicates or holds it. localTarget is the receiving end of an in-process
/// connection, or null for a datagram from the network.
void holdDatagram(const NetAddress* address, const U8* data, U32 size, NetConnection* localTarget);
/// Delivers the held datagrams whose time has come (called every time step).
void releaseDue();
/// Held datagrams (tests).
U32 getHeldCount();

} // namespace NetFaultInjector
