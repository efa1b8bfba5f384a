// What the memory manager, the assertion handler, the processor report and the profiler show on the console.
#include "console/consoleTestSupport.h"
#include "platform/platformAssert.h"
#include "platform/platformCPU.h"
#include "platform/platformMemory.h"
#include "platform/profiler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class PlatformConsole : public testing::Test
{
protected:
  // A fresh console: tests that ran before in this process may have replaced the string table under it.
  static void SetUpTestSuite()
  {
    Con::shutdown();
    ConsoleTest::ensureConsole();
  }
  void SetUp() override
  {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("VORANT_HEADLESS", "1", 1);
  }
  void TearDown() override { PlatformAssert::destroy(); }

  static ProfilerZone* findZone(const char* name)
  {
    for (ProfilerZone* z = gProfilerZones.head.load(); z; z = z->nextZone)
      if (std::strcmp(z->name, name) == 0)
        return z;
    return nullptr;
  }
  static void run(std::initializer_list<const char*> args)
  {
    Con::execute(S32(args.size()), const_cast<const char**>(args.begin()));
  }
};

TEST_F(PlatformConsole, AssertionLines)
{
  PlatformAssert::create();
  ConsoleTest::Capture capture;
  EXPECT_TRUE(PlatformAssert::processAssert(PlatformAssert::Warning, "w.cpp", 12, "careful"));
  ASSERT_EQ(capture.get().size(), 1u);
  EXPECT_EQ(capture.get()[0].level, 1);
  EXPECT_EQ(capture.get()[0].text, "Warning: (w.cpp @ 12) careful");
  // A fatal assertion prints its error line before the box ends the process.
  EXPECT_EXIT(AssertISV(false, "broken"), testing::ExitedWithCode(1), "Fatal-ISV: \\(.*\\): broken");
}

// With "$FP::DisableAsserts" the process ends at once, without a box.
TEST_F(PlatformConsole, DisableAssertsEndsWithoutABox)
{
  struct NoBox : PlatformAssert {
    bool displayMessageBox(const char*, const char*, bool) override { std::_Exit(30); }
  };
  auto scenario = [] {
    PlatformAssert::create(new NoBox);
    Con::setBoolVariable("$FP::DisableAsserts", true);
    PlatformAssert::processAssert(PlatformAssert::Fatal, "f.cpp", 1, "quiet");
    std::_Exit(31);
  };
  EXPECT_EXIT(scenario(), testing::ExitedWithCode(1), "");
}

TEST_F(PlatformConsole, ProcessorReport)
{
  ConsoleTest::Capture capture;
  Processor::init();
  ASSERT_GE(capture.get().size(), 3u);
  EXPECT_EQ(capture.get()[0].text, "Processor Init:");
  EXPECT_EQ(capture.get()[1].text.rfind(std::string("   ") + Processor::gInfo.name + ", ", 0), 0u);
  EXPECT_EQ(capture.get().back().text, " ");
}

TEST_F(PlatformConsole, FreeMemoryDump)
{
  Memory::free(Memory::alloc(100));  // at least one free block exists
  ConsoleTest::Capture capture;
  run({"FreeMemoryDump"});
  ASSERT_FALSE(capture.get().empty());
  EXPECT_EQ(capture.get().back().text.rfind("Total free blocks: ", 0), 0u);
  EXPECT_EQ(capture.get().front().text.rfind("Size: ", 0), 0u);
}

TEST_F(PlatformConsole, ProfilerFunctions)
{
  ASSERT_NE(gProfiler, nullptr);
  Memory::free(Memory::realloc(Memory::alloc(16), 200));  // the memory zones exist once used
  ProfilerZone* alloc = findZone("MemoryAlloc");
  ProfilerZone* freeZone = findZone("MemoryFree");
  ProfilerZone* realloc = findZone("MemoryRealloc");
  ASSERT_TRUE(alloc && freeZone && realloc);

  run({"profilerMarkerEnable", "Memory*", "false"});
  EXPECT_FALSE(alloc->enabled);
  EXPECT_FALSE(freeZone->enabled);
  EXPECT_FALSE(realloc->enabled);
  run({"profilerMarkerEnable", "MemoryFree", "1"});
  EXPECT_TRUE(freeZone->enabled);
  EXPECT_FALSE(alloc->enabled);
  run({"profilerMarkerEnable", "Memory*", "true"});
  EXPECT_TRUE(alloc->enabled);

  // A dump request is served when the outermost zone is left.
  ConsoleTest::Capture capture;
  run({"profilerDump"});
  EXPECT_TRUE(capture.get().empty());
  {
    PROFILE_SCOPE(ConsoleTestPass);
  }
  ASSERT_GE(capture.get().size(), 3u);
  EXPECT_EQ(capture.get()[0].text, "Profiler Data Dump:");
  EXPECT_TRUE(capture.contains("ConsoleTestPass"));

  capture.clear();
  const std::string longName(Profiler::MaxFileNameLength + 1, 'x');
  run({"profilerDumpToFile", longName.c_str()});
  EXPECT_TRUE(capture.contains("file name longer than"));

  run({"profilerEnable", "true"});
  {
    PROFILE_SCOPE(ConsoleTestPass2);
  }
  EXPECT_TRUE(gProfiler->isEnabled());
  run({"profilerEnable", "false"});
  run({"profilerReset"});
  EXPECT_FALSE(gProfiler->isEnabled());
  {
    PROFILE_SCOPE(ConsoleTestPass3);
  }
  EXPECT_FALSE(gProfiler->isEnabled());
}

} // namespace
