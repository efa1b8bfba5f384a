// Sockets on Linux: non-blocking BSD sockets polled once per main-loop pass.
//
// Every stream socket the engine holds is a record in one table, keyed by a handle that this layer hands out
// and never reuses (Linux reuses descriptor numbers at once; a handle does not come back). Watched sockets are
// polled each pass and report as event records; host-name look-ups run on worker threads and are finished on
// the main thread by the same step.
#include "platform/platformNet.h"

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platform/platformProcess.h"
#include "platform/threads/thread.h"
#include "platformPOSIX/posixMainLoopWait.h"
#include "platformPOSIX/posixNetFarewell.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

// A watched socket reports as records; an unwatched one is only read and written by its owner.
enum class Watch : U8
{
  None,       ///< owner polls it itself (the remote console and debugger)
  Listening,  ///< accepted connections become SocketAcceptEvents
  Resolving,  ///< its host name is being looked up; nothing to poll yet
  Connecting, ///< the connect's result becomes Connected or ConnectFailed
  Connected,  ///< received bytes and the close become records
  Finished,   ///< failed or closed: nothing more is reported
};

struct SocketRecord
{
  int fd = -1;
  Watch watch = Watch::None;
  std::string unsent;     ///< bytes send() could not hand to the system yet, from unsentStart on
  size_t unsentStart = 0; ///< bytes at the front of unsent that the system has taken since
  bool sendFailed = false; ///< the stream broke or overflowed: nothing more is sent on it
  bool receivePaused = false; ///< its owner has bytes in hand: not read until it asks again
};

// Whether a pass reads the socket (and a wait between passes watches it for bytes).
bool isRead(const SocketRecord& record)
{
  return record.watch == Watch::Connected && !record.receivePaused;
}

size_t unsentSize(const SocketRecord& record)
{
  return record.unsent.size() - record.unsentStart;
}

// Bounds of one pass, so that a flooding peer cannot hold the main loop: datagrams read, bytes read from one
// stream socket, connections accepted from one listening socket. A stream socket is otherwise read until it is
// empty: a main loop that waits between passes would else take a fixed amount a pass and fall behind a fast
// sender however little work the bytes make. The stream bound is 512 KB: the records a pass posts wait in memory
// until the same pass dispatches them, so the bound is also how much record memory a download keeps. Half a
// megabyte of them stays in the processor's caches (16 MB did not, and made each byte slower to handle), and the
// first download of a process touches half as many new pages as with 1 MB: each new page costs tens of
// microseconds on a virtual machine (a 5 MB download took 10 to 60 ms longer the first time). A loop that waits
// a millisecond a pass still takes half a gigabyte a second.
constexpr U32 MaxDatagramsPerPass = 256;
constexpr size_t MaxStreamBytesPerPass = 512u << 10;
constexpr U32 MaxAcceptsPerPass = 16;
// A stream socket is read straight into receive records of a packet each: one read spreads over a run of
// them, so the bytes are copied once on their way to the queue. The run starts short and doubles whenever a
// read fills it, up to the longest, so a fast connection is read in few system calls.
constexpr U32 FirstRecordsPerRead = 11;  // about 16 KB
constexpr U32 LargestRecordsPerRead = 350; // about 512 KB, a whole pass

// A connection its owner closed while bytes still waited for the peer keeps its descriptor, without a handle,
// until they have gone: closing at once would drop them, and the peer would take the end of a cut stream for the
// end of the whole. It is then closed (the system sends what it holds, then the end). It is closed at once when
// the connection fails, and when the peer has taken nothing for LingerSeconds: a peer that stopped reading does
// not hold the descriptor and the bytes for ever.
struct LingeringStream
{
  int fd = -1;
  std::string unsent;
  size_t unsentStart = 0;
  std::chrono::steady_clock::time_point lastProgress;
};
constexpr int LingerSeconds = 30;
std::vector<LingeringStream> sLingering;

// Receive records allocated for reads and not filled by them yet, kept for the next read, and the current run.
std::vector<Event*> sSpareRecords;
U32 sRecordsPerRead = FirstRecordsPerRead;

std::map<NetSocket, SocketRecord> sSockets; // ordered by handle: every pass walks them in the same order
NetSocket sNextHandle = 1;

int sUdpFd = -1;
U16 sUdpPort = 0;

// One host-name look-up: the worker thread fills the result and sets done; the main thread reads it only then.
struct Lookup
{
  NetSocket socket = InvalidSocket;
  U16 port = 0;
  std::string host;
  bool cancelled = false; // main thread only
  std::atomic<bool> done{false};
  bool found = false;
  U8 address[4] = {};
  Thread* thread = nullptr;
};
std::vector<Lookup*> sLookups;

