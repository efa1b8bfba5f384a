// Two ends of a connection driven in one process over a simulated datagram link that a schedule controls packet
// by packet: the schedule decides whether each datagram is lost, repeated or held back (and so overtaken), when
// extra pings go out, and when each end posts its events; the virtual clock moves in fixed steps. After the run
// it checks what guaranteed delivery promises:
//   - every guaranteed-ordered event ran exactly once, in the order it was posted (all of them, or a prefix when
//     the connection timed out);
//   - every guaranteed event ran exactly once (at most once after a time-out), an unguaranteed one at most once;
//   - every data packet its sender was told had arrived was handed up by the receiver;
//   - neither end passed a bound on what waits for its peer (both are honest), and once everything was delivered
//     nothing counts as waiting any more;
//   - the run ended with everything delivered and acknowledged, or with a time-out: never with both ends alive
//     and nothing moving. A schedule rules the link only until its heal step (a link that forever passes pings
//     and acks but no data would keep both ends alive with nothing delivered, and no protocol can tell); after
//     it, everything must be delivered or the connection must time out.
//
// The schedule's decisions come from a seeded generator (the unit tests) or from a fuzzer's bytes; once the
// bytes run out every decision is 0, which means "deliver at once", so every run ends.
//
// Message is the event class: constructed from (value, guarantee type), it logs (value, guarantee) into
// Message::log() when it runs. The value carries the sending end in bit 15, so one log serves both directions.
#pragma once

#include "core/bitStream.h"
#include "platform/timeManager.h"
#include "sim/netConnection.h"
#include "sim/netEvent.h"

#include <algorithm>
#include <string>
#include <vector>

