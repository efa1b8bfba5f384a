/*
 * Tests the simulation's event queue: firing order, cancelling, scheduling from script, and
 * console calls handed from a worker thread to the main thread. Events and console commands write
 * what they saw to one shared log, which the fixture clears before each test. Nothing fires by
 * itself: a test posts events, moves simulated time with advanceTime or advanceToTime, and then
 * compares the log. In the thread tests the worker blocks on a semaphore until the main thread has
 * run or dropped its event, so the main thread must act before it joins the worker.
 */
#include "console/simEvents.h"
#include "simTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
std::vector<std::string>& callLog()
{
  static std::vector<std::string> log;
  return log;
}

std::string joined(S32 argc, const char** argv)
{
  std::string text;
  for (S32 i = 0; i < argc; i++)
    text += (i ? " " : "") + std::string(argv[i]);
  return text;
}

void recordCall(SimObject*, S32 argc, const char** argv)
{
  callLog().push_back(joined(argc, argv));
}

// Returns the caller's own argument pointer, not a copy, so the text is valid only as long as argv
// is.
const char* echoCall(SimObject*, S32 argc, const char** argv)
{
  return argc > 1 ? argv[1] : "";
}

/// Logs its tag when it runs; may post a follow-up event when it runs.
class TagEvent : public SimEvent
{
public:
  explicit TagEvent(std::string tag, U32 followUpDelay = 0, bool followUp = false)
    : mTag(std::move(tag)), mFollowUpDelay(followUpDelay), mFollowUp(followUp)
  {
  }
  void process(SimObject* object) override
  {
    callLog().push_back(mTag + "@" + std::to_string(Sim::getCurrentTime()));
    // The delay counts from the time at which this event fires. The follow-up is built with the
    // default arguments, so it posts nothing further and the chain ends after one "+".
    if (mFollowUp)
      Sim::postEvent(object, new TagEvent(mTag + "+"), Sim::getCurrentTime() + mFollowUpDelay);
  }

private:
  std::string mTag;
  U32 mFollowUpDelay;
  bool mFollowUp;
};

// Registers the recorder as a global function, as a function of a namespace and as a SimObject
// method, so that a test can tell from the logged text which form was called. The method's minimum
// is 2 arguments, not 1, because the object's id follows the command name.
class SimEventsTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    callLog().clear();
    Con::addCommand(nullptr, "simEventsRecord", &recordCall, "record the call", 1, 0);
    Con::addCommand(nullptr, "simEventsEcho", &echoCall, "return the first argument", 1, 0);
    Con::addCommand("SimEventsNs", "record", &recordCall, "record the call", 1, 0);
    Con::addCommand("SimObject", "simEventsRecord", &recordCall, "record the call", 2, 0);
  }
};
} // namespace

TEST_F(SimEventsTest, OrderInSimulatedTime)
{
  SimObject* target = make();
  const U32 now = Sim::getCurrentTime();
  Sim::postEvent(target, new TagEvent("a"), now + 50);
  Sim::postEvent(target, new TagEvent("b"), now + 50);
  Sim::postEvent(target, new TagEvent("c"), now + 50);
  Sim::postEvent(target, new TagEvent("early"), now + 20);
  Sim::postEvent(target, new TagEvent("late"), now + 80);

  // One step short of now + 50, so only the event at now + 20 may fire. The clock still moves the
  // full 49, and the 100 that follow bring it to now + 149.
  Sim::advanceTime(49);
  EXPECT_EQ(callLog(), std::vector<std::string>{"early@" + std::to_string(now + 20)});
  EXPECT_EQ(Sim::getCurrentTime(), now + 49);
  Sim::advanceTime(100);
  const std::string at50 = "@" + std::to_string(now + 50);
  EXPECT_EQ(callLog(), (std::vector<std::string>{"early@" + std::to_string(now + 20), "a" + at50, "b" + at50, "c" + at50,
                                                 "late@" + std::to_string(now + 80)}));
  EXPECT_EQ(Sim::getCurrentTime(), now + 149);
  EXPECT_EQ(Sim::getTargetTime(), now + 149);
}