bool isPlayingJournal()
{
  return gGame && gGame->isJournalReading();
}

bool isRecordingJournal()
{
  return gGame && gGame->isJournalWriting();
}

Net::Error errorFromErrno(int error)
{
  if (error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS)
    return Net::WouldBlock;
  if (error == EBADF || error == ENOTSOCK)
    return Net::NotASocket;
  return Net::UnknownError;
}

Net::Error lastError()
{
  return errorFromErrno(errno);
}

SocketRecord* findRecord(NetSocket socket)
{
  auto it = sSockets.find(socket);
  return it == sSockets.end() ? nullptr : &it->second;
}

int fdOf(NetSocket socket)
{
  SocketRecord* record = findRecord(socket);
  return record ? record->fd : -1;
}

NetSocket addRecord(int fd, Watch watch)
{
  // Handles stay positive; after 2^31 sockets the count starts again from 1, skipping handles still open.
  NetSocket handle = sNextHandle;
  while (sSockets.count(handle))
    handle = handle == S32_MAX ? 1 : handle + 1;
  sNextHandle = handle == S32_MAX ? 1 : handle + 1;
  SocketRecord& record = sSockets[handle];
  record.fd = fd;
  record.watch = watch;
  return handle;
}

void toSockaddr(const NetAddress* address, sockaddr_in* out)
{
  std::memset(out, 0, sizeof(*out));
  out->sin_family = AF_INET;
  out->sin_port = htons(address->port);
  std::memcpy(&out->sin_addr.s_addr, address->netNum, 4);
}

void fromSockaddr(const sockaddr_in* in, NetAddress* out)
{
  *out = NetAddress();
  out->type = NetAddress::IPAddress;
  std::memcpy(out->netNum, &in->sin_addr.s_addr, 4);
  out->port = ntohs(in->sin_port);
}

void postNotify(NetSocket socket, Net::SocketState state)
{
  if (!gGame)
    return;
  SocketNotifyEvent event;
  event.state = U32(state);
  event.tag = U32(socket);
  gGame->postEvent(event);
}

