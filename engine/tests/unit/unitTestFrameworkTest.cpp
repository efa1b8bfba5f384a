// The built-in test runner: the order of the list, prefixes that ignore case, the summary lines with and without
// plurals, failures and warnings, the directory the tests run in; a built-in test whose set-up fails skips the
// checks that depend on it; the example component that keeps an interface found on its owner.
#include "../platform/tempDir.h"
#include "component/cachedInterfaceExampleComponent.h"
#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "platform/platformFiles.h"
#include "unit/unitTest.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string>& ranIn()
{
  static std::vector<std::string> directories;
  return directories;
}

/// Makes the checks, failures and warnings it is told to, and notes the directory it ran in.
template <int Checks, int Failures, int Warnings>
class ScriptedTest : public UnitTesting::UnitTest
{
public:
  void run() override
  {
    ranIn().push_back(Platform::getCurrentDirectory());
    Platform::setCurrentDirectory("/"); // the runner puts the directory back
    for (int i = 0; i < Checks; i++)
      test(i >= Failures, "scripted failure");
    mWarnCount += Warnings;
  }
};

class UnitTestRunner : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    previousMain = Platform::getMainScriptDirectory();
    previousCurrent = Platform::getCurrentDirectory();
    Platform::setMainScriptDirectory(dir.path().c_str());
    ranIn().clear();
  }
  void TearDown() override
  {
    Platform::setCurrentDirectory(previousCurrent.c_str());
    Platform::setMainScriptDirectory(previousMain.c_str());
    SimTest::TearDown();
  }
  std::vector<std::string> lines(const char* prefix, bool* result = nullptr)
  {
    ConsoleCapture capture;
    const bool ok = UnitTesting::runTests(prefix);
    if (result)
      *result = ok;
    return ConsoleCapture::lines();
  }

  TempDir dir;
  std::string previousMain, previousCurrent;
};

} // namespace

TEST_F(UnitTestRunner, SummaryLines)
{
  UnitTesting::TestRegistration<ScriptedTest<1, 0, 0>> one("RunnerCheck/One");
  UnitTesting::TestRegistration<ScriptedTest<3, 0, 0>> three("RunnerCheck/Three");
  UnitTesting::TestRegistration<ScriptedTest<2, 1, 0>> failing("RunnerFail/One");
  UnitTesting::TestRegistration<ScriptedTest<4, 2, 0>> failing2("RunnerFail/Two");
  UnitTesting::TestRegistration<ScriptedTest<1, 0, 1>> warning("RunnerWarn/One");
  UnitTesting::TestRegistration<ScriptedTest<1, 0, 2>> warning2("RunnerWarn/Two");
  UnitTesting::TestRegistration<ScriptedTest<1, 1, 1>> both("RunnerBoth/One");

  const struct
  {
    const char* prefix;
    bool result;
    std::vector<std::string> expected;
  } cases[] = {
      // one test, one check: no plural "s" anywhere
      {"runnercheck/one", true,
       {"-- Running runnercheck/one tests", "-- Testing: RunnerCheck/One", "-- 1 test run (with 1 sub-test)",
        "-- No reported failures"}},
      // the list runs newest registration first
      {"RUNNERCHECK", true,
       {"-- Running RUNNERCHECK tests", "-- Testing: RunnerCheck/Three", "-- Testing: RunnerCheck/One",
        "-- 2 tests run (with 4 sub-tests)", "-- No reported failures"}},
      {"RunnerFail/One", false,
       {"-- Running RunnerFail/One tests", "-- Testing: RunnerFail/One", "** Failed: scripted failure",
        "-- 1 test run (with 2 sub-tests)", "** 1 reported failure"}},
      {"RunnerFail", false,
       {"-- Running RunnerFail tests", "-- Testing: RunnerFail/Two", "** Failed: scripted failure",
        "** Failed: scripted failure", "-- Testing: RunnerFail/One", "** Failed: scripted failure",
        "-- 2 tests run (with 6 sub-tests)", "** 3 reported failures"}},
      {"RunnerWarn/One", true,
       {"-- Running RunnerWarn/One tests", "-- Testing: RunnerWarn/One", "-- 1 test run (with 1 sub-test)",
        "** 1 reported warning"}},
      {"RunnerWarn", true,
       {"-- Running RunnerWarn tests", "-- Testing: RunnerWarn/Two", "-- Testing: RunnerWarn/One",
        "-- 2 tests run (with 2 sub-tests)", "** 3 reported warnings"}},
      // failures are reported before warnings
      {"RunnerBoth", false,
       {"-- Running RunnerBoth tests", "-- Testing: RunnerBoth/One", "** Failed: scripted failure",
        "-- 1 test run (with 1 sub-test)", "** 1 reported failure"}},
      // nothing ran: no third line
      {"NoSuchTest", true, {"-- Running NoSuchTest tests", "-- 0 tests run (with 0 sub-tests)"}},
  };
  for (const auto& c : cases) {
    bool result = !c.result;
    EXPECT_EQ(lines(c.prefix, &result), c.expected) << c.prefix;
    EXPECT_EQ(result, c.result) << c.prefix;
  }
}

