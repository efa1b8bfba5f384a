/*
 * Keeps the list of registered tests, counts their checks and runs those that match a prefix.
 * Static registrations link themselves in as they are constructed; runTests later walks that list,
 * creates a fresh test from each matching entry, runs it and adds its counters to the totals for
 * the summary.
 */
#include "unit/unitTest.h"

#include "console/console.h"
#include "platform/platformFiles.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace UnitTesting {

namespace {
// The head is a function-local static so that registrations in other source files can link in
// during static initialisation, whatever order the files are initialised in.
TestRegistry*& listHead()
{
  static TestRegistry* head = nullptr;
  return head;
}

const char* plural(S32 count)
{
  return count == 1 ? "" : "s";
}
} // namespace

bool UnitTest::test(bool condition, const char* message)
{
  mSubCount++;
  if (!condition)
    fail(message);
  return condition;
}

// A direct call counts a failure but no sub-test, so failures can exceed sub-tests.
void UnitTest::fail(const char* message)
{
  Con::printf("** Failed: %s", message ? message : "");
  mFailCount++;
}

TestRegistry::TestRegistry(const char* name) : mName(name), mNext(listHead())
{
  listHead() = this;
}

TestRegistry::~TestRegistry()
{
  // Walks the links rather than the nodes, so the head is unlinked in the same way as a later
  // entry.
  for (TestRegistry** walk = &listHead(); *walk; walk = &(*walk)->mNext)
    if (*walk == this) {
      *walk = mNext;
      break;
    }
}

TestRegistry* TestRegistry::getFirst()
{
  return listHead();
}

bool runTests(const char* prefix)
{
  if (!prefix)
    prefix = "";
  // The directory is kept by value: the tests may change it, and a later change must not alter the copy.
  char previousDirectory[1024];
  const char* current = Platform::getCurrentDirectory();
  std::snprintf(previousDirectory, sizeof(previousDirectory), "%s", current ? current : "");

  if (*prefix)
    Con::printf("-- Running %s tests", prefix);
  else
    Con::printf("-- Running all unit tests");

  const size_t prefixLength = std::strlen(prefix);
  S32 tests = 0, subTests = 0, failures = 0, warnings = 0;
  for (TestRegistry* registry = TestRegistry::getFirst(); registry; registry = registry->getNext()) {
    if (prefixLength && strncasecmp(registry->getName(), prefix, prefixLength) != 0)
      continue;
    // Set again before each test, because an earlier one may have changed it.
    if (const char* mainDirectory = Platform::getMainScriptDirectory())
      Platform::setCurrentDirectory(mainDirectory);
    Con::printf("-- Testing: %s", registry->getName());
    UnitTest* test = registry->createTest();
    test->run();
    subTests += test->getSubCount();
    failures += test->getFailCount();
    warnings += test->getWarnCount();
    tests++;
    delete test;
  }

  Con::printf("-- %d test%s run (with %d sub-test%s)", tests, plural(tests), subTests, plural(subTests));
  // With no matching test the summary stops at the count line, and the function still returns
  // true.
  if (tests > 0) {
    if (failures > 0)
      Con::printf("** %d reported failure%s", failures, plural(failures));
    else if (warnings > 0)
      Con::printf("** %d reported warning%s", warnings, plural(warnings));
    else
      Con::printf("-- No reported failures");
  }
  if (previousDirectory[0])
    Platform::setCurrentDirectory(previousDirectory);
  return failures == 0;
}

} // namespace UnitTesting

ConsoleFunction(unitTest_runTests, void, 1, 2,
                "([searchString]) Runs the engine's built-in tests whose names begin with searchString (all of "
                "them without one) and prints a summary.")
{
  // argv[0] is the function's own name, so a search string is present only when argc is 2.
  UnitTesting::runTests(argc > 1 ? argv[1] : "");
}
