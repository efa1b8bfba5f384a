// The engine's own self-tests. A test is a class derived from UnitTesting::UnitTest whose run() checks conditions
// with test(); a static UnitTesting::TestRegistration<T> object makes it known under a name such as
// "Types/Vector". The script function unitTest_runTests runs every test, or those whose name begins with a
// prefix, and prints a summary.
#pragma once

#include "platform/types.h"

namespace UnitTesting {

class UnitTest
{
public:
  UnitTest() = default;
  virtual ~UnitTest() = default;
  UnitTest(const UnitTest&) = delete;
  UnitTest& operator=(const UnitTest&) = delete;

  virtual void run() = 0;

  /// Counts one check; a false condition is reported as a failure with the message. Returns the condition, so a
  /// test can skip the checks that depend on it.
  bool test(bool condition, const char* message);
  /// Prints "** Failed: <message>" and counts a failure.
  void fail(const char* message);

  S32 getSubCount() const { return mSubCount; }
  S32 getFailCount() const { return mFailCount; }
  S32 getWarnCount() const { return mWarnCount; }

protected:
  S32 mSubCount = 0;
  S32 mFailCount = 0;
  S32 mWarnCount = 0;
};

/// One registered test. Registries link themselves at the head of one global list, which therefore runs in the
/// reverse order of their construction.
class TestRegistry
{
public:
  explicit TestRegistry(const char* name);
  virtual ~TestRegistry();
  TestRegistry(const TestRegistry&) = delete;
  TestRegistry& operator=(const TestRegistry&) = delete;

  virtual UnitTest* createTest() = 0;

  const char* getName() const { return mName; }
  TestRegistry* getNext() const { return mNext; }
  static TestRegistry* getFirst();

private:
  const char* mName;
  TestRegistry* mNext;
};

template <class T>
class TestRegistration : public TestRegistry
{
public:
  explicit TestRegistration(const char* name) : TestRegistry(name) {}
  UnitTest* createTest() override { return new T; }
};

/// Runs the tests whose names begin with prefix (ignoring case; every test for ""), each with the main script
/// directory current, and prints the summary. True when no check failed.
bool runTests(const char* prefix);

} // namespace UnitTesting