namespace SimulatedLink {

/// A number in [0, range) for each decision the schedule takes.
class Decisions
{
public:
  virtual ~Decisions() = default;
  virtual U32 pick(U32 range) = 0;
};

/// Decisions from a seed (splitmix64), the same for the same seed on every machine.
class SeededDecisions : public Decisions
{
public:
  explicit SeededDecisions(U64 seed) : mState(seed) {}
  U32 pick(U32 range) override
  {
    mState += 0x9E3779B97F4A7C15ull;
    U64 z = mState;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return range <= 1 ? 0 : U32(z % range);
  }

private:
  U64 mState;
};

/// Decisions read from bytes (one byte per decision, two when the range exceeds 256); 0 once they run out.
class ByteDecisions : public Decisions
{
public:
  ByteDecisions(const U8* data, size_t size) : mData(data), mSize(size) {}
  U32 pick(U32 range) override
  {
    if (range <= 1)
      return 0;
    U32 value = next();
    if (range > 256)
      value |= next() << 8;
    return value % range;
  }

private:
  U32 next() { return mPosition < mSize ? mData[mPosition++] : 0; }
  const U8* mData;
  size_t mSize;
  size_t mPosition = 0;
};

/// The kinds of fault a schedule is made of; Mixed has all of them at once.
enum class Fault : U32
{
  Drop,
  Duplicate,
  Reorder,
  Delay,
  OneWayLoss,
  ControlOvertakesData,
  Cut,
  Mixed,
  Count
};

inline const char* faultName(Fault fault)
{
  static const char* const names[] = {"drop",  "duplicate",           "reorder", "delay",
                                      "one-way loss", "pings and acks overtaking data", "cut", "mixed"};
  return names[U32(fault) < U32(Fault::Count) ? U32(fault) : 0];
}

/// What one direction of the link does to the datagrams that cross it.
struct Direction
{
  U32 lossPercent = 0;      ///< each datagram lost with this chance
  bool loseDataOnly = false; ///< loss and outage spare pings and acks (an end that drops its own data packets)
  U32 duplicatePercent = 0; ///< each datagram arrives twice with this chance
  U32 jitterSteps = 0;      ///< each copy held a further 0..jitter steps, so later ones may overtake it
  U32 baseDelaySteps = 0;   ///< every copy held this long
  bool keepOrder = false;   ///< a copy never arrives before one sent earlier (delay without reordering)
  U32 dataExtraSteps = 0;   ///< data packets held this much longer than pings and acks
  U32 outageStart = 0;      ///< steps [outageStart, outageEnd) lose everything (only data with loseDataOnly)
  U32 outageEnd = 0;
};

struct Plan
{
  Direction toServer; ///< from the client end (A) to the server end (B)
  Direction toClient;
  U32 cutStep = ~0u;        ///< from this step on, nothing crosses in either direction
  U32 pingPercent = 0;      ///< chance per step and end of an extra ping right after its send turn
  U32 orderedEvents[2] = {8, 8};
  U32 guaranteedEvents[2] = {4, 4};
  U32 unguaranteedEvents[2] = {2, 2};
  U32 postSteps = 16;       ///< events are posted at steps drawn from [0, postSteps)
  U32 stepMs = 16;
  U32 healStep = 6000;      ///< from this step on (until a cut) every datagram crosses at once
  U32 maxSteps = 20000;     ///< virtual time after which a live, unfinished connection counts as stalled
};

/// Draws a plan of one kind of fault.
inline Plan makePlan(Fault fault, Decisions& d)
{
  Plan plan;
  for (U32 end = 0; end < 2; end++) {
    plan.orderedEvents[end] = 1 + d.pick(8);
    plan.guaranteedEvents[end] = d.pick(4);
    plan.unguaranteedEvents[end] = d.pick(3);
  }
  plan.postSteps = 1 + d.pick(20);
  Direction* both[2] = {&plan.toServer, &plan.toClient};
  switch (fault) {
  case Fault::Drop:
    for (Direction* dir : both)
      dir->lossPercent = d.pick(61);
    break;
  case Fault::Duplicate:
    for (Direction* dir : both) {
      dir->duplicatePercent = d.pick(71);
      dir->jitterSteps = d.pick(3);
    }
    break;
  case Fault::Reorder:
    for (Direction* dir : both)
      dir->jitterSteps = d.pick(12);
    break;
  case Fault::Delay:
    for (Direction* dir : both) {
      dir->baseDelaySteps = d.pick(40);
      dir->jitterSteps = d.pick(8);
      dir->keepOrder = true;
    }
    break;
  case Fault::OneWayLoss: {
    const U32 lossySide = d.pick(2);
    Direction* lossy = both[lossySide];
    switch (d.pick(3)) {
    case 0: // everything lost for a while
      lossy->outageStart = d.pick(40);
      lossy->outageEnd = lossy->outageStart + 1 + d.pick(300);
      break;
    case 1: // heavy loss
      lossy->lossPercent = 50 + d.pick(31);
      break;
    default:
      // An end whose own data packets vanish for a while, its pings and acks still crossing, while what it
      // receives is held back 0..300 ms: its peer learns what arrived only from ping answers.
      lossy->loseDataOnly = true;
      lossy->outageEnd = 100 + d.pick(500);
      both[1 - lossySide]->jitterSteps = d.pick(20);
      break;
    }
    break;
  }
  case Fault::ControlOvertakesData:
    for (Direction* dir : both) {
      dir->dataExtraSteps = 1 + d.pick(4);
      dir->jitterSteps = d.pick(2);
    }
    plan.pingPercent = 2 + d.pick(20);
    break;
  case Fault::Cut:
    // Mostly before the last event is posted, so that something is left to deliver.
    plan.cutStep = d.pick(plan.postSteps + 10);
    for (Direction* dir : both)
      dir->lossPercent = d.pick(30);
    break;
  case Fault::Mixed:
  default:
    for (Direction* dir : both) {
      dir->lossPercent = d.pick(41);
      dir->duplicatePercent = d.pick(31);
      dir->jitterSteps = d.pick(10);
      dir->baseDelaySteps = d.pick(10);
      dir->dataExtraSteps = d.pick(3);
    }
    plan.pingPercent = d.pick(30);
    if (d.pick(4) == 0) {
      Direction* lossy = both[d.pick(2)];
      lossy->outageStart = d.pick(100);
      lossy->outageEnd = lossy->outageStart + d.pick(400);
    }
    break;
  }
  return plan;
}

enum class Outcome
{
  Delivered,
  TimedOut,
  Stalled
};

/// One end: records the data packets it handed up and checks, for each delivery report it gets, that the peer
/// handed that packet up.
class LinkEnd : public NetConnection
{
  typedef NetConnection Parent;

public:
  class Runner* runner = nullptr;
  U32 side = 0;
  std::vector<U8> handled;  ///< handled[seq] != 0: data packet seq of the peer was handed up
  U32 notified = 0;         ///< own data packets reported so far (they are reported in sequence order)
  bool checking = true;

