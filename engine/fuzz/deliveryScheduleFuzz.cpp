// Guaranteed delivery over a link the fuzzer rules: two connection ends in one process, a simulated link whose
// every decision (which datagrams are lost, repeated or held back, when extra pings go, when each end posts its
// events) is read from the input, and the checks of the unit tests' simulated link after the run. The first byte
// picks the kind of fault; once the input runs out the link delivers everything at once. Any broken promise
// (an ordered event lost, repeated or out of order, a guaranteed event lost or repeated, a packet reported
// delivered but never handled, a connection alive with nothing moving) aborts with the problems printed.
#include "fuzzSupport.h"

#include "../tests/sim/simulatedLink.h"
#include "sim/netInterface.h"

#include <cstdio>
#include <cstdlib>

namespace {

/// The events of the run: a number and its kind of delivery, logged when they run.
class ScheduleMessage : public NetEvent
{
  typedef NetEvent Parent;

public:
  DECLARE_CONOBJECT(ScheduleMessage);
  ScheduleMessage(U32 value = 0, S32 guarantee = GuaranteedOrdered) : mValue(value) { mGuaranteeType = guarantee; }
  void pack(NetConnection*, BitStream* stream) override
  {
    stream->writeInt(S32(mValue), 16);
    stream->writeInt(mGuaranteeType, 2);
  }
  void unpack(NetConnection*, BitStream* stream) override
  {
    mValue = U32(stream->readInt(16));
    mGuaranteeType = stream->readInt(2);
  }
  void process(NetConnection*) override { log().push_back({mValue, mGuaranteeType}); }

  struct Entry
  {
    U32 value;
    S32 guarantee;
  };
  static std::vector<Entry>& log()
  {
    static std::vector<Entry> entries;
    return entries;
  }
  U32 mValue;
};
IMPLEMENT_CO_NETEVENT_V1(ScheduleMessage);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1 || size > 16384)
    return 0;
  const SimulatedLink::Fault fault = SimulatedLink::Fault(data[0] % U32(SimulatedLink::Fault::Count));
  SimulatedLink::ByteDecisions decisions(data + 1, size - 1);
  const SimulatedLink::Plan plan = SimulatedLink::makePlan(fault, decisions);
  ScheduleMessage::log().clear();
  std::vector<std::string> problems;
  {
    SimulatedLink::Runner runner(plan, decisions);
    // A fuzzed link may rightly end in a time-out (silence for over a minute); a connection that stalled, alive
    // with the link healed and something undelivered, is among the run's problems.
    runner.run<ScheduleMessage>();
    // So may a drop for acknowledgements that stopped coming: the input may lose everything one way for longer
    // than a connection waits for them while the other way still carries packets. (The unit tests' schedules
    // check that links of the kinds a player meets never reach that bound.)
    for (const std::string& problem : runner.problems())
      if (problem.find("end dropped: AckTimedOut") == std::string::npos)
        problems.push_back(problem);
  }
  ScheduleMessage::log().clear();
  if (!problems.empty()) {
    std::fprintf(stderr, "%s schedule broke guaranteed delivery:\n", SimulatedLink::faultName(fault));
    for (const std::string& problem : problems)
      std::fprintf(stderr, "  %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
