// Guaranteed delivery under every kind of fault a datagram link has, proven over many seeded schedules rather
// than timed: two connection ends in one process, a simulated link that a seeded schedule controls packet by
// packet, and the checks of simulatedLink.h after every run. A failing seed prints its kind, seed and problems;
// rerun one with --gtest_filter and VORANT_LINK_SEED=<seed>.
#include "../console/simTestSupport.h"
#include "sim/netFaultInjector.h"
#include "sim/netTestSupport.h"
#include "sim/simulatedLink.h"

#include <cstdlib>
#include <string>

namespace {

using SimulatedLink::Fault;
using SimulatedLink::Outcome;

class GuaranteedDeliveryTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    NetInterface::get()->resetForTests();
    NetFaultInjector::disable();
    Con::setIntVariable("pref::Net::PacketRateToServer", 32);
    Con::setIntVariable("pref::Net::PacketRateToClient", 10);
    Con::setIntVariable("pref::Net::PacketSize", 200);
  }

  struct Result
  {
    Outcome outcome;
    std::vector<std::string> problems;
  };

  static Result runPlan(const SimulatedLink::Plan& plan, SimulatedLink::Decisions& decisions)
  {
    TestNetMessage::resetCounters();
    SimulatedLink::Runner runner(plan, decisions);
    Result result;
    result.outcome = runner.run<TestNetMessage>();
    result.problems = runner.problems();
    return result;
  }

  /// Runs count seeded schedules of one kind of fault (or the one in VORANT_LINK_SEED) and checks each.
  static void runSchedules(Fault fault, U32 count)
  {
    U64 first = 0;
    if (const char* only = std::getenv("VORANT_LINK_SEED")) {
      first = std::strtoull(only, nullptr, 10);
      count = 1;
    }
    // One note held throughout keeps the event-note pool's blocks from going back to the heap after every
    // schedule (which made the sanitizer build spend most of its time allocating them again).
    NetEventNote* keepPool = NetEventNote::alloc();
    U32 failures = 0;
    U32 outcomes[3] = {};
    for (U64 seed = first; seed < first + count; seed++) {
      SimulatedLink::SeededDecisions decisions(seed * 0x100000001b3ull + U64(fault));
      const SimulatedLink::Plan plan = SimulatedLink::makePlan(fault, decisions);
      Result result = runPlan(plan, decisions);
      outcomes[U32(result.outcome)]++;
      if (!result.problems.empty() && ++failures <= 5) {
        std::string text;
        for (const std::string& problem : result.problems)
          text += "\n  " + problem;
        ADD_FAILURE() << SimulatedLink::faultName(fault) << " seed " << seed << ":" << text;
      }
    }
    NetEventNote::free(keepPool);
    EXPECT_EQ(failures, 0u) << SimulatedLink::faultName(fault) << ": delivered " << outcomes[0] << ", timed out "
                            << outcomes[1] << ", stalled " << outcomes[2];
    // A time-out is a right end (a stall is among the problems already): a link that loses most of one
    // direction's datagrams can leave both windows full and every ping's answer lost for a minute. But the runs
    // must mostly deliver, except across a cut link, which mostly comes before everything is delivered.
    if (count > 1) {
      if (fault == Fault::Cut)
        EXPECT_GT(outcomes[U32(Outcome::TimedOut)], count / 2);
      else
        EXPECT_GE(outcomes[U32(Outcome::Delivered)], count - count / 50);
    }
  }
};

constexpr U32 SchedulesPerFault = 10000;

} // namespace

// One suite per kind of fault: CTest runs each suite in a process of its own, so they run side by side.
using DeliveryUnderDrops = GuaranteedDeliveryTest;
using DeliveryUnderDuplicates = GuaranteedDeliveryTest;
using DeliveryUnderReordering = GuaranteedDeliveryTest;
using DeliveryUnderDelay = GuaranteedDeliveryTest;
using DeliveryUnderOneWayLoss = GuaranteedDeliveryTest;
using DeliveryWhenPingsOvertakeData = GuaranteedDeliveryTest;
using DeliveryOverACutLink = GuaranteedDeliveryTest;
using DeliveryUnderAllFaults = GuaranteedDeliveryTest;