bool setNonBlocking(int fd, bool nonBlocking)
{
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0)
    return false;
  return fcntl(fd, F_SETFL, nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

// A stream that cannot send what it was given ends here: once a send was refused, nothing sent after it may
// reach the peer, or the peer would read a stream with a hole in it. What the system holds already still goes,
// then the end of the stream. A connection the system broke reports its close through the receive step, after
// what the peer sent before; one that overflowed is still open in the system, so its close is reported here
// (the owner's records of it that are queued already come first). An unwatched socket's owner learns it from
// the failing send.
void failStream(NetSocket socket, SocketRecord& record, bool overflowed)
{
  record.sendFailed = true;
  record.unsent.clear();
  record.unsent.shrink_to_fit();
  record.unsentStart = 0;
  ::shutdown(record.fd, SHUT_WR);
  if (overflowed && (record.watch == Watch::Connected || record.watch == Watch::Connecting ||
                     record.watch == Watch::Resolving))
  {
    record.watch = Watch::Finished;
    postNotify(socket, Net::Disconnected);
  }
}

// Hands queued bytes to the system until it takes no more. False when the connection has failed.
bool flushRecord(NetSocket socket, SocketRecord& record)
{
  // a connection still being looked up or made keeps everything for the moment it is connected
  if (record.watch == Watch::Resolving || record.watch == Watch::Connecting)
    return !record.sendFailed;
  while (unsentSize(record) && !record.sendFailed)
  {
    const ssize_t n = ::send(record.fd, record.unsent.data() + record.unsentStart, unsentSize(record), MSG_NOSIGNAL);
    if (n > 0)
    {
      record.unsentStart += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break;
    failStream(socket, record, false);
  }
  // The bytes taken leave the front once they are at least as many as those still waiting, so each byte is
  // moved a bounded number of times however slowly the peer reads.
  if (!unsentSize(record))
  {
    record.unsent.clear();
    record.unsentStart = 0;
  }
  else if (record.unsentStart >= unsentSize(record))
  {
    record.unsent.erase(0, record.unsentStart);
    record.unsentStart = 0;
  }
  return !record.sendFailed;
}

// One step of the closed connections that still send: what the peer sends is read and dropped (bytes left unread
// at the close would make the system reset the connection and drop what it still holds for the peer).
void stepLingeringStreams()
{
  const auto now = std::chrono::steady_clock::now();
  for (size_t i = 0; i < sLingering.size();)
  {
    LingeringStream& stream = sLingering[i];
    bool failed = false;
    for (;;)
    {
      char scratch[16u << 10];
      const ssize_t n = ::recv(stream.fd, scratch, sizeof(scratch), 0);
      if (n > 0 || (n < 0 && errno == EINTR))
        continue;
      failed = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
      break; // 0: the peer sends no more, and may still read
    }
    while (!failed && stream.unsentStart < stream.unsent.size())
    {
      const ssize_t n = ::send(stream.fd, stream.unsent.data() + stream.unsentStart,
                               stream.unsent.size() - stream.unsentStart, MSG_NOSIGNAL);
      if (n > 0)
      {
        stream.unsentStart += size_t(n);
        stream.lastProgress = now;
      }
      else if (n < 0 && errno == EINTR)
        continue;
      else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        break;
      else
        failed = true;
    }
    if (failed || stream.unsentStart == stream.unsent.size() ||
        now - stream.lastProgress > std::chrono::seconds(LingerSeconds))
    {
      ::close(stream.fd);
      sLingering.erase(sLingering.begin() + std::ptrdiff_t(i));
      continue;
    }
    ++i;
  }
}

// The records still queued for a socket that is being closed are dropped. An accepted connection whose accept
// record is dropped (its listening socket closed first) would have no owner, so it is closed as well.
struct DropContext
{
  U32 tag;
  std::vector<NetSocket> orphans;
};

bool matchSocketEvent(const Event* event, void* context)
{
  DropContext* drop = static_cast<DropContext*>(context);
  switch (event->type)
  {
  case SocketReceiveEventType: return reinterpret_cast<const SocketReceiveEvent*>(event)->tag == drop->tag;
  case SocketNotifyEventType: return reinterpret_cast<const SocketNotifyEvent*>(event)->tag == drop->tag;
  case SocketAcceptEventType: {
    const SocketAcceptEvent* accept = reinterpret_cast<const SocketAcceptEvent*>(event);
    if (accept->portTag != drop->tag)
      return false;
    drop->orphans.push_back(NetSocket(accept->connectionTag));
    return true;
  }
  default: return false;
  }
}

void dropQueuedRecords(NetSocket socket)
{
  if (!gGame || isPlayingJournal())
    return;
  DropContext drop{U32(socket), {}};
  gGame->dropQueuedEvents(&matchSocketEvent, &drop);
  for (NetSocket orphan : drop.orphans)
    Net::closeSocket(orphan);
}

// --- Look-ups

void lookupMain(void* argument)
{
  Lookup* lookup = static_cast<Lookup*>(argument);
  addrinfo hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(lookup->host.c_str(), nullptr, &hints, &result) == 0 && result)
  {
    for (addrinfo* a = result; a; a = a->ai_next)
    {
      if (a->ai_family == AF_INET && a->ai_addr)
      {
        const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        std::memcpy(lookup->address, &in->sin_addr.s_addr, 4);
        lookup->found = true;
        break;
      }
    }
  }
  if (result)
    freeaddrinfo(result);
  lookup->done.store(true, std::memory_order_release);
  // The main loop finishes the look-up in its next pass, without waiting out its interval.
  Platform::wakeMainLoop();
}

void freeLookup(Lookup* lookup)
{
  if (lookup->thread)
  {
    lookup->thread->join();
    delete lookup->thread;
  }
  delete lookup;
}

Lookup* findLookup(NetSocket socket)
{
  for (Lookup* lookup : sLookups)
    if (!lookup->cancelled && lookup->socket == socket)
      return lookup;
  return nullptr;
}

// A finished look-up: connect to the address found, or report the failure.
void finishLookup(Lookup* lookup)
{
  SocketRecord* record = findRecord(lookup->socket);
  // gone, or ended by a send that overflowed while the name was looked up (its close is reported already)
  if (!record || record->watch == Watch::Finished)
    return;
  Net::SocketState state;
  if (lookup->found)
  {
    sockaddr_in address;
    std::memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(lookup->port);
    std::memcpy(&address.sin_addr.s_addr, lookup->address, 4);
    const int rc = ::connect(record->fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    if (rc == 0 || errno == EINPROGRESS || errno == EWOULDBLOCK)
    {
      state = Net::DNSResolved;
      record->watch = Watch::Connecting;
    }
    else
    {
      Con::errorf("Connect error: %d", errno);
      state = Net::ConnectFailed;
      Net::closeSocket(lookup->socket);
    }
  }
  else
  {
    state = Net::DNSFailed;
    Net::closeSocket(lookup->socket);
  }
  postNotify(lookup->socket, state);
}

void processLookups()
{
  for (U32 i = 0; i < sLookups.size();)
  {
    Lookup* lookup = sLookups[i];
    if (!lookup->done.load(std::memory_order_acquire))
    {
      ++i;
      continue;
    }
    sLookups.erase(sLookups.begin() + i);
    if (!lookup->cancelled)
      finishLookup(lookup);
    freeLookup(lookup);
  }
}

// --- The watched sockets' step

void acceptConnections(NetSocket listener, SocketRecord& record)
{
  for (U32 n = 0; n < MaxAcceptsPerPass; ++n)
  {
    sockaddr_in peer;
    socklen_t length = sizeof(peer);
    const int fd = ::accept4(record.fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
    {
      if (errno == EINTR)
        continue;
      return;
    }
    const NetSocket connection = addRecord(fd, Watch::Connected);
    SocketAcceptEvent event;
    event.portTag = U32(listener);
    event.connectionTag = U32(connection);
    if (peer.sin_family == AF_INET)
      fromSockaddr(&peer, &event.address);
    if (gGame)
      gGame->postEvent(event);
  }
}

void finishConnect(NetSocket socket, SocketRecord& record)
{
  int error = 0;
  socklen_t length = sizeof(error);
  if (getsockopt(record.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    error = errno;
  if (error == 0)
  {
    record.watch = Watch::Connected;
    postNotify(socket, Net::Connected);
  }
  else
  {
    record.watch = Watch::Finished;
    postNotify(socket, Net::ConnectFailed);
  }
}

// Without a game object there is nobody to hand the bytes to: they are read and dropped.
void discardStream(NetSocket socket, SocketRecord& record)
{
  U8 buffer[16u << 10];
  for (size_t total = 0; total < MaxStreamBytesPerPass;)
  {
    const ssize_t n = ::recv(record.fd, buffer, sizeof(buffer), 0);
    if (n > 0)
    {
      total += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return;
    record.watch = Watch::Finished;
    postNotify(socket, Net::Disconnected);
    return;
  }
}

void receiveStream(NetSocket socket, SocketRecord& record)
{
  if (!gGame)
  {
    discardStream(socket, record);
    return;
  }
  constexpr U32 FullRecordSize = SocketReceiveEvent::HeaderSize + MaxPacketDataSize;
  iovec parts[LargestRecordsPerRead];
  size_t total = 0;
  while (total < MaxStreamBytesPerPass)
  {
    // A run of records, the last pass bound included: records are taken from the end of the spares.
    const U32 wanted = U32(std::min<size_t>(sRecordsPerRead,
                                            (MaxStreamBytesPerPass - total + MaxPacketDataSize - 1) / MaxPacketDataSize));
    while (sSpareRecords.size() < wanted)
    {
      Event* spare = gGame->allocateRecord(FullRecordSize);
      if (!spare)
        break;
      sSpareRecords.push_back(spare);
    }
    const U32 count = U32(std::min<size_t>(wanted, sSpareRecords.size()));
    if (count == 0)
      return; // no memory: the bytes wait in the system for a later pass
    Event** run = sSpareRecords.data() + (sSpareRecords.size() - count);
    for (U32 i = 0; i < count; ++i)
    {
      parts[i].iov_base = reinterpret_cast<SocketReceiveEvent*>(run[i])->data;
      parts[i].iov_len = MaxPacketDataSize;
    }
    msghdr message;
    std::memset(&message, 0, sizeof(message));
    message.msg_iov = parts;
    message.msg_iovlen = count;
    const ssize_t n = ::recvmsg(record.fd, &message, 0);
    if (n > 0)
    {
      // Posted in order, each full but the last.
      U32 filled = 0;
      for (size_t offset = 0; offset < size_t(n); offset += MaxPacketDataSize, ++filled)
      {
        SocketReceiveEvent* event = reinterpret_cast<SocketReceiveEvent*>(run[filled]);
        event->type = SocketReceiveEventType;
        event->size = U16(SocketReceiveEvent::HeaderSize + std::min<size_t>(MaxPacketDataSize, size_t(n) - offset));
        event->tag = U32(socket);
        gGame->postRecord(run[filled]);
      }
      sSpareRecords.erase(sSpareRecords.end() - count, sSpareRecords.end() - count + filled);
      total += size_t(n);
      if (size_t(n) == size_t(count) * MaxPacketDataSize && count == sRecordsPerRead &&
          sRecordsPerRead < LargestRecordsPerRead)
        sRecordsPerRead = std::min(sRecordsPerRead * 2, LargestRecordsPerRead);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return;
    // 0: the peer closed after everything it sent has been read; an error ends the connection as well
    record.watch = Watch::Finished;
    postNotify(socket, Net::Disconnected);
    return;
  }
}

} // namespace

namespace Net {

// ---------------------------------------------------------------------------------------------------------------
// Start and stop

bool init()
{
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}

void shutdown()
{
  for (Lookup* lookup : sLookups)
  {
    lookup->cancelled = true;
    freeLookup(lookup);
  }
  sLookups.clear();
  for (Event* spare : sSpareRecords)
    std::free(spare);
  sSpareRecords.clear();
  for (LingeringStream& stream : sLingering)
    ::close(stream.fd);
  sLingering.clear();
  while (!sSockets.empty())
  {
    ::close(sSockets.begin()->second.fd);
    sSockets.erase(sSockets.begin());
  }
  closePort();
}

// ---------------------------------------------------------------------------------------------------------------
// Datagrams

bool openPort(S32 port)
{
  closePort();
  Error error = NoError;
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    error = lastError();
  else
  {
    // bind() works on handles: the datagram socket takes one for the moment of binding
    const NetSocket handle = addRecord(fd, Watch::None);
    error = bind(handle, U16(port));
    sSockets.erase(handle);
    const int size = 32768;
    const int on = 1;
    if (error == NoError && (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size)) != 0 ||
                             setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size)) != 0 ||
                             setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0 ||
                             !setNonBlocking(fd, true)))
      error = lastError();
  }
  if (error != NoError)
  {
    if (fd >= 0)
      ::close(fd);
    Con::errorf("Unable to initialize UDP - error %d", S32(error));
    return false;
  }
  sUdpFd = fd;
  setFarewellDescriptor(fd);
  sockaddr_in bound;
  socklen_t length = sizeof(bound);
  sUdpPort = getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0 ? ntohs(bound.sin_port) : U16(port);
  Con::printf("UDP initialized on port %d", S32(sUdpPort));
  return true;
}

void closePort()
{
  setFarewellDescriptor(-1);
  if (sUdpFd >= 0)
    ::close(sUdpFd);
  sUdpFd = -1;
}

bool isPortOpen()
{
  return sUdpFd >= 0;
}

void process()
{
  if (sUdpFd < 0)
    return;
  for (U32 n = 0; n < MaxDatagramsPerPass; ++n)
  {
    PacketReceiveEvent event;
    sockaddr_storage source;
    socklen_t length = sizeof(source);
    const ssize_t size = ::recvfrom(sUdpFd, event.data, MaxPacketSize, MSG_TRUNC,
                                    reinterpret_cast<sockaddr*>(&source), &length);
    if (size < 0)
    {
      if (errno == EINTR)
        continue;
      return; // nothing waiting (or the socket failed)
    }
    // Datagrams larger than a packet are not the engine's and are not delivered cut.
    if (size == 0 || size > ssize_t(MaxPacketSize) || source.ss_family != AF_INET)
      continue;
    fromSockaddr(reinterpret_cast<const sockaddr_in*>(&source), &event.sourceAddress);
    // The engine's own broadcasts come back from the loopback address and the bound port.
    static const U8 loopback[4] = {127, 0, 0, 1};
    if (std::memcmp(event.sourceAddress.netNum, loopback, 4) == 0 && event.sourceAddress.port == sUdpPort)
      continue;
    event.setData(event.data, U32(size));
    if (gGame)
      gGame->postEvent(event);
  }
}

Error sendto(const NetAddress* address, const U8* data, S32 size)
{
  if (isPlayingJournal())
    return NoError;
  if (!address || address->type != NetAddress::IPAddress || sUdpFd < 0)
    return NotASocket;
  if (size < 0 || (size > 0 && !data))
    return UnknownError;
  sockaddr_in to;
  toSockaddr(address, &to);
  if (::sendto(sUdpFd, data, size_t(size), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) < 0)
    return lastError();
  return NoError;
}

// ---------------------------------------------------------------------------------------------------------------
// Stream sockets

NetSocket openSocket()
{
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return InvalidSocket;
  return addRecord(fd, Watch::None);
}

Error closeSocket(NetSocket socket)
{
  SocketRecord* record = findRecord(socket);
  if (!record)
    return NotASocket;
  // what waits unsent goes first; a connected stream keeps sending it after the close
  flushRecord(socket, *record);
  const int fd = record->fd;
  const int flags = fcntl(fd, F_GETFL);
  const bool linger = unsentSize(*record) && !record->sendFailed && flags >= 0 && (flags & O_NONBLOCK) &&
                      record->watch != Watch::Resolving && record->watch != Watch::Connecting &&
                      record->watch != Watch::Listening;
  if (linger)
  {
    LingeringStream stream;
    stream.fd = fd;
    stream.unsent.swap(record->unsent);
    stream.unsentStart = record->unsentStart;
    stream.lastProgress = std::chrono::steady_clock::now();
    sLingering.push_back(std::move(stream));
  }
  sSockets.erase(socket);
  dropQueuedRecords(socket);
  if (linger)
    return NoError;
  return ::close(fd) == 0 ? NoError : lastError();
}

Error bind(NetSocket socket, U16 port, bool loopbackByDefault)
{
  const int fd = fdOf(socket);
  if (fd < 0)
    return NotASocket;
  sockaddr_in address;
  std::memset(&address, 0, sizeof(address));
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(loopbackByDefault ? INADDR_LOOPBACK : INADDR_ANY);

  // A stream socket may listen again at once on a port whose earlier connections are still closing.
  int type = 0;
  socklen_t typeLength = sizeof(type);
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_STREAM)
  {
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  }

  const char* preference = Con::isActive() ? Con::getVariable("Pref::Net::BindAddress") : "";
  if (!preference || !preference[0])
  {
    if (!loopbackByDefault)
      Con::printf("Binding server port to default IP");
  }
  else
  {
    in_addr parsed;
    if (inet_pton(AF_INET, preference, &parsed) == 1)
    {
      address.sin_addr = parsed;
      Con::printf("Binding server port to %s", preference);
    }
    else
      Con::warnf("inet_addr() failed for %s while binding!", preference);
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    return lastError();
  return NoError;
}

Error listen(NetSocket socket, S32 backlog)
{
  const int fd = fdOf(socket);
  if (fd < 0)
    return NotASocket;
  if (::listen(fd, backlog) != 0)
    return lastError();
  return NoError;
}

NetSocket accept(NetSocket acceptSocket, NetAddress* remoteAddress)
{
  const int listenFd = fdOf(acceptSocket);
  if (listenFd < 0)
    return InvalidSocket;
  sockaddr_in peer;
  socklen_t length = sizeof(peer);
  int fd;
  do
    fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0)
    return InvalidSocket;
  if (remoteAddress)
  {
    if (peer.sin_family == AF_INET)
      fromSockaddr(&peer, remoteAddress);
    else
      *remoteAddress = NetAddress();
  }
  return addRecord(fd, Watch::None);
}

Error connect(NetSocket socket, const NetAddress* address)
{
  const int fd = fdOf(socket);
  if (fd < 0)
    return NotASocket;
  if (!address || address->type != NetAddress::IPAddress)
    return UnknownError;
  sockaddr_in to;
  toSockaddr(address, &to);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0)
    return lastError();
  return NoError;
}

Error setBufferSize(NetSocket socket, S32 bufferSize)
{
  const int fd = fdOf(socket);
  if (fd < 0)
    return NotASocket;
  const int size = bufferSize;
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size)) != 0 ||
      setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size)) != 0)
    return lastError();
  return NoError;
}