TEST_F(SimEventsTest, NowAndFollowUpsWithinOneAdvance)
{
  SimObject* target = make();
  Sim::advanceTime(1000);
  // 0xFFFFFFFF stands for the current time; advancing by 0 runs what is due now.
  Sim::postEvent(target, new TagEvent("now"), 0xFFFFFFFFu);
  // Due at 1002 with a follow-up delay of 5, so the second event is due at 1002 + 5 = 1007.
  Sim::postEvent(target, new TagEvent("chain", 5, true), 1002);
  Sim::advanceTime(0);
  EXPECT_EQ(callLog(), std::vector<std::string>{"now@1000"});
  Sim::advanceToTime(1010); // the follow-up is due at 1007, within this advance
  EXPECT_EQ(callLog(), (std::vector<std::string>{"now@1000", "chain@1002", "chain+@1007"}));
}

TEST_F(SimEventsTest, NullDestinationIsRefusedWithoutUsingAnId)
{
  SimObject* target = make();
  const U32 first = Sim::postCurrentEvent(target, new TagEvent("x"));
  EXPECT_EQ(Sim::postCurrentEvent(nullptr, new TagEvent("y")), 0u);
  EXPECT_EQ(Sim::postCurrentEvent(target, new TagEvent("z")), first + 1);
}

TEST_F(SimEventsTest, QueriesCancelAndFiredEvents)
{
  SimObject* target = make();
  Sim::advanceTime(100);
  const std::string id = call("schedule", "40", idText(target).c_str(), "simEventsRecord", "x");
  ASSERT_NE(id, "0");
  // Posted at 100 with a delay of 40, the event is due at 140. At 115 that leaves 25 to go and 15
  // elapsed, while the duration stays 40.
  Sim::advanceTime(15);
  EXPECT_EQ(call("isEventPending", id.c_str()), "1");
  EXPECT_EQ(call("getEventTimeLeft", id.c_str()), "25");
  EXPECT_EQ(call("getScheduleDuration", id.c_str()), "40");
  EXPECT_EQ(call("getTimeSinceStart", id.c_str()), "15");

  Sim::advanceTime(25);
  EXPECT_EQ(callLog(), std::vector<std::string>{"simEventsRecord x"});
  for (const char* query : {"isEventPending", "getEventTimeLeft", "getScheduleDuration", "getTimeSinceStart"})
    EXPECT_EQ(call(query, id.c_str()), "0") << query;
  call("cancel", id.c_str()); // already fired: nothing happens

  const std::string cancelled = call("schedule", "10", "0", "simEventsRecord", "never");
  call("cancel", cancelled.c_str());
  EXPECT_EQ(call("isEventPending", cancelled.c_str()), "0");
  Sim::advanceTime(100);
  EXPECT_EQ(callLog().size(), 1u);
}

TEST_F(SimEventsTest, ScheduleFunctionForms)
{
  SimObject* target = make("ScheduleTarget");
  // "0" selects the root group and calls the global function; an unknown object text schedules nothing.
  EXPECT_NE(call("schedule", "5", "0", "simEventsRecord", "global"), "0");
  EXPECT_EQ(call("schedule", "5", "NoSuchObject", "simEventsRecord", "lost"), "0");
  // The "Namespace::function" form calls that namespace's function.
  EXPECT_NE(call("schedule", "5", "ScheduleTarget", "SimEventsNs::record", "scoped"), "0");
  // The method form calls (command, id, args...) on the object.
  EXPECT_NE(callMethod(target, "schedule", "5", "simEventsRecord", "onObject"), "0");
  Sim::advanceTime(5);
  // All three are due at the same time and so fire in posting order. The scoped call sees the
  // namespace text as its command name, and only the method form carries the object's id.
  EXPECT_EQ(callLog(), (std::vector<std::string>{"simEventsRecord global", "SimEventsNs scoped",
                                                 "simEventsRecord " + idText(target) + " onObject"}));
}

