/*
 * Drives a private profiler through enter and leave calls with a hand-set clock and checks the
 * recorded times, the two dump listings and the rules for switching recording and zones. Requests
 * do not act at once: turning recording on or off and dumping wait until the outermost zone is
 * left, so the tests make a request and then complete a pass. The last two tests use the marking
 * macros and the global profiler instead.
 */
#include "platform/profiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

U64 gNow = 0;
U64 fakeCounter()
{
  return gNow;
}

using Lines = std::vector<std::string>;

// A profiler on its own zone list with a hand-driven clock; console lines are collected.
class ProfilerTest : public testing::Test
{
protected:
  // Declared first because the zones and the profiler below are built with its address.
  ProfilerZoneList zones;
  ProfilerZone main{"Main", &zones};
  ProfilerZone render{"Render", &zones};
  ProfilerZone physics{"Physics", &zones};
  Profiler profiler{&zones, fakeCounter};
  Lines lines;

  void SetUp() override
  {
    gNow = 0;
    profiler.setConsoleOutput([](void* ctx, const char* line) { static_cast<Lines*>(ctx)->push_back(line); },
                              &lines);
  }

  void enter(ProfilerZone& z, U64 at)
  {
    gNow = at;
    profiler.enterZone(&z);
  }
  void leave(U64 at)
  {
    gNow = at;
    profiler.leaveZone();
  }
  // Enabling takes effect when the outermost zone is left.
  void startRecording(U64 at)
  {
    // The pass that switches recording on is not counted itself: after it, a single onePass shows
    // Main with one invocation.
    profiler.enable(true);
    enter(main, at);
    leave(at);
    ASSERT_TRUE(profiler.isEnabled());
  }
  // Main { Render 300 ; Physics { Render 100 } 200 } 1000 ticks, starting at `at`.
  void onePass(U64 at)
  {
    // Render gets 300 + 100 = 400 ticks over two calls. Physics lasts 200, of which 100 are its
    // own, and Main keeps 1000 - 300 - 200 = 500 for itself.
    enter(main, at);
    enter(render, at + 100);
    leave(at + 400);
    enter(physics, at + 400);
    enter(render, at + 450);
    leave(at + 550);
    leave(at + 600);
    leave(at + 1000);
  }
};

TEST_F(ProfilerTest, DumpToConsole)
{
  startRecording(1000);
  // A request is served when the outermost zone is next left.
  profiler.dumpToConsole();
  // Leaving Main at the end prints the dump with this same pass included. The first list adds
  // Render's two calls into one row of 40%, while the tree keeps them apart as 30% and 10% under
  // their callers.
  onePass(1000);
  EXPECT_EQ(lines, (Lines{
                       "Profiler Data Dump:",
                       "Ordered by non-sub total time -",
                       "%NSTime  % Time  Invoke #  Name",
                       " 50.000 100.000        1 Main",
                       " 40.000  40.000        2 Render",
                       " 10.000  20.000        1 Physics",
                       "",
                       "Ordered by stack trace total time -",
                       "% Time  % NSTime  Invoke #  Name",
                       "100.000   0.000        0 ROOT",
                       "100.000  50.000        1   Main",
                       " 30.000  30.000        1     Render",
                       " 20.000  10.000        1     Physics",
                       " 10.000  10.000        1       Render",
                   }));

  // The dump cleared the statistics: the next one shows only what happened since.
  lines.clear();
  // A request made inside Main is served as Main is left. The total is 0 ticks, and the
  // percentages must still print as 0. Render and Physics stay in the flat list but have no tree
  // rows, since they were not entered after the clearing.
  enter(main, 3000);
  profiler.dumpToConsole();
  leave(3000);
  EXPECT_EQ(lines, (Lines{
                       "Profiler Data Dump:",
                       "Ordered by non-sub total time -",
                       "%NSTime  % Time  Invoke #  Name",
                       "  0.000   0.000        0 Physics",
                       "  0.000   0.000        0 Render",
                       "  0.000   0.000        1 Main",
                       "",
                       "Ordered by stack trace total time -",
                       "% Time  % NSTime  Invoke #  Name",
                       "  0.000   0.000        0 ROOT",
                       "  0.000   0.000        1   Main",
                   }));
}

TEST_F(ProfilerTest, DumpWhileDisabledPrintsHeadersAndZeroedZones)
{
  // The request works without recording: leaving Render, the outermost zone here, prints the names
  // with zero counts and a tree of ROOT alone.
  profiler.dumpToConsole();
  enter(render, 10);
  leave(20);
  EXPECT_FALSE(profiler.isEnabled());
  EXPECT_EQ(lines, (Lines{
                       "Profiler Data Dump:",
                       "Ordered by non-sub total time -",
                       "%NSTime  % Time  Invoke #  Name",
                       "  0.000   0.000        0 Physics",
                       "  0.000   0.000        0 Render",
                       "  0.000   0.000        0 Main",
                       "",
                       "Ordered by stack trace total time -",
                       "% Time  % NSTime  Invoke #  Name",
                       "  0.000   0.000        0 ROOT",
                   }));
}