Error setBroadcast(NetSocket socket, bool broadcastEnable)
{
  const int fd = fdOf(socket);
  if (fd < 0)
    return NotASocket;
  const int on = broadcastEnable ? 1 : 0;
  if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0)
    return lastError();
  return NoError;
}

Error setBlocking(NetSocket socket, bool blockingIO)
{
  const int fd = fdOf(socket);
  if (fd < 0)
    return NotASocket;
  return setNonBlocking(fd, !blockingIO) ? NoError : lastError();
}

Error send(NetSocket socket, const U8* buffer, S32 bufferSize)
{
  SocketRecord* record = findRecord(socket);
  if (!record)
    return NotASocket;
  if (bufferSize < 0 || (bufferSize > 0 && !buffer))
    return UnknownError;
  // bytes sent earlier go first
  if (!flushRecord(socket, *record))
    return UnknownError;
  const bool connecting = record->watch == Watch::Resolving || record->watch == Watch::Connecting;
  size_t offset = 0;
  while (!connecting && !unsentSize(*record) && offset < size_t(bufferSize))
  {
    const ssize_t n = ::send(record->fd, buffer + offset, size_t(bufferSize) - offset, MSG_NOSIGNAL);
    if (n > 0)
    {
      offset += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break;
    // A socket that is not connected reports ENOTCONN or EPIPE: a failure either way. A listening socket
    // only refuses the bytes; a connection ends, since part of the bytes may have gone.
    const Error error = lastError();
    if (offset > 0 || record->watch != Watch::Listening)
      failStream(socket, *record, false);
    return error;
  }
  const size_t rest = size_t(bufferSize) - offset;
  if (rest)
  {
    // The peer reads too slowly (or not at all): the connection ends rather than the bytes being dropped.
    if (unsentSize(*record) + rest > MaxUnsentBytes)
    {
      failStream(socket, *record, true);
      return UnknownError;
    }
    record->unsent.append(reinterpret_cast<const char*>(buffer) + offset, rest);
  }
  return NoError;
}

U32 getUnsentBytes(NetSocket socket)
{
  const SocketRecord* record = findRecord(socket);
  return record ? U32(std::min<size_t>(unsentSize(*record), U32_MAX)) : 0;
}

Error recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead)
{
  if (bytesRead)
    *bytesRead = 0;
  const int fd = fdOf(socket);
  if (fd < 0)
    return NotASocket;
  if (bufferSize <= 0 || !buffer)
    return NoError;
  ssize_t n;
  do
    n = ::recv(fd, buffer, size_t(bufferSize), 0);
  while (n < 0 && errno == EINTR);
  if (n < 0)
    return lastError();
  if (bytesRead)
    *bytesRead = S32(n);
  return NoError;
}

