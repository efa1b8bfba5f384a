// What the main loop's wait between passes watches besides its own wake descriptor (posixMainLoopWait.cpp).
#pragma once

#include <poll.h>
#include <vector>

namespace Net {
/// Adds the sockets whose news the next pass reports (the datagram port, watched stream sockets with what each
/// waits for, and the sockets their owners read themselves).
void addWaitDescriptors(std::vector<pollfd>& fds);
} // namespace Net