TEST_F(ProfilerTest, RecursionAndDisabledZones)
{
  // Main runs from 3000 to 3500 and Render from 3100 to 3400, so the totals are 500 and 300. The
  // inner Render adds no invocation, yet its enter and that of the disabled Physics each need a
  // matching leave, or the depth would not return to 0.
  physics.enabled = false;
  startRecording(3000);
  enter(main, 3000);
  enter(render, 3100);
  enter(render, 3150);  // direct recursion: only the re-entry depth moves
  leave(3200);
  enter(physics, 3250);  // disabled: its time stays with Render
  leave(3300);
  leave(3400);
  leave(3500);
  EXPECT_EQ(render.invokeCount, 1u);
  EXPECT_EQ(render.totalTime, 300.0);
  EXPECT_EQ(physics.invokeCount, 0u);
  EXPECT_EQ(physics.totalTime, 0.0);
  EXPECT_EQ(main.totalTime, 500.0);
  EXPECT_EQ(main.subTime, 300.0);
  EXPECT_EQ(profiler.getStackDepth(), 0u);
}

TEST_F(ProfilerTest, TimesAreFullWidthDifferences)
{
  startRecording(0);
  const U64 start = (U64(1) << 32) - 10;  // the counter crosses 2^32 inside the zone
  // Kept in 32 bits, the difference would shrink to 5,000,000,000 - 4,294,967,296 = 705,032,704.
  const U64 span = 5000000000ull;         // more than 2^32 ticks
  enter(main, start);
  leave(start + span);
  EXPECT_EQ(main.totalTime, F64(span));
}

TEST_F(ProfilerTest, EnableZonesByNameAndPrefix)
{
  ProfilerZone alloc{"MemoryAlloc", &zones}, freeZone{"MemoryFree", &zones}, realloc{"MemoryRealloc", &zones};
  ProfilerZone other{"memoryLower", &zones};
  startRecording(0);
  enter(main, 0);
  enter(alloc, 5);
  leave(9);
  leave(10);
  ASSERT_EQ(alloc.invokeCount, 1u);

  // A trailing "*" matches by prefix; without it the whole name must match, as with "MemoryFree"
  // below.
  profiler.enableZones("Memory*", false);
  for (ProfilerZone* z : {&alloc, &freeZone, &realloc})
    EXPECT_FALSE(z->enabled) << z->name;
  EXPECT_TRUE(other.enabled);  // names compare with case
  EXPECT_TRUE(main.enabled);
  EXPECT_EQ(alloc.invokeCount, 0u);  // collected data is cleared
  EXPECT_EQ(main.totalTime, 0.0);
  EXPECT_FALSE(profiler.isEnabled());  // until the outermost zone is next left

  profiler.enableZones("MemoryFree", true);
  EXPECT_TRUE(freeZone.enabled);
  EXPECT_FALSE(alloc.enabled);
  profiler.enableZones("", true);  // an empty pattern changes nothing
  EXPECT_FALSE(alloc.enabled);

  // Recording resumes once the outermost zone is left; the tree starts empty.
  enter(main, 20);
  leave(30);
  enter(main, 40);
  enter(alloc, 45);
  leave(48);
  leave(50);
  // Only the pass from 40 to 50 counts; the one from 20 to 30 merely turned recording back on.
  // MemoryAlloc is still disabled and stays at 0.
  EXPECT_EQ(main.invokeCount, 1u);
  EXPECT_EQ(main.totalTime, 10.0);
  EXPECT_EQ(alloc.invokeCount, 0u);
}

TEST_F(ProfilerTest, OtherThreadsAreIgnored)
{
  startRecording(0);
  enter(main, 100);
  // One enter and two leaves: if they touched the shared stack, the second leave would close Main
  // early.
  std::thread([&] {
    profiler.enterZone(&render);
    profiler.leaveZone();
    profiler.leaveZone();
  }).join();
  EXPECT_EQ(profiler.getStackDepth(), 1u);
  leave(200);
  EXPECT_EQ(render.invokeCount, 0u);
  EXPECT_EQ(main.totalTime, 100.0);
}