  Net::Error sendPacket(BitStream* stream) override;
  void handlePacket(BitStream* stream) override
  {
    const U32 seq = getLastSeqRecvd();
    if (handled.size() <= seq)
      handled.resize(seq + 1, 0);
    if (handled[seq])
      errors.push_back("data packet " + std::to_string(seq) + " handed up twice");
    handled[seq] = 1;
    Parent::handlePacket(stream);
  }
  void handleNotify(bool delivered) override;
  void onPacketError(const char* error) override { errors.push_back(std::string("packet error: ") + error); }

  /// Events not yet known to be delivered: queued, waiting for earlier acknowledgements, or in packets in flight.
  bool eventsPending() const
  {
    if (mSendEventQueueHead || mUnorderedSendEventQueueHead || mNotifyEventList)
      return true;
    for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
      if (walk->eventList)
        return true;
    return false;
  }

  std::vector<std::string> errors;
};

struct Datagram
{
  std::vector<U8> bytes;
  U32 due;   ///< step at which it arrives
  U64 order; ///< sending order, the tie-break between copies due at the same step
};

class Runner
{
public:
  Runner(const Plan& plan, Decisions& decisions) : mPlan(plan), mDecisions(decisions)
  {
    mInFlight[0].reserve(64);
    mInFlight[1].reserve(64);
    for (U32 side = 0; side < 2; side++) {
      mEnds[side] = new LinkEnd;
      mEnds[side]->runner = this;
      mEnds[side]->side = side;
      mEnds[side]->setTypeFlag(side == 0 ? NetConnection::ConnectionToServer | NetConnection::NetworkConnection
                                         : U32(NetConnection::NetworkConnection));
      mEnds[side]->setSendingEvents(true);
    }
  }
  ~Runner()
  {
    for (LinkEnd* end : mEnds) {
      end->checking = false;
      delete end;
    }
  }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  U32 step() const { return mStep; }
  LinkEnd* end(U32 side) const { return mEnds[side]; }

  /// Called by an end for every datagram it transmits: the schedule decides its fate.
  void transmit(U32 fromSide, BitStream* stream)
  {
    const U8* bytes = stream->getBuffer();
    const U32 size = stream->getPosition();
    const Direction& dir = fromSide == 0 ? mPlan.toServer : mPlan.toClient;
    std::vector<Datagram>& queue = mInFlight[fromSide];
    // The packet type sits at bits 20-21 of the header.
    const bool isData = size >= 3 && ((bytes[2] >> 4) & 3) == ConnectionProtocol::DataPacket;
    if (mStep >= mPlan.cutStep)
      return;
    const bool healed = mStep >= mPlan.healStep;
    U32 copies = 1;
    if (!healed) {
      if (mStep >= dir.outageStart && mStep < dir.outageEnd && (!dir.loseDataOnly || isData))
        return;
      if (dir.lossPercent && (!dir.loseDataOnly || isData) && mDecisions.pick(100) >= 100 - dir.lossPercent)
        return;
      if (dir.duplicatePercent && mDecisions.pick(100) >= 100 - dir.duplicatePercent)
        copies = 2;
    }
    for (U32 copy = 0; copy < copies; copy++) {
      Datagram datagram;
      if (!mSpareBuffers.empty()) {
        datagram.bytes = std::move(mSpareBuffers.back());
        mSpareBuffers.pop_back();
      }
      datagram.bytes.assign(bytes, bytes + size);
      U32 delay = 0;
      if (!healed) {
        delay = dir.baseDelaySteps + mDecisions.pick(dir.jitterSteps + 1);
        if (isData)
          delay += dir.dataExtraSteps;
      }
      datagram.due = mStep + delay;
      if ((dir.keepOrder || healed) && !queue.empty())
        datagram.due = std::max(datagram.due, queue.back().due);
      datagram.order = mSent++;
      // Keep the queue sorted by (due, order).
      auto at = std::upper_bound(queue.begin(), queue.end(), datagram, [](const Datagram& x, const Datagram& y) {
        return x.due != y.due ? x.due < y.due : x.order < y.order;
      });
      queue.insert(at, std::move(datagram));
    }
  }