TEST_F(SimEventsTest, ScheduleDelaysAreClamped)
{
  // A clock that is not at 0 shows that the upper limit applies to the due time, not the delay:
  // 500 + (0xFFFFFFFE - 500) gives 0xFFFFFFFE, one below the value that stands for the current
  // time.
  Sim::advanceTime(500);
  struct Case
  {
    const char* delay;
    U32 expected;
  };
  const Case cases[] = {
    {"10", 10},
    {"10.9", 10},
    {"-25", 0},
    {"-1e30", 0},
    {"nan", 0},
    {"abc", 0},
    {"1e30", 0xFFFFFFFEu - 500},
    {"4294967295", 0xFFFFFFFEu - 500},
  };
  for (const Case& test : cases)
    EXPECT_EQ(Sim::scheduleDelayFromText(test.delay), test.expected) << test.delay;

  // A negative delay fires at the next advance; a huge one waits.
  const std::string soon = call("schedule", "-100", "0", "simEventsRecord", "negative");
  const std::string never = call("schedule", "1e30", "0", "simEventsRecord", "huge");
  Sim::advanceTime(0);
  EXPECT_EQ(callLog(), std::vector<std::string>{"simEventsRecord negative"});
  EXPECT_EQ(call("isEventPending", never.c_str()), "1");
  EXPECT_EQ(call("isEventPending", soon.c_str()), "0");
}

TEST_F(SimEventsTest, EventsOfDeletedObjectsNeverRun)
{
  SimObject* target = make();
  SimObject* survivor = make();
  callMethod(target, "schedule", "10", "simEventsRecord", "gone");
  call("schedule", "10", idText(target).c_str(), "simEventsRecord", "gone too");
  callMethod(survivor, "schedule", "10", "simEventsRecord", "kept");
  // Deletion must drop both events aimed at the target, whether scheduled by the method or by the
  // global function. The advance by 10 would otherwise fire them along with the survivor's.
  target->deleteObject();
  Sim::advanceTime(10);
  EXPECT_EQ(callLog(), std::vector<std::string>{"simEventsRecord " + idText(survivor) + " kept"});
}

TEST_F(SimEventsTest, ManyEventsKeepTheirOrderThroughCancelsInAnyOrder)
{
  // Events of one object and of another, due at a few times; some cancelled last first, some first first, some
  // with their object: the rest fire by time, and in posting order within a time.
  SimObject* a = make();
  SimObject* b = make();
  SimObject* doomed = make();
  const U32 now = Sim::getCurrentTime();
  const U32 count = 3000;
  std::vector<U32> ids;
  std::vector<std::string> expected[3];
  for (U32 i = 0; i < count; i++) {
    const U32 slot = (i * 7) % 3; // due at now + 10, 20 or 30
    SimObject* target = i % 5 == 0 ? doomed : (i % 2 ? a : b);
    ids.push_back(Sim::postEvent(target, new TagEvent(std::to_string(i)), now + 10 + 10 * slot));
    // Must match the two cancel loops below, since it decides which events are expected to fire.
    // ids[i] is the event of step i, so the loops can use the same index.
    const bool cancelled = i % 4 == 1 || (i % 4 == 3 && i > count / 2);
    if (target != doomed && !cancelled)
      expected[slot].push_back(std::to_string(i) + "@" + std::to_string(now + 10 + 10 * slot));
  }
  // Runs from 2999 down to 0; the test before the decrement keeps the unsigned counter from
  // wrapping inside the body. Some of these events also belong to the doomed object, so its
  // deletion meets events already cancelled.
  for (U32 i = count; i-- > 0;)
    if (i % 4 == 1)
      Sim::cancelEvent(ids[i]);
  for (U32 i = count / 2 + 1; i < count; i++)
    if (i % 4 == 3)
      Sim::cancelEvent(ids[i]);
  doomed->deleteObject();
  // Event 0 went with the doomed object (0 % 5 == 0). Event 2 belongs to b, matches neither cancel
  // rule and is due at now + 30.
  EXPECT_FALSE(Sim::isEventPending(ids[0]));
  EXPECT_TRUE(Sim::isEventPending(ids[2]));
  Sim::advanceTime(100);
  std::vector<std::string> all;
  // Joining the slots in order of due time gives the whole expected log, as each slot is already
  // in posting order.
  for (const std::vector<std::string>& slot : expected)
    all.insert(all.end(), slot.begin(), slot.end());
  EXPECT_EQ(callLog(), all);
}

