/*
 * Checks that an instance lock taken by name shuts out other processes until it is released.
 * Forked children probe the lock while the test process holds or drops it, and the fixture points
 * XDG_RUNTIME_DIR at a scratch directory so that the lock files land there.
 */
#include "platform/platformWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/tempDir.h"

namespace {

// Runs excludeOtherInstances(name) in a forked child and returns its answer.
bool childCanTake(const char* name)
{
  // The child leaves through _exit, so it neither goes on with the tests nor runs the parent's
  // exit handlers.
  const pid_t pid = fork();
  if (pid == 0)
    _exit(Platform::excludeOtherInstances(name) ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SingleInstance : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    mOld = old ? old : "";
    // Kept apart from the text because a variable set to "" must come back as empty, not unset.
    mHadOld = old != nullptr;
    setenv("XDG_RUNTIME_DIR", mDir.path().c_str(), 1);
  }
  void TearDown() override
  {
    Platform::releaseInstanceLocks();
    if (mHadOld)
      setenv("XDG_RUNTIME_DIR", mOld.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }
  TempDir mDir;
  std::string mOld;
  bool mHadOld = false;
};

} // namespace

TEST_F(SingleInstance, SecondProcessIsRefusedUntilTheFirstLetsGo)
{
  EXPECT_TRUE(childCanTake("vorant-test-game")); // the child's lock ended with the child
  ASSERT_TRUE(Platform::excludeOtherInstances("vorant-test-game"));
  EXPECT_FALSE(childCanTake("vorant-test-game"));
  EXPECT_FALSE(Platform::excludeOtherInstances("vorant-test-game")); // a second take in the same process
  EXPECT_TRUE(childCanTake("vorant-other-game"));

  Platform::releaseInstanceLocks();
  EXPECT_TRUE(childCanTake("vorant-test-game"));
}

TEST_F(SingleInstance, NamesWithPathCharactersStayInTheLockDirectory)
{
  ASSERT_TRUE(Platform::excludeOtherInstances("../My Game/1.0"));
  // Slashes and spaces become underscores while dots stay.
  EXPECT_EQ(access((mDir / ".._My_Game_1.0.lock").c_str(), F_OK), 0);
  EXPECT_FALSE(childCanTake("../My Game/1.0"));
}
