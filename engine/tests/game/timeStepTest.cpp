/*
 * Checks how the real time of an event becomes simulation time: capped, then scaled or replaced by
 * a fixed advance, and passed on to ticks and scheduled events. The fixture sends time events
 * through a game object and measures how far the tick clock and the virtual clock move. The
 * settings and clocks are globals, so they are reset around the tests that use them. Other tests
 * call the delta calculation, the server's time step and the window flag directly.
 */
#include "console/console.h"
#include "console/simBase.h"
#include "console/simEvents.h"
#include "game/demoGame.h"
#include "game/game.h"
#include "game/gameProcess.h"
#include "platform/tickable.h"
#include "platform/timeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <limits>

namespace {

// Never handed to anything by the tests: constructing it is enough for it to receive ticks.
class CountingTickable : public ITickable
{
public:
  void processTick() override { ++ticks; }
  void interpolateTick(F32 d) override { delta = d; }
  void advanceTime(F32 s) override { seconds = s; }
  int ticks = 0;
  F32 delta = -1, seconds = -1;
};

class TimeStep : public testing::Test
{
protected:
  void SetUp() override
  {
    resetTimeStepState();
    gTimeScale = 1.0f;
    gTimeAdvance = 0;
  }
  void TearDown() override
  {
    gTimeScale = 1.0f;
    gTimeAdvance = 0;
    gGame = mPrevious;
  }

  // Handles one time event; returns how far the simulation (tick clock) and the virtual clock moved.
  std::pair<U32, U32> handle(U32 elapsed)
  {
    const U32 simBefore = ITickable::getCurrentTime();
    const U32 virtBefore = Platform::getVirtualMilliseconds();
    TimeEvent e;
    e.elapsedTime = elapsed;
    game.processTimeEvent(&e);
    return {ITickable::getCurrentTime() - simBefore, Platform::getVirtualMilliseconds() - virtBefore};
  }

  // Members are initialised in this order, so the global is saved before the game is constructed.
  // TearDown puts it back while the game still exists.
  GameInterface* mPrevious = gGame;
  DemoGame game;
  CountingTickable tickable;
};

} // namespace

TEST_F(TimeStep, ElapsedScaleAndFixedAdvance)
{
  struct Case
  {
    U32 elapsed;
    F32 scale;
    S32 advance;
    U32 sim;
    U32 virt;
    // A tick counts as soon as its 32 ms interval is entered, so from a reset clock 16 ms gives 1
    // tick, 33 ms gives 2 and 1024 ms gives exactly 32.
    int ticks;
  } cases[] = {
    {0, 1.0f, 0, 0, 0, 0},
    {33, 1.0f, 0, 33, 33, 2},
    {5000, 1.0f, 0, 1024, 1024, 32}, // a stall counts as 1024 ms only
    {33, 0.5f, 0, 16, 33, 1},        // the simulation is scaled, the virtual clock is not
    {7, 1.0f, 20, 20, 7, 1},         // a fixed advance whatever the real time
    {700, 1.0f, 20, 20, 700, 1},
  };
  for (const Case& c : cases)
  {
    // Without this, the part of a tick left by the previous case would shift the next count.
    resetTimeStepState();
    tickable.ticks = 0;
    gTimeScale = c.scale;
    gTimeAdvance = c.advance;
    const auto [sim, virt] = handle(c.elapsed);
    EXPECT_EQ(sim, c.sim) << c.elapsed << " ms at scale " << c.scale << " advance " << c.advance;
    EXPECT_EQ(virt, c.virt) << c.elapsed;
    EXPECT_EQ(tickable.ticks, c.ticks) << c.elapsed;
  }
}

namespace {

std::vector<U32> gFired;
struct MarkEvent : SimEvent
{
  void process(SimObject*) override { gFired.push_back(Sim::getCurrentTime()); }
};

} // namespace

TEST_F(TimeStep, ScheduledEventsRunOnTheScaledSimulationClock)
{
  if (!Con::isActive())
    Con::init();
  Sim::init();
  gFired.clear();
  const U32 start = Sim::getCurrentTime();
  Sim::postEvent(Sim::getRootGroup(), new MarkEvent, start + 20);

  gTimeScale = 0.5f;
  handle(33); // 16 ms of simulation: not yet
  EXPECT_TRUE(gFired.empty());
  // 10 ms at half scale adds 5 to the earlier 16, which passes the event's time of 20.
  handle(10); // 21 ms
  ASSERT_EQ(gFired.size(), 1u);
  // The event sees the time it was posted for, not the 21 ms the step ends at.
  EXPECT_EQ(gFired[0], start + 20);
  Sim::shutdown();
}

TEST(SimulationDelta, BadSettingsNeitherOverflowNorHang)
{
  const F32 nan = std::numeric_limits<F32>::quiet_NaN();
  const F32 inf = std::numeric_limits<F32>::infinity();
  struct Case
  {
    U32 elapsed;
    S32 advance;
    F32 scale;
    // A nonzero advance replaces elapsed time and scale, so 20 with a NaN scale stays 20, and a
    // negative one gives 0. Otherwise the product is cut to whole milliseconds, 33 x 0.5 = 16.5
    // giving 16, and kept between 0 and the maximum.
    U32 delta;
  } cases[] = {
    {33, 0, 1.0f, 33},
    {33, 0, 0.5f, 16},
    {33, 0, -2.0f, 0},
    {33, 0, nan, 0},
    {33, 0, -inf, 0},
    {33, 0, inf, MaxSimulationDelta},
    {1024, 0, 1e30f, MaxSimulationDelta},
    {1024, 0, 4.0f, 4096},
    {33, -20, 1.0f, 0},
    {33, S32_MIN, 1.0f, 0},
    {33, S32_MAX, 1.0f, MaxSimulationDelta},
    {33, 20, nan, 20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(computeSimulationDelta(c.elapsed, c.advance, c.scale), c.delta)
      << c.elapsed << " ms, advance " << c.advance << ", scale " << c.scale;
}

TEST_F(TimeStep, HugeSettingsAreCappedPerEvent)
{
  gTimeAdvance = S32_MAX;
  handle(16);
  // The fixed advance replaces the 16 ms passed in, so the cap alone decides the number of ticks.
  EXPECT_EQ(tickable.ticks, S32(MaxSimulationDelta / 32));
}

TEST(ServerTimeStep, ReportsOnlyWhenCrossingA32msBoundary)
{
  resetTimeStepState();
  struct Step
  {
    U32 ms;
    bool crossed;
  } steps[] = {{0, false}, {16, false}, {15, false}, {1, true}, {31, false}, {33, true}, {64, true}};
  for (const Step& s : steps)
    EXPECT_EQ(serverProcessTime(s.ms), s.crossed) << s.ms;
}

TEST(GameWindow, DeactivateClearsOnlyWhenAsked)
{
  Game::activate();
  Game::deactivate(false);
  EXPECT_TRUE(Game::windowActive);
  Game::deactivate(true);
  EXPECT_FALSE(Game::windowActive);
  // Leaves the shared flag active for tests that run later.
  Game::activate();
  EXPECT_TRUE(Game::windowActive);
}
