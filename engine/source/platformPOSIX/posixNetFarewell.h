// What the datagram socket tells the goodbyes of a forced end (posixNetFarewell.cpp).
#pragma once

namespace Net {
/// The datagram socket's descriptor the goodbyes go out from (-1: none open).
void setFarewellDescriptor(int fd);
} // namespace Net
