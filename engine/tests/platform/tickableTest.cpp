#include "platform/tickable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gCalls;

class Probe : public ITickable
{
public:
  explicit Probe(std::string name) : mName(std::move(name)) {}
  void processTick() override
  {
    ++ticks;
    gCalls.push_back(mName + " tick");
    if (onTick)
      onTick();
  }
  void interpolateTick(F32 delta) override
  {
    lastDelta = delta;
    ++interpolations;
  }
  void advanceTime(F32 seconds) override
  {
    lastSeconds = seconds;
    ++advances;
  }

  int ticks = 0, interpolations = 0, advances = 0;
  F32 lastDelta = -1, lastSeconds = -1;
  std::function<void()> onTick;

private:
  std::string mName;
};

class TickDriver : public testing::Test
{
protected:
  void SetUp() override
  {
    ITickable::resetTime();
    gCalls.clear();
  }
};

} // namespace

TEST_F(TickDriver, TickTable)
{
  Probe p("p");
  struct Step
  {
    U32 ms;
    bool ticked;
    int ticks;  // ticks processed by this step
    F32 delta;  // interpolation after it
  } steps[] = {
    {0, false, 0, 0.0f},          // at 0 ms: no tick, nothing ahead
    {33, true, 2, 31.0f / 32.0f}, // ticks up to 64 ms; the display lies 31 ms behind
    {31, false, 0, 0.0f},         // reaches 64 ms exactly
    {0, false, 0, 0.0f},
    {1024, true, 32, 0.0f},       // from a multiple of 32: exactly 32 ticks
    {1, true, 1, 31.0f / 32.0f},
  };
  for (const Step& s : steps)
  {
    const int before = p.ticks;
    EXPECT_EQ(ITickable::advanceTime(s.ms), s.ticked) << s.ms;
    EXPECT_EQ(p.ticks - before, s.ticks) << s.ms;
    EXPECT_FLOAT_EQ(p.lastDelta, s.delta) << s.ms;
    EXPECT_FLOAT_EQ(p.lastSeconds, F32(s.ms) / 1000.0f) << s.ms;
    EXPECT_EQ(ITickable::getLastTickTime() % 32, 0u);
  }
}

TEST_F(TickDriver, ObjectsNotProcessingTicksOnlyAdvance)
{
  Probe on("on"), off("off");
  off.setProcessTicks(false);
  ITickable::advanceTime(40u);
  EXPECT_EQ(on.ticks, 2);
  EXPECT_EQ(off.ticks, 0);
  EXPECT_EQ(off.interpolations, 0);
  EXPECT_EQ(off.advances, 1);
}

TEST_F(TickDriver, TicksWalkInConstructionOrder)
{
  Probe a("a"), b("b");
  ITickable::advanceTime(32u);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a tick", "b tick"}));
}

TEST_F(TickDriver, ObjectsCreatedOrDestroyedDuringAWalk)
{
  auto victim = std::make_unique<Probe>("victim");
  std::unique_ptr<Probe> born;
  Probe killer("killer");
  // killer sits after victim; it destroys victim and creates a newcomer during the first tick.
  killer.onTick = [&] {
    if (!born)
    {
      victim.reset();
      born = std::make_unique<Probe>("born");
    }
  };
  Probe after("after");

  ITickable::advanceTime(64u); // two ticks
  // The newcomer joins from the next walk; the destroyed one is never called again.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"victim tick", "killer tick", "after tick", "killer tick",
                                              "after tick", "born tick"}));
  ASSERT_TRUE(born);
  EXPECT_EQ(born->ticks, 1);
  EXPECT_EQ(born->advances, 1);

  // Destroying the object that is being called, from inside its own tick.
  auto self = std::make_unique<Probe>("self");
  self->onTick = [&] { self.reset(); };
  gCalls.clear();
  ITickable::advanceTime(32u);
  EXPECT_FALSE(self);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"killer tick", "after tick", "born tick", "self tick"}));
}