  template <class Message> Outcome run()
  {
    // Which step each event is posted at.
    struct Post
    {
      U32 step;
      U32 side;
      U32 value;
      S32 guarantee;
    };
    std::vector<Post> posts;
    const S32 kinds[3] = {NetEvent::GuaranteedOrdered, NetEvent::Guaranteed, NetEvent::Unguaranteed};
    for (U32 side = 0; side < 2; side++) {
      const U32 counts[3] = {mPlan.orderedEvents[side], mPlan.guaranteedEvents[side],
                             mPlan.unguaranteedEvents[side]};
      for (U32 kind = 0; kind < 3; kind++)
        for (U32 i = 0; i < counts[kind]; i++)
          posts.push_back({mDecisions.pick(mPlan.postSteps), side, (side << 15) | i, kinds[kind]});
    }
    // Ordered events keep their posting order within an end: sort by step, stable.
    std::stable_sort(posts.begin(), posts.end(), [](const Post& a, const Post& b) { return a.step < b.step; });
    for (U32 side = 0; side < 2; side++) {
      U32 next = 0;
      for (Post& post : posts)
        if (post.side == side && post.guarantee == NetEvent::GuaranteedOrdered)
          post.value = (side << 15) | next++;
    }
    size_t nextPost = 0;

    for (mStep = 0; mStep < mPlan.maxSteps; mStep++) {
      for (; nextPost < posts.size() && posts[nextPost].step <= mStep; nextPost++)
        mEnds[posts[nextPost].side]->postNetEvent(new Message(posts[nextPost].value, posts[nextPost].guarantee));

      // Arrivals.
      for (U32 from = 0; from < 2; from++) {
        std::vector<Datagram>& queue = mInFlight[from];
        while (!queue.empty() && queue.front().due <= mStep) {
          Datagram datagram = std::move(queue.front());
          queue.erase(queue.begin());
          BitStream stream(datagram.bytes.data(), S32(datagram.bytes.size()));
          mEnds[1 - from]->processRawPacket(&stream);
          mSpareBuffers.push_back(std::move(datagram.bytes));
        }
      }
      // Send turns, extra pings and keep-alive.
      const U32 now = Platform::getVirtualMilliseconds();
      for (LinkEnd* end : mEnds) {
        end->trySendPacket(false);
        if (mPlan.pingPercent && mDecisions.pick(100) >= 100 - mPlan.pingPercent)
          end->sendPing();
        if (end->checkKeepAlive(now))
          return finish<Message>(Outcome::TimedOut);
        // Both ends are honest: however the link treats them, neither may pass a bound on what waits for it.
        const char* explanation = "";
        if (const char* reason = end->checkSendBounds(now, &explanation)) {
          problem(std::string(end->side == 0 ? "client" : "server") + " end dropped: " + reason + " (" +
                  explanation + ")");
          return finish<Message>(Outcome::TimedOut);
        }
      }
      if (nextPost >= posts.size() && !mEnds[0]->eventsPending() && !mEnds[1]->eventsPending())
        return finish<Message>(Outcome::Delivered);

      // Across a cut link nothing moves until the keep-alive pings give up: skip ahead in larger steps once
      // neither end may send and nothing is left in flight.
      const bool idle = mStep >= mPlan.cutStep && mInFlight[0].empty() && mInFlight[1].empty() &&
                        mEnds[0]->isWindowFull() && mEnds[1]->isWindowFull();
      Platform::advanceTime(idle ? 250 : mPlan.stepMs);
    }
    return finish<Message>(Outcome::Stalled);
  }

