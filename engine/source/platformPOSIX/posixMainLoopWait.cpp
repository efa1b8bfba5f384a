// The main loop's wait between passes and what ends it early: the loop's wake descriptor (quit requests,
// host-name look-up results, the quit signals), the sockets the network layer watches and console input.
//
// The wake descriptor is an eventfd: a write from any thread or from a signal handler leaves it readable until
// the wait has read it, so a wake that comes while a pass is running ends the next wait at once.
#include "platform/platformProcess.h"

#include "platform/platformNet.h"
#include "platform/platformState.h"
#include "platform/winConsole.h"
#include "platformPOSIX/posixMainLoopWait.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Made before main runs, so that a signal handler or another thread never has to make it.
const int sMainLoopWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

// Quit signals caught so far; the second one ends the process.
std::atomic<int> sQuitSignalCount{0};
std::atomic<void (*)()> sForcedQuitCleanup{nullptr};
bool sQuitSignalsInstalled[NSIG] = {};
const int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<void (*)()>::is_always_lock_free,
              "read and written by a signal handler");

U64 mainLoopWaitNowMs()
{
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return U64(ts.tv_sec) * 1000u + U64(ts.tv_nsec) / 1000000u;
}

void drainMainLoopWake()
{
  eventfd_t value;
  while (sMainLoopWakeFd >= 0 && eventfd_read(sMainLoopWakeFd, &value) == 0)
  {
  }
}

void onQuitSignal(int signal)
{
  const int savedErrno = errno;
  if (sQuitSignalCount.fetch_add(1) > 0)
  {
    // Asked twice: the shutdown is taking too long for whoever is asking. End as the signal would have, after
    // the goodbyes the connections would have sent as they were deleted: their peers hear of the end at once
    // instead of holding the connection until it times out.
    Net::sendFarewells();
    if (void (*cleanup)() = sForcedQuitCleanup.load())
      cleanup();
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    // Blocked while this handler runs; delivered, with the default action, when it returns.
    raise(signal);
    errno = savedErrno;
    return;
  }
  Platform::postQuitMessage(0);
  errno = savedErrno;
}

} // namespace

namespace Platform {

void wakeMainLoop()
{
  if (sMainLoopWakeFd >= 0)
    eventfd_write(sMainLoopWakeFd, 1);
}

bool waitForMainLoopWake(U32 ms)
{
  std::vector<pollfd> fds;
  fds.push_back({sMainLoopWakeFd, POLLIN, 0});
  Net::addWaitDescriptors(fds);
  // Typed lines: the terminal console's while it owns the terminal, else standard input's.
  S32 consoleFd = WinConsole::getWaitDescriptor();
  if (consoleFd < 0)
    consoleFd = StdinConsole::getWaitDescriptor();
  if (consoleFd >= 0)
    fds.push_back({consoleFd, POLLIN, 0});

  const U64 deadline = mainLoopWaitNowMs() + ms;
  bool woken = false;
  for (;;)
  {
    const U64 now = mainLoopWaitNowMs();
    const int timeout = now >= deadline ? 0 : int(deadline - now);
    const int ready = ::poll(fds.data(), nfds_t(fds.size()), timeout);
    if (ready > 0)
    {
      woken = true;
      break;
    }
    // A signal (a quit signal among them) interrupts the poll; the wake descriptor says whether it was one.
    if (ready < 0 && errno == EINTR && timeout > 0)
      continue;
    break;
  }
  drainMainLoopWake();
  return woken;
}

void installQuitSignalHandlers()
{
  for (int signal : kQuitSignals)
  {
    if (sQuitSignalsInstalled[signal])
      continue;
    struct sigaction previous = {};
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
      continue;
    struct sigaction action = {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int other : kQuitSignals)
      sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    if (sigaction(signal, &action, nullptr) == 0)
      sQuitSignalsInstalled[signal] = true;
  }
}

bool isQuitSignalHandled(int signal)
{
  return signal > 0 && signal < NSIG && sQuitSignalsInstalled[signal];
}

void setForcedQuitCleanup(void (*cleanup)())
{
  sForcedQuitCleanup.store(cleanup);
}

} // namespace Platform
