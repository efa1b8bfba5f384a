// Frame pacing against a scripted driver: which GL calls end a frame and which wait for it, with and without
// fence objects, and what happens when the context the fence was made in is gone.
#include "dgl/dglFrameFence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/platformState.h"

namespace {

std::string gFenceTrace;
int gFenceSerial = 0;

GLsync fenceProbeFenceSync(GLenum condition, GLbitfield flags)
{
  gFenceTrace += condition == GL_SYNC_GPU_COMMANDS_COMPLETE && flags == 0 ? "fence " : "fence(bad) ";
  return reinterpret_cast<GLsync>(std::uintptr_t(++gFenceSerial));
}
GLenum fenceProbeClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout)
{
  gFenceTrace += "wait" + std::to_string(std::uintptr_t(sync));
  // The frame waited for was flushed when it was marked; a flush here would send off the next frame's commands
  // recorded so far, before the frame waited for is done.
  gFenceTrace += flags == 0 && timeout == DGLFrameFence::MaxWaitNanoseconds ? " " : "(bad) ";
  return GL_CONDITION_SATISFIED;
}
void fenceProbeDeleteSync(GLsync sync)
{
  gFenceTrace += "delete" + std::to_string(std::uintptr_t(sync)) + " ";
}
void fenceProbeFlush() { gFenceTrace += "flush "; }
void fenceProbeFinish() { gFenceTrace += "finish "; }

class DGLFrameFenceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mSaved = gGLFunctionTable;
    mSavedSync = gGLState.has_ARB_sync;
    mSavedContext = PlatformState::get().glContext;
    gGLFunctionTable.glFenceSyncActive = &fenceProbeFenceSync;
    gGLFunctionTable.glClientWaitSyncActive = &fenceProbeClientWaitSync;
    gGLFunctionTable.glDeleteSyncActive = &fenceProbeDeleteSync;
    gGLFunctionTable.glFlushActive = &fenceProbeFlush;
    gGLFunctionTable.glFinishActive = &fenceProbeFinish;
    PlatformState::get().glContext = &mContextA;
    gFenceTrace.clear();
    gFenceSerial = 0;
  }
  void TearDown() override
  {
    gGLFunctionTable = mSaved;
    gGLState.has_ARB_sync = mSavedSync;
    PlatformState::get().glContext = mSavedContext;
  }

  GLFunctionTable mSaved;
  bool mSavedSync = false;
  void* mSavedContext = nullptr;
  int mContextA = 0, mContextB = 0;
};

TEST_F(DGLFrameFenceTest, FramesAreFlushedAtTheEndAndWaitedForWhenNoRoomIsLeft)
{
  static_assert(DGLFrameFence::FramesInFlight == 2, "the traces below are written for two frames in flight");
  struct Case
  {
    const char* name;
    bool sync;
    const char* steps; // s: frame submitted, r: wait for room, w: wait for every frame
    const char* trace;
  };
  const Case cases[] = {
    // The canvas's pattern: room is waited for before each frame is sent; the first wait comes at the third.
    {"fences", true, "rsrsrsrs", "fence flush fence flush wait1 delete1 fence flush wait2 delete2 fence flush "},
    // Without fences nothing but the frame before can be waited for.
    {"glFinish without fences", false, "rsrsrs", "flush finish flush finish flush "},
    // Waiting for every frame waits for the newest, and lets all go.
    {"all frames", true, "ssw", "fence flush fence flush wait2 delete1 delete2 "},
    {"all frames, once", true, "sww", "fence flush wait1 delete1 "},
    {"no second finish", false, "sww", "flush finish "},
    {"room after waiting for all", true, "sswsr", "fence flush fence flush wait2 delete1 delete2 fence flush "},
    // More frames than room without a wait between them: the oldest mark goes, the newer ones cover it.
    {"newer fences cover older", true, "sssr", "fence flush fence flush delete1 fence flush wait2 delete2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gGLState.has_ARB_sync = c.sync;
    gFenceTrace.clear();
    gFenceSerial = 0;
    {
      DGLFrameFence fence;
      for (const char* step = c.steps; *step; ++step) {
        if (*step == 's') {
          fence.frameSubmitted();
          EXPECT_TRUE(fence.isPending());
          EXPECT_EQ(fence.usesFence(), c.sync);
        } else if (*step == 'r') {
          fence.waitForRoom();
        } else {
          fence.waitForPreviousFrame();
          EXPECT_FALSE(fence.isPending());
        }
      }
      gFenceTrace += "| ";
    }
    // What is left pending goes with the pacer.
    const std::string trace = gFenceTrace.substr(0, gFenceTrace.find("| "));
    EXPECT_EQ(trace, c.trace);
  }
}

TEST_F(DGLFrameFenceTest, AFenceOfAContextThatIsGoneIsNeitherWaitedForNorDeleted)
{
  gGLState.has_ARB_sync = true;
  DGLFrameFence fence;
  fence.frameSubmitted();
  PlatformState::get().glContext = &mContextB;
  fence.waitForPreviousFrame();
  EXPECT_FALSE(fence.isPending());
  fence.frameSubmitted();
  // The driver went away altogether (its table unloaded): the pending fence is dropped with the canvas.
  gGLState.has_ARB_sync = false;
  EXPECT_EQ(gFenceTrace, "fence flush fence flush ");
}

TEST_F(DGLFrameFenceTest, APendingFenceIsDeletedWithThePacer)
{
  gGLState.has_ARB_sync = true;
  {
    DGLFrameFence fence;
    fence.frameSubmitted();
  }
  EXPECT_EQ(gFenceTrace, "fence flush delete1 ");
}

} // namespace