TEST_F(DeliveryUnderDrops, EverySeededSchedule) { runSchedules(Fault::Drop, SchedulesPerFault); }
TEST_F(DeliveryUnderDuplicates, EverySeededSchedule) { runSchedules(Fault::Duplicate, SchedulesPerFault); }
TEST_F(DeliveryUnderReordering, EverySeededSchedule) { runSchedules(Fault::Reorder, SchedulesPerFault); }
TEST_F(DeliveryUnderDelay, EverySeededSchedule) { runSchedules(Fault::Delay, SchedulesPerFault); }
TEST_F(DeliveryUnderOneWayLoss, EverySeededSchedule) { runSchedules(Fault::OneWayLoss, SchedulesPerFault); }
TEST_F(DeliveryWhenPingsOvertakeData, EverySeededSchedule)
{
  runSchedules(Fault::ControlOvertakesData, SchedulesPerFault);
}
TEST_F(DeliveryOverACutLink, EverySeededScheduleTimesOut) { runSchedules(Fault::Cut, SchedulesPerFault); }
TEST_F(DeliveryUnderAllFaults, EverySeededSchedule) { runSchedules(Fault::Mixed, SchedulesPerFault); }

// What a game server under the engine's own fault injection met (loss, repeats, small delays and, now and then,
// a ping or an ack overtaking the data packet whose sequence it carries): 500 ordered commands from the client,
// answers from the server. The overtaken data packet used to be acknowledged without being handled, so its
// sender moved its window on past commands that never ran, and 128 commands later the receiver ran a new command
// in the place of a lost one.
TEST_F(GuaranteedDeliveryTest, OrderedCommandsSurviveAPingOvertakingTheirPacket)
{
  SimulatedLink::Plan plan;
  for (SimulatedLink::Direction* dir : {&plan.toServer, &plan.toClient}) {
    dir->lossPercent = 10;
    dir->duplicatePercent = 5;
    dir->jitterSteps = 1;
    dir->dataExtraSteps = 1;
  }
  plan.pingPercent = 10;
  plan.orderedEvents[0] = 500;
  plan.orderedEvents[1] = 50;
  plan.guaranteedEvents[0] = plan.guaranteedEvents[1] = 20;
  plan.unguaranteedEvents[0] = plan.unguaranteedEvents[1] = 0;
  plan.postSteps = 300;
  plan.healStep = ~0u;
  SimulatedLink::SeededDecisions decisions(4242);
  const Result result = runPlan(plan, decisions);
  EXPECT_EQ(result.outcome, Outcome::Delivered);
  for (const std::string& problem : result.problems)
    ADD_FAILURE() << problem;
}

// A client whose own data packets are all lost (its pings and acks still cross) and whose incoming datagrams are
// held back 0-300 ms: the server learns what arrived only from ping answers, so its window fills between them.
// It used to send a burst once the window reopened, led by the packet that re-sends the oldest events, which the
// rest of the burst overtook, so the peer dropped it as late, every cycle, and nothing after it ever ran.
TEST_F(GuaranteedDeliveryTest, OrderedEventsKeepFlowingAfterTheWindowStalls)
{
  Con::setIntVariable("pref::Net::PacketRateToClient", 5);
  SimulatedLink::Plan plan;
  plan.stepMs = 4;
  plan.toServer.loseDataOnly = true;
  plan.toServer.outageEnd = ~0u;
  plan.toClient.jitterSteps = 75;
  plan.orderedEvents[0] = 0;
  plan.orderedEvents[1] = 500;
  plan.guaranteedEvents[0] = plan.guaranteedEvents[1] = 0;
  plan.unguaranteedEvents[0] = plan.unguaranteedEvents[1] = 0;
  plan.postSteps = 5000;  // 500 events over 20 s
  plan.maxSteps = 12000;  // 48 s
  plan.healStep = ~0u;
  SimulatedLink::SeededDecisions decisions(99);
  const Result result = runPlan(plan, decisions);
  EXPECT_EQ(result.outcome, Outcome::Delivered);
  for (const std::string& problem : result.problems)
    ADD_FAILURE() << problem;
}
