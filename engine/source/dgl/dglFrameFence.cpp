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
  const bool live = gGLState.has_ARB_sync && mContext == currentRenderContext();
  for (unsigned i = 0; i < mFenceCount; i++)
    if (live)
      glDeleteSync(mFences[i]);
  for (GLsync& fence : mFences)
    fence = nullptr;
  mFenceCount = 0;
  mContext = nullptr;
}

void DGLFrameFence::dropOldest()
{
  if (mFenceCount == 0)
    return;
  if (gGLState.has_ARB_sync && mContext == currentRenderContext())
    glDeleteSync(mFences[0]);
  for (unsigned i = 1; i < mFenceCount; i++)
    mFences[i - 1] = mFences[i];
  mFences[--mFenceCount] = nullptr;
}

bool DGLFrameFence::contextStillCurrent()
{
  if (gGLState.has_ARB_sync && mContext == currentRenderContext())
    return true;
  // The context the frames were drawn in is gone (a new display mode or device): nothing is left to wait for.
  release();
  return false;
}

void DGLFrameFence::frameSubmitted()
{
  if (gGLState.has_ARB_sync) {
    // Fences of a context that is gone are forgotten; a full set loses its oldest, which the new one covers.
    if (mFenceCount > 0 && mContext != currentRenderContext())
      release();
    if (mFenceCount == FramesInFlight)
      dropOldest();
    mFences[mFenceCount++] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    mContext = currentRenderContext();
    mFinishPending = false;
  } else {
    release();
    mFinishPending = true;
  }
  // Without the flush, a driver that only starts on a full queue (or on the wait) would not draw meanwhile.
  glFlush();
}

void DGLFrameFence::waitForRoom()
{
  if (mFinishPending) {
    mFinishPending = false;
    glFinish();
    return;
  }
  if (mFenceCount < FramesInFlight || !contextStillCurrent())
    return;
  // The fences were flushed with their frames, so the wait asks for no flush: the commands recorded since (the
  // next frame's) stay unsent, and the driver goes on rasterising meanwhile. A failed or timed-out wait only
  // ends the pacing of this frame; drawing goes on either way.
  glClientWaitSync(mFences[0], 0, MaxWaitNanoseconds);
  dropOldest();
}

void DGLFrameFence::waitForPreviousFrame()
{
  if (mFinishPending) {
    mFinishPending = false;
    glFinish();
    return;
  }
  if (mFenceCount == 0 || !contextStillCurrent())
    return;
  // Frames finish in order: the newest fence stands for all of them.
  glClientWaitSync(mFences[mFenceCount - 1], 0, MaxWaitNanoseconds);
  release();
}