  /// What went wrong in the run, empty when nothing did.
  const std::vector<std::string>& problems() const { return mProblems; }

  void problem(const std::string& text) { mProblems.push_back(text); }

private:
  template <class Message> Outcome finish(Outcome outcome)
  {
    const bool everything = outcome == Outcome::Delivered;
    if (outcome == Outcome::Stalled)
      problem("stalled: both ends alive and undelivered events after " + std::to_string(mStep) + " steps");
    for (U32 side = 0; side < 2; side++) {
      std::vector<U32> ordered;
      std::vector<U32> guaranteed;
      U32 unguaranteed = 0;
      for (const auto& entry : Message::log()) {
        if ((entry.value >> 15) != side)
          continue;
        const U32 index = entry.value & 0x7FFF;
        if (entry.guarantee == NetEvent::GuaranteedOrdered)
          ordered.push_back(index);
        else if (entry.guarantee == NetEvent::Guaranteed)
          guaranteed.push_back(index);
        else
          unguaranteed++;
      }
      const std::string from = side == 0 ? "client->server " : "server->client ";
      for (U32 i = 0; i < ordered.size(); i++)
        if (ordered[i] != i) {
          problem(from + "ordered event " + std::to_string(ordered[i]) + " ran at place " + std::to_string(i));
          break;
        }
      if (ordered.size() > mPlan.orderedEvents[side])
        problem(from + "more ordered events ran than were posted");
      if (everything && ordered.size() != mPlan.orderedEvents[side])
        problem(from + std::to_string(ordered.size()) + " of " + std::to_string(mPlan.orderedEvents[side]) +
                " ordered events ran");
      std::sort(guaranteed.begin(), guaranteed.end());
      if (std::adjacent_find(guaranteed.begin(), guaranteed.end()) != guaranteed.end())
        problem(from + "a guaranteed event ran twice");
      if (everything && guaranteed.size() != mPlan.guaranteedEvents[side])
        problem(from + std::to_string(guaranteed.size()) + " of " + std::to_string(mPlan.guaranteedEvents[side]) +
                " guaranteed events ran");
      if (unguaranteed > mPlan.unguaranteedEvents[side])
        problem(from + "an unguaranteed event ran twice");
      for (const std::string& error : mEnds[side]->errors)
        problem(error);
      // With everything delivered, nothing may still count against the bound on what waits for the peer.
      if (everything && mEnds[side]->getQueuedEventBytes() != 0)
        problem(from + std::to_string(mEnds[side]->getQueuedEventBytes()) + " bytes still count as waiting");
    }
    mOutcome = outcome;
    return outcome;
  }

  Plan mPlan;
  Decisions& mDecisions;
  LinkEnd* mEnds[2] = {};
  std::vector<Datagram> mInFlight[2]; ///< sorted by (due, order); short, so erasing at the front is cheap
  std::vector<std::vector<U8>> mSpareBuffers; ///< byte buffers of delivered datagrams, for the next ones
  U32 mStep = 0;
  U64 mSent = 0;
  Outcome mOutcome = Outcome::Stalled;
  std::vector<std::string> mProblems;
};

inline Net::Error LinkEnd::sendPacket(BitStream* stream)
{
  if (runner)
    runner->transmit(side, stream);
  return Net::NoError;
}

inline void LinkEnd::handleNotify(bool delivered)
{
  const U32 seq = ++notified;
  if (checking && delivered && runner) {
    const LinkEnd* peer = runner->end(1 - side);
    if (seq >= peer->handled.size() || !peer->handled[seq])
      errors.push_back("data packet " + std::to_string(seq) + " reported delivered but never handed up");
  }
  Parent::handleNotify(delivered);
}

} // namespace SimulatedLink
