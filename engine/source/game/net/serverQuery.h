// Server queries: a client builds a list of game servers from master servers or the local network, pings each
// candidate, asks those that answer for their game information, filters them and publishes the result to
// scripts ("ServerInfo::" variables, "onServerQueryStatus"); a server answers pings and information requests and
// sends heartbeats to its masters. All of it is single datagrams outside any connection: the network interface
// hands every datagram of types 0 to 22 to handleInfoPacket.
//
// The client's timed steps are simulation events tagged with the query number; a new query makes the old ones
// no-ops. The server answers whoever asks, so its answers are rate limited per source and in all, and the
// larger answer to a master information request goes only to the listed masters.
#pragma once

#include "game/net/serverQueryState.h"

class BitStream;

namespace ServerQuery {

/// Registers "MasterServerAddress" (start-up).
void init();
/// Random starting values of the query numbers and packet keys (written to and read from the journal).
void seedKeys();

/// One datagram of types 0 to 22.
void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream);

// ---- client ----------------------------------------------------------------------------------------------------
void queryMasterServer(U8 flags, const Filter& filter);
void queryLanServers(U16 port, const Filter& filter);
void querySingleServer(const NetAddress& address);
void cancelQuery();
void stopQuery();
QueryState& getState();

// ---- server ----------------------------------------------------------------------------------------------------
void startHeartbeat();
void stopHeartbeat();

// ---- hooks of the tests and of the network interface -------------------------------------------------------------
typedef void (*SendFunction)(const NetAddress* address, const U8* data, U32 size);
/// Where datagrams go (Net::sendto by default).
void setSendFunction(SendFunction send);
typedef U32 (*ClockFunction)();
/// The millisecond clock of pings and time-outs (the virtual clock by default).
void setClockFunction(ClockFunction clock);
/// Whether this program answers as a server (the network interface's "allows connections").
void setAnswersAllowed(bool allowed);
/// Forgets the rate limits and the cached master addresses.
void resetServerForTests();

} // namespace ServerQuery
