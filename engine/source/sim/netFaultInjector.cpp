#include "sim/netFaultInjector.h"

#include "console/console.h"
#include "console/simBase.h"
#include "core/bitStream.h"
#include "math/mRandom.h"
#include "platform/timeManager.h"
#include "sim/netConnection.h"
#include "sim/netInterface.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

/// Longest a datagram waits for the later ones that are to overtake it.
constexpr U32 MaxReorderHold = 200;

struct HeldDatagram
{
  NetAddress address;
  U8 data[BitStream::PacketSize];
  U32 size;
  SimObjectPtr<NetConnection> localTarget;
  bool local;
  U32 releaseTime;
  U32 overtakesLeft; ///< later datagrams that must be released before this one
  U32 holdLimit;     ///< when it goes regardless
  /// When it may go: its release time once nothing is left to overtake it, else its hold limit so far. A pass
  /// that comes late (the program stalled) delivers its datagrams in this order, as a network would have.
  U32 readyTime;
};

struct State
{
  bool enabled = false;
  NetFaultInjector::Settings settings;
  MRandomLCG random;
  std::vector<HeldDatagram*> held;
  /// Datagrams still held when the program ends (a test that quits mid-delay) are freed with the state.
  ~State()
  {
    for (HeldDatagram* datagram : held)
      delete datagram;
  }
};

State& state()
{
  static State theState;
  return theState;
}

void deliver(HeldDatagram* datagram)
{
  if (datagram->local) {
    if (NetConnection* target = datagram->localTarget) {
      BitStream stream(datagram->data, S32(datagram->size));
      target->processRawPacket(&stream);
    }
  } else {
    NetInterface::get()->processDatagram(&datagram->address, datagram->data, datagram->size);
  }
}

} // namespace

void NetFaultInjector::enable(const Settings& settings)
{
  disable();
  State& s = state();
  s.settings = settings;
  s.random.setSeed(S32(settings.seed));
  s.enabled = true;
}

void NetFaultInjector::disable()
{
  State& s = state();
  s.enabled = false;
  for (HeldDatagram* datagram : s.held)
    delete datagram;
  s.held.clear();
}

bool NetFaultInjector::isEnabled()
{
  return state().enabled;
}

U32 NetFaultInjector::getHeldCount()
{
  return U32(state().held.size());
}

void NetFaultInjector::holdDatagram(const NetAddress* address, const U8* data, U32 size, NetConnection* localTarget)
{
  State& s = state();
  if (size > BitStream::PacketSize)
    return;
  if (s.random.randF() < s.settings.loss)
    return;
  const U32 copies = s.random.randF() < s.settings.duplicate ? 2 : 1;
  const U32 now = Platform::getRealMilliseconds();
  for (U32 copy = 0; copy < copies; copy++) {
    HeldDatagram* datagram = new HeldDatagram;
    datagram->address = *address;
    std::memcpy(datagram->data, data, size);
    datagram->size = size;
    datagram->localTarget = localTarget;
    datagram->local = localTarget != nullptr;
    datagram->releaseTime = now + (s.settings.maxDelay ? s.random.randRange(0, S32(s.settings.maxDelay)) : 0);
    datagram->overtakesLeft = s.settings.reorderWindow ? U32(s.random.randRange(0, S32(s.settings.reorderWindow))) : 0;
    datagram->holdLimit = datagram->releaseTime + MaxReorderHold;
    datagram->readyTime = datagram->overtakesLeft ? datagram->holdLimit : datagram->releaseTime;
    // Every datagram that arrives counts as one that may overtake those already held.
    for (HeldDatagram* earlier : s.held)
      if (earlier->overtakesLeft && --earlier->overtakesLeft == 0 && S32(now - earlier->readyTime) < 0)
        earlier->readyTime = S32(now - earlier->releaseTime) > 0 ? now : earlier->releaseTime;
    s.held.push_back(datagram);
  }
}

void NetFaultInjector::releaseDue()
{
  State& s = state();
  if (s.held.empty())
    return;
  const U32 now = Platform::getRealMilliseconds();
  // Taken out first: delivering runs handlers that may hold new datagrams.
  std::vector<HeldDatagram*> due;
  for (size_t i = 0; i < s.held.size();) {
    HeldDatagram* datagram = s.held[i];
    const bool timeUp = S32(now - datagram->releaseTime) >= 0;
    const bool overtaken = datagram->overtakesLeft == 0 || S32(now - datagram->holdLimit) >= 0;
    if (timeUp && overtaken) {
      due.push_back(datagram);
      s.held.erase(s.held.begin() + std::ptrdiff_t(i));
    } else {
      i++;
    }
  }
  // Held in arrival order; those due in one pass go in the order their time came.
  std::stable_sort(due.begin(), due.end(), [](const HeldDatagram* a, const HeldDatagram* b) {
    return S32(a->readyTime - b->readyTime) < 0;
  });
  for (HeldDatagram* datagram : due) {
    deliver(datagram);
    delete datagram;
  }
}

ConsoleFunction(netFaultInjection, void, 2, 6,
                "(int seed, float loss = 0, float duplicate = 0, int reorderWindow = 0, int maxDelayMs = 0) "
                "Makes received datagrams unreliable for testing: seeded loss, duplication, reordering and delay. "
                "A seed of 0 turns it off.")
{
  const S32 seed = Con::parseInt(argv[1]);
  if (seed == 0) {
    NetFaultInjector::disable();
    return;
  }
  NetFaultInjector::Settings settings;
  settings.seed = U32(seed);
  settings.loss = argc > 2 ? Con::parseFloat(argv[2]) : 0.0f;
  settings.duplicate = argc > 3 ? Con::parseFloat(argv[3]) : 0.0f;
  const S32 reorder = argc > 4 ? Con::parseInt(argv[4]) : 0;
  const S32 delay = argc > 5 ? Con::parseInt(argv[5]) : 0;
  settings.reorderWindow = reorder > 0 ? U32(reorder) : 0;
  settings.maxDelay = delay > 0 ? U32(delay) : 0;
  NetFaultInjector::enable(settings);
}
