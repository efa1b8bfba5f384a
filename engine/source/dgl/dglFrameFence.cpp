#include "dgl/dglFrameFence.h"

#include "platform/platformState.h"

namespace {

void* currentRenderContext()
{
  return PlatformState::get().glContext;
}

} // namespace

DGLFrameFence::~DGLFrameFence()
{
  release();
}

void DGLFrameFence::release()
{
  if (mFence && gGLState.has_ARB_sync && mContext == currentRenderContext())
    glDeleteSync(mFence);
  mFence = nullptr;
  mContext = nullptr;
}

void DGLFrameFence::frameSubmitted()
{
  release();
  if (gGLState.has_ARB_sync) {
    mFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    mContext = currentRenderContext();
  }
  // Without the flush, a driver that only starts on a full queue (or on the wait) would not draw meanwhile.
  glFlush();
  mPending = true;
}

void DGLFrameFence::waitForPreviousFrame()
{
  if (!mPending)
    return;
  mPending = false;
  if (!mFence) {
    glFinish();
    return;
  }
  if (!gGLState.has_ARB_sync || mContext != currentRenderContext()) {
    // The context the frame was drawn in is gone (a new display mode or device): nothing is left to wait for.
    release();
    return;
  }
  // The fence was flushed with its frame, so the wait asks for no flush: the commands recorded since (the next
  // frame's) stay unsent, and the driver goes on rasterising the frame waited for meanwhile. A failed or
  // timed-out wait only ends the pacing of this frame; drawing goes on either way.
  glClientWaitSync(mFence, 0, MaxWaitNanoseconds);
  release();
}
