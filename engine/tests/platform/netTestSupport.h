// Shared pieces of the socket tests: a fixture that starts the socket layer on the loopback address, a game object
// that logs socket records, a plain blocking client, and a loop that runs the socket step until something has
// happened. Everything stays on 127.0.0.1.
#pragma once

#include "console/console.h"
#include "console/consoleTestSupport.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace NetTest {

/// The socket layer started for a test, binding on the loopback address only, and shut down after it.
class LoopbackTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ConsoleTest::ensureConsole();
    Con::setStdoutEcho(false);
    Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
    Net::init();
  }
  void TearDown() override
  {
    Net::shutdown();
    Con::setVariable("Pref::Net::BindAddress", "");
  }
};

/// A game object that keeps every socket record it is handed, in order.
class SocketLog : public GameInterface
{
public:
  struct Entry
  {
    U16 type;
    U32 tag;        ///< the socket of a receive or notify record, the listening socket of an accept
    U32 state;      ///< notify: the state; accept: the new connection
    std::string data;
    NetAddress address;
  };

  SocketLog() : mPrevious(gGame) {}
  ~SocketLog() override { gGame = mPrevious; }

  void processPacketReceiveEvent(const PacketReceiveEvent* e) override
  {
    entries.push_back({e->type, 0, 0, std::string(reinterpret_cast<const char*>(e->data), e->dataSize()),
                       e->sourceAddress});
  }
  void processSocketReceiveEvent(const SocketReceiveEvent* e) override
  {
    entries.push_back({e->type, e->tag, 0, std::string(reinterpret_cast<const char*>(e->data), e->dataSize()), {}});
  }
  void processSocketAcceptEvent(const SocketAcceptEvent* e) override
  {
    entries.push_back({e->type, e->portTag, e->connectionTag, "", e->address});
  }
  void processSocketNotifyEvent(const SocketNotifyEvent* e) override
  {
    entries.push_back({e->type, e->tag, e->state, "", {}});
  }

  /// One line per record ("accept L C", "notify S state", "receive S <bytes>"), for comparing runs.
  std::vector<std::string> lines() const
  {
    std::vector<std::string> out;
    for (const Entry& e : entries) {
      switch (e.type) {
      case SocketAcceptEventType: out.push_back("accept " + std::to_string(e.tag) + " " + std::to_string(e.state)); break;
      case SocketNotifyEventType: out.push_back("notify " + std::to_string(e.tag) + " " + std::to_string(e.state)); break;
      case SocketReceiveEventType: out.push_back("receive " + std::to_string(e.tag) + " " + e.data); break;
      case PacketReceiveEventType: out.push_back("packet " + e.data); break;
      default: break;
      }
    }
    return out;
  }
  const Entry* find(U16 type, U32 tag, U32 state = ~0u) const
  {
    for (const Entry& e : entries)
      if (e.type == type && e.tag == tag && (state == ~0u || e.state == state))
        return &e;
    return nullptr;
  }
  /// Everything received on one socket, in order.
  std::string received(U32 tag) const
  {
    std::string all;
    for (const Entry& e : entries)
      if (e.type == SocketReceiveEventType && e.tag == tag)
        all += e.data;
    return all;
  }

  std::vector<Entry> entries;

private:
  GameInterface* mPrevious;
};

/// Runs the socket step and dispatches what it posted until done() holds; false when it never did. The bound
/// keeps a broken test from hanging; nothing is measured.
inline bool pumpUntil(const std::function<bool()>& done, bool datagrams = false)
{
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp)
      return false;
    if (datagrams)
      Net::process();
    Net::processNotifications();
    if (gGame)
      gGame->processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

/// The port of a listening engine socket.
inline U16 portOf(NetSocket socket)
{
  NetAddress address;
  return Net::getSocketAddress(socket, &address) ? address.port : 0;
}

/// A plain socket of the given type (SOCK_STREAM, SOCK_DGRAM) bound to a free port of 127.0.0.1; port is that port,
/// 0 when the socket could not be bound.
inline int boundLoopbackSocket(int type, U16& port)
{
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  return fd;
}

/// A port on 127.0.0.1 that was free a moment ago (for interfaces that take a port number and give 0 a meaning
/// of its own).
inline U16 freeLoopbackPort()
{
  U16 port = 0;
  ::close(boundLoopbackSocket(SOCK_STREAM, port));
  return port;
}

/// A plain blocking TCP client on 127.0.0.1 whose reads give up after a while (so a broken test fails instead of
/// hanging).
class Client
{
public:
  explicit Client(U16 port)
  {
    mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval timeout{10, 0};
    setsockopt(mFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    const int on = 1;
    setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    mConnected = ::connect(mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~Client() { close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return mConnected; }
  void close()
  {
    if (mFd >= 0)
      ::close(mFd);
    mFd = -1;
  }
  /// Asks the system for a send buffer of at least this many bytes.
  void setSendBuffer(int bytes) { setsockopt(mFd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes)); }
  /// Bytes sent that the peer's system has not acknowledged yet (-1 when unknown).
  int unacknowledged() const
  {
    int bytes = -1;
    return ioctl(mFd, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
  }
  bool send(const std::string& bytes)
  {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(mFd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0)
        return false;
      done += size_t(n);
    }
    return true;
  }
  /// One line without its "\r\n"; "<closed>" at the end (or reset) of the connection, "<timeout>" when nothing
  /// came.
  std::string readLine()
  {
    for (;;) {
      const size_t end = mPending.find("\r\n");
      if (end != std::string::npos) {
        std::string line = mPending.substr(0, end);
        mPending.erase(0, end + 2);
        return line;
      }
      const int got = fill();
      if (got == 0)
        return "<closed>";
      if (got < 0)
        return "<timeout>";
    }
  }
  /// Lines until one begins with prefix (which is returned); the lines passed over are kept in skipped.
  std::string readLineStartingWith(const std::string& prefix, std::vector<std::string>* skipped = nullptr)
  {
    for (;;) {
      std::string line = readLine();
      if (line.rfind(prefix, 0) == 0 || line == "<closed>" || line == "<timeout>")
        return line;
      if (skipped)
        skipped->push_back(line);
    }
  }
  /// Everything until the peer closes the connection.
  std::string readToEnd()
  {
    while (fill() > 0) {
    }
    std::string all = mPending;
    mPending.clear();
    return all;
  }

private:
  int fill()
  {
    char buffer[4096];
    const ssize_t n = ::recv(mFd, buffer, sizeof(buffer), 0);
    if (n > 0)
      mPending.append(buffer, size_t(n));
    if (n >= 0)
      return int(n);
    // a reset ends the connection as a close does; only a read that timed out is no end
    return errno == EAGAIN || errno == EWOULDBLOCK ? -1 : 0;
  }

  int mFd = -1;
  bool mConnected = false;
  std::string mPending;
};

} // namespace NetTest