TEST_F(ProfilerTest, DumpToFile)
{
  char dir[] = "/tmp/vorant-profiler-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/dump.txt";

  startRecording(1000);
  // True means the request was accepted; the file is written when onePass leaves Main.
  ASSERT_TRUE(profiler.dumpToFile(path.c_str()));
  onePass(1000);
  EXPECT_TRUE(lines.empty());  // nothing goes to the console
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "Ordered by non-sub total time -\n"
                        "%NSTime  % Time  Invoke #  Name\n"
                        " 50.000 100.000        1 Main\n"
                        " 40.000  40.000        2 Render\n"
                        " 10.000  20.000        1 Physics\n"
                        "\n"
                        "Ordered by stack trace total time -\n"
                        "% Time  % NSTime  Invoke #  Name\n"
                        "100.000   0.000        0 ROOT\n"
                        "100.000  50.000        1   Main\n"
                        " 30.000  30.000        1     Render\n"
                        " 20.000  10.000        1     Physics\n"
                        " 10.000  10.000        1       Render\n");

  // A file that cannot be opened receives nothing, and the statistics are cleared all the same.
  ASSERT_TRUE(profiler.dumpToFile(dir));  // a directory
  // The open is attempted only as this pass ends, which is why the request for a directory was
  // accepted.
  onePass(3000);
  EXPECT_EQ(main.invokeCount, 0u);
  EXPECT_EQ(render.totalTime, 0.0);

  // Names longer than the limit are refused, and no request is made.
  EXPECT_FALSE(profiler.dumpToFile(std::string(Profiler::MaxFileNameLength + 1, 'a').c_str()));
  enter(main, 6000);
  leave(6000);
  EXPECT_TRUE(lines.empty());
  std::remove(path.c_str());
  rmdir(dir);
}

TEST(Profiler, MarkingMacros)
{
  ASSERT_NE(gProfiler, nullptr);
  const U32 depth = gProfiler->getStackDepth();
  {
    PROFILE_SCOPE(ProfilerTestScope);
    EXPECT_EQ(gProfiler->getStackDepth(), depth + 1);
    PROFILE_START(ProfilerTestStart);
    EXPECT_EQ(gProfiler->getStackDepth(), depth + 2);
    // Ends the zone of PROFILE_START, which has no scope to close it. It must come before the
    // brace that leaves the scope zone, as zones are left innermost first.
    PROFILE_END();
  }
  EXPECT_EQ(gProfiler->getStackDepth(), depth);
}

// A hot zone is left alone while the profiler does not record, and recorded like any zone while it does; one
// entered before recording starts is not counted when it is left afterwards.
TEST(Profiler, HotZonesOnlyWhileRecording)
{
  ASSERT_NE(gProfiler, nullptr);
  // The stack must be empty, or outermostPass would not be outermost and recording would not
  // start.
  ASSERT_EQ(gProfiler->getStackDepth(), 0u);
  Lines lines;
  gProfiler->setConsoleOutput([](void* ctx, const char* line) { static_cast<Lines*>(ctx)->push_back(line); },
                              &lines);
  auto outermostPass = [] { PROFILE_SCOPE(ProfilerTestHotOuter); };
  ASSERT_FALSE(gProfilerRecording.load());

  {
    // Nothing records yet, so this zone is not pushed. Recording then starts while its scope is
    // still open, and closing it must not pop a zone it never pushed.
    PROFILE_HOT_SCOPE(ProfilerTestHotIdle);
    EXPECT_EQ(gProfiler->getStackDepth(), 0u);
    gProfiler->enable(true);
    outermostPass();
    EXPECT_TRUE(gProfilerRecording.load());
  }
  EXPECT_EQ(gProfiler->getStackDepth(), 0u);
  {
    PROFILE_SCOPE(ProfilerTestHotParent);
    for (int i = 0; i < 3; i++) {
      PROFILE_HOT_SCOPE(ProfilerTestHotRecorded);
      EXPECT_EQ(gProfiler->getStackDepth(), 2u);
    }
    // Both requests wait until ProfilerTestHotParent is left, so the three hot entries already
    // recorded still get into the dump.
    gProfiler->enable(false);
    gProfiler->dumpToConsole();
  }
  EXPECT_FALSE(gProfilerRecording.load());
  bool sawRecorded = false, sawIdle = false;
  for (const std::string& line : lines) {
    // The blanks around the 3 tie the match to the invocation column. The idle zone may be listed,
    // but only with a count of 0.
    if (line.find("ProfilerTestHotRecorded") != std::string::npos && line.find(" 3 ") != std::string::npos)
      sawRecorded = true;
    if (line.find("ProfilerTestHotIdle") != std::string::npos && line.find(" 0 ") == std::string::npos)
      sawIdle = true;
  }
  EXPECT_TRUE(sawRecorded);
  EXPECT_FALSE(sawIdle);
  // The sink points at a local list, so it has to be detached before the test returns.
  gProfiler->setConsoleOutput(nullptr, nullptr);
  gProfiler->reset();
}

} // namespace
