#include "platform/gameInterface.h"
#include "platform/platformState.h"
#include "platform/timeManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

U64 gFakeNow = 0;
U64 fakeClock() { return gFakeNow; }

std::vector<U32> gWaits;
void fakeWait(U32 ms)
{
  gWaits.push_back(ms);
  gFakeNow += U64(ms) * 1000u;
}

class TimeGame : public GameInterface
{
public:
  TimeGame() : mPrevious(gGame) {}
  ~TimeGame() override { gGame = mPrevious; }
  void processTimeEvent(const TimeEvent* e) override { elapsed.push_back(e->elapsedTime); }
  std::vector<U32> elapsed;

private:
  GameInterface* mPrevious;
};

class TimeManagerTest : public testing::Test
{
protected:
  void SetUp() override
  {
    gFakeNow = 1000000;
    gWaits.clear();
    Platform::setMicrosecondClock(&fakeClock);
    TimeManager::setWaitFunction(&fakeWait);
    TimeManager::reset();
  }
  void TearDown() override
  {
    Platform::setMicrosecondClock(nullptr);
    TimeManager::setWaitFunction(nullptr);
    TimeManager::reset();
    PlatformState::get().inBackground = false;
    gTimeManagerProcessInterval = 0;
    gBackgroundSleepTime = 25;
  }

  // One main-loop time step: the clock moves on by us, then the manager posts and the game dispatches.
  U32 step(U64 us)
  {
    gFakeNow += us;
    TimeManager::process();
    game.processEvents();
    return game.elapsed.empty() ? U32_MAX : game.elapsed.back();
  }

  TimeGame game;
};

} // namespace

TEST_F(TimeManagerTest, RealMillisecondsFollowTheClock)
{
  EXPECT_EQ(Platform::getRealMilliseconds(), 1000u);
  gFakeNow += 2500;
  EXPECT_EQ(Platform::getRealMilliseconds(), 1002u);
}

TEST_F(TimeManagerTest, FractionsOfAMillisecondCarryOver)
{
  // 1.5 ms per pass: 1, 2, 1, 2 ... so nothing is lost over time.
  std::vector<U32> got;
  for (int i = 0; i < 4; ++i)
    got.push_back(step(1500));
  EXPECT_EQ(got, (std::vector<U32>{1, 2, 1, 2}));
  EXPECT_TRUE(gWaits.empty()); // the default foreground interval of 0 never waits
}

// A busy loop (interval 0) on a loaded machine is descheduled at any point of its pass, also between measuring a
// pass and starting the next: a clock that moves on at every reading stands for that. Every microsecond the clock
// moved must reach the time events, or the game's clocks (and its network time-outs) fall behind real time.
TEST_F(TimeManagerTest, NoTimePassesUncountedBetweenTwoPasses)
{
  static U64 readings = 0;
  Platform::setMicrosecondClock([]() -> U64 {
    gFakeNow += 700; // 0.7 ms between any two readings of the clock
    readings++;
    return gFakeNow;
  });
  TimeManager::reset();
  const U64 start = gFakeNow;
  U64 counted = 0;
  for (int i = 0; i < 1000; ++i)
    counted += step(300);
  EXPECT_GE(readings, 2000u);
  // All of it, less the fraction of a millisecond still carried, and the readings of the last pass.
  const U64 passed = (gFakeNow - start) / 1000;
  EXPECT_LE(counted, passed);
  EXPECT_GE(counted + 3, passed);
}

TEST_F(TimeManagerTest, WaitsOutTheIntervalAndCountsTheWholeWait)
{
  gTimeManagerProcessInterval = 10;
  EXPECT_EQ(step(3000), 10u);
  EXPECT_EQ(gWaits, (std::vector<U32>{7}));

  // In the background the background interval applies.
  gWaits.clear();
  PlatformState::get().inBackground = true;
  EXPECT_EQ(step(5000), 25u);
  EXPECT_EQ(gWaits, (std::vector<U32>{20}));

  // A pass that already took longer than the interval does not wait.
  gWaits.clear();
  EXPECT_EQ(step(40000), 40u);
  EXPECT_TRUE(gWaits.empty());

  // A negative preference is no interval at all.
  PlatformState::get().inBackground = false;
  gTimeManagerProcessInterval = -5;
  EXPECT_EQ(step(0), 0u);
  EXPECT_TRUE(gWaits.empty());

  // A record the pass has already queued (a packet, a key, a quit) is handled without waiting.
  gTimeManagerProcessInterval = 10;
  game.postEvent(QuitEvent());
  EXPECT_EQ(step(3000), 3u);
  EXPECT_TRUE(gWaits.empty());
}

TEST_F(TimeManagerTest, LongIntervalsAreCutToTheLongestTimeEvent)
{
  // Values a script or a preferences file may give, saturated ones included; the background interval too.
  struct Case
  {
    S32 interval;
    bool background;
    U32 waited;
  };
  const Case cases[] = {
      {1024, false, 1021}, {1025, false, 1021}, {30000, false, 1021}, {S32_MAX, false, 1021},
      {S32_MIN, false, 0}, {S32_MAX, true, 1021},
  };
  for (const Case& c : cases)
  {
    gWaits.clear();
    PlatformState::get().inBackground = c.background;
    (c.background ? gBackgroundSleepTime : gTimeManagerProcessInterval) = c.interval;
    const U32 elapsed = step(3000);
    EXPECT_EQ(gWaits, c.waited ? std::vector<U32>{c.waited} : std::vector<U32>{}) << c.interval;
    EXPECT_EQ(elapsed, c.waited ? TimeManager::MaxInterval : 3u) << c.interval;
  }
}

TEST(VirtualClock, MovesOnlyWhenAdvanced)
{
  const U32 before = Platform::getVirtualMilliseconds();
  Platform::advanceTime(33);
  EXPECT_EQ(Platform::getVirtualMilliseconds(), before + 33);
}