TEST_F(UnitTestRunner, TestsRunInTheMainScriptDirectoryAndTheDirectoryIsRestored)
{
  UnitTesting::TestRegistration<ScriptedTest<1, 0, 0>> first("RunnerDir/First");
  UnitTesting::TestRegistration<ScriptedTest<1, 0, 0>> second("RunnerDir/Second");
  const std::string before = Platform::getCurrentDirectory();
  lines("RunnerDir");
  // each test starts in the main script directory, even after the one before moved away
  EXPECT_EQ(ranIn(), (std::vector<std::string>{dir.path(), dir.path()}));
  EXPECT_EQ(Platform::getCurrentDirectory(), before);
}

TEST_F(UnitTestRunner, RegistriesLeaveTheListWithTheirObject)
{
  {
    UnitTesting::TestRegistration<ScriptedTest<1, 0, 0>> gone("RunnerGone/One");
  }
  EXPECT_EQ(lines("RunnerGone").back(), "-- 0 tests run (with 0 sub-tests)");
}

TEST_F(UnitTestRunner, BuiltInTestsOfThisProgram)
{
  // A full run goes from the last registration to the first.
  std::vector<std::string> names;
  for (UnitTesting::TestRegistry* r = UnitTesting::TestRegistry::getFirst(); r; r = r->getNext())
    names.push_back(r->getName());
  EXPECT_EQ(names, (std::vector<std::string>{"Types/Vector", "Components/Composition", "Components/BehaviorComponent",
                                             "Zip/Write", "Zip/Read", "Zip/Misc", "Components/SimpleComponent",
                                             "Component/MoreAdvancedComponent"}));

  EXPECT_EQ(lines("types/vector").back(), "-- No reported failures");
  EXPECT_EQ(lines("component/").back(), "-- No reported failures");
  EXPECT_EQ(lines("components/simple").back(), "-- No reported failures");
}

// The behavior test with its script and a resource manager in place passes; with an object system that cannot
// register anything its set-up fails, and it stops there instead of using what it could not make.
TEST_F(UnitTestRunner, BehaviorTestSkipsWhatDependsOnAFailedSetUp)
{
  dir.writeFile("unitTests/behaviorUnitTest.cs",
                "function aTestTemplate::test(%this) { return true; }\n"
                "function aTestTemplate::parent_test(%this) { return true; }\n");
  Platform::setCurrentDirectory(dir.path().c_str());
  ResManager::create();
  ResManager::get()->addPath(dir.path().c_str());
  std::vector<std::string> out = lines("Components/BehaviorComponent");
  EXPECT_EQ(out.back(), "-- No reported failures");
  EXPECT_EQ(out[out.size() - 2], "-- 1 test run (with 15 sub-tests)");

  Sim::shutdown();
  out = lines("Components/BehaviorComponent");
  Sim::init();
  ResManager::destroy();
  EXPECT_EQ(out[out.size() - 2], "-- 1 test run (with 2 sub-tests)");
  EXPECT_NE(std::find(out.begin(), out.end(), "** Failed: Failed to register template"), out.end());
}

//---------------------------------------------------------------------------------------------------------------

TEST_F(UnitTestRunner, ExampleComponentsFindEachOthersNumber)
{
  const U32 before = CachedInterfaceExampleComponent::getInstanceCount();
  SimComponent* owner = new SimComponent;
  auto* a = new CachedInterfaceExampleComponent;
  auto* b = new CachedInterfaceExampleComponent;
  EXPECT_EQ(CachedInterfaceExampleComponent::getInstanceCount(), before + 2);
  EXPECT_EQ(a->getProperty().get(), 0x1000000u + before);
  EXPECT_EQ(b->getProperty().get(), 0x1000000u + before + 1);
  owner->addComponent(a);
  owner->addComponent(b);
  ASSERT_TRUE(owner->registerObject());
  Sim::getRootGroup()->addObject(owner);
  // each keeps the other's number, never its own
  ASSERT_NE(a->getCachedInterface(), nullptr);
  ASSERT_NE(b->getCachedInterface(), nullptr);
  EXPECT_EQ(a->getCachedInterface(), &b->getProperty());
  EXPECT_EQ(b->getCachedInterface(), &a->getProperty());
  EXPECT_TRUE(a->getCachedInterface()->isValid());

  // The provider gone, the kept interface is no longer handed out.
  owner->removeComponent(b);
  delete b;
  EXPECT_EQ(a->getCachedInterface(), nullptr);
  owner->deleteObject();
  EXPECT_EQ(CachedInterfaceExampleComponent::getInstanceCount(), before);

  // Alone below an owner it finds no number and refuses the owner.
  SimComponent* lonely = new SimComponent;
  lonely->addComponent(new CachedInterfaceExampleComponent);
  EXPECT_FALSE(lonely->registerObject()); // the refused registration takes its component along
  delete lonely;
  EXPECT_EQ(CachedInterfaceExampleComponent::getInstanceCount(), before);
}
