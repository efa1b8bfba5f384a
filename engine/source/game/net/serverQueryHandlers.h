// The handlers of each datagram type of server queries, called by ServerQuery::handleInfoPacket once the header
// has been read.
#pragma once

#include "game/net/serverQueryPackets.h"

class BitStream;

namespace ServerQuery {

// the server's side
void handlePingRequest(const NetAddress& address, const Header& header);
void handleInfoRequest(const NetAddress& address, const Header& header);
void handleMasterInfoRequest(const NetAddress& address, const Header& header);

// the client's side
void handleGameTypesResponse(const NetAddress& address, const Header& header, BitStream& stream);
void handleListResponse(const NetAddress& address, const Header& header, BitStream& stream);
void handlePingResponse(const NetAddress& address, const Header& header, BitStream& stream);
void handleInfoResponse(const NetAddress& address, const Header& header, BitStream& stream);

} // namespace ServerQuery