bool getSocketAddress(NetSocket socket, NetAddress* address)
{
  const int fd = fdOf(socket);
  if (fd < 0 || !address)
    return false;
  sockaddr_in local;
  socklen_t length = sizeof(local);
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || local.sin_family != AF_INET)
    return false;
  fromSockaddr(&local, address);
  return true;
}

NetSocket openListenPort(U16 port)
{
  if (isPlayingJournal())
  {
    U32 recorded = U32(InvalidSocket);
    gGame->journalRead(&recorded);
    return NetSocket(recorded);
  }

  NetSocket socket = openSocket();
  if (socket != InvalidSocket)
  {
    if (bind(socket, port) != NoError || listen(socket, 4) != NoError || setBlocking(socket, false) != NoError)
    {
      Con::errorf("Connect error: %d", errno);
      closeSocket(socket);
      socket = InvalidSocket;
    }
    else
      findRecord(socket)->watch = Watch::Listening;
  }
  if (isRecordingJournal())
    gGame->journalWrite(U32(socket));
  return socket;
}

NetSocket openConnectTo(const char* addressString)
{
  if (!addressString)
    return InvalidSocket;
  if (!strncasecmp(addressString, "ipx:", 4))
    return InvalidSocket;
  if (!strncasecmp(addressString, "ip:", 3))
    addressString += 3;

  // host and port (default 28000); the text is bounded like every address text
  char host[256];
  const size_t length = std::strlen(addressString);
  if (length >= sizeof(host))
    return InvalidSocket;
  std::memcpy(host, addressString, length + 1);
  U16 port = DefaultPort;
  if (char* colon = std::strchr(host, ':'))
  {
    *colon = 0;
    char* end = nullptr;
    const long value = std::strtol(colon + 1, &end, 10);
    if (end == colon + 1 || *end || value < 0 || value > 65535)
      return InvalidSocket;
    port = U16(value);
  }
  if (!strcasecmp(host, "broadcast"))
    return InvalidSocket;

  if (isPlayingJournal())
  {
    U32 recorded = U32(InvalidSocket);
    gGame->journalRead(&recorded);
    return NetSocket(recorded);
  }

  NetSocket socket = openSocket();
  if (socket != InvalidSocket)
  {
    SocketRecord* record = findRecord(socket);
    setNonBlocking(record->fd, true);
    // TCP_NODELAY: line protocols send short lines and wait for the answer
    const int on = 1;
    setsockopt(record->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    in_addr quad;
    if (inet_pton(AF_INET, host, &quad) != 1)
    {
      Lookup* lookup = new Lookup;
      lookup->socket = socket;
      lookup->port = port;
      lookup->host = host;
      record->watch = Watch::Resolving;
      lookup->thread = new Thread(&lookupMain, lookup, false);
      lookup->thread->start();
      if (!lookup->thread->isAlive() && lookup->thread->getId() == 0)
      {
        // the look-up could not be started
        freeLookup(lookup);
        closeSocket(socket);
        socket = InvalidSocket;
      }
      else
        sLookups.push_back(lookup);
    }
    else
    {
      NetAddress address;
      std::memcpy(address.netNum, &quad.s_addr, 4);
      address.port = port;
      sockaddr_in to;
      toSockaddr(&address, &to);
      if (::connect(record->fd, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == 0 || errno == EINPROGRESS ||
          errno == EWOULDBLOCK)
        record->watch = Watch::Connecting;
      else
      {
        Con::errorf("Connect error: %d", errno);
        closeSocket(socket);
        socket = InvalidSocket;
      }
    }
  }
  if (isRecordingJournal())
    gGame->journalWrite(U32(socket));
  return socket;
}

void closeConnectTo(NetSocket socket)
{
  if (isPlayingJournal())
    return;
  // The look-up cannot be stopped; its result is thrown away when it arrives.
  if (Lookup* lookup = findLookup(socket))
    lookup->cancelled = true;
  closeSocket(socket);
}

Error sendtoSocket(NetSocket socket, const U8* buffer, S32 bufferSize)
{
  if (isPlayingJournal())
  {
    U32 recorded = U32(UnknownError);
    gGame->journalRead(&recorded);
    return Error(recorded);
  }
  const Error result = send(socket, buffer, bufferSize);
  if (isRecordingJournal())
    gGame->journalWrite(U32(result));
  return result;
}

void processNotifications()
{
  processLookups();
  if (!sLingering.empty())
    stepLingeringStreams();
  if (sSockets.empty())
    return;

  std::vector<pollfd> fds;
  std::vector<NetSocket> handles;
  fds.reserve(sSockets.size());
  handles.reserve(sSockets.size());
  for (auto& [handle, record] : sSockets)
  {
    short events = 0;
    switch (record.watch)
    {
    case Watch::Listening: events = POLLIN; break;
    case Watch::Connected: events = isRead(record) ? POLLIN : 0; break;
    case Watch::Connecting: events = POLLOUT; break;
    default: break;
    }
    if (unsentSize(record) && !record.sendFailed && record.watch != Watch::Connecting &&
        record.watch != Watch::Resolving)
      events |= POLLOUT;
    if (!events)
      continue;
    fds.push_back({record.fd, events, 0});
    handles.push_back(handle);
  }
  if (fds.empty())
    return;
  int ready;
  do
    ready = ::poll(fds.data(), nfds_t(fds.size()), 0);
  while (ready < 0 && errno == EINTR);
  if (ready <= 0)
    return;

  for (size_t i = 0; i < fds.size(); ++i)
  {
    if (!fds[i].revents)
      continue;
    // an earlier record's report may have led nowhere yet, but sockets are only closed by their owners while
    // records are dispatched, so the record is still here; look it up again all the same
    SocketRecord* record = findRecord(handles[i]);
    if (!record)
      continue;
    const short revents = fds[i].revents;
    if ((revents & POLLOUT) && unsentSize(*record) && record->watch != Watch::Connecting)
      flushRecord(handles[i], *record);
    switch (record->watch)
    {
    case Watch::Listening: acceptConnections(handles[i], *record); break;
    case Watch::Connecting: finishConnect(handles[i], *record); break;
    case Watch::Connected:
      if ((revents & (POLLIN | POLLHUP | POLLERR)) && isRead(*record))
        receiveStream(handles[i], *record);
      break;
    default: break;
    }
  }
}

void setReceivePaused(NetSocket socket, bool paused)
{
  if (SocketRecord* record = findRecord(socket))
    record->receivePaused = paused;
}

void flushPendingSends()
{
  for (auto& [handle, record] : sSockets)
    if (unsentSize(record))
      flushRecord(handle, record);
  if (!sLingering.empty())
    stepLingeringStreams();
}

U32 getPendingLookupCount()
{
  return U32(sLookups.size());
}

void addWaitDescriptors(std::vector<pollfd>& fds)
{
  if (sUdpFd >= 0)
    fds.push_back({sUdpFd, POLLIN, 0});
  for (const auto& [handle, record] : sSockets)
  {
    // What processNotifications polls for, and for the sockets their owners read, what those read.
    short events = 0;
    switch (record.watch)
    {
    case Watch::None:
    case Watch::Listening: events = POLLIN; break;
    case Watch::Connected: events = isRead(record) ? POLLIN : 0; break;
    case Watch::Connecting: events = POLLOUT; break;
    default: break;
    }
    if (!record.unsent.empty() && !record.sendFailed && record.watch != Watch::Connecting)
      events |= POLLOUT;
    if (events)
      fds.push_back({record.fd, events, 0});
  }
}

} // namespace Net