TEST_F(SimEventsTest, CrossThreadCallRunsOnTheMainThread)
{
  std::atomic<bool> posted{false};
  std::string result;
  std::thread worker([&] {
    ThreadExecResult wait;
    const char* argv[] = {"simEventsEcho", "from worker"};
    Sim::postEvent(Sim::getRootGroup(), new SimConsoleThreadExecEvent(2, argv, false, &wait), Sim::getCurrentTime());
    posted = true;
    // The event holds a pointer to wait, which lives on this thread's stack, so the thread must
    // not leave before the event has signalled it.
    wait.sem.acquire();
    result = wait.result ? wait.result : "(null)";
    // The result text belongs to the waiting side, which frees it with delete[] after copying it.
    delete[] wait.result;
  });
  // The advance must not come before the post: it would find nothing to run, the worker would wait
  // forever and join would never return.
  while (!posted)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Sim::advanceTime(0);
  // The join also makes the plain string result, written by the worker, readable here.
  worker.join();
  EXPECT_EQ(result, "from worker");
}

TEST_F(SimEventsTest, CrossThreadCallDroppedAtShutdownReleasesTheCaller)
{
  struct Case
  {
    const char* name;
    void (*drop)();
  };
  const Case cases[] = {
    {"shutdown", [] {
       Sim::shutdown();
       Sim::init();
     }},
    {"cancelled with its destination", [] { Sim::cancelPendingEvents(Sim::getRootGroup()); }},
  };
  for (const Case& test : cases) {
    std::atomic<bool> posted{false};
    bool released = false;
    // A non-null marker that is never dereferenced: finding null afterwards proves that the worker
    // stored the result of a dropped call.
    char* result = reinterpret_cast<char*>(1);
    std::thread worker([&] {
      ThreadExecResult wait;
      const char* argv[] = {"simEventsEcho", "never runs"};
      Sim::postEvent(Sim::getRootGroup(), new SimConsoleThreadExecEvent(2, argv, false, &wait), 0xFFFFFFFFu);
      posted = true;
      wait.sem.acquire();
      released = true;
      result = wait.result;
    });
    while (!posted)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // No time is advanced between the post and this line, so the event is still queued and is
    // dropped without having run.
    test.drop();
    worker.join();
    EXPECT_TRUE(released) << test.name;
    EXPECT_EQ(result, nullptr) << test.name;
  }

  // Posting while the queue is down is refused and releases the caller at once.
  Sim::shutdown();
  ThreadExecResult wait;
  const char* argv[] = {"simEventsEcho", "late"};
  // A non-null destination, so that this is not the null-destination refusal tested earlier.
  SimObject unregistered;
  EXPECT_EQ(Sim::postEvent(&unregistered, new SimConsoleThreadExecEvent(2, argv, false, &wait), 0xFFFFFFFFu), 0u);
  // Passing false tries the semaphore without blocking, so success means that it was already
  // released when postEvent returned.
  EXPECT_TRUE(wait.sem.acquire(false));
  Sim::init();
}

TEST_F(SimEventsTest, ConsoleEventCopiesItsArguments)
{
  char first[] = "simEventsRecord";
  char second[] = "original";
  const char* argv[] = {first, second};
  SimConsoleEvent* event = new SimConsoleEvent(2, argv, false);
  // The event was built before this change, so the log must show the old text. Both words have 8
  // letters, so the new one fits the 9-byte array.
  std::strcpy(second, "changed!");
  Sim::postCurrentEvent(Sim::getRootGroup(), event);
  Sim::advanceTime(0);
  EXPECT_EQ(callLog(), std::vector<std::string>{"simEventsRecord original"});
}

TEST_F(SimEventsTest, ConsoleCallFromAWorkerThreadWaitsForTheMainThread)
{
  struct Case
  {
    const char* name;
    bool shutDown; // drop the call instead of running it
    const char* expected;
  };
  const Case cases[] = {{"run by an advance", false, "worker text"}, {"dropped at shutdown", true, ""}};
  for (const Case& test : cases) {
    std::atomic<bool> returned{false};
    std::string result;
    std::thread worker([&] {
      const char* argv[] = {"simEventsEcho", "worker text"};
      result = Con::execute(2, argv);
      returned = true;
    });
    // Keep the main thread's clock going until the worker's call has been handled.
    while (!returned) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (test.shutDown) {
        // A dropped call must still return to the worker, with an empty text as its result. The
        // init makes the queue usable for the next round.
        Sim::shutdown();
        Sim::init();
      } else {
        Sim::advanceTime(1);
      }
    }
    worker.join();
    EXPECT_EQ(result, test.expected) << test.name;
  }
}
